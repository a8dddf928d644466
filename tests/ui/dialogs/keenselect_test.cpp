// The level select dialog: the entries Fill lists for the import (levels only) and the export
// (all 100 slots), and the slot and name it hands back after OK, the selection changed by
// mouse clicks and arrow keys sent as real messages.
#include "guitest.h"

#include <string>

#include "classes.h"
#include "keenselect.h"

namespace {

// A level list as ReadLevelList makes it: 100 entries, a level's name with the object value
// slot + 1, an empty slot "" with 0.
struct Levels : TStringList {
    // Adds all 100 entries first, because SetString and SetObjectInt then overwrite entries by
    // index and need them to exist. {2, "Fort.2"} leaves index 2 with that name and the value 3,
    // while its neighbours stay "" with 0.
    Levels(std::initializer_list<std::pair<int, const char*>> levels)
    {
        for (int i = 0; i < 100; ++i)
            AddObject("", intptr_t(0));
        for (const auto& [slot, name] : levels) {
            SetString(slot, name);
            // The + 1 keeps slot 0 apart from an empty slot: "Cave" in slot 0 gets 1, never 0.
            SetObjectInt(slot, slot + 1);
        }
    }
};

// Posts a click 5 pixels in from the left, halfway down the item. The item's place is read at once
// but the click is handled only when the message loop runs, so its effect must be checked in a
// later step or after the dialog has closed.
void ClickItem(TListBox* lb, int index)
{
    const RECT r = lb->ItemRect(index);
    const LPARAM at = MAKELPARAM(5, (r.top + r.bottom) / 2);
    PostMessageA(lb->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(lb->Handle(), WM_LBUTTONUP, 0, at);
}

// Posted, so the key passes through the message loop as a typed one does. The 1 is a repeat count;
// 0xC0000001 adds the two top bits that mark a key as previously down and now going up.
void Key(TWinControl* c, WORD key)
{
    PostMessageA(c->Handle(), WM_KEYDOWN, key, 1);
    PostMessageA(c->Handle(), WM_KEYUP, key, 0xC0000001);
}

void Type(TWinControl* c, const std::string& text)
{
    // The cast to uint8_t keeps a character above 127 from being sign-extended into a huge WPARAM.
    for (char ch : text)
        PostMessageA(c->Handle(), WM_CHAR, WPARAM(uint8_t(ch)), 1);
}

// Posting lets the calling step return before the click closes the dialog, and keeps the click
// behind input already in the queue.
void PressOk(TfrmKeenSelect* f) { PostMessageA(f->BitBtn1->Handle(), BM_CLICK, 0, 0); }

} // namespace

class KeenSelect : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The program's global and the fixture's F name the same form; the fixture owns it, and
        // TearDown deletes it before the base class cleans up.
        frmKeenSelect = F = new TfrmKeenSelect(nullptr);
    }
    void TearDown() override
    {
        delete F;
        frmKeenSelect = nullptr;
        GuiTest::TearDown();
    }
    TfrmKeenSelect* F = nullptr;
};

TEST_F(KeenSelect, FillListsTheSlotsAndStartsOnTheFirstEntry)
{
    EXPECT_EQ(F->Caption(), "Map select");
    EXPECT_EQ(F->ClientWidth(), 177);
    EXPECT_EQ(F->ClientHeight(), 213);
    EXPECT_EQ(F->Label1->Caption(), "Select a map position from the list:");
    EXPECT_EQ(F->BitBtn1->ModalResult, mrOk);
    EXPECT_EQ(F->BitBtn2->ModalResult, mrCancel);

    const Levels sparse({{0, "Cave"}, {2, "Fort.2"}, {5, "Top"}});
    const Levels noFirst({{3, "Four"}, {9, "Ten"}});
    const Levels empty({});
    struct Case {
        const char* What;
        const TStringList* List;
        // True lists only slots that hold a level, false lists all of them. The number in an
        // entry's text is the slot plus one either way, so slot 2 reads "3. Fort.2" at index 1 of
        // the import.
        bool OnlyExisting;
        int Count;
        std::vector<std::pair<int, const char*>> Entries;   // index, text
        int Slot;
    } cases[] = {
        {"import", &sparse, true, 3, {{0, "1. Cave"}, {1, "3. Fort.2"}, {2, "6. Top"}}, 0},
        {"export", &sparse, false, 100, {{0, "1. Cave"}, {1, "2. "}, {5, "6. Top"}, {99, "100. "}}, 0},
        {"import, slot 0 empty", &noFirst, true, 2, {{0, "4. Four"}, {1, "10. Ten"}}, 3},
        {"import of no level", &empty, true, 0, {}, 0},
    };
    for (const Case& c : cases) {
        // 77 is no case's expected slot, so a Fill that left SelectedSlot alone would fail, even
        // for the empty list, where 0 is expected.
        F->SelectedSlot = 77;
        F->Fill(*c.List, c.OnlyExisting);
        // Stops the test on a wrong count, as the loop below reads entries by index.
        ASSERT_EQ(F->lbMaps->Items.Count(), c.Count) << c.What;
        for (const auto& [i, text] : c.Entries)
            EXPECT_EQ(F->lbMaps->Items.Strings(i), text) << c.What;
        EXPECT_EQ(F->lbMaps->ItemIndex(), c.Count ? 0 : -1) << c.What;
        EXPECT_EQ(F->SelectedSlot, c.Slot) << c.What;
        EXPECT_EQ(F->edMapName->Text(), "") << c.What;
    }
    // A second Fill replaces the entries.
    F->Fill(sparse, true);
    EXPECT_EQ(F->lbMaps->Items.Count(), 3);
}

TEST_F(KeenSelect, TheSelectionByMouseOrKeysGivesSlotAndName)
{
    // The last name has 16 characters; the End key case expects it back with 15, without the "!".
    const Levels levels({{0, "Cave"}, {2, "Fort.2"}, {5, "Top"}, {7, "SixteenCharName!"}});
    struct Case {
        const char* What;
        // A plain function pointer, so the lambdas capture nothing and get the form as their
        // argument.
        void (*Choose)(TfrmKeenSelect*);
        int Slot;
        const char* Name;
    } cases[] = {
        {"OK at once", [](TfrmKeenSelect*) {}, 0, ""},
        {"click on the second", [](TfrmKeenSelect* f) { ClickItem(f->lbMaps, 1); }, 2, "Fort.2"},
        {"arrow down twice",
         [](TfrmKeenSelect* f) {
             f->lbMaps->SetFocus();
             Key(f->lbMaps, VK_DOWN);
             Key(f->lbMaps, VK_DOWN);
         },
         5, "Top"},
        {"click, then arrow up",
         [](TfrmKeenSelect* f) {
             // The click selects index 2 (slot 5) and the arrow moves up to index 1, which is slot
             // 2. Index and slot differ here because the import skips empty slots.
             ClickItem(f->lbMaps, 2);
             Key(f->lbMaps, VK_UP);
         },
         2, "Fort.2"},
        {"End key", [](TfrmKeenSelect* f) { f->lbMaps->SetFocus(); Key(f->lbMaps, VK_END); }, 7, "SixteenCharName"},
    };
    for (const Case& c : cases) {
        F->Fill(levels, true);
        // Removes the name the previous case left, so that a name found afterwards comes from this
        // case's choice.
        F->edMapName->SetText("");
        QueueModalSteps({[&](TForm*) { c.Choose(F); }, [&](TForm*) { PressOk(F); }});
        EXPECT_EQ(F->ShowModal(), mrOk) << c.What;
        EXPECT_EQ(F->SelectedSlot, c.Slot) << c.What;
        EXPECT_EQ(F->edMapName->Text(), c.Name) << c.What;
    }
    // A dialog that closed too early would leave steps queued.
    EXPECT_EQ(ModalStepsLeft(), 0u);
}

TEST_F(KeenSelect, ATypedNameIsKeptAtTheLengthALevelHolds)
{
    // With all slots listed, index and slot are the same number, so the click on index 4 below
    // must give slot 4.
    F->Fill(Levels({{1, "Old"}}), false);
    QueueModalSteps({[&](TForm*) {
                         ClickItem(F->lbMaps, 4);   // an empty slot: no name
                     },
                     [&](TForm*) {
                         EXPECT_EQ(F->edMapName->Text(), "");
                         F->edMapName->SetFocus();
                         Type(F->edMapName, "A much longer level name");
                     },
                     [&](TForm*) { PressOk(F); }});
    EXPECT_EQ(F->ShowModal(), mrOk);
    EXPECT_EQ(F->SelectedSlot, 4);
    // The 24 typed characters are cut by the program's own constant, so the expectation follows it
    // if it changes.
    EXPECT_EQ(F->edMapName->Text(), std::string("A much longer level name").substr(0, LevelNameLength));
}

TEST_F(KeenSelect, CancelEscapeAndTheCloseBoxEndWithoutAResult)
{
    struct Case {
        const char* What;
        void (*Close)(TfrmKeenSelect*);
    } cases[] = {
        {"Cancel", [](TfrmKeenSelect* f) { PostMessageA(f->BitBtn2->Handle(), BM_CLICK, 0, 0); }},
        {"Escape in the name", [](TfrmKeenSelect* f) { Key(f->edMapName, VK_ESCAPE); }},
        {"close box", [](TfrmKeenSelect* f) { PostMessageA(f->Handle(), WM_CLOSE, 0, 0); }},
    };
    for (const Case& c : cases) {
        F->Fill(Levels({{0, "Cave"}, {3, "Four"}}), true);
        QueueModalSteps({[&](TForm*) { ClickItem(F->lbMaps, 1); }, [&](TForm*) { c.Close(F); }});
        // Only the modal result is checked; the click before it may already have changed
        // SelectedSlot.
        EXPECT_EQ(F->ShowModal(), mrCancel) << c.What;
    }
    // Enter in the list is OK.
    F->Fill(Levels({{0, "Cave"}, {3, "Four"}}), true);
    // One step is enough, as posted keys are handled in order: Down reaches index 1 (slot 3)
    // before Enter closes the dialog.
    QueueModalSteps({[&](TForm*) { F->lbMaps->SetFocus(); Key(F->lbMaps, VK_DOWN); Key(F->lbMaps, VK_RETURN); }});
    EXPECT_EQ(F->ShowModal(), mrOk);
    EXPECT_EQ(F->SelectedSlot, 3);
}

// The export, by keys alone: the list has the focus first, Down picks the next slot, Tab goes
// to the name (its text selected, so typing replaces it), Enter confirms from there.
TEST_F(KeenSelect, AnExportIsChosenAndNamedByKeysAlone)
{
    Levels list{{0, "Cave"}, {2, "Fort"}};
    F->Fill(list, false);
    std::string first;
    QueueModalSteps({[&](TForm*) {
                         // The name is recorded here because the focus is only meaningful while
                         // the dialog is open; it is compared after ShowModal returns.
                         first = TWinControl::FindControl(GetFocus())->Name;
                         PostMessageA(GetFocus(), WM_KEYDOWN, VK_DOWN, 1);
                         PostMessageA(GetFocus(), WM_KEYDOWN, VK_DOWN, 1);
                     },
                     [&](TForm*) { PostMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 1); },
                     [&](TForm*) {
                         // GetFocus is asked when this step runs. Typing in the same step as Tab
                         // would still address the list, since the posted Tab would not have been
                         // handled yet.
                         for (char ch : std::string("Keep"))
                             PostMessageA(GetFocus(), WM_CHAR, WPARAM(uint8_t(ch)), 1);
                     },
                     [&](TForm*) { PostMessageA(GetFocus(), WM_KEYDOWN, VK_RETURN, 1); }});
    EXPECT_EQ(F->ShowModal(), mrOk);
    EXPECT_EQ(first, "lbMaps");
    EXPECT_EQ(F->SelectedSlot, 2);
    EXPECT_EQ(F->edMapName->Text(), "Keep");
}
