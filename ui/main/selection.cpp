// The Selection menu's commands on the map view's selected rectangle: its tiles (or blocks, in
// block mode) cleared in one undo step, or the rectangle made into a brush of the category
// "clipboard", from the current layer or merged from the three tile layers (the topmost
// non-zero tile of each cell).
#include "mainwin.h"

#include "brushlist.h"
#include "drawmodes.h"
#include "mapobject.h"
#include "refresh.h"
#include "undolist.h"

namespace {

const char* const ClipboardCategory = "clipboard";

}  // namespace

void TfrmMain::BindSelectionCommands()
{
    miDeleteSel->OnClick = [this](TObject* s) { miDeleteSelClick(s); };
    bmiDeleteSel->OnClick = [this](TObject* s) { miDeleteSelClick(s); };
    miSelToBrush->OnClick = [this](TObject*) { SelectionToBrush(false); };
    miSelToMulti->OnClick = [this](TObject*) { SelectionToBrush(true); };
}

TRect TfrmMain::GetSelection() const
{
    return MapRender ? MapRender->Selection : TRect{-1, -1, -1, -1};
}

void TfrmMain::miDeleteSelClick(TObject*)
{
    // The Del shortcut reaches the menu before the key handlers: a held stroke ends first, so
    // that its step closes before this one opens (and a select drag's rectangle is the one
    // cleared).
    if (LeftHeld || RightHeld || MiddleHeld)
        EndToolStroke();
    DeleteSelection();
}

void TfrmMain::DeleteSelection()
{
    // A place list's preview and a doorway keep no tiles: clearing them would outlast Cancel.
    if (SubEditMode == seActionPlaces || SubEditMode == seDoorway)
        return;
    if (ToolState != 10 || LeftHeld || RightHeld || MiddleHeld || !Map || !UndoList || !MapRender ||
        !MapRender->HasSelection())
        return;
    const TRect s = GetSelection();
    UndoList->StartRecording(ukTileChange, ToolState);
    const bool blocks = DrawState && DrawState->Mode == dmBlock;
    for (int y = s.Top; y < s.Bottom; ++y)
        for (int x = s.Left; x < s.Right; ++x) {
            if (blocks)
                Map->SetBlock(uint16_t(x), uint16_t(y), 0);
            else
                Map->SetTile(CurrentLayer, uint16_t(x), uint16_t(y), 0);
        }
    if (UndoList->EndRecording() && SubEditMode != 1)
        SetModified(true);
    UpdateUndoMenu();
    MapRender->Paint();
}

void TfrmMain::SelectionToBrush(bool merged)
{
    if (!Map || !Brushes || !MapRender || !MapRender->HasSelection())
        return;
    if (!CanMakeBrushCategory(ClipboardCategory))
        return;
    const TRect s = GetSelection();
    TBrushItem brush{};
    MakeBrushFromMap(brush, merged ? -1 : int16_t(CurrentLayer), uint16_t(s.Left), uint16_t(s.Top),
                     uint16_t(s.Right), uint16_t(s.Bottom));
    // The preview first: one too large is refused (a message says so), and then nothing
    // changes, not even the category lists.
    TGLBitmap* preview = nullptr;
    try {
        preview = MakeBrushPreview(brush);
    } catch (...) {
        delete[] brush.Tiles;
        throw;
    }
    if (!preview) {
        delete[] brush.Tiles;
        return;
    }
    if (cbBrushCat->Items.IndexOf(ClipboardCategory) < 0) {
        cbBrushCat->Items.Add(ClipboardCategory);
        lbBrushCat->Items.Add(ClipboardCategory);
    }
    // The brush list knows the category only once its first brush is in it: the first time the
    // filter stays as it was.
    Brushes->SetFilter(cbBrushCat->Items.IndexOf(ClipboardCategory));
    cbBrushCat->SetItemIndex(Brushes->Filter);
    Brushes->AddBrush(ClipboardCategory, brush.Width, brush.Height, brush.Tiles, preview);
    RefreshBrushPalette();
    // The palette now shows the clipboard category: it highlights the current brush where that
    // stands in it, or nothing.
    if (BrushRender && DrawState)
        BrushRender->Select(uint16_t(Brushes->FilteredIndex(DrawState->Brush)));
    RefreshModeButtons();
    RefreshCategoryButtons();
}
