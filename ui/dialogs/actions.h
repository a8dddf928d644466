// The action group editor: the user creates, renames and removes the project's action groups
// (cbGroup and the three buttons beside it) and adds, removes and edits the actions of the
// selected group (cbActions, sbAddAction, the owner-drawn list lbActions and the buttons beside
// it). Every change goes straight into the TActionGroupList given to Setup; the dialog keeps no
// copy and OK only closes it. A "Wait" action's ticks are edited in the panel pWait; the change
// list of a "Change tiles" or "Change actions" action and the cells of a "Doorway" are edited
// on the map: the dialog hands the action to its host (the main window) and closes, and the
// host opens a new dialog with Reopen when that edit ends. The command that makes the form
// owns it and frees it (TDialogOwner, formbuild.h).
//
// Group names are at most GroupNameLength characters (the combo box's limit; a longer name
// given in the rename box is cut to it) and distinct without regard to case. Errors: a ticks
// text that is no integer raises EConvertError from the wait panel's OK (the panel stays open
// and the ticks unchanged); a duplicate name on rename is refused with a message.
#pragma once

#include <cstdint>
#include <string>

#include "bitbtn.h"
#include "combobox.h"
#include "edit.h"
#include "forms.h"
#include "label.h"
#include "listbox.h"
#include "panel.h"
#include "speedbutton.h"

class TActionGroupList;
struct TActionNode;
class TTileChangeList;

// The most characters of a group name.
constexpr int GroupNameLength = 16;

// What the action group editor asks of the main window: editing an action's change list or a
// doorway's cells on the map. The dialog closes right after either call.
class TActionEditHost {
public:
    virtual void StartActionEdit(int group, int action, TTileChangeList* changes) = 0;
    virtual void StartDoorwayEdit(int group, int action, TActionNode* doorway) = 0;

protected:
    ~TActionEditHost() = default;
};

// The two texts of an action's item in lbActions: the kind's caption and its detail (the
// change count, the doorway's cells, the ticks; a blank for the kinds without a payload; both
// empty for a kind above 5).
std::string ActionItemCaption(const TActionNode& node);
std::string ActionItemDetail(const TActionNode& node);

class TfrmEditActions : public TForm {
public:
    explicit TfrmEditActions(TComponent* owner);

    // Keeps the map size (not otherwise used) and the groups (not owned; null: none), lists
    // the group names and selects group 0 when there is one.
    void Setup(uint16_t mapWidth, uint16_t mapHeight, TActionGroupList* groups);
    // Setup, then selects the group and the action as the user would (an index without an
    // item selects none).
    void Reopen(uint16_t mapWidth, uint16_t mapHeight, TActionGroupList* groups, int group, int action);

    // Receives the map edits; without one, editing such an action does nothing.
    TActionEditHost* Host = nullptr;

    TActionGroupList* Groups = nullptr;
    int CurrentGroup = -1;   // index of the selected group, -1 none
    int WaitAction = -1;     // index of the "Wait" action whose ticks are being edited
    uint16_t MapWidth = 0, MapHeight = 0;

    TPanel* pActions;
    TComboBox* cbGroup;
    TSpeedButton* sbAddGroup;
    TSpeedButton* sbRenameGroup;
    TSpeedButton* sbRemoveGroup;
    TComboBox* cbActions;
    TSpeedButton* sbAddAction;
    TListBox* lbActions;
    TSpeedButton* sbEditAction;
    TSpeedButton* sbUp;
    TSpeedButton* sbDown;
    TSpeedButton* sbRemoveAction;
    TBitBtn* btnOk;
    TPanel* pWait;
    TLabel* Label1;
    TEdit* edTicks;
    TSpeedButton* sbWaitOk;
    TSpeedButton* sbWaitCancel;

private:
    void SelectGroup(int i);
    void UpdateButtons();
    TActionNode* SelectedAction() const;
    void cbGroupChange(TObject* sender);
    void sbAddGroupClick(TObject* sender);
    void sbRenameGroupClick(TObject* sender);
    void sbRemoveGroupClick(TObject* sender);
    void sbAddActionClick(TObject* sender);
    void sbRemoveActionClick(TObject* sender);
    void sbEditActionClick(TObject* sender);
    void sbWaitOkClick(TObject* sender);
    void sbWaitCancelClick(TObject* sender);
    void lbActionsExit(TObject* sender);
    void lbActionsDrawItem(TObject* sender, int index, RECT rect, TOwnerDrawState state);
};

extern TfrmEditActions* frmEditActions;
