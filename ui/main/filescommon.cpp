// The hand-over of read or made lists to the main window, shared by the file commands.
#include "filescommon.h"

#include "actiongroups.h"
#include "anim.h"
#include "arealist.h"
#include "bitmaplist.h"
#include "blocklist.h"
#include "brushlist.h"
#include "brushpreviews.h"
#include "levelmapping.h"
#include "mainwin.h"
#include "mapobject.h"
#include "project.h"
#include "tiles.h"

#include <utility>

void TakeProject(TfrmMain& f, std::unique_ptr<TProject> project, const TProjectTake& take)
{
    // The open project stays whole and alive until the end: every view and the tools are
    // handed the new one first, so nothing ever draws from a list that is gone.
    // A stroke held through the command ends on the map it began on.
    f.EndToolStroke();
    TProject* const old = f.Project.get();
    TProject& p = *project;
    const bool newBrushes = p.Brushes != nullptr || take.ClearBrushes;
    if (old) {
        if (!p.Tiles)
            p.Tiles = std::move(old->Tiles);
        if (!p.Sprites)
            p.Sprites = std::move(old->Sprites);
        if (!p.Blocks)
            p.Blocks = std::move(old->Blocks);
        if (!p.Anims)
            p.Anims = std::move(old->Anims);
        if (!p.Brushes && !take.ClearBrushes)
            p.Brushes = std::move(old->Brushes);
        if (!p.ActionGroups)
            p.ActionGroups = std::move(old->ActionGroups);
        if (!p.Areas)
            p.Areas = std::move(old->Areas);
        if (!p.Map)
            p.Map = std::move(old->Map);
    }
    if (!p.Tiles)
        p.Tiles = std::make_unique<TTileList>();
    if (!p.Sprites)
        p.Sprites = std::make_unique<TGLBitmapStringList>();
    if (!p.Blocks)
        p.Blocks = std::make_unique<TBlockList>(p.TileWidth, p.TileHeight);
    if (!p.Anims)
        p.Anims = std::make_unique<TAnimList>();
    if (!p.Brushes) {
        p.Brushes = std::make_unique<TBrushList>();
        p.Brushes->PreviewOwner = GLBrushPreviews();
    }
    if (!p.ActionGroups)
        p.ActionGroups = std::make_unique<TActionGroupList>();
    if (!p.Areas)
        p.Areas = std::make_unique<TAreaList>();

    const uint8_t tw = p.TileWidth, th = p.TileHeight;
    // The palettes draw through the window's views of the lists, which change now: they hold
    // no items until they are bound to the new lists below (a message shown while previews
    // are made lets them paint).
    f.TileRender->SetBitmapList(nullptr, tw, th);
    f.SpriteRender->SetBitmapList(nullptr, tw, th);
    f.BlockRender->SetItemCallback(0, tw, th, f.BlockRender->OnDrawItem);
    f.AnimRender->SetItemCallback(0, tw, th, f.AnimRender->OnDrawItem);
    f.BrushRender->SetItemCallback(0, 64, 64, f.BrushRender->OnDrawItem);

    std::unique_ptr<TProject> oldProject = std::exchange(f.Project, std::move(project));
    f.Map = p.Map.get();
    f.Tiles = p.Tiles.get();
    f.Sprites = p.Sprites.get();
    f.Blocks = p.Blocks.get();
    f.Anims = p.Anims.get();
    f.Brushes = p.Brushes.get();
    f.ActionGroups = p.ActionGroups.get();
    f.Areas = p.Areas.get();
    // The previews are cut from the new tile sheet, at the new tile size.
    if (newBrushes) {
        f.DrawState->Pattern = nullptr;
        f.DrawState->Brush = 0;
        for (int i = 1; i <= p.Brushes->Count(); ++i) {
            bool refused = false;
            for (int r : take.PreviewsRefused)
                refused = refused || r == i;
            if (!refused)
                p.Brushes->SetPreview(i, f.MakeBrushPreview(*p.Brushes->GetBrush(i)));
        }
    }

    // The new palettes show nothing chosen, and the drawing state names nothing of the old
    // project's: the first tile is chosen once the window is refreshed.
    f.DrawState->Tile = 0;
    f.DrawState->Block = 0;
    f.DrawState->Anim = 0;
    f.DrawState->Sprite = 0;
    f.TileRender->SetBitmapList(f.Tiles->Images, tw, th);
    f.SpriteRender->SetBitmapList(f.Sprites, tw, th);
    f.BlockRender->SetItemCallback(uint16_t(f.Blocks->Count()), tw, th, f.BlockRender->OnDrawItem);
    f.AnimRender->SetItemCallback(uint16_t(f.Anims->Count()), tw, th, f.AnimRender->OnDrawItem);
    f.Brushes->SetFilter(0);
    // The palette's count and its preview drawer (a window that never had brushes has none bound).
    f.RefreshBrushPalette();
    f.cbBrushCat->Items.Assign(*f.Brushes->Categories);
    f.lbBrushCat->Items.Assign(*f.Brushes->Categories);
    f.cbBrushCat->SetItemIndex(0);

    // The block strip takes its height first: the map view is centred in the room it leaves.
    f.UpdateTilePanelWidth();
    f.MapRender->SetProject(f.Map, tw, th, f.Tiles, f.Anims, f.Blocks, f.Sprites, f.Areas);

    if (f.KeenProject()) {
        FreeLevelPlanes(&f.LevelData);
        f.LevelData.Width = f.Map->Width;
        f.LevelData.Height = f.Map->Height;
        LevelNameFromTitle(f.GetMapTitle(), f.LevelData.Name);
    }
    // The old history's steps name the old map and areas: it goes before they do.
    f.StartFreshUndoHistory();
    oldProject.reset();
}

// Callers set the file name and modified state first, so the caption is built from the final
// values.
void FinishProjectChange(TfrmMain& f)
{
    f.UpdateCaption();
    f.RefreshAll();
    f.SelectTile(1);
}
