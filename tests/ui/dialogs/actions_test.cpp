// The action group editor run modally: groups added, renamed and removed and actions added,
// removed and edited through its controls (text typed into the group box, buttons clicked and
// keys sent as real messages, the rename box answered by the scripted dialog service), the
// wait panel, the hand-over of map edits to a recording host, and the groups as they stand
// after OK and after the close box (the dialog edits them in place and keeps no copy).
#include "guitest.h"

#include <string>
#include <vector>

#include "actiongroups.h"
#include "actions.h"
#include "tilechangelist.h"

namespace {

// The messages are posted, so the click is handled after the calling step returns; its effect can
// be checked in the next step at the earliest. The point (5, 5) is in client coordinates, so the
// control must be larger than that.
void Click(TWinControl* c)
{
    PostMessageA(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// The key goes straight to the control's window, but the tests focus a combo box first, as a user
// would. In the key-up word 0xC0000001 the two top bits mark a key that was down and is now
// released, and the low 1 is the repeat count.
void Key(TWinControl* c, WORD key)
{
    PostMessageA(c->Handle(), WM_KEYDOWN, key, 1);
    PostMessageA(c->Handle(), WM_KEYUP, key, 0xC0000001);
}

// Posting WM_CHAR bypasses the keyboard layout and the Shift state, so capitals arrive as written.
void Type(HWND w, const std::string& text)
{
    // Without the cast through uint8_t a char above 127 could be sign-extended into a huge WPARAM.
    for (char ch : text)
        PostMessageA(w, WM_CHAR, WPARAM(uint8_t(ch)), 1);
}

// The edit inside an editable combo box, where the user types.
HWND ComboEdit(TComboBox* cb) { return FindWindowExA(cb->Handle(), nullptr, "Edit", nullptr); }

// Focus moves at once while the characters wait in the queue, so they arrive in a box that already
// has it. Existing text is not cleared; a caller who wants it replaced must select it first.
void TypeGroupName(TComboBox* cb, const std::string& text)
{
    cb->SetFocus();
    Type(ComboEdit(cb), text);
}

// The rectangle is read when the click is posted, so the item must already exist and be scrolled
// into view.
void ClickItem(TListBox* lb, int index)
{
    const RECT r = lb->ItemRect(index);
    // The middle of the row keeps the click away from its neighbours: with rows 13 high and no
    // scrolling, item 1 spans 13 to 26 and is clicked at y = 19.
    const LPARAM at = MAKELPARAM(5, (r.top + r.bottom) / 2);
    PostMessageA(lb->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(lb->Handle(), WM_LBUTTONUP, 0, at);
}

// Stands in for the map editor: it changes nothing and notes which call came with which arguments,
// in order.
struct RecordingHost : TActionEditHost {
    struct Call {
        std::string What;
        int Group, Action;
        // Compared by address only and never dereferenced or owned. It is the change list for an
        // action edit and the node itself for a doorway.
        const void* Target;
    };
    void StartActionEdit(int group, int action, TTileChangeList* changes) override
    {
        Calls.push_back({"action", group, action, changes});
    }
    void StartDoorwayEdit(int group, int action, TActionNode* doorway) override
    {
        Calls.push_back({"doorway", group, action, doorway});
    }
    std::vector<Call> Calls;
};

// The enabled flags that the selection decides, in one string for a readable comparison:
// add group, rename, remove group, kinds, add action, list, edit, up, down, remove action.
std::string Buttons(const TfrmEditActions* f)
{
    // Reading example: "0111111011" is the first of several editable actions. Adding a group is
    // off because the name exists, and the eighth digit is off because the first action cannot
    // move up.
    std::string s;
    // The casts give the braced list one element type; the controls are of different classes, and
    // the loop could not deduce a type from them otherwise.
    for (const TControl* c : {static_cast<const TControl*>(f->sbAddGroup), static_cast<const TControl*>(f->sbRenameGroup),
                              static_cast<const TControl*>(f->sbRemoveGroup), static_cast<const TControl*>(f->cbActions),
                              static_cast<const TControl*>(f->sbAddAction), static_cast<const TControl*>(f->lbActions),
                              static_cast<const TControl*>(f->sbEditAction), static_cast<const TControl*>(f->sbUp),
                              static_cast<const TControl*>(f->sbDown), static_cast<const TControl*>(f->sbRemoveAction)})
        s += c->Enabled() ? '1' : '0';
    return s;
}

} // namespace

// Keeps one unshown dialog ready in F, with the recording host attached. Groups belongs to the
// fixture and outlives each dialog, so a test can look at the result after the form is gone.
class EditActions : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        NewForm();
    }
    void TearDown() override
    {
        // Messages still queued for the form are handled while it exists, before it is deleted.
        Application->ProcessMessages();
        // The form is looked up by name so that it is deleted only if the screen still lists it.
        if (Screen->FindForm("frmEditActions"))
            delete F;
        // The global would otherwise keep pointing at the deleted form in the next test.
        frmEditActions = nullptr;
        GuiTest::TearDown();
    }
    // Overwrites F without freeing it, so the old form must be gone by then. The global and F name
    // the same object, and the host has to be attached anew to each form.
    void NewForm()
    {
        frmEditActions = F = new TfrmEditActions(nullptr);
        F->Host = &Host;
    }
    // Runs the dialog over steps, then frees it as the command does, and makes a new one for
    // the next run.
    int Run(std::vector<TModalHook> steps)
    {
        // Steps run one at a time inside the modal loop, with posted messages handled between
        // them. That is why tests post input in one step and look at the outcome in the following
        // one.
        QueueModalSteps(std::move(steps));
        const int result = F->ShowModal();
        // A dialog that closes too early would leave steps unrun, and the checks inside them would
        // be skipped silently; this count catches that.
        EXPECT_EQ(ModalStepsLeft(), 0u);
        Application->ProcessMessages();
        EXPECT_EQ(Screen->FindForm("frmEditActions"), F) << "closing frees nothing: its command does";
        delete F;
        // The new form has had no Setup. What a test wants to know about the closed dialog must be
        // copied out within the steps, and control pointers taken before the run are dead after
        // it.
        NewForm();
        return result;
    }
    // Three groups: "doors" with a tile change, a wait, a doorway and a level end; "bridge"
    // with one button press; "boss" without actions.
    void ThreeGroups()
    {
        // The groups get the indices 0, 1 and 2 in this order, and the tests rely on these
        // numbers. Call it on an empty list, since groups are appended.
        Groups.AddGroup("doors");
        TActionGroup* doors = Groups.GetGroup(0);
        doors->AddAction(akChangeTiles)->Changes->AddTile(0, 1, 2, 3);
        doors->AddAction(akWait);
        doors->AddAction(akDoorway);
        doors->AddAction(akCompleteLevel);
        Groups.AddGroup("bridge");
        Groups.GetGroup(1)->AddAction(akPressButton);
        Groups.AddGroup("boss");
    }
    TfrmEditActions* F = nullptr;
    RecordingHost Host;
    TActionGroupList Groups;
};

TEST_F(EditActions, WithoutGroupsTypingANameOffersToAddIt)
{
    EXPECT_EQ(F->Caption(), "Action editor...");
    EXPECT_EQ(F->ClientWidth(), 294);
    EXPECT_EQ(F->ClientHeight(), 173);
    // These checks come before Setup: a dialog without a list has no current group, though its six
    // action kinds are already filled in.
    EXPECT_EQ(F->CurrentGroup, -1);
    ASSERT_EQ(F->cbActions->Items.Count(), 6);
    EXPECT_EQ(F->cbActions->Items.Strings(2), "Press button/switch");
    EXPECT_EQ(F->cbGroup->MaxLength(), 16);
    EXPECT_EQ(F->lbActions->Style(), lbOwnerDrawFixed);
    EXPECT_EQ(F->lbActions->ItemHeight(), 13);
    EXPECT_FALSE(F->pWait->Visible());

    // The list is passed by address while still empty; the group added later through the dialog
    // appears in this same object.
    F->Setup(100, 40, &Groups);
    EXPECT_EQ(F->MapWidth, 100);
    EXPECT_EQ(F->MapHeight, 40);
    std::string shownEmpty, afterTyping, afterAdd, textAfterAdd;
    EXPECT_EQ(Run({[&](TForm*) {
                       // The flags are read before the typed characters are handled, so this is
                       // the state with an empty box.
                       shownEmpty = Buttons(F);
                       TypeGroupName(F->cbGroup, "Gates");
                   },
                   [&](TForm*) {
                       afterTyping = Buttons(F);
                       Click(F->sbAddGroup);
                   },
                   [&](TForm*) {
                       afterAdd = Buttons(F);
                       textAfterAdd = F->cbGroup->Text();
                       EXPECT_EQ(F->CurrentGroup, 0);
                       EXPECT_EQ(F->cbGroup->Items.Count(), 1);
                       EXPECT_EQ(F->cbActions->ItemIndex(), 0) << "the first kind is offered";
                       PostMessageA(F->btnOk->Handle(), BM_CLICK, 0, 0);
                   }}),
              mrOk);
    EXPECT_EQ(shownEmpty, "0000000000") << "only the group box and OK";
    EXPECT_EQ(afterTyping, "1000000000");
    // The first digit falls back to 0 because "Gates" is now a used name. Renaming, removing and
    // adding actions open up, while the list and its buttons wait for a first action.
    EXPECT_EQ(afterAdd, "0111100000") << "a group without actions";
    EXPECT_EQ(textAfterAdd, "Gates");
    ASSERT_EQ(Groups.Count(), 1) << "the dialog adds to the project's list itself";
    EXPECT_EQ(Groups.Strings(0), "Gates");
    EXPECT_EQ(Groups.GetGroup(0)->Count, 0);
}

TEST_F(EditActions, TypingAGroupsNameInAnyCaseSelectsIt)
{
    ThreeGroups();
    F->Setup(64, 64, &Groups);
    // Setup selects the first group and its first action without any click; several tests below
    // start from that.
    EXPECT_EQ(F->CurrentGroup, 0);
    ASSERT_EQ(F->lbActions->Items.Count(), 4);
    // Each list item carries its action node as its object, so item 2 must point at the doorway
    // itself.
    EXPECT_EQ(F->lbActions->Items.Objects(2), Groups.GetGroup(0)->GetAction(2));
    EXPECT_EQ(F->lbActions->ItemIndex(), 0);
    struct Seen {
        int Group;
        int Actions;
        std::string Buttons;
        DWORD Caret;
    };
    // Four looks: at "doors" as opened, then after "BRI", "BRIDGE" and "BRIDGES".
    std::vector<Seen> seen;
    auto look = [&] {
        DWORD start = 0, end = 0;
        // This one is sent, not posted, because the answer is needed at once. Without a selection
        // the end position is the caret.
        SendMessageA(F->cbGroup->Handle(), CB_GETEDITSEL, WPARAM(&start), LPARAM(&end));
        seen.push_back({F->CurrentGroup, F->lbActions->Items.Count(), Buttons(F), end});
    };
    Run({[&](TForm*) {
             look();
             F->cbGroup->SetFocus();
             // The range 0 to -1 selects the whole text, so "BRI" replaces "doors" instead of
             // being added to it.
             SendMessageA(F->cbGroup->Handle(), CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
             Type(ComboEdit(F->cbGroup), "BRI");
         },
         [&](TForm*) {
             look();
             Type(ComboEdit(F->cbGroup), "DGE");
         },
         [&](TForm*) {
             look();
             Type(ComboEdit(F->cbGroup), "s");
         },
         [&](TForm*) {
             look();
             PostMessageA(F->Handle(), WM_CLOSE, 0, 0);
         }});
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].Group, 0);
    EXPECT_EQ(seen[0].Buttons, "0111111011") << "doors: a tile change selected";
    EXPECT_EQ(seen[1].Group, -1) << "BRI names no group";
    EXPECT_EQ(seen[1].Actions, 0);
    EXPECT_EQ(seen[1].Buttons, "1000000000");
    EXPECT_EQ(seen[1].Caret, 3u);
    EXPECT_EQ(seen[2].Group, 1) << "BRIDGE is bridge";
    EXPECT_EQ(seen[2].Actions, 1);
    // One action has nowhere to move, so up and down are off as well; only removal is left for the
    // selected item.
    EXPECT_EQ(seen[2].Buttons, "0111110001") << "a button press cannot be edited";
    // If selecting the group moved the caret, the following "s" would land elsewhere in the name.
    EXPECT_EQ(seen[2].Caret, 6u) << "the caret stays where the user types";
    // One letter more and the match is lost again: "BRIDGES" is no group, so the current one is
    // dropped.
    EXPECT_EQ(seen[3].Group, -1);
}

TEST_F(EditActions, RenameKeepsTheGroupAndRefusesAUsedName)
{
    // The name check ignores case and does not except the group itself. "DOORS" is therefore
    // refused for "doors", while the exactly unchanged name passes without a message. The long
    // answer has 22 characters and is cut to the first 16, "a name of twenty".
    const char* const used = "Please choose a different name that is not used!";
    struct Case {
        const char* What;
        bool Ok;
        const char* Answer;
        const char* Name;   // group 0's name afterwards
        bool Refused;
    } cases[] = {
        {"a new name", true, "gates", "gates", false},
        {"cancelled", false, "", "doors", false},
        {"empty", true, "", "doors", false},
        {"unchanged", true, "doors", "doors", false},
        {"its own in capitals", true, "DOORS", "doors", true},
        {"another group's", true, "Boss", "doors", true},
        {"too long", true, "a name of twenty chars", "a name of twenty", false},
    };
    for (const Case& c : cases) {
        // Each case starts from fresh groups. The form made at the end of the last run has not
        // seen the list yet, so it shows nothing of the groups cleared here.
        Groups.ClearGroups();
        ThreeGroups();
        TActionGroup* group = Groups.GetGroup(0);
        // The counts below are per case, so questions from the case before must not remain.
        Dialogs.Dialogs.Asked.clear();
        Dialogs.Dialogs.QueueInputAnswer(c.Ok, c.Answer);
        // A refused name brings a second dialog, the message box, which needs an answer of its
        // own.
        if (c.Refused)
            Dialogs.Dialogs.QueueMessageAnswer(IDOK);
        F->Setup(64, 64, &Groups);
        std::string comboText, comboItem;
        // -2 is neither a group index nor the -1 for "none", so a step that did not run shows up
        // as a failure.
        int selected = -2;
        Run({[&](TForm*) { Click(F->sbRenameGroup); },
             [&](TForm*) {
                 comboText = F->cbGroup->Text();
                 comboItem = F->cbGroup->Items.Strings(0);
                 selected = F->CurrentGroup;
                 PostMessageA(F->btnOk->Handle(), BM_CLICK, 0, 0);
             }});
        EXPECT_EQ(Groups.Strings(0), c.Name) << c.What;
        // The same object under a new name: its actions survive, which removing and adding the
        // group would not ensure.
        EXPECT_EQ(Groups.GetGroup(0), group) << c.What;
        EXPECT_EQ(comboText, c.Name) << c.What;
        EXPECT_EQ(comboItem, c.Name) << c.What;
        EXPECT_EQ(selected, 0) << c.What;
        ASSERT_GE(Dialogs.Dialogs.Asked.size(), 1u) << c.What;
        EXPECT_EQ(Dialogs.Dialogs.Asked[0].Caption, "Rename action group");
        EXPECT_EQ(Dialogs.Dialogs.Asked[0].Text, "Enter new name for this action group");
        // One question is the rename box alone; two mean that the message followed it.
        EXPECT_EQ(Dialogs.Dialogs.Asked.size(), c.Refused ? 2u : 1u) << c.What;
        if (c.Refused) {
            EXPECT_EQ(Dialogs.Dialogs.Asked[1].Text, used);
        }
    }
}

TEST_F(EditActions, RemovingGroupsSelectsTheNextOrTheLast)
{
    ThreeGroups();
    F->Setup(64, 64, &Groups);
    std::vector<std::pair<int, std::string>> seen;   // the selected group and the box's text
    // Index and text are taken together because the box must show the name of the group that is
    // current.
    auto look = [&] { seen.push_back({F->CurrentGroup, F->cbGroup->Text()}); };
    Run({[&](TForm*) { Click(F->sbRemoveGroup); },   // doors: bridge moves to 0
         [&](TForm*) {
             look();
             F->cbGroup->SetFocus();
             Key(F->cbGroup, VK_DOWN);   // boss
         },
         [&](TForm*) {
             look();
             Click(F->sbRemoveGroup);   // the last: the new last is selected
         },
         [&](TForm*) {
             look();
             Click(F->sbRemoveGroup);   // the only one
         },
         [&](TForm*) {
             look();
             EXPECT_EQ(Buttons(F), "0000000000");
             PostMessageA(F->btnOk->Handle(), BM_CLICK, 0, 0);
         }});
    // The list shrinks from doors, bridge, boss to bridge, boss. With boss at index 1 removed,
    // index 1 no longer exists and the selection drops to 0; after the last removal it is -1 with
    // an empty text.
    const std::vector<std::pair<int, std::string>> expected{{0, "bridge"}, {1, "boss"}, {0, "bridge"}, {-1, ""}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Groups.Count(), 0);
}

TEST_F(EditActions, ActionsAreAddedAndRemovedInTheGroup)
{
    ThreeGroups();
    F->Setup(64, 64, &Groups);
    TActionGroup* boss = Groups.GetGroup(2);
    std::vector<std::string> seen;
    Run({[&](TForm*) {
             F->cbGroup->SetFocus();
             // On the closed combo box each Down selects the next group, so two of them lead from
             // 0 to 2.
             Key(F->cbGroup, VK_DOWN);
             Key(F->cbGroup, VK_DOWN);   // boss, without actions
         },
         [&](TForm*) {
             seen.push_back(Buttons(F));
             F->cbActions->SetFocus();
             // End goes to the last of the six kinds, index 5, and Up from there to index 4.
             Key(F->cbActions, VK_END);   // "Complete level"
             Key(F->cbActions, VK_UP);    // "Wait"
         },
         [&](TForm*) { Click(F->sbAddAction); },
         [&](TForm*) {
             seen.push_back(Buttons(F));
             EXPECT_EQ(F->ActiveControl(), F->lbActions) << "the list takes the focus";
             F->cbActions->SetFocus();
             Key(F->cbActions, VK_HOME);   // "Change tiles"
         },
         [&](TForm*) { Click(F->sbAddAction); },
         [&](TForm*) { Click(F->sbAddAction); },
         [&](TForm*) {
             seen.push_back(Buttons(F));
             EXPECT_EQ(F->lbActions->ItemIndex(), 2) << "the new action is selected";
             // Of the three actions, a wait and two tile changes, the middle one has neighbours on
             // both sides, so both move buttons must be on.
             ClickItem(F->lbActions, 1);
         },
         [&](TForm*) {
             seen.push_back(Buttons(F));
             Click(F->sbRemoveAction);
         },
         [&](TForm*) {
             seen.push_back(Buttons(F));
             EXPECT_EQ(F->lbActions->ItemIndex(), 1) << "the same index";
             Click(F->sbRemoveAction);
         },
         [&](TForm*) {
             // Index 1 is past the end of a list of one, so the selection steps back to 0.
             EXPECT_EQ(F->lbActions->ItemIndex(), 0) << "the removed one was the last";
             // Leaving the list for another control of the dialog drops its selection.
             F->cbActions->SetFocus();
         },
         [&](TForm*) {
             EXPECT_EQ(F->lbActions->ItemIndex(), -1);
             seen.push_back(Buttons(F));
             PostMessageA(F->Handle(), WM_CLOSE, 0, 0);
         }});
    const std::vector<std::string> expected{
        "0111100000",   // boss: nothing to list
        "0111111001",   // a wait, selected
        "0111111101",   // three actions, the last selected
        "0111111111",   // the middle one
        "0111111101",   // removed: the new second, now last
        "0111110000",   // nothing selected
    };
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(boss->Count, 1) << "after the close box the groups stand as edited";
    EXPECT_EQ(boss->GetAction(0)->Kind, akWait);
    // A new wait starts with 52 ticks; nothing in this test edited it.
    EXPECT_EQ(boss->GetAction(0)->Ticks, 52);
}

TEST_F(EditActions, RemovingTheSelectedLastOfFourActionsSelectsTheNewLast)
{
    ThreeGroups();
    F->Setup(64, 64, &Groups);
    int selected = -2;
    Run({[&](TForm*) { ClickItem(F->lbActions, 3); },
         [&](TForm*) { Click(F->sbRemoveAction); },
         [&](TForm*) {
             selected = F->lbActions->ItemIndex();
             PostMessageA(F->btnOk->Handle(), BM_CLICK, 0, 0);
         }});
    EXPECT_EQ(selected, 2);
    ASSERT_EQ(Groups.GetGroup(0)->Count, 3);
    // Removing the tail must also move the group's Last pointer back to the node before it, or
    // later additions would hang on a removed node.
    EXPECT_EQ(Groups.GetGroup(0)->Last->Kind, akDoorway);
}

TEST_F(EditActions, TheWaitPanelStoresTheLowSixteenBitsOnlyOnItsOk)
{
    ThreeGroups();
    TActionNode* wait = Groups.GetGroup(0)->GetAction(1);
    // Each case types a text into the panel and leaves it in its own way. Ticks is what the node
    // must hold afterwards: 70000 - 65536 = 4464 for the number that does not fit sixteen bits.
    struct Case {
        const char* What;
        const char* Typed;
        void (*Leave)(TfrmEditActions*);
        uint16_t Ticks;
        bool PanelStays;
    } cases[] = {
        {"70000 and OK", "70000", [](TfrmEditActions* f) { Click(f->sbWaitOk); }, 4464, false},
        {"7 and OK", "7", [](TfrmEditActions* f) { Click(f->sbWaitOk); }, 7, false},
        {"its cancel", "7", [](TfrmEditActions* f) { Click(f->sbWaitCancel); }, 52, false},
        {"no number", "x1", [](TfrmEditActions* f) { Click(f->sbWaitOk); }, 52, true},
        // The panel's keys: Escape is its cancel, Enter its OK.
        {"Escape", "7", [](TfrmEditActions* f) { Key(f->edTicks, VK_ESCAPE); }, 52, false},
        {"Enter", "9", [](TfrmEditActions* f) { Key(f->edTicks, VK_RETURN); }, 9, false},
    };
    for (const Case& c : cases) {
        // The cases share one node, so the value stored by the last case is reset before Setup
        // shows it.
        wait->Ticks = 52;
        F->Setup(64, 64, &Groups);
        bool opened = false, panelAfter = false, okAfter = false;
        int selectionAfter = -2;
        Run({[&](TForm*) { ClickItem(F->lbActions, 1); },
             [&](TForm*) { Click(F->sbEditAction); },
             [&](TForm*) {
                 // While the panel is open it acts as a small modal box: the action controls and
                 // the main OK are disabled, and the edit has the focus and the stored value.
                 opened = F->pWait->Visible() && !F->pActions->Enabled() && !F->btnOk->Enabled() &&
                          F->edTicks->Text() == "52" && F->ActiveControl() == F->edTicks;
                 // Typing then replaces the "52"; otherwise the digits would be added to it.
                 F->edTicks->SelectAll();
                 Type(F->edTicks->Handle(), c.Typed);
             },
             [&](TForm*) { c.Leave(F); },
             [&](TForm*) {
                 panelAfter = F->pWait->Visible();
                 okAfter = F->btnOk->Enabled() && F->pActions->Enabled();
                 selectionAfter = F->lbActions->ItemIndex();
                 // Whatever the panel shows, the close box ends the dialog without its OK.
                 PostMessageA(F->Handle(), WM_CLOSE, 0, 0);
             }});
        EXPECT_TRUE(opened) << c.What;
        EXPECT_EQ(wait->Ticks, c.Ticks) << c.What;
        EXPECT_EQ(panelAfter, c.PanelStays) << c.What;
        // After the failed conversion the panel is still open and the rest disabled, so these two
        // checks apply only to cases that close it.
        if (!c.PanelStays) {
            EXPECT_TRUE(okAfter) << c.What;
            EXPECT_EQ(selectionAfter, 1) << c.What;
        }
        if (std::string(c.Typed) == "x1") {
            // Exactly one also means that none of the earlier cases raised an error.
            ASSERT_EQ(Errors.size(), 1u) << "the conversion error is shown";
            EXPECT_NE(Errors[0].find("x1"), std::string::npos);
            Errors.clear();
        }
    }
}

TEST_F(EditActions, MapEditsGoToTheHostAndCloseTheDialog)
{
    ThreeGroups();
    TActionGroup* doors = Groups.GetGroup(0);
    // Appended after the four actions of "doors", so it has index 4.
    doors->AddAction(akChangeActions);
    struct Case {
        int Action;
        const char* What;
        const void* Target;
    } cases[] = {
        {0, "action", doors->GetAction(0)->Changes},
        {4, "action", doors->GetAction(4)->Changes},
        {2, "doorway", doors->GetAction(2)},
    };
    for (const Case& c : cases) {
        Host.Calls.clear();
        F->Setup(64, 64, &Groups);
        // No step closes the dialog: the click on Edit must do it, and the result is then
        // mrCancel.
        EXPECT_EQ(Run({[&](TForm*) { ClickItem(F->lbActions, c.Action); },
                       [&](TForm*) { Click(F->sbEditAction); }}),
                  mrCancel)
            << c.Action;
        ASSERT_EQ(Host.Calls.size(), 1u) << c.Action;
        EXPECT_EQ(Host.Calls[0].What, c.What);
        EXPECT_EQ(Host.Calls[0].Group, 0);
        EXPECT_EQ(Host.Calls[0].Action, c.Action);
        EXPECT_EQ(Host.Calls[0].Target, c.Target);
    }

    // Without a host, editing such an action does nothing and the dialog stays open.
    F->Host = nullptr;
    // Setup selects action 0, the tile change, so Edit can be clicked without choosing an item.
    // Clearing Host affects this form only; the next one gets the host again.
    F->Setup(64, 64, &Groups);
    bool open = false;
    Run({[&](TForm*) { Click(F->sbEditAction); },
         [&](TForm*) {
             open = F->Visible();
             PostMessageA(F->btnOk->Handle(), BM_CLICK, 0, 0);
         }});
    EXPECT_TRUE(open);
}

TEST_F(EditActions, ReopenSelectsTheGroupAndTheAction)
{
    ThreeGroups();
    struct Case {
        int Group, Action;
        int ShownGroup, ShownAction;
        const char* Buttons;
    } cases[] = {
        {0, 2, 0, 2, "0111111111"},   // the doorway of doors
        {0, 3, 0, 3, "0111110101"},   // the level end, last
        {1, 0, 1, 0, "0111110001"},
        {2, 0, 2, -1, "0111100000"},  // boss has no actions
        {5, 0, -1, -1, "0000000000"}, // no such group
    };
    for (const Case& c : cases) {
        // The form is never shown here, and the same one serves all rows, so each call must fully
        // replace the selection left by the row before.
        F->Reopen(32, 16, &Groups, c.Group, c.Action);
        EXPECT_EQ(F->CurrentGroup, c.ShownGroup) << c.Group << " " << c.Action;
        EXPECT_EQ(F->lbActions->ItemIndex(), c.ShownAction) << c.Group << " " << c.Action;
        EXPECT_EQ(Buttons(F), c.Buttons) << c.Group << " " << c.Action;
    }
}

TEST_F(EditActions, ItemsShowTheKindAndItsDetail)
{
    // The nodes belong to this local group, and the pointers are used after further actions were
    // added to it.
    TActionGroup g;
    TActionNode* tiles = g.AddAction(akChangeTiles);
    tiles->Changes->AddTile(0, 1, 1, 5);
    tiles->Changes->AddTile(3, 2, 1, 7);
    TActionNode* places = g.AddAction(akChangeActions);
    places->Changes->AddAction(4, 4, actCollide, 1);
    TActionNode* door = g.AddAction(akDoorway);
    door->EnterX1 = 3, door->EnterX2 = 4, door->EnterY = 5, door->LeaveX1 = 6, door->LeaveX2 = 7, door->LeaveY = 8;
    // Made outside any group, as 9 is not one of the kinds: caption and detail must both be empty.
    // Known kinds without details give a single blank instead.
    TActionNode unknown{};
    unknown.Kind = 9;
    const struct {
        const TActionNode* Node;
        const char* Caption;
        const char* Detail;
    } cases[] = {
        {tiles, "Change tiles", "2 tile(s) changed"},
        {places, "Change actions", "1 action(s) changed"},
        {g.AddAction(akPressButton), "Press button/switch", " "},
        {door, "Doorway", "x:3-4 y:5 / x:6-7 y:8"},
        {g.AddAction(akWait), "Wait", "ticks: 52"},
        {g.AddAction(akCompleteLevel), "Complete level", " "},
        {&unknown, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ActionItemCaption(*c.Node), c.Caption);
        EXPECT_EQ(ActionItemDetail(*c.Node), c.Detail);
    }
}

TEST_F(EditActions, AnItemIsDrawnInTwoPartsWithAGreyLineBetween)
{
    ThreeGroups();
    F->Setup(64, 64, &Groups);
    Run({[&](TForm*) {
             TListBox* lb = F->lbActions;
             // A selected item would be painted in highlight colours and spoil the comparison with
             // the list's brush.
             lb->SetItemIndex(-1);
             // Paints at once, so the pixels read below are those of the unselected state.
             lb->Repaint();
             const RECT r = lb->ItemRect(1);
             // The left part takes two fifths of the width, and the division comes first: a width
             // of 203 gives 40 * 2 = 80, not 81. The test must round as the drawing does, or it
             // would miss the one line it looks for.
             const int split = r.left + (lb->Width() / 5) * 2;
             HDC dc = GetDC(lb->Handle());
             EXPECT_EQ(GetPixel(dc, split + 2, r.top + 6), COLORREF(0x808080)) << "the line";
             // The bottom of a RECT is exclusive, so bottom - 1 is the item's last pixel row; the
             // line must reach down to it.
             EXPECT_EQ(GetPixel(dc, split + 2, r.bottom - 1), COLORREF(0x808080));
             EXPECT_EQ(GetPixel(dc, split + 1, r.bottom - 1), GetPixel(dc, split - 1, r.bottom - 1))
                 << "both parts on the list's brush";
             // Without this an item painted grey all over would pass the checks above.
             EXPECT_NE(GetPixel(dc, split + 1, r.bottom - 1), COLORREF(0x808080));
             ReleaseDC(lb->Handle(), dc);
             PostMessageA(F->btnOk->Handle(), BM_CLICK, 0, 0);
         }});
}
