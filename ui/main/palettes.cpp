// The palette panes' mouse handling: moves and leaves go to each palette's view, a press on an
// enabled palette selects its item (tiles, blocks, brushes, animations, sprites); Shift with the
// left button on the tile palette makes a brush of the rectangle between the current tile and
// the clicked one; the right button on the brush palette opens its popup menu. The animation
// palette's Tag marks the pointer over it (it animates only then). Also the block and animation
// palettes' item drawing, and the splitter's snapping of the tile panel to whole cells.
#include <windows.h>

#include <algorithm>

#include "anim.h"
#include "blocklist.h"
#include "brushlist.h"
#include "tiles.h"
#include "mainwin.h"

void TfrmMain::BindPaletteCommands()
{
    struct Palette {
        TXPaintBox* Box;
        std::unique_ptr<TTileRender> TfrmMain::*View;
    };
    const Palette palettes[] = {{xbTiles, &TfrmMain::TileRender},
                                {xbBlocks, &TfrmMain::BlockRender},
                                {xbBrushes, &TfrmMain::BrushRender},
                                {xbAnim, &TfrmMain::AnimRender},
                                {xbSprite, &TfrmMain::SpriteRender}};
    // The brush palette's view is made again when its panel floats or docks: each event reads
    // the view that exists at the time.
    for (const Palette& p : palettes) {
        std::unique_ptr<TTileRender> TfrmMain::*view = p.View;
        TXPaintBox* box = p.Box;
        box->OnMouseMove = [this, view](TObject*, TShiftState shift, int x, int y) {
            if (this->*view)
                (this->*view)->MouseMove(shift, x, y);
        };
        box->OnMouseLeave = [this, view, box](TObject*) {
            if (box == xbAnim)
                xbAnim->Tag = 0;
            if (this->*view)
                (this->*view)->MouseLeave();
        };
        box->OnMouseDown = [this, view, box](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
            TTileRender* r = (this->*view).get();
            if (!r || !r->Enabled)
                return;
            const uint16_t before = CurrentTile();
            r->MouseDown(button, shift, x, y);
            const uint16_t item = r->SelStart();
            if (box == xbTiles) {
                SelectTile(item);
                if (button == mbLeft && (shift & ssShift))
                    BrushFromTileRect(before, CurrentTile());
            } else if (box == xbBlocks) {
                SelectBlock(uint8_t(item));
            } else if (box == xbBrushes) {
                // The popup's commands act on the brush the press selected.
                SelectBrush(item);
                if (button == mbRight)
                    ShowBrushPopup(x, y);
            } else if (box == xbAnim) {
                SelectAnim(item);
            } else {
                SelectSprite(item);
            }
        };
    }
    xbAnim->OnMouseEnter = [this](TObject*) { xbAnim->Tag = 1; };
    BindSplitter();
}

void TfrmMain::BrushFromTileRect(uint16_t from, uint16_t to)
{
    if (!Brushes || !TileRender || to == 0)
        return;
    const int perLine = TileRender->PerLine > 0 ? TileRender->PerLine : 1;
    // Tile 0 (no current tile) stands at column -1 of row 0, as the division makes it.
    const int c1 = (int(from) - 1) % perLine, r1 = (int(from) - 1) / perLine;
    const int c2 = (int(to) - 1) % perLine, r2 = (int(to) - 1) / perLine;
    const int left = std::min(c1, c2), right = std::max(c1, c2);
    const int top = std::min(r1, r2), bottom = std::max(r1, r2);
    const int w = right - left + 1, h = bottom - top + 1;
    // A brush record holds sides up to 255.
    if (w > 255 || h > 255)
        return;
    const int count = TileCount();
    TBrushItem brush{uint8_t(w), uint8_t(h), new uint16_t[size_t(w) * size_t(h)], 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int t = (top + y) * perLine + (left + x) + 1;
            brush.Tiles[y * w + x] = uint16_t(t < 1 || t > count ? 0 : t);
        }
    TGLBitmap* preview = nullptr;
    try {
        preview = MakeBrushPreview(brush);
        Brushes->AddBrush("all brushes", brush.Width, brush.Height, brush.Tiles, preview);
    } catch (...) {
        delete[] brush.Tiles;
        throw;
    }
    if (BrushRender)
        BrushRender->SetItemCallback(uint16_t(BrushCount()), 64, 64, BrushRender->OnDrawItem);
    cbBrushCat->SetItemIndex(0);
    cbBrushCatChange(cbBrushCat);
    SelectBrush(uint16_t(BrushCount()));
    RefreshModeButtons();
    RefreshCategoryButtons();
}

void TfrmMain::ShowBrushPopup(int x, int y)
{
    if (!cbBrushCat->Enabled())
        return;
    POINT p{x, y + 3};
    ClientToScreen(xbBrushes->Handle(), &p);
    const bool free = SubEditMode == 0;
    pmiEditBrush->SetEnabled(free && CurrentBrush() > 0);
    pmiDeleteBrush->SetEnabled(free && CurrentBrush() > 0);
    pmiBrushCat->SetEnabled(free);
    pmiNewBrush->SetEnabled(free);
    pmBrushes->Popup(p.x, p.y);
    // The menu took the real release; the paint box still counts the right button as held.
    SendMessageA(xbBrushes->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(x, y + 3));
}

void TfrmMain::BindPaletteDrawing()
{
    if (BlockRender)
        BlockRender->OnDrawItem = [this](TGLRender* r, int item, int x, int y, int, int) {
            if (Blocks && item >= 1 && item <= Blocks->Count())
                Blocks->Draw(r, item, x, y, true);
        };
    if (AnimRender)
        AnimRender->OnDrawItem = [this](TGLRender* r, int item, int x, int y, int w, int h) {
            AnimDrawItem(r, item, x, y, w, h);
        };
}

void TfrmMain::AnimDrawItem(TGLRender* render, int item, int x, int y, int, int)
{
    const TAnimation* a = Anims ? Anims->Get(item) : nullptr;
    if (!a || !a->First)
        return;
    // The palette animates only under the pointer; elsewhere it shows first frames.
    const TAnimFrame* frame = xbAnim->Tag == 1 && a->Current ? a->Current : a->First;
    if (frame->Tile != 0 && Tiles)
        if (TGLBitmap* b = Tiles->GetBitmap(frame->Tile))
            render->DrawBitmap(b, x, y);
    if (frame->Block != 0 && a->UseBlocks && Blocks)
        if (TGLBitmap* b = Blocks->GetBitmap(frame->Block))
            render->DrawBitmap(b, x, y);
}

static int SnapTilePanelWidth(int newSize, uint8_t tileWidth, int frameWidth)
{
    // The client part snaps to the nearest whole number of cells (a half cell goes up), at
    // least one; the remainder is C's, truncated toward zero, as it must be for a client part
    // narrower than half a cell.
    const int c = uint8_t(tileWidth + 2);
    const int n = newSize - frameWidth;
    const int m = n - c / 2;
    return n - (m % c) + c / 2 + frameWidth;
}

void TfrmMain::BindSplitter()
{
    xsResize->OnCanResize = [this](TObject*, int& newSize, bool& accept) {
        accept = pTiles->Visible();
        if (accept)
            newSize = SnapTilePanelWidth(newSize, TileWidth(), xbSprite->Width() - xbSprite->ClientWidth());
    };
}
