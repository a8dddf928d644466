// The bridge between the main window and the map tools: the tools' host answered by the
// window's TToolWindow, and the window's input passed to the tools with the document fields
// copied in first. Only this unit sees the tools' headers.
#include "toolsbridge.h"

#include <algorithm>

#include "maptools.h"
#include "undolist.h"

// Forwards calls both ways between the window and the map tools. Most input methods of TToolBridge
// first run Sync(true), which has the window fill a plain record and copies it into the tools'
// document, and then call the tools' method of the same name. While that method works, its host
// calls arrive in this struct and go on to the window. Host calls that may change a document field
// end with a plain Sync, so the tool reads the new value when it continues. State copies the
// results back out for the window.
struct TToolBridge::TImpl : TMapToolHost {
    explicit TImpl(TToolWindow& w) : W(w), Tools(*this) {}

    TPoint PixelToTile(int32_t x, int32_t y) override { return W.PixelToTile(x, y); }
    void PaintMap() override { W.PaintMap(); }
    TScrollBox Scroll() override
    {
        TScrollBox b;
        W.GetScroll(b.H, b.V, b.HMax, b.VMax, b.ClientWidth, b.ClientHeight);
        return b;
    }
    void SetScroll(int32_t h, int32_t v) override { W.SetScroll(h, v); }
    void SetMapCursorShape(int cursor) override { W.SetMapCursorShape(cursor); }
    TRect Selection() override { return W.Selection(); }
    void SetSelection(TRect r) override { W.SetSelection(r); }
    TRect SelectionFrame() override { return W.SelectionFrame(); }
    void SetSelectionFrame(TRect r) override { W.SetSelectionFrame(r); }
    void SetShowSelection(bool on) override { W.SetShowSelection(on); }
    void SetShowAreas(bool on) override { W.SetShowAreas(on); }
    void ViewMouseMove(uint16_t shift, int32_t x, int32_t y) override { W.ViewMouseMove(shift, x, y); }
    void ViewMouseLeave() override { W.ViewMouseLeave(); }
    void MoveMapCursor(int32_t x, int32_t y) override
    {
        W.MoveMapCursor(x, y);
        // The tool may read the cursor from its document right after this call returns, so the
        // document is filled again here. The other host calls that end with Sync do so for the
        // same reason; one without it, such as PaintMap, leaves the document as it was.
        Sync();
    }
    void UpdateStatusBar() override { W.UpdateStatusBar(); }
    void ShowToolButtons(uint8_t toolDown, uint8_t doorwayDown) override { W.ShowToolButtons(toolDown, doorwayDown); }
    void SelectTile(uint16_t tile) override
    {
        W.SelectTile(tile);
        Sync();
    }
    void SelectBlock(uint8_t block) override
    {
        W.SelectBlock(block);
        Sync();
    }
    void SelectAnim(uint16_t anim) override
    {
        W.SelectAnim(anim);
        Sync();
    }
    void SetDrawMode(uint8_t mode) override
    {
        W.SetDrawMode(mode);
        Sync();
    }
    void SetLayer(uint8_t layer) override
    {
        W.SetLayer(layer);
        Sync();
    }
    void SetModified() override { W.SetModified(); }
    void UpdateUndoMenu() override { W.UpdateUndoMenu(); }
    void RefreshSelectionItems() override { W.RefreshSelectionItems(); }
    void RefreshAreaItem() override { W.RefreshAreaItem(); }
    void PressSubEditButton(uint8_t mode, bool accept) override
    {
        W.PressSubEditButton(mode, accept);
        Sync();
    }
    uint16_t EditInfoValue(uint16_t value) override { return W.EditInfoValue(value); }
    bool SelectAction(uint16_t& activation, uint16_t& group) override { return W.SelectAction(activation, group); }

    // withDoorway: at the start of a call only; the window's copy is stale while the tools work.
    void Sync(bool withDoorway = false)
    {
        // The record starts from its defaults, so a field that FillDoc does not set reaches the
        // tools as that default, for example a tile width of 32, and not as the value of the
        // previous call.
        TToolDocFields f;
        W.FillDoc(f);
        if (withDoorway)
            std::copy(f.Doorway, f.Doorway + 6, Tools.DoorwayCopy);
        // Map, DrawState, Tiles and Areas are copied as pointers, not as objects. The window keeps
        // the ownership, and the tools hold these pointers until the next Sync replaces them.
        TToolDocument& d = Tools.Doc;
        d.Map = f.Map;
        d.DrawState = f.DrawState;
        d.Tiles = f.Tiles;
        d.Areas = f.Areas;
        d.KeenProject = f.KeenProject;
        d.SpriteCount = f.SpriteCount;
        d.CurrentLayer = f.CurrentLayer;
        d.SubEditMode = f.SubEditMode;
        d.AutoLayer = f.AutoLayer;
        d.MapCursorMode = f.MapCursorMode;
        d.MapCursor = f.MapCursor;
        d.MapEnabled = f.MapEnabled;
        d.TileWidth = f.TileWidth;
        d.TileHeight = f.TileHeight;
    }

    // W must stay declared before Tools: members are built in this order, and Tools receives this
    // object as its host, whose methods all go through W.
    TToolWindow& W;
    TMapTools Tools;
};

namespace {

// Translates the window's plain record into the tools' own type, field by field. A field added to
// both records must also be copied here, or the tools see its default.
TKeyWindowState KeyWindow(const TToolKeyWindow& w)
{
    TKeyWindowState k;
    // Values other than 1, 2 and 3 all count as another control, so 0 and an unknown 7 both give
    // Other.
    k.Focus = w.Focus == 1   ? TFocusClass::Edit
              : w.Focus == 2 ? TFocusClass::ComboBox
              : w.Focus == 3 ? TFocusClass::ListBox
                             : TFocusClass::Other;
    k.LayersPanelVisible = w.LayersPanelVisible;
    k.TileModeEnabled = w.TileModeEnabled;
    k.BlockModeEnabled = w.BlockModeEnabled;
    k.AnimModeEnabled = w.AnimModeEnabled;
    k.SpriteModeEnabled = w.SpriteModeEnabled;
    k.BrushModeEnabled = w.BrushModeEnabled;
    k.TileBlockModeEnabled = w.TileBlockModeEnabled;
    k.TileModeDown = w.TileModeDown;
    k.BrushModeDown = w.BrushModeDown;
    k.TileBlockModeDown = w.TileBlockModeDown;
    k.ToolButtonsEnabled = w.ToolButtonsEnabled;
    k.TileCount = w.TileCount;
    k.TilesPerLine = w.TilesPerLine;
    return k;
}

}  // namespace

TToolBridge::TToolBridge(TToolWindow& window) : P(new TImpl(window)) {}

TToolBridge::~TToolBridge()
{
    delete P;
}

void TToolBridge::MouseDown(uint8_t button, uint16_t shift, int32_t x, int32_t y)
{
    P->Sync(true);
    P->Tools.MouseDown(button, shift, x, y);
}

void TToolBridge::MouseMove(uint16_t shift, int32_t x, int32_t y)
{
    P->Sync(true);
    P->Tools.MouseMove(shift, x, y);
}

void TToolBridge::MouseUp(uint8_t button, uint16_t shift, int32_t x, int32_t y)
{
    P->Sync(true);
    P->Tools.MouseUp(button, shift, x, y);
}

void TToolBridge::MouseEnter()
{
    // No Sync here, unlike the other mouse methods: the tools keep the document and doorway of the
    // previous call. If MouseEnter ever needs current fields, it has to be synced first.
    P->Tools.MouseEnter();
}

void TToolBridge::MouseLeave()
{
    P->Sync(true);
    P->Tools.MouseLeave();
}

void TToolBridge::AutoScroll(uint16_t keyShift)
{
    P->Sync(true);
    P->Tools.AutoScroll(keyShift);
}

void TToolBridge::EndStroke()
{
    P->Sync(true);
    P->Tools.EndStroke();
}

bool TToolBridge::ButtonHeld() const
{
    // Answered from the tools' own state, so it needs no Sync and may be asked at any time between
    // calls.
    return P->Tools.ButtonHeld();
}

void TToolBridge::ChooseTool(uint8_t s)
{
    P->Sync(true);
    P->Tools.ChooseTool(s);
}

void TToolBridge::SetTool(uint8_t s)
{
    P->Sync(true);
    P->Tools.SetTool(s);
}

void TToolBridge::KeyPress(uint16_t ch, const TToolKeyWindow& w)
{
    P->Sync(true);
    // The controls' record is converted at the call and passed as a separate argument. It is a
    // snapshot: a host call made during the key's handling refreshes the document, but not these
    // fields.
    P->Tools.KeyPress(ch, KeyWindow(w));
}

void TToolBridge::KeyDown(uint16_t key, uint16_t shift, const TToolKeyWindow& w)
{
    P->Sync(true);
    P->Tools.KeyDown(key, shift, KeyWindow(w));
}

void TToolBridge::KeyUp(uint16_t key, uint16_t shift, const TToolKeyWindow& w)
{
    P->Sync(true);
    P->Tools.KeyUp(key, shift, KeyWindow(w));
}

void TToolBridge::Deactivate(bool altDown, bool shiftDown, bool ctrlDown)
{
    P->Sync(true);
    P->Tools.Deactivate(altDown, shiftDown, ctrlDown);
}

void TToolBridge::Undo()
{
    P->Sync(true);
    P->Tools.Undo();
}

void TToolBridge::Redo()
{
    P->Sync(true);
    P->Tools.Redo();
}

void TToolBridge::StartFreshHistory()
{
    P->Sync(true);
    P->Tools.StartFreshHistory();
}

void TToolBridge::EnterSubEdit(TSubEditView& view)
{
    P->Sync(true);
    P->Tools.EnterSubEdit(view);
}

void TToolBridge::LeaveSubEdit(TSubEditView& view)
{
    P->Sync(true);
    P->Tools.LeaveSubEdit(view);
}

bool TToolBridge::InSubEdit() const
{
    return P->Tools.InSubEdit();
}

bool TToolBridge::StepOpen() const
{
    // Reads the global undo list directly and not the tools, so a step opened by other code counts
    // too. With no list the answer is false.
    return UndoList && UndoList->Recording;
}

TToolStateFields TToolBridge::State() const
{
    const TMapTools& t = P->Tools;
    TToolStateFields s;
    s.ToolState = t.ToolState;
    s.AnchorX = t.AnchorX;
    s.AnchorY = t.AnchorY;
    s.LastMouseX = t.LastMouseX;
    s.LastMouseY = t.LastMouseY;
    s.LastTileX = t.LastTileX;
    s.LastTileY = t.LastTileY;
    s.LastShift = t.LastShift;
    s.LeftHeld = t.LeftHeld;
    s.RightHeld = t.RightHeld;
    s.MiddleHeld = t.MiddleHeld;
    s.PointerInside = t.PointerInside;
    // The window has to take these six values over after a call that edits the doorway. The next
    // Sync(true) copies the window's doorway over the tools' copy, so an edit not taken over would
    // be lost.
    std::copy(t.DoorwayCopy, t.DoorwayCopy + 6, s.Doorway);
    return s;
}
