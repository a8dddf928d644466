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
#include "toolsbridge.h"

namespace {

// Tool states of the tool buttons, as the tools number them.
enum : uint8_t {
    tsDraw = 3,
    tsHand = 6,
    tsPick = 7,
    tsFill = 9,
    tsSelect = 10,
    tsAction = 12,
    tsDoorwayEnter = 13,
    tsDoorwayLeave = 14,
    tsArea = 15,
};

// The tile list's facts, read from whatever list the window holds at the time (the project
// commands replace it).
class TWindowTileFacts : public TTileSheetFacts {
public:
    explicit TWindowTileFacts(TfrmMain& f) : F(f) {}
    int TileCount() const override { return F.Tiles ? F.Tiles->Count() : 0; }
    uint8_t GetDefaultBlock(int tile) const override { return F.Tiles ? F.Tiles->GetDefaultBlock(tile) : 0; }
    uint8_t GetDefaultLayer(int tile) const override { return F.Tiles ? F.Tiles->GetDefaultLayer(tile) : 0; }
    void SetDefaultLayer(int tile, uint8_t layer) override
    {
        if (F.Tiles)
            F.Tiles->SetDefaultLayer(tile, layer);
    }

private:
    TfrmMain& F;
};

class TMainToolWindow : public TToolWindow {
public:
    explicit TMainToolWindow(TfrmMain& f) : F(f) {}

    TPoint PixelToTile(int32_t x, int32_t y) override
    {
        return F.MapRender ? F.MapRender->PixelToTile(x, y) : TPoint{-999, -999};
    }
    void PaintMap() override
    {
        if (F.MapRender)
            F.MapRender->Paint();
    }
    void GetScroll(int32_t& h, int32_t& v, int32_t& hMax, int32_t& vMax, int32_t& cw, int32_t& ch) override
    {
        h = F.xbMap->GetHPos();
        v = F.xbMap->GetVPos();
        hMax = F.xbMap->GetHMax();
        vMax = F.xbMap->GetVMax();
        cw = F.xbMap->ClientWidth();
        ch = F.xbMap->ClientHeight();
    }
    void SetScroll(int32_t h, int32_t v) override
    {
        F.xbMap->SetHPos(h);
        F.xbMap->SetVPos(v);
    }
    void SetMapCursorShape(int cursor) override { F.xbMap->SetCursor(TCursor(cursor)); }
    TRect Selection() override
    {
        if (!F.MapRender)
            return TRect{-1, -1, -1, -1};
        const TRect s = F.MapRender->Selection;
        // A selection cut to a map that no longer reaches it comes out inverted: none.
        if (s.Left < 0 || s.Right < s.Left || s.Bottom < s.Top)
            return TRect{-1, -1, -1, -1};
        return s;
    }
    void SetSelection(TRect r) override
    {
        if (F.MapRender)
            F.MapRender->SetSelection(r);
    }
    TRect SelectionFrame() override
    {
        return F.MapRender ? F.MapRender->SelectionFrame : TRect{-1, -1, -1, -1};
    }
    void SetSelectionFrame(TRect r) override
    {
        if (F.MapRender)
            F.MapRender->SetSelectionFrame(r);
    }
    void SetShowSelection(bool on) override
    {
        if (F.MapRender)
            F.MapRender->SetShowSelection(on);
    }
    void SetShowAreas(bool on) override
    {
        if (F.MapRender)
            F.MapRender->SetShowAreas(on);
    }
    void ViewMouseMove(uint16_t shift, int32_t x, int32_t y) override
    {
        if (F.MapRender)
            F.MapRender->MouseMove(TShiftState(shift), x, y);
    }
    void ViewMouseLeave() override
    {
        // The tools have forgotten the cell; the status bar follows before anything repaints.
        F.LastTileX = F.LastTileY = -1;
        if (F.MapRender)
            F.MapRender->MouseLeave();
        F.lbX->SetCaption("");
        F.lbY->SetCaption("");
    }
    void MoveMapCursor(int32_t x, int32_t y) override { F.MoveMapCursor(TPoint{x, y}); }
    void UpdateStatusBar() override
    {
        F.MirrorToolState();
        F.UpdateStatusBar();
    }
    void ShowToolButtons(uint8_t toolDown, uint8_t doorwayDown) override
    {
        struct Pair {
            uint8_t State;
            TSpeedButton* Button;
        };
        const Pair pairs[] = {{tsDraw, F.sbDraw},     {tsHand, F.sbDrag},     {tsPick, F.sbPick},
                              {tsFill, F.sbFill},     {tsSelect, F.sbSelect}, {tsAction, F.sbAction},
                              {tsArea, F.sbArea},     {tsDoorwayEnter, F.sbDoorwayEnter},
                              {tsDoorwayLeave, F.sbDoorwayLeave}};
        for (const Pair& p : pairs)
            if (p.State == toolDown || p.State == doorwayDown)
                p.Button->SetDown(true);
    }
    void SelectTile(uint16_t tile) override { F.SelectTile(tile); }
    void SelectBlock(uint8_t block) override { F.SelectBlock(block); }
    void SelectAnim(uint16_t anim) override { F.SelectAnim(anim); }
    void SetDrawMode(uint8_t mode) override { F.SetDrawMode(mode); }
    void SetLayer(uint8_t layer) override { F.SetLayer(layer); }
    void SetModified() override { F.SetModified(true); }
    void UpdateUndoMenu() override { F.UpdateUndoMenu(); }
    void RefreshSelectionItems() override
    {
        F.MirrorToolState();
        F.RefreshSelectionItems();
    }
    void RefreshAreaItem() override { F.RefreshAreaItem(); }
    void PressSubEditButton(uint8_t mode, bool accept) override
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
    }
    uint16_t EditInfoValue(uint16_t value) override { return ::EditInfoValue(value); }
    bool SelectAction(uint16_t& activation, uint16_t& group) override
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
    void FillDoc(TToolDocFields& d) override
    {
        d.Map = F.Map;
        d.DrawState = F.DrawState;
        d.Tiles = F.ToolTileFacts;
        d.Areas = F.Areas;
        d.KeenProject = F.KeenProject != 0;
        d.SpriteCount = F.SpriteCount();
        d.CurrentLayer = F.CurrentLayer;
        d.SubEditMode = F.SubEditMode;
        d.AutoLayer = F.sbLAuto->Down() && F.sbLAuto->Visible();
        d.MapCursorMode = F.MapRender && F.MapRender->MapCursorMode;
        d.MapCursor = F.GetMapCursor();
        d.MapEnabled = F.MapRender && F.MapRender->Enabled;
        d.TileWidth = F.TileWidth;
        d.TileHeight = F.TileHeight;
        std::copy(F.DoorwayCopy, F.DoorwayCopy + 6, d.Doorway);
    }

private:
    TfrmMain& F;
};

// What the key table reads of the window's controls.
TToolKeyWindow KeyWindow(TfrmMain& f)
{
    TToolKeyWindow w;
    TWinControl* active = f.ActiveControl();
    if (dynamic_cast<TEdit*>(active))
        w.Focus = 1;
    else if (dynamic_cast<TComboBox*>(active))
        w.Focus = 2;
    else if (dynamic_cast<TListBox*>(active))
        w.Focus = 3;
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

uint16_t KeyboardModifiers()
{
    return uint16_t((IsKeyDown(VK_SHIFT) ? ssShift : 0) | (IsKeyDown(VK_MENU) ? ssAlt : 0) |
                    (IsKeyDown(VK_CONTROL) ? ssCtrl : 0));
}

}  // namespace

void TfrmMain::BindToolCommands()
{
    ToolTileFacts = new TWindowTileFacts(*this);
    ToolWindow = new TMainToolWindow(*this);
    Tools = new TToolBridge(*ToolWindow);

    // The map view's input.
    xbMap->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState shift, int x, int y) {
        if (!Tools)
            return;
        Tools->MouseDown(uint8_t(b), shift, x, y);
        MirrorToolState();
    };
    xbMap->OnMouseMove = [this](TObject*, TShiftState shift, int x, int y) {
        if (!Tools)
            return;
        Tools->MouseMove(shift, x, y);
        MirrorToolState();
    };
    xbMap->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState shift, int x, int y) {
        if (!Tools)
            return;
        Tools->MouseUp(uint8_t(b), shift, x, y);
        MirrorToolState();
    };
    xbMap->OnMouseEnter = [this](TObject*) {
        xbMap->Tag = 1;
        if (Tools)
            Tools->MouseEnter();
    };
    xbMap->OnMouseLeave = [this](TObject*) {
        xbMap->Tag = 0;
        if (!Tools)
            return;
        Tools->MouseLeave();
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
        Tools->KeyPress(uint8_t(key), KeyWindow(*this));
        MirrorToolState();
    };
    OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) {
        if (!Tools)
            return;
        Tools->KeyDown(key, shift, KeyWindow(*this));
        MirrorToolState();
    };
    OnKeyUp = [this](TObject*, WORD& key, TShiftState shift) {
        if (!Tools)
            return;
        Tools->KeyUp(key, shift, KeyWindow(*this));
        MirrorToolState();
    };
    OnDeactivate = [this](TObject* s) { FormDeactivate(s); };
    Application->OnDeactivate = [this](TObject* s) { FormDeactivate(s); };
}

void TfrmMain::FreeTools()
{
    if (Tools && Application)
        Application->OnDeactivate = nullptr;
    delete Tools;
    Tools = nullptr;
    delete ToolWindow;
    ToolWindow = nullptr;
    delete ToolTileFacts;
    ToolTileFacts = nullptr;
}

void TfrmMain::MirrorToolState()
{
    if (!Tools)
        return;
    const TToolStateFields s = Tools->State();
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
    std::copy(s.Doorway, s.Doorway + 6, DoorwayCopy);
}

void TfrmMain::ChooseTool(uint8_t state)
{
    if (!Tools)
        return;
    Tools->ChooseTool(state);
    MirrorToolState();
}

void TfrmMain::EndToolStroke()
{
    if (!Tools)
        return;
    Tools->EndStroke();
    MirrorToolState();
}

void TfrmMain::miUndoClick(TObject*)
{
    if (!Tools)
        return;
    Tools->Undo();
    MirrorToolState();
}

void TfrmMain::miRedoClick(TObject*)
{
    if (!Tools)
        return;
    Tools->Redo();
    MirrorToolState();
}

void TfrmMain::FormDeactivate(TObject*)
{
    if (!Tools)
        return;
    Tools->Deactivate(IsKeyDown(VK_MENU), IsKeyDown(VK_SHIFT), IsKeyDown(VK_CONTROL));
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
    if (Tools && Tools->ButtonHeld()) {
        Tools->AutoScroll(KeyboardModifiers());
        MirrorToolState();
    }
}
