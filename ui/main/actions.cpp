// Actions on the map: the action group editor opened from the menu; an action's change list
// ("Change tiles", "Change actions") edited as a preview on the real map with the ordinary
// tools (sub-edit modes 2 and 3); a doorway's cells set with the doorway tools (mode 4); the
// map view's cell overlay (previewed cells, doorway markers, block flags); the area removal.
//
// Nothing of a sub-edit reaches the map beyond its preview: the map backs up every cell and
// place written while the preview is active, so Cancel (and the end of an accepted edit)
// restores the map exactly. A sub-edit started in a mode or with a tool that would write
// elsewhere (sprites, areas, the action tool on a tile list) switches to one that fits, and
// "Delete tiles" does nothing where the preview holds places or no preview is kept.
#include "mainwin.h"

#include <algorithm>

#include "actiongroups.h"
#include "actions.h"
#include "arealist.h"
#include "blocklist.h"
#include "drawmodes.h"
#include "formbuild.h"
#include "mapobject.h"
#include "ogl2d.h"
#include "refresh.h"
#include "tilechangelist.h"
#include "undolist.h"

namespace {

// The action editor's edit commands, answered by the main window.
class TWindowActionHost final : public TActionEditHost {
public:
    explicit TWindowActionHost(TfrmMain& window) : Window(window) {}
    void StartActionEdit(int group, int action, TTileChangeList* changes) override
    {
        Window.StartActionEdit(uint32_t(group), uint32_t(action), changes);
    }
    void StartDoorwayEdit(int group, int action, TActionNode* doorway) override
    {
        Window.StartDoorwayEdit(uint32_t(group), uint32_t(action), doorway);
    }

private:
    TfrmMain& Window;
};

// Tool states (the map tools' numbering).
constexpr uint8_t ToolAction = 12, ToolDoorwayEnter = 13, ToolDoorwayLeave = 14, ToolAreaFirst = 15;

}  // namespace

void TfrmMain::BindActionCommands()
{
    miEditAction->OnClick = [this](TObject* s) { miEditActionClick(s); };
    sbAcceptAction->OnClick = [this](TObject*) { EndActionEdit(true); };
    sbCancelAction->OnClick = [this](TObject*) { EndActionEdit(false); };
    sbAcceptDoorway->OnClick = [this](TObject*) { EndDoorwayEdit(true); };
    sbCancelDoorway->OnClick = [this](TObject*) { EndDoorwayEdit(false); };
    miRemoveArea->OnClick = [this](TObject* s) { miRemoveAreaClick(s); };
}

void TfrmMain::BindMapDrawCell()
{
    if (MapRender)
        MapRender->OnDrawCell = [this](TGLRender* r, uint16_t x, uint16_t y, int px, int py, uint8_t w, uint8_t h) {
            MapDrawCell(r, x, y, px, py, w, h);
        };
}

void TfrmMain::OpenActionEditor(bool reopen)
{
    if (!Map || !ActionGroups)
        return;
    TWindowActionHost host(*this);
    TDialogOwner<TfrmEditActions> dialog(new TfrmEditActions(this), frmEditActions);
    dialog->Host = &host;
    if (reopen)
        dialog->Reopen(Map->Width, Map->Height, ActionGroups, int(EditedGroup), int(EditedAction));
    else
        dialog->Setup(Map->Width, Map->Height, ActionGroups);
    dialog->ShowModal();
    RefreshAll();
}

void TfrmMain::miEditActionClick(TObject*)
{
    if (SubEditMode == 0)
        OpenActionEditor(false);
}

void TfrmMain::UseToolButton(TSpeedButton* button)
{
    button->SetDown(true);
    button->Click();
}

void TfrmMain::StartActionEdit(uint32_t group, uint32_t action, TTileChangeList* changes)
{
    if (!Map || !changes || SubEditMode != 0)
        return;
    EnterSubEdit();
    SetFormMenu(this, mnuSub);
    SubEditMode = changes->HoldsTiles ? seActionTiles : seActionPlaces;
    if (SubEditMode == seActionPlaces) {
        UseToolButton(sbAction);
    } else {
        // Sprites and areas are not part of a tile list's preview; neither is the action tool.
        if (DrawState && DrawState->Mode == dmSprite)
            SetDrawMode(dmTile);
        if (ToolState == ToolAction || ToolState >= ToolAreaFirst || sbAction->Down() || sbArea->Down())
            UseToolButton(sbDraw);
    }
    pActionChange->SetVisible(true);
    EditedGroup = group;
    EditedAction = action;
    EditedChangeList = changes;
    Map->ApplyChangeList(changes);
    RefreshAll();
    if (MapRender)
        MapRender->Paint();
}

void TfrmMain::RebuildEditedList()
{
    TTileChangeList* list = EditedChangeList;
    const TTileChangeList* backup = Map->Preview;
    if (!list || !backup)
        return;
    list->Clear();
    for (int i = 0; i < backup->Count(); ++i) {
        if (backup->HoldsTiles) {
            const TTileChange* t = backup->GetTile(i);
            const uint16_t v = t->Layer == 3 ? Map->GetBlock(t->CellX, t->CellY)
                                             : Map->GetTile(t->Layer, t->CellX, t->CellY);
            list->AddTile(t->Layer, t->CellX, t->CellY, v);
        } else {
            const TActionPlace* a = backup->GetAction(i);
            const TActionPlace* now = Map->FindActionPlace(a->CellX, a->CellY);
            list->AddAction(a->CellX, a->CellY, now ? now->Activation : 0, now ? now->Group : 0);
        }
    }
}

void TfrmMain::EndActionEdit(bool accept, bool reopen)
{
    if (SubEditMode != seActionTiles && SubEditMode != seActionPlaces)
        return;
    SetFormMenu(this, mnuMain);
    pActionChange->SetVisible(false);
    if (accept)
        RebuildEditedList();
    EditedChangeList = nullptr;
    Map->ApplyChangeList(nullptr);
    LeaveSubEdit();
    if (MapRender)
        MapRender->Paint();
    if (reopen)
        OpenActionEditor(true);
    RefreshAll();
}

void TfrmMain::StartDoorwayEdit(uint32_t group, uint32_t action, TActionNode* doorway)
{
    if (!Map || !doorway || SubEditMode != 0)
        return;
    EnterSubEdit();
    SetFormMenu(this, mnuSub);
    pDoorway->SetVisible(true);
    SubEditMode = seDoorway;
    EditedGroup = group;
    EditedAction = action;
    EditedDoorway = doorway;
    const uint16_t copy[6] = {doorway->EnterX1, doorway->EnterX2, doorway->EnterY,
                              doorway->LeaveX1, doorway->LeaveX2, doorway->LeaveY};
    std::copy(copy, copy + 6, DoorwayCopy);
    UseToolButton(sbDoorwayEnter);
    RefreshAll();
    if (MapRender)
        MapRender->Paint();
}

void TfrmMain::EndDoorwayEdit(bool accept, bool reopen)
{
    if (SubEditMode != seDoorway)
        return;
    SetFormMenu(this, mnuMain);
    pDoorway->SetVisible(false);
    if (accept)
        if (auto* node = static_cast<TActionNode*>(EditedDoorway)) {
            node->EnterX1 = DoorwayCopy[0];
            node->EnterX2 = DoorwayCopy[1];
            node->EnterY = DoorwayCopy[2];
            node->LeaveX1 = DoorwayCopy[3];
            node->LeaveX2 = DoorwayCopy[4];
            node->LeaveY = DoorwayCopy[5];
        }
    EditedDoorway = nullptr;
    LeaveSubEdit();
    if (MapRender)
        MapRender->Paint();
    if (reopen)
        OpenActionEditor(true);
    RefreshAll();
}

void TfrmMain::CancelMapSubEdit()
{
    EndActionEdit(false, false);
    EndDoorwayEdit(false, false);
}

void TfrmMain::MapDrawCell(TGLRender* r, uint16_t x, uint16_t y, int px, int py, uint8_t w, uint8_t h)
{
    if (!Map || !r)
        return;
    if (Map->Preview) {
        if (!Map->IsPreviewed(x, y))
            return;
        const TGLColorA shade{0, 0, 0, 0.4f};
        const TGLColorA red{1, 0, 0, 1};
        const TGLColorA rings[4] = {shade, red, red, shade};
        for (int i = 0; i < 4; ++i) {
            r->SetColorAlpha(rings[i]);
            r->DrawRect(px + i, py + i, px + w - i, py + h - i);
        }
        return;
    }
    if (SubEditMode == seDoorway) {
        if (!MapRender)
            return;
        const uint16_t* d = DoorwayCopy;
        const uint16_t cells[4][2] = {{d[0], d[2]}, {d[1], d[2]}, {d[3], d[5]}, {d[4], d[5]}};
        for (int i = 0; i < 4; ++i)
            if (cells[i][0] == x && cells[i][1] == y)
                MapRender->DrawIcon(px, py, i + 1, true);
        return;
    }
    if (SubEditMode == 0 && Blocks && IsLayerVisible(3) && IsLayerVisible(5)) {
        const uint8_t b = Map->GetBlock(x, y);
        const TBlock* block = b ? Blocks->Get(b) : nullptr;
        if (block && block->Flags != 0)
            Blocks->DrawFlags(r, b, px, py);
    }
}

void TfrmMain::miRemoveAreaClick(TObject*)
{
    // The Del shortcut reaches the menu before the key handlers: a held area drag ends first,
    // so that its step is closed (and its area current) before the removal's step opens.
    if (LeftHeld || RightHeld || MiddleHeld)
        EndToolStroke();
    if (!Areas || !UndoList || Areas->Current < 0 || Areas->Current >= Areas->Count()) {
        RefreshAreaItem();
        return;
    }
    const int32_t current = Areas->Current;
    UndoList->StartRecording(ukArea, ToolState);
    const int32_t next = std::min<int32_t>(current, Areas->Count() - 2);
    UndoList->AddAreaChange(Areas->Get(current), TRect{-1, -1, -1, -1}, current, next);
    Areas->Delete(current);
    if (UndoList->EndRecording() && SubEditMode != seBrush)
        SetModified(true);
    UpdateUndoMenu();
    RefreshAreaItem();
    if (MapRender)
        MapRender->Paint();
}
