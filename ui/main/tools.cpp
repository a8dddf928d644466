// The main window's side of the map tools: the host that the tools drive (the map view, the
// tool buttons, the dialogs), the map view's mouse handlers, the 18 ms timer (animation tick,
// repaints under the pointer, auto-scroll while dragging), the form's key handlers through the
// key table, the loss of the keyboard, the tool buttons and Undo/Redo.
#include <windows.h>

#include <algorithm>

#include "actiongroups.h"
#include "actionselect.h"
#include "anim.h"
#include "application.h"
#include "keentileinfo.h"
#include "mainwin.h"
#include "seams.h"
#include "stamping.h"
#include "tiles.h"
#include "toolhost.h"
#include "undolist.h"

// --- The tools' host -----------------------------------------------------------------------

int TWindowTileFacts::TileCount() const
{
    return F.Tiles ? F.Tiles->Count() : 0;
}

uint8_t TWindowTileFacts::GetDefaultBlock(int tile) const
{
    return F.Tiles ? F.Tiles->GetDefaultBlock(tile) : 0;
}

uint8_t TWindowTileFacts::GetDefaultLayer(int tile) const
{
    return F.Tiles ? F.Tiles->GetDefaultLayer(tile) : 0;
}

void TWindowTileFacts::SetDefaultLayer(int tile, uint8_t layer)
{
    if (F.Tiles)
        F.Tiles->SetDefaultLayer(tile, layer);
}

TPoint TWindowToolHost::PixelToTile(int32_t x, int32_t y)
{
    return F.MapRender ? F.MapRender->PixelToTile(x, y) : TPoint{-999, -999};
}

void TWindowToolHost::PaintMap()
{
    if (F.MapRender)
        F.MapRender->Paint();
}

TScrollBox TWindowToolHost::Scroll()
{
    TScrollBox b;
    b.H = F.xbMap->GetHPos();
    b.V = F.xbMap->GetVPos();
    b.HMax = F.xbMap->GetHMax();
    b.VMax = F.xbMap->GetVMax();
    b.ClientWidth = F.xbMap->ClientWidth();
    b.ClientHeight = F.xbMap->ClientHeight();
    return b;
}

void TWindowToolHost::SetScroll(int32_t h, int32_t v)
{
    F.xbMap->SetHPos(h);
    F.xbMap->SetVPos(v);
}

void TWindowToolHost::SetMapCursorShape(int cursor)
{
    F.xbMap->SetCursor(TCursor(cursor));
}

TRect TWindowToolHost::Selection()
{
    if (!F.MapRender)
        return TRect{-1, -1, -1, -1};
    const TRect s = F.MapRender->Selection;
    // A selection cut to a map that no longer reaches it comes out inverted: none.
    if (s.Left < 0 || s.Right < s.Left || s.Bottom < s.Top)
        return TRect{-1, -1, -1, -1};
    return s;
}

void TWindowToolHost::SetSelection(TRect r)
{
    if (F.MapRender)
        F.MapRender->SetSelection(r);
}

TRect TWindowToolHost::SelectionFrame()
{
    return F.MapRender ? F.MapRender->SelectionFrame : TRect{-1, -1, -1, -1};
}

void TWindowToolHost::SetSelectionFrame(TRect r)
{
    if (F.MapRender)
        F.MapRender->SetSelectionFrame(r);
}

void TWindowToolHost::SetShowSelection(bool on)
{
    if (F.MapRender)
        F.MapRender->SetShowSelection(on);
}

void TWindowToolHost::SetShowAreas(bool on)
{
    if (F.MapRender)
        F.MapRender->SetShowAreas(on);
}

void TWindowToolHost::ViewMouseMove(uint16_t shift, int32_t x, int32_t y)
{
    if (F.MapRender)
        F.MapRender->MouseMove(TShiftState(shift), x, y);
}

void TWindowToolHost::ViewMouseLeave()
{
    // The tools have forgotten the cell; the status bar follows before anything repaints.
    F.LastTileX = F.LastTileY = -1;
    if (F.MapRender)
        F.MapRender->MouseLeave();
    F.lbX->SetCaption("");
    F.lbY->SetCaption("");
}

void TWindowToolHost::MoveMapCursor(int32_t x, int32_t y)
{
    F.MoveMapCursor(TPoint{x, y});
    Sync();
}

void TWindowToolHost::UpdateStatusBar()
{
    F.MirrorToolState();
    F.UpdateStatusBar();
}

void TWindowToolHost::ShowToolButtons(uint8_t toolDown, uint8_t doorwayDown)
{
    const struct {
        uint8_t State;
        TSpeedButton* Button;
    } pairs[] = {{tsDraw, F.sbDraw},     {tsHand, F.sbDrag},     {tsPick, F.sbPick},
                 {tsFill, F.sbFill},     {tsSelect, F.sbSelect}, {tsAction, F.sbAction},
                 {tsArea, F.sbArea},     {tsDoorwayEnter, F.sbDoorwayEnter},
                 {tsDoorwayLeave, F.sbDoorwayLeave}};
    for (const auto& p : pairs)
        if (p.State == toolDown || p.State == doorwayDown)
            p.Button->SetDown(true);
}

void TWindowToolHost::SelectTile(uint16_t tile)
{
    F.SelectTile(tile);
    Sync();
}

void TWindowToolHost::SelectBlock(uint8_t block)
{
    F.SelectBlock(block);
    Sync();
}

void TWindowToolHost::SelectAnim(uint16_t anim)
{
    F.SelectAnim(anim);
    Sync();
}

void TWindowToolHost::SetDrawMode(uint8_t mode)
{
    F.SetDrawMode(mode);
    Sync();
}

void TWindowToolHost::SetLayer(uint8_t layer)
{
    F.SetLayer(layer);
    Sync();
}

void TWindowToolHost::SetModified()
{
    F.SetModified(true);
}

void TWindowToolHost::UpdateUndoMenu()
{
    F.UpdateUndoMenu();
}

void TWindowToolHost::RefreshSelectionItems()
{
    F.MirrorToolState();
    F.RefreshSelectionItems();
}

void TWindowToolHost::RefreshAreaItem()
{
    F.RefreshAreaItem();
}

void TWindowToolHost::PressSubEditButton(uint8_t mode, bool accept)
{
    TSpeedButton* b = nullptr;
    switch (mode) {
    case 1:
        b = accept ? F.sbAcceptBrush : F.sbCancelBrush;
        break;
    case 2:
    case 3:
        b = accept ? F.sbAcceptAction : F.sbCancelAction;
        break;
    case 4:
        b = accept ? F.sbAcceptDoorway : F.sbCancelDoorway;
        break;
    default:
        return;
    }
    b->Click();
    Sync();
}

uint16_t TWindowToolHost::EditInfoValue(uint16_t value)
{
    return ::EditInfoValue(value);
}

bool TWindowToolHost::SelectAction(uint16_t& activation, uint16_t& group)
{
    TfrmActionSelect dialog(Application);
    dialog.Setup(F.ActionGroups, activation, group);
    if (dialog.ShowModal() != mrOk)
        return false;
    // The tools take combo box indexes. No group selected (a place whose group is gone,
    // or no groups at all) is passed on as group 65535, which names none: taken as group
    // 0 it would silently run the first group.
    const int a = dialog.cbActivate->ItemIndex();
    const int g = dialog.cbAction->ItemIndex();
    activation = uint16_t(a < 0 ? 0 : a);
    group = uint16_t(g);
    return true;
}

void TWindowToolHost::Sync(bool withDoorway)
{
    TToolDocument& d = Tools.Doc;
    d.Map = F.Map;
    d.DrawState = F.DrawState.get();
    d.Tiles = &TileFacts;
    d.Areas = F.Areas;
    d.KeenProject = F.KeenProject();
    d.SpriteCount = F.SpriteCount();
    d.CurrentLayer = F.CurrentLayer;
    d.SubEditMode = F.SubEditMode;
    d.AutoLayer = F.sbLAuto->Down() && F.sbLAuto->Visible();
    d.MapCursorMode = F.MapRender && F.MapRender->MapCursorMode;
    d.MapCursor = F.GetMapCursor();
    d.MapEnabled = F.MapRender && F.MapRender->Enabled;
    d.TileWidth = F.TileWidth();
    d.TileHeight = F.TileHeight();
    if (withDoorway)
        std::copy(F.DoorwayCopy, F.DoorwayCopy + 6, Tools.DoorwayCopy);
}

namespace {

// What the key table reads of the window's controls.
TKeyWindowState KeyWindow(TfrmMain& f)
{
    TKeyWindowState w;
    TWinControl* active = f.ActiveControl();
    if (dynamic_cast<TEdit*>(active))
        w.Focus = TFocusClass::Edit;
    else if (dynamic_cast<TComboBox*>(active))
        w.Focus = TFocusClass::ComboBox;
    else if (dynamic_cast<TListBox*>(active))
        w.Focus = TFocusClass::ListBox;
    w.LayersPanelVisible = f.pLayers->Visible();
    w.TileModeEnabled = f.sbTileMode->Enabled();
    w.BlockModeEnabled = f.sbBlockMode->Enabled();
    w.AnimModeEnabled = f.sbAnimMode->Enabled();
    w.SpriteModeEnabled = f.sbSpriteMode->Enabled();
    w.BrushModeEnabled = f.sbBrushMode->Enabled();
    w.TileBlockModeEnabled = f.sbTileBlockMode->Enabled();
    w.TileModeDown = f.sbTileMode->Down();
    w.BrushModeDown = f.sbBrushMode->Down();
    w.TileBlockModeDown = f.sbTileBlockMode->Down();
    const struct {
        uint8_t State;
        TSpeedButton* Button;
    } tools[] = {{tsDraw, f.sbDraw}, {tsHand, f.sbDrag},     {tsPick, f.sbPick},
                 {tsFill, f.sbFill}, {tsSelect, f.sbSelect}, {tsAction, f.sbAction}};
    for (const auto& t : tools)
        if (!t.Button->Enabled())
            w.ToolButtonsEnabled &= ~(1u << t.State);
    w.TileCount = f.TileCount();
    w.TilesPerLine = f.TileRender ? f.TileRender->PerLine : 1;
    return w;
}

// Builds the shift state from the keys themselves, for the timer, whose event carries none.
// VK_MENU is the Alt key.
uint16_t KeyboardModifiers()
{
    return uint16_t((IsKeyDown(VK_SHIFT) ? ssShift : 0) | (IsKeyDown(VK_MENU) ? ssAlt : 0) |
                    (IsKeyDown(VK_CONTROL) ? ssCtrl : 0));
}

}  // namespace

void TfrmMain::BindToolCommands()
{
    Tools = std::make_unique<TWindowToolHost>(*this);

    // The map view's input.
    xbMap->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState shift, int x, int y) {
        if (!Tools)
            return;
        Tools->Synced().MouseDown(uint8_t(b), shift, x, y);
        MirrorToolState();
    };
    xbMap->OnMouseMove = [this](TObject*, TShiftState shift, int x, int y) {
        if (!Tools)
            return;
        Tools->Synced().MouseMove(shift, x, y);
        MirrorToolState();
    };
    xbMap->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState shift, int x, int y) {
        if (!Tools)
            return;
        Tools->Synced().MouseUp(uint8_t(b), shift, x, y);
        MirrorToolState();
    };
    xbMap->OnMouseEnter = [this](TObject*) {
        xbMap->Tag = 1;
        if (Tools)
            Tools->Tools.MouseEnter();
    };
    xbMap->OnMouseLeave = [this](TObject*) {
        xbMap->Tag = 0;
        if (!Tools)
            return;
        Tools->Synced().MouseLeave();
        MirrorToolState();
    };
    Panel1->OnEnter = [this](TObject*) {
        if (xbMap->CanFocus())
            xbMap->SetFocus();
    };
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };

    // The tool buttons.
    const struct {
        TSpeedButton* Button;
        uint8_t State;
    } buttons[] = {{sbDraw, tsDraw},     {sbPick, tsPick},     {sbFill, tsFill},
                   {sbSelect, tsSelect}, {sbDrag, tsHand},     {sbAction, tsAction},
                   {sbArea, tsArea},     {sbDoorwayEnter, tsDoorwayEnter}, {sbDoorwayLeave, tsDoorwayLeave}};
    for (const auto& b : buttons) {
        const uint8_t state = b.State;
        b.Button->OnClick = [this, state](TObject*) { ChooseTool(state); };
    }

    // Undo and Redo, in both menus.
    for (TMenuItem* m : {miUndo, bmiUndo})
        m->OnClick = [this](TObject* s) { miUndoClick(s); };
    for (TMenuItem* m : {miRedo, bmiRedo})
        m->OnClick = [this](TObject* s) { miRedoClick(s); };

    // The keys: the form sees them first (KeyPreview) and passes every one on unchanged.
    OnKeyPress = [this](TObject*, char& key) {
        if (!Tools)
            return;
        Tools->Synced().KeyPress(uint8_t(key), KeyWindow(*this));
        MirrorToolState();
    };
    OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) {
        if (!Tools)
            return;
        Tools->Synced().KeyDown(key, shift, KeyWindow(*this));
        MirrorToolState();
    };
    OnKeyUp = [this](TObject*, WORD& key, TShiftState shift) {
        if (!Tools)
            return;
        Tools->Synced().KeyUp(key, shift, KeyWindow(*this));
        MirrorToolState();
    };
    OnDeactivate = [this](TObject* s) { FormDeactivate(s); };
    Application->OnDeactivate = [this](TObject* s) { FormDeactivate(s); };
}

void TfrmMain::FreeTools()
{
    if (Tools && Application)
        Application->OnDeactivate = nullptr;
    Tools.reset();
}

void TfrmMain::MirrorToolState()
{
    if (!Tools)
        return;
    const TMapTools& s = Tools->Tools;
    ToolState = s.ToolState;
    AnchorX = s.AnchorX;
    AnchorY = s.AnchorY;
    LastMouseX = s.LastMouseX;
    LastMouseY = s.LastMouseY;
    LastTileX = s.LastTileX;
    LastTileY = s.LastTileY;
    LastShift = s.LastShift;
    LeftHeld = s.LeftHeld;
    RightHeld = s.RightHeld;
    MiddleHeld = s.MiddleHeld;
    std::copy(s.DoorwayCopy, s.DoorwayCopy + 6, DoorwayCopy);
}

void TfrmMain::ChooseTool(uint8_t state)
{
    if (!Tools)
        return;
    Tools->Synced().ChooseTool(state);
    MirrorToolState();
}

void TfrmMain::EndToolStroke()
{
    if (!Tools)
        return;
    Tools->Synced().EndStroke();
    MirrorToolState();
}

void TfrmMain::miUndoClick(TObject*)
{
    if (!Tools)
        return;
    Tools->Synced().Undo();
    MirrorToolState();
}

void TfrmMain::miRedoClick(TObject*)
{
    if (!Tools)
        return;
    Tools->Synced().Redo();
    MirrorToolState();
}

void TfrmMain::FormDeactivate(TObject*)
{
    if (!Tools)
        return;
    Tools->Synced().Deactivate(IsKeyDown(VK_MENU), IsKeyDown(VK_SHIFT), IsKeyDown(VK_CONTROL));
    MirrorToolState();
    // The paint box gives up the pointer with the buttons it counted as held.
    xbMap->HeldButtons = 0;
    ReleaseCapture();
}

void TfrmMain::Timer1Timer(TObject*)
{
    if (Anims)
        Anims->Tick();
    if (Active()) {
        // Animated tiles move only where the pointer is.
        if (AnimCount() > 0 && xbAnim->Tag == 1)
            xbAnim->Invalidate();
        if (MapRender)
            MapRender->Tick();
        if (xbMap->Tag == 1)
            xbMap->Invalidate();
    }
    if (Tools && Tools->Tools.ButtonHeld()) {
        Tools->Synced().AutoScroll(KeyboardModifiers());
        MirrorToolState();
    }
}
