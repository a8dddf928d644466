/*
 * Edits action groups in place: the handlers change the TActionGroupList and the matching combo
 * box or list box item together, so an index means the same entry in both. Changes of group run
 * through SelectGroup, which refills the action list and ends in UpdateButtons, where the action
 * buttons get their state from the selected row. The rows carry pointers to the action nodes and
 * are painted from them. Tick editing is a small mode of its own, in which pActions is disabled
 * and WaitAction remembers the row.
 */
#include "actions.h"

#include "formbuild.h"
#include "actiongroups.h"
#include "dialogs.h"
#include "sysutils.h"
#include "tilechangelist.h"

TfrmEditActions* frmEditActions = nullptr;

namespace {

// The button starts disabled; SelectGroup and UpdateButtons enable it once there is something for
// it to act on.
TSpeedButton* MakeButton(TWinControl* parent, const char* name, const char* caption,
                         const char* hint, int left, int top, int width = 22)
{
    auto* b = Make<TSpeedButton>(parent, name, left, top, width, 22);
    b->SetCaption(caption);
    b->Hint = hint;
    b->ShowHint = true;
    b->SetEnabled(false);
    return b;
}

} // namespace

// The kind indexes the caption table directly, so the bound check keeps an unknown kind from
// reading past its end.
std::string ActionItemCaption(const TActionNode& node)
{
    return node.Kind < ActionKindCount ? ActionKindCaptions[node.Kind] : "";
}

// A missing change list counts as 0 changes. A doorway entered at x 3 to 4, y 7 and left at x 10
// to 11, y 2 reads "x:3-4 y:7 / x:10-11 y:2".
std::string ActionItemDetail(const TActionNode& node)
{
    switch (node.Kind) {
    case akChangeTiles: return Format("%i tile(s) changed", node.Changes ? node.Changes->Count() : 0);
    case akChangeActions: return Format("%i action(s) changed", node.Changes ? node.Changes->Count() : 0);
    case akDoorway:
        return Format("x:%i-%i y:%i / x:%i-%i y:%i", node.EnterX1, node.EnterX2, node.EnterY, node.LeaveX1,
                      node.LeaveX2, node.LeaveY);
    case akWait: return Format("ticks: %i", node.Ticks);
    case akPressButton:
    case akCompleteLevel: return " ";
    default: return "";
    }
}

TfrmEditActions::TfrmEditActions(TComponent* owner) : TForm(owner)
{
    Name = "frmEditActions";
    SetCaption("Action editor...");
    BorderStyle = bsDialog;
    Position = poMainFormCenter;
    SetClientSize(294, 173);

    pActions = Make<TPanel>(this, "pActions", 0, 0, 294, 146);
    pActions->SetBevelOuter(bvNone);
    cbGroup = Make<TComboBox>(pActions, "cbGroup", 4, 4, 196, 21);
    cbGroup->SetStyle(csDropDown);
    cbGroup->SetMaxLength(GroupNameLength);
    cbGroup->OnChange = [this](TObject* sender) { cbGroupChange(sender); };
    sbAddGroup = MakeButton(pActions, "sbAddGroup", "+", "Add a group of this name", 204, 3);
    sbAddGroup->OnClick = [this](TObject* sender) { sbAddGroupClick(sender); };
    sbRenameGroup = MakeButton(pActions, "sbRenameGroup", "ab", "Rename the group", 228, 3);
    sbRenameGroup->OnClick = [this](TObject* sender) { sbRenameGroupClick(sender); };
    sbRemoveGroup = MakeButton(pActions, "sbRemoveGroup", "-", "Remove the group", 252, 3);
    sbRemoveGroup->OnClick = [this](TObject* sender) { sbRemoveGroupClick(sender); };

    cbActions = Make<TComboBox>(pActions, "cbActions", 4, 30, 196, 21);
    cbActions->SetStyle(csDropDownList);
    // Filled in table order, because sbAddActionClick casts the selected index straight to
    // TActionKind.
    for (const char* caption : ActionKindCaptions)
        cbActions->Items.Add(caption);
    cbActions->SetEnabled(false);
    sbAddAction = MakeButton(pActions, "sbAddAction", "+", "Add an action of this kind", 204, 29);
    sbAddAction->OnClick = [this](TObject* sender) { sbAddActionClick(sender); };

    lbActions = Make<TListBox>(pActions, "lbActions", 4, 56, 258, 88);
    lbActions->SetStyle(lbOwnerDrawFixed);
    lbActions->SetItemHeight(13);
    lbActions->SetEnabled(false);
    lbActions->OnClick = [this](TObject*) { UpdateButtons(); };
    lbActions->OnExit = [this](TObject* sender) { lbActionsExit(sender); };
    lbActions->OnDrawItem = [this](TObject* sender, int index, RECT rect, TOwnerDrawState state) {
        lbActionsDrawItem(sender, index, rect, state);
    };
    sbEditAction = MakeButton(pActions, "sbEditAction", "...", "Edit the action", 266, 56);
    sbEditAction->OnClick = [this](TObject* sender) { sbEditActionClick(sender); };
    // Enabled as the selection allows; an order change of actions is not offered.
    sbUp = MakeButton(pActions, "sbUp", "^", "", 266, 78);
    sbDown = MakeButton(pActions, "sbDown", "v", "", 266, 100);
    sbRemoveAction = MakeButton(pActions, "sbRemoveAction", "x", "Remove the action", 266, 122);
    sbRemoveAction->OnClick = [this](TObject* sender) { sbRemoveActionClick(sender); };

    btnOk = Make<TBitBtn>(this, "btnOk", 214, 146, 75, 25);
    btnOk->SetKind(bkOK);

    // Shares the bottom row with btnOk without covering it: the panel ends at x = 4 + 204 = 208
    // and the button starts at 214. That is why btnOk has to be disabled while the panel is up.
    pWait = Make<TPanel>(this, "pWait", 4, 146, 204, 26);
    pWait->SetBevelOuter(bvNone);
    pWait->SetVisible(false);
    Label1 = Make<TLabel>(pWait, "Label1", 0, 6, 98, 13);
    Label1->SetCaption("# of ticks to wait:");
    edTicks = Make<TEdit>(pWait, "edTicks", 100, 2, 50, 21);
    sbWaitOk = Make<TSpeedButton>(pWait, "sbWaitOk", 154, 1, 24, 22);
    sbWaitOk->SetCaption("OK");
    sbWaitOk->OnClick = [this](TObject* sender) { sbWaitOkClick(sender); };
    sbWaitCancel = Make<TSpeedButton>(pWait, "sbWaitCancel", 180, 1, 24, 22);
    sbWaitCancel->SetCaption("X");
    sbWaitCancel->OnClick = [this](TObject* sender) { sbWaitCancelClick(sender); };
    // While the panel is up the dialog's own OK is disabled: Enter and Escape in the ticks
    // are the panel's OK and cancel.
    edTicks->OnKeyPress = [this](TObject* sender, char& key) {
        if (key == 13 || key == 27) {
            const bool ok = key == 13;
            // Zeroing the key consumes it, so the edit box does not process it as well; which key
            // it was must be saved first.
            key = 0;
            if (ok)
                sbWaitOkClick(sender);
            else
                sbWaitCancelClick(sender);
        }
    };

    SetActiveControl(cbGroup);
}

// Can be called again with another list: the box is emptied and refilled before a group is
// selected. A null list counts as zero groups.
void TfrmEditActions::Setup(uint16_t mapWidth, uint16_t mapHeight, TActionGroupList* groups)
{
    MapWidth = mapWidth;
    MapHeight = mapHeight;
    Groups = groups;
    cbGroup->Items.Clear();
    cbGroup->SetText("");
    const int count = Groups ? Groups->Count() : 0;
    for (int i = 0; i < count; ++i)
        cbGroup->Items.Add(Groups->Strings(i));
    // Without groups this is the state the dialog was made in: nothing selected or offered.
    SelectGroup(count > 0 ? 0 : -1);
}

void TfrmEditActions::Reopen(uint16_t mapWidth, uint16_t mapHeight, TActionGroupList* groups, int group, int action)
{
    Setup(mapWidth, mapHeight, groups);
    cbGroup->SetItemIndex(group);
    // The box keeps its text when nothing is selected; no group must not read as group 0.
    if (cbGroup->ItemIndex() < 0)
        cbGroup->SetText("");
    // Takes the same path as a change by the user: the group is looked up again by the text in the
    // box. This selects the group's first action, so the wanted action has to be set afterwards.
    cbGroupChange(cbGroup);
    lbActions->SetItemIndex(action);
    UpdateButtons();
}

// Brings the whole dialog in line with group i, or with no group for -1. Call it after the group
// list and the combo box have both been updated, since it reads from both.
void TfrmEditActions::SelectGroup(int i)
{
    cbGroup->SetItemIndex(i);
    // Read back rather than taken from i, so an index without an item becomes -1 and the code
    // below does not look up a group that is not there.
    CurrentGroup = cbGroup->ItemIndex();
    // A name can be added while the box holds text that selects no group.
    sbAddGroup->SetEnabled(CurrentGroup < 0 && Groups && !cbGroup->Text().empty());
    const bool selected = CurrentGroup >= 0;
    sbRemoveGroup->SetEnabled(selected);
    sbRenameGroup->SetEnabled(selected);
    cbActions->SetEnabled(selected);
    sbAddAction->SetEnabled(selected);
    if (selected && cbActions->ItemIndex() < 0)
        cbActions->SetItemIndex(0);

    lbActions->Items.Clear();
    if (selected) {
        TStringList items;
        // The row objects must be the action nodes themselves, because lbActionsDrawItem casts
        // them back to TActionNode.
        Groups->GetGroup(CurrentGroup)->FillList(&items);
        lbActions->Items.Assign(items);
    }
    // This call enables or disables the list by its new row count; the one after the selection
    // sets the buttons for the chosen row.
    UpdateButtons();
    lbActions->SetItemIndex(lbActions->Items.Count() > 0 ? 0 : -1);
    UpdateButtons();
}

// Null without a group or a selected row. The row number is used as the action's index in the
// group, so the rows must stay in the group's order.
TActionNode* TfrmEditActions::SelectedAction() const
{
    const int s = lbActions->ItemIndex();
    if (CurrentGroup < 0 || s < 0)
        return nullptr;
    return Groups->GetGroup(CurrentGroup)->GetAction(s);
}

// Has to follow a change of the rows or of the selected row made in code. With three rows, row 0
// enables sbDown but not sbUp, and row 2 the reverse. Kinds without a payload leave the edit
// button disabled.
void TfrmEditActions::UpdateButtons()
{
    const int s = lbActions->ItemIndex();
    const int n = lbActions->Items.Count();
    lbActions->SetEnabled(n > 0);
    const TActionNode* action = SelectedAction();
    sbEditAction->SetEnabled(action && action->Kind != akPressButton && action->Kind != akCompleteLevel);
    sbRemoveAction->SetEnabled(s >= 0);
    sbUp->SetEnabled(s >= 1);
    sbDown->SetEnabled(s != -1 && s < n - 1);
}

// Runs as the user types. A name that matches no group gives -1, which empties the action list and
// lets sbAddGroup offer the text as a new group.
void TfrmEditActions::cbGroupChange(TObject*)
{
    // SelectGroup keeps the caret where the user is typing (the combo box keeps it).
    SelectGroup(Groups ? Groups->IndexOf(cbGroup->Text()) : -1);
}

void TfrmEditActions::sbAddGroupClick(TObject*)
{
    const std::string name = cbGroup->Text();
    if (!Groups || name.empty() || Groups->IndexOf(name) >= 0)
        return;
    const int i = Groups->AddGroup(name);
    cbGroup->Items.Add(name);
    SelectGroup(i);
}

void TfrmEditActions::sbRenameGroupClick(TObject*)
{
    if (CurrentGroup < 0)
        return;
    const std::string current = Groups->Strings(CurrentGroup);
    // The box takes any length; a name keeps what the combo box and a project file hold.
    const std::string name =
        InputBox("Rename action group", "Enter new name for this action group", current).substr(0, GroupNameLength);
    if (name.empty() || name == current)
        return;
    // Compared with every name, the group's own included: a change of letter case only is
    // refused as well.
    if (Groups->IndexOf(name) >= 0) {
        ShowMessage("Please choose a different name that is not used!");
        return;
    }
    // Both lists take the name at the same index; selecting the group again then puts the new name
    // in the box.
    cbGroup->Items.SetString(CurrentGroup, name);
    Groups->SetString(CurrentGroup, name);
    SelectGroup(CurrentGroup);
}

void TfrmEditActions::sbRemoveGroupClick(TObject*)
{
    const int i = CurrentGroup;
    if (i < 0)
        return;
    Groups->DeleteGroup(i);
    cbGroup->Items.Delete(i);
    const int count = Groups->Count();
    // The group that moved into the gap is selected, or the new last one. Removing index 2 of
    // three leaves a count of 2 and selects 1; removing the sole group gives -1.
    const int next = i < count ? i : count - 1;
    // The removed group's name must not stay in the box as if typed.
    if (next < 0)
        cbGroup->SetText("");
    SelectGroup(next);
}

void TfrmEditActions::sbAddActionClick(TObject*)
{
    if (CurrentGroup < 0 || cbActions->ItemIndex() < 0)
        return;
    TActionNode* node = Groups->GetGroup(CurrentGroup)->AddAction(TActionKind(cbActions->ItemIndex()));
    // The row's text stays empty because the row is painted from the node.
    const int i = lbActions->Items.AddObject("", node);
    lbActions->SetItemIndex(i);
    // Must come before the focus test: with the group's first action the list is still disabled
    // and could not take the focus.
    UpdateButtons();
    if (lbActions->CanFocus())
        lbActions->SetFocus();
}

void TfrmEditActions::sbRemoveActionClick(TObject*)
{
    const int s = lbActions->ItemIndex();
    if (CurrentGroup < 0 || s < 0)
        return;
    Groups->GetGroup(CurrentGroup)->DeleteAction(s);
    lbActions->Items.Delete(s);
    const int n = lbActions->Items.Count();
    // Selects the row that moved up, or the new last row; -1 once the list is empty.
    lbActions->SetItemIndex(s < n ? s : n - 1);
    UpdateButtons();
}

void TfrmEditActions::sbEditActionClick(TObject*)
{
    TActionNode* action = SelectedAction();
    if (!action)
        return;
    const int s = lbActions->ItemIndex();
    switch (action->Kind) {
    case akChangeTiles:
    case akChangeActions:
        if (!Host)
            return;
        // The host gets the group and row numbers along with the change list; the same pair is
        // what Reopen takes to select this action again.
        Host->StartActionEdit(CurrentGroup, s, action->Changes);
        Close();
        return;
    case akDoorway:
        if (!Host)
            return;
        Host->StartDoorwayEdit(CurrentGroup, s, action);
        Close();
        return;
    case akWait:
        // The row is remembered here because moving the focus to edTicks leaves the list, and
        // lbActionsExit then clears its selection.
        WaitAction = s;
        pWait->SetVisible(true);
        edTicks->SetText(IntToStr(action->Ticks));
        // With the panel disabled the user cannot switch groups or remove rows, so WaitAction
        // keeps pointing at the same action until the edit ends.
        pActions->SetEnabled(false);
        btnOk->SetEnabled(false);
        edTicks->SetFocus();
        return;
    default:
        return;
    }
}

void TfrmEditActions::sbWaitOkClick(TObject* sender)
{
    // A text that is no integer raises here, before anything changed: the panel stays open.
    const int32_t ticks = StrToInt(edTicks->Text());
    if (CurrentGroup >= 0)
        if (TActionNode* action = Groups->GetGroup(CurrentGroup)->GetAction(WaitAction))
            action->Ticks = uint16_t(ticks);
    // OK and cancel close the panel in the same way; by now the ticks are already stored.
    sbWaitCancelClick(sender);
}

// Ends the tick edit for both OK and cancel, and leaves the edited row selected.
void TfrmEditActions::sbWaitCancelClick(TObject*)
{
    // Must come first, since the list cannot take the focus while its parent panel is disabled.
    pActions->SetEnabled(true);
    pWait->SetVisible(false);
    if (lbActions->CanFocus())
        lbActions->SetFocus();
    lbActions->SetItemIndex(WaitAction);
    btnOk->SetEnabled(true);
    UpdateButtons();
    // The ticks are painted from the node and the row text has not changed, so the list must be
    // told to redraw.
    lbActions->Invalidate();
}

// Leaving the list drops the selection, and with it the edit and remove buttons. Speed buttons
// take no focus, so clicking one beside the list keeps the selected row.
void TfrmEditActions::lbActionsExit(TObject*)
{
    lbActions->SetItemIndex(-1);
    UpdateButtons();
}

void TfrmEditActions::lbActionsDrawItem(TObject*, int index, RECT rect, TOwnerDrawState)
{
    if (CurrentGroup < 0 || index < 0 || index >= lbActions->Items.Count())
        return;
    const auto* node = static_cast<const TActionNode*>(lbActions->Items.Objects(index));
    if (!node)
        return;
    TCanvas& canvas = lbActions->Canvas;
    // The kind gets two fifths of the list's width. For a width of 258 the integer division gives
    // 51 * 2 = 102, so the divider is drawn 104 pixels from the row's left edge and the detail
    // text starts at 107.
    const int split = rect.left + (lbActions->Width() / 5) * 2;
    canvas.TextRect(RECT{rect.left, rect.top, split, rect.bottom}, rect.left + 2, rect.top, ActionItemCaption(*node));
    canvas.TextRect(RECT{split, rect.top, rect.right, rect.bottom}, split + 5, rect.top, ActionItemDetail(*node));
    canvas.Pen.Color = TColor(0x808080);
    canvas.MoveTo(split + 2, rect.top);
    canvas.LineTo(split + 2, rect.bottom);
}

