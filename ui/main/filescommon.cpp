// The hand-over of read or made lists to the main window, shared by the file commands.
#include "filescommon.h"

#include "actiongroups.h"
#include "anim.h"
#include "arealist.h"
#include "bitmaplist.h"
#include "blocklist.h"
#include "brushlist.h"
#include "levelmapping.h"
#include "mainwin.h"
#include "mapobject.h"
#include "tiles.h"

namespace {

// Moves ownership: the old object is deleted, and the given pointer is nulled so that the list has
// one owner. A null given leaves the window's own object in place.
template <class T>
void Replace(T*& mine, T*& given)
{
    if (!given)
        return;
    delete mine;
    mine = given;
    given = nullptr;
}

}  // namespace

// There is no way back once the first old list is freed, so callers finish reading or building
// every new list before they call this.
void TakeProject(TfrmMain& f, TProjectLists& lists)
{
    const uint8_t tw = lists.TileWidth, th = lists.TileHeight;
    // Nothing may draw from a list while it is replaced: the palettes let go first (the item
    // palettes keep their draw handlers).
    f.TileRender->SetBitmapList(nullptr, tw, th);
    f.SpriteRender->SetBitmapList(nullptr, tw, th);
    f.BlockRender->SetItemCallback(0, tw, th, f.BlockRender->OnDrawItem);
    f.AnimRender->SetItemCallback(0, tw, th, f.AnimRender->OnDrawItem);
    f.BrushRender->SetItemCallback(0, 64, 64, f.BrushRender->OnDrawItem);
    // Done before the brushes are replaced or cleared, so the drawing state never keeps a brush
    // number from the old list.
    if (lists.Brushes || lists.ClearBrushes) {
        f.DrawState->Pattern = nullptr;
        f.DrawState->Brush = 0;
    }

    Replace(f.ActionGroups, lists.ActionGroups);
    Replace(f.Tiles, lists.Tiles);
    Replace(f.Blocks, lists.Blocks);
    Replace(f.Map, lists.Map);
    // Noted beforehand, because Replace nulls lists.Brushes.
    const bool newBrushes = lists.Brushes != nullptr;
    Replace(f.Brushes, lists.Brushes);
    Replace(f.Anims, lists.Anims);
    Replace(f.Sprites, lists.Sprites);
    Replace(f.Areas, lists.Areas);
    if (lists.ClearBrushes)
        f.Brushes->Clear();
    if (!f.ActionGroups)
        f.ActionGroups = new TActionGroupList;

    f.KeenProject = lists.KeenProject ? 1 : 0;
    if (lists.Episode != 0)
        f.LevelData.Episode = lists.Episode;
    // Set before the previews are made: MakeBrushPreview reads the window's tile size, tiles and
    // animations, so all of these must already be the new ones.
    f.TileWidth = tw;
    f.TileHeight = th;

    if (newBrushes) {
        for (int i = 1; i <= f.Brushes->Count(); ++i) {
            bool refused = false;
            // With three brushes and PreviewsRefused holding 2, only brushes 1 and 3 get a
            // preview.
            for (int r : lists.PreviewsRefused)
                refused = refused || r == i;
            if (!refused)
                f.Brushes->SetPreview(i, f.MakeBrushPreview(*f.Brushes->GetBrush(i)));
        }
    }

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

    // Passes the window's pointers, not those in lists, which are null by now; lists that were not
    // replaced are handed over again.
    f.MapRender->SetProject(f.Map, tw, th, f.Tiles, f.Anims, f.Blocks, f.Sprites, f.Areas);

    // The planes held for the previous level are dropped; miExportClick allocates its own from the
    // map.
    if (f.KeenProject) {
        FreeLevelPlanes(&f.LevelData);
        f.LevelData.Width = f.Map->Width;
        f.LevelData.Height = f.Map->Height;
        LevelNameFromTitle(f.GetMapTitle(), f.LevelData.Name);
    }
    f.StartFreshUndoHistory();
}

// Callers set the file name and modified state first, so the caption is built from the final
// values.
void FinishProjectChange(TfrmMain& f)
{
    f.UpdateCaption();
    f.RefreshAll();
    f.SelectTile(1);
}
