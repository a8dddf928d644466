// The drawing selection and modes: the getters that answer only in their own modes, the tile,
// block, brush, animation and sprite selections that the palettes, keys, pick tool and project
// commands call, SetDrawMode, which keeps the palettes, the mode buttons and the labels in
// step, the mode buttons' handlers, the item counts, and the two refreshes that follow the
// drawing state.
#include "mainwin.h"

#include "anim.h"
#include "bitmaplist.h"
#include "blocklist.h"
#include "brushlist.h"
#include "drawmodes.h"
#include "refresh.h"
#include "sysutils.h"
#include "tiles.h"

// Keeps one shared DrawState in step with the palette views, mode buttons and labels. A selection
// method checks the item number, stores it, moves the palette's highlight and, if the present mode
// does not suit the item, calls SetDrawMode. SetDrawMode in turn calls a selection method when the
// new mode has no current item. The two can call each other without looping because items are
// stored before the mode is switched, and the mode is stored before an item is chosen.
uint16_t TfrmMain::CurrentTile() const { return DrawState ? ::CurrentTile(*DrawState) : 0; }
uint8_t TfrmMain::CurrentBlock() const { return DrawState ? ::CurrentBlock(*DrawState) : 0; }
uint16_t TfrmMain::CurrentBrush() const { return DrawState ? ::CurrentBrush(*DrawState) : 0; }
uint16_t TfrmMain::CurrentAnim() const { return DrawState ? ::CurrentAnim(*DrawState) : 0; }
uint16_t TfrmMain::CurrentSprite() const { return DrawState ? ::CurrentSprite(*DrawState) : 0; }

// A missing list counts as 0, so the range checks in the selection methods then refuse every tile
// above 0.
int TfrmMain::TileCount() const { return Tiles ? Tiles->Count() : 0; }
uint8_t TfrmMain::BlockCount() const { return Blocks ? uint8_t(Blocks->Count()) : 0; }
// This counts the brushes that pass the category filter, so it is a position in the palette;
// SelectBrush checks its converted index against the full Count() instead.
int TfrmMain::BrushCount() const { return Brushes ? Brushes->FilteredCount() : 0; }
int TfrmMain::AnimCount() const { return Anims ? Anims->Count() : 0; }
int TfrmMain::SpriteCount() const { return Sprites ? Sprites->Count() : 0; }

namespace {

void RepaintMap(TMapRender* view)
{
    if (view)
        view->Paint();
}

// Moves the highlight in a view and leaves DrawState alone, so a palette can show nothing selected
// while its item is still remembered.
void SelectIn(TTileRender* view, int item)
{
    if (view)
        view->Select(uint16_t(item));
}

std::string SelectionText(const TTileRender* view)
{
    return view ? IntToStr(view->SelStart()) : std::string();
}

}  // namespace

void TfrmMain::SelectTile(uint16_t t)
{
    // The comparison uses the getter, not the stored number. With tile 7 stored and block mode
    // active the getter gives 0, so picking 7 again passes and switches back to a tile mode.
    // Without a tile list only 0 can pass, which is why Tiles is used unchecked below.
    if (!DrawState || t == CurrentTile() || t > TileCount())
        return;
    // Stored before SetDrawMode, which would otherwise find no current tile and choose tile 1, and
    // before SelectBlock, which writes the default block of whichever tile is current.
    DrawState->Tile = t;
    SelectIn(TileRender.get(), t);
    if (t == 0) {
        lbTile->SetCaption("");
        return;
    }
    const uint8_t mode = DrawState->Mode;
    if (mode == dmBrushBlock)
        SetDrawMode(dmTileBlock);
    else if (mode != dmTile && mode != dmTileBlock)
        SetDrawMode(sbTileBlockMode->Down() ? dmTileBlock : dmTile);
    // The mode is read again because SetDrawMode may have just changed it.
    if (DrawState->Mode == dmTileBlock) {
        SelectBlock(Tiles->GetDefaultBlock(t));
        // SelectBlock returns early when the block is unchanged, so the strip's highlight is set
        // here as well.
        SelectIn(BlockRender.get(), CurrentBlock());
    }
    // A negative default layer means the tile asks for none, and the current layer stays.
    const int8_t layer = int8_t(Tiles->GetDefaultLayer(t));
    if (sbLAuto->Down() && sbLAuto->Visible() && layer >= 0)
        SetLayer(uint8_t(layer));
    else
        RepaintMap(MapRender.get());
    lbTile->SetCaption(SelectionText(TileRender.get()));
}

void TfrmMain::SelectBlock(uint8_t b)
{
    if (!DrawState || b == CurrentBlock() || b > BlockCount())
        return;
    DrawState->Block = b;
    SelectIn(BlockRender.get(), b);
    // Choosing a block in tile-and-block mode teaches the tile sheet the tile's block.
    if (DrawState->Mode == dmTileBlock && CurrentTile() > 0)
        Tiles->SetDefaultBlock(CurrentTile(), b);
    if (b > 0) {
        // In tile-and-block mode the block goes along with the tile, so the mode stays; from the
        // brush, animation or sprite modes a block other than 0 leads to block mode.
        if (DrawState->Mode != dmBlock && DrawState->Mode != dmTileBlock)
            SetDrawMode(dmBlock);
        lbBlock->SetCaption(SelectionText(BlockRender.get()));
    } else {
        lbBlock->SetCaption("");
    }
    RepaintMap(MapRender.get());
}

void TfrmMain::SelectBrush(uint16_t p)
{
    if (!DrawState || !Brushes)
        return;
    // The palette passes a position in the filtered list, while DrawState holds the index in the
    // full list. With no filter the two are equal, and 0 means no brush in both.
    const int n = Brushes->Filter == 0 ? p : (p == 0 ? 0 : Brushes->GlobalIndex(p));
    if (n > Brushes->Count())
        return;
    DrawState->Brush = uint16_t(n);
    SelectIn(BrushRender.get(), Brushes->FilteredIndex(n));
    if (n > 0) {
        if (!IsBrushMode(DrawState->Mode))
            SetDrawMode(sbTileBlockMode->Down() ? dmBrushBlock : dmBrush);
        // Loaded even when the mode did not change, since moving from one brush to another brings
        // a new size and pattern.
        const TBrushItem* brush = Brushes->GetBrush(n);
        DrawState->Width = brush->Width;
        DrawState->Height = brush->Height;
        // Halves round down: a width of 5 puts the hotspot at 2. The largest side, 255, gives 127,
        // which still fits int8_t.
        DrawState->HotspotX = int8_t(brush->Width / 2);
        DrawState->HotspotY = int8_t(brush->Height / 2);
        DrawState->Pattern = brush->Tiles;
        RepaintMap(MapRender.get());
    } else {
        DrawState->Pattern = nullptr;
    }
    RefreshCategoryButtons();
}

void TfrmMain::SelectAnim(uint16_t a)
{
    if (!DrawState || a == CurrentAnim() || a > AnimCount())
        return;
    DrawState->Anim = a;
    SelectIn(AnimRender.get(), a);
    if (a == 0)
        return;
    // The brush's number stays in DrawState when its pattern is dropped, and SetDrawMode uses that
    // number to load the brush again.
    if (DrawState->Mode != dmAnim) {
        DrawState->Width = DrawState->Height = 1;
        DrawState->HotspotX = DrawState->HotspotY = 0;
        DrawState->Pattern = nullptr;
        SetDrawMode(dmAnim);
    }
    RepaintMap(MapRender.get());
}

void TfrmMain::SelectSprite(uint16_t s)
{
    if (!DrawState || s == CurrentSprite() || s > SpriteCount())
        return;
    DrawState->Sprite = s;
    SelectIn(SpriteRender.get(), s);
    if (s == 0)
        return;
    // As with animations, a sprite is placed as a single cell with no brush pattern behind it.
    if (DrawState->Mode != dmSprite) {
        DrawState->Width = DrawState->Height = 1;
        DrawState->HotspotX = DrawState->HotspotY = 0;
        DrawState->Pattern = nullptr;
        SetDrawMode(dmSprite);
    }
    RepaintMap(MapRender.get());
}

void TfrmMain::SetDrawMode(uint8_t m)
{
    if (!DrawState || m == DrawState->Mode)
        return;
    TDrawState& s = *DrawState;
    const uint8_t old = s.Mode;
    const bool tileLike = m == dmTile || m == dmTileBlock;
    const bool oldTileLike = old == dmTile || old == dmTileBlock;
    // Switching between the two tile modes skips this reset and keeps the present size and
    // hotspot.
    if ((tileLike && !oldTileLike) || m == dmBlock || m == dmAnim || m == dmSprite) {
        s.Width = s.Height = 1;
        s.HotspotX = s.HotspotY = 0;
    } else if (IsBrushMode(m) && !IsBrushMode(old) && s.Brush != 0 && Brushes) {
        // The animation and sprite selections drop the pattern: the brush brings it back.
        if (const TBrushItem* brush = Brushes->GetBrush(s.Brush)) {
            s.Width = brush->Width;
            s.Height = brush->Height;
            s.HotspotX = int8_t(s.Width / 2);
            s.HotspotY = int8_t(s.Height / 2);
            s.Pattern = brush->Tiles;
        }
    }
    // Set before the switch below: the getters answer by mode, and a selection method called from
    // there must find its own mode active or it would call SetDrawMode again.
    s.Mode = m;
    switch (m) {
    case dmTile:
    case dmTileBlock:
        if (CurrentTile() == 0)
            SelectTile(1);
        else
            SelectIn(TileRender.get(), s.Tile);
        if (m == dmTile) {
            sbTileMode->SetDown(true);
            break;
        }
        // The tile's default block replaces the one used before. Coming from block mode with block
        // 5 to a tile whose default is 2 makes block 2 current.
        SelectBlock(Tiles ? Tiles->GetDefaultBlock(CurrentTile()) : 0);
        SelectIn(BlockRender.get(), CurrentBlock());
        sbTileMode->SetDown(true);
        sbTileBlockMode->SetDown(true);
        break;
    case dmBlock:
        if (CurrentBlock() == 0)
            SelectBlock(1);
        else
            SelectIn(BlockRender.get(), s.Block);
        SetLayerVisible(3, true);
        sbBlockMode->SetDown(true);
        break;
    case dmBrushBlock:
    case dmBrush:
        if (m == dmBrushBlock)
            sbTileBlockMode->SetDown(true);
        // Position 1 is the first brush of the filtered palette, which need not be brush 1 of the
        // full list.
        if (CurrentBrush() == 0)
            SelectBrush(1);
        else if (Brushes)
            SelectIn(BrushRender.get(), Brushes->FilteredIndex(s.Brush));
        sbBrushMode->SetDown(true);
        break;
    case dmAnim:
        if (CurrentAnim() == 0)
            SelectAnim(1);
        else
            SelectIn(AnimRender.get(), s.Anim);
        sbAnimMode->SetDown(true);
        break;
    case dmSprite:
        if (CurrentSprite() == 0)
            SelectSprite(1);
        else
            SelectIn(SpriteRender.get(), s.Sprite);
        sbSpriteMode->SetDown(true);
        break;
    default:
        break;
    }
    // Only in tile-and-block mode does a right click on the block strip clear the block.
    if (BlockRender)
        BlockRender->RightClickDeselects = s.Mode == dmTileBlock;
    // Palettes outside the new mode lose their highlight, but the stored items remain, so
    // returning to a mode highlights its previous item again.
    if (s.Mode != dmTile && s.Mode != dmTileBlock)
        SelectIn(TileRender.get(), 0);
    if (s.Mode != dmBlock && s.Mode != dmTileBlock)
        SelectIn(BlockRender.get(), 0);
    if (!IsBrushMode(s.Mode))
        SelectIn(BrushRender.get(), 0);
    if (s.Mode != dmAnim)
        SelectIn(AnimRender.get(), 0);
    if (s.Mode != dmSprite)
        SelectIn(SpriteRender.get(), 0);
    // Read after the highlights are settled, because the text comes from the view's selection; the
    // check on the getter leaves the label blank instead of showing 0.
    lbTile->SetCaption(CurrentTile() > 0 ? SelectionText(TileRender.get()) : std::string());
    lbBlock->SetCaption(CurrentBlock() > 0 ? SelectionText(BlockRender.get()) : std::string());
    RefreshModeDown();
}

void TfrmMain::sbTileModeClick(TObject*)
{
    SetDrawMode(sbTileBlockMode->Down() ? dmTileBlock : dmTile);
}

void TfrmMain::sbBrushModeClick(TObject*)
{
    SetDrawMode(sbTileBlockMode->Down() ? dmBrushBlock : dmBrush);
}

void TfrmMain::sbTileBlockModeClick(TObject*)
{
    // When the toggle leads to the mode already active, SetDrawMode returns at once.
    if (DrawState)
        SetDrawMode(ModeAfterTileBlockToggle(DrawState->Mode, sbTileBlockMode->Down()));
}

// Buttons are only ever put down here, while the panes are both shown and hidden according to the
// mode.
void TfrmMain::RefreshModeDown()
{
    if (!DrawState)
        return;
    const TModeDown d = ModeDown(DrawState->Mode);
    // Putting a group's button down puts the others up; a group is never all up.
    if (d.TileMode)
        sbTileMode->SetDown(true);
    if (d.BlockMode)
        sbBlockMode->SetDown(true);
    if (d.BrushMode)
        sbBrushMode->SetDown(true);
    if (d.AnimMode)
        sbAnimMode->SetDown(true);
    if (d.SpriteMode)
        sbSpriteMode->SetDown(true);
    if (d.PutTileBlockModeDown)
        sbTileBlockMode->SetDown(true);
    xbTiles->SetVisible(d.TilesPane);
    xbSprite->SetVisible(d.SpritePane);
    xbAnim->SetVisible(d.AnimPane);
}

void TfrmMain::RefreshCategoryButtons()
{
    const uint16_t brush = CurrentBrush();
    // Without a current brush, or when the list has no record for it, brush and category are both
    // passed on as 0.
    const TBrushItem* item = brush && Brushes ? Brushes->GetBrush(brush) : nullptr;
    const TCategoryButtons c =
        CategoryButtons(lbBrushCat->ItemIndex(), lbBrushCat->Items.Count(), item ? brush : 0, item ? item->Category : 0);
    sbCatMove->SetEnabled(c.Move);
    sbCatRename->SetEnabled(c.Rename);
    sbCatDelete->SetEnabled(c.Delete);
    sbCatUp->SetEnabled(c.Up);
    sbCatDown->SetEnabled(c.Down);
}
