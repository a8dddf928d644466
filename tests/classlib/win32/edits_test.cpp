// Edits and up-downs, and when OnEnter and OnExit run: driven by real messages through the
// queue (typed characters, arrow clicks, focus moves between the form's controls and to
// another window).
#include "guitest.h"

#include <string>
#include <vector>

#include "combobox.h"
#include "edit.h"
#include "updown.h"

namespace {

// Types the characters into the window through the queue, as the keyboard would.
void Type(HWND wnd, const std::string& text)
{
    for (char c : text)
        PostMessageA(wnd, WM_CHAR, WPARAM(uint8_t(c)), 1);
    Application->ProcessMessages();
}

TEdit* MakeEdit(TWinControl* parent, int top)
{
    auto* e = new TEdit(parent);
    e->SetParent(parent);
    e->SetBounds(10, top, 100, 21);
    return e;
}

} // namespace

using Edit = GuiTest;
using UpDown = GuiTest;
using Focus = GuiTest;

TEST_F(Edit, TypingChangesTextWithinMaxLengthAndSettingItInCodeFiresNoChange)
{
    TEdit* edit = MakeEdit(Form, 10);
    std::vector<std::string> changes;
    edit->OnChange = [&](TObject*) { changes.push_back(edit->Text()); };
    // A filter as the size edits have: only digits get through.
    edit->OnKeyPress = [](TObject*, char& key) {
        if (key < '0' || key > '9')
            key = 0;
    };
    edit->SetText("64");
    edit->SetMaxLength(3);
    EXPECT_TRUE(changes.empty()) << "set in code";
    edit->SetFocus();
    edit->SelectAll();
    EXPECT_EQ(edit->SelStart(), 0);
    EXPECT_EQ(edit->SelLength(), 2);
    Type(edit->Handle(), "5x-1 23");
    EXPECT_EQ(edit->Text(), "512") << "swallowed keys and the length limit";
    EXPECT_EQ(changes, (std::vector<std::string>{"5", "51", "512"}));
    EXPECT_EQ(edit->SelStart(), 3);

    edit->SetSelStart(1);
    edit->SetSelLength(5);
    EXPECT_EQ(edit->SelStart(), 1);
    EXPECT_EQ(edit->SelLength(), 2) << "the selection ends at the text's end";
}

TEST_F(Edit, ColoursAndFontReachTheSystem)
{
    TEdit* edit = MakeEdit(Form, 10);
    edit->SetColor(0x3C3C3C);
    edit->Font.SetColor(clWhite);
    edit->Font.SetStyle(fsBold);
    HDC dc = GetDC(edit->Handle());
    const auto brush = HBRUSH(Send(Form, WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(edit->Handle())));
    EXPECT_NE(brush, nullptr);
    EXPECT_EQ(GetTextColor(dc), COLORREF(0xFFFFFF));
    EXPECT_EQ(GetBkColor(dc), COLORREF(0x3C3C3C));
    ReleaseDC(edit->Handle(), dc);
    LOGBRUSH lb{};
    GetObjectA(brush, sizeof lb, &lb);
    EXPECT_EQ(lb.lbColor, COLORREF(0x3C3C3C));
    LOGFONTA lf{};
    GetObjectA(HFONT(Send(edit, WM_GETFONT)), sizeof lf, &lf);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
}

TEST_F(UpDown, ArrowsStepTheEditsNumberWithinTheRangeAsTheUsersChange)
{
    TEdit* edit = MakeEdit(Form, 10);
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    auto* ud = new TUpDown(Form);
    ud->SetParent(Form);
    ud->SetRange(1, 32);
    ud->SetPosition(4);
    ud->SetAssociate(edit);
    EXPECT_EQ(edit->Text(), "4");
    EXPECT_EQ(ud->Left(), edit->Left() + edit->Width()) << "placed at the edit's right edge";
    ud->SetPosition(40);
    EXPECT_EQ(edit->Text(), "32");
    ud->SetPosition(4);
    EXPECT_EQ(changes, 0) << "positions set in code";

    auto click = [&](bool up) {
        const int y = up ? 2 : ud->ClientHeight() - 3;
        Send(ud, WM_LBUTTONDOWN, MK_LBUTTON, Point(5, y));
        Send(ud, WM_LBUTTONUP, 0, Point(5, y));
        Application->ProcessMessages();
    };
    click(true);
    EXPECT_EQ(edit->Text(), "5");
    EXPECT_EQ(ud->Position(), 5);
    EXPECT_EQ(changes, 1);
    // The step starts from what the user typed, and stops at the range's ends.
    edit->SetText("32");
    click(true);
    EXPECT_EQ(edit->Text(), "32");
    click(false);
    EXPECT_EQ(edit->Text(), "31");
    edit->SetText("1");
    click(false);
    EXPECT_EQ(edit->Text(), "1");
    EXPECT_EQ(ud->Position(), 1);
}

TEST_F(Focus, ExitRunsOnlyWhenTheFocusMovesToAnotherControlOfTheForm)
{
    std::vector<std::string> log;
    TEdit* a = MakeEdit(Form, 10);
    TEdit* b = MakeEdit(Form, 40);
    for (auto [e, name] : {std::pair{a, "a"}, std::pair{b, "b"}}) {
        e->OnEnter = [&log, n = std::string(name)](TObject*) { log.push_back("enter " + n); };
        e->OnExit = [&log, n = std::string(name)](TObject*) { log.push_back("exit " + n); };
    }
    a->SetFocus();
    b->SetFocus();
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter b"}));

    // Another window (as a message box or another program would) takes the focus and gives
    // it back: neither event runs.
    log.clear();
    TForm other(nullptr);
    other.BorderStyle = bsNone;
    other.SetBounds(600, 100, 100, 100);
    TEdit* c = MakeEdit(&other, 10);
    other.Show();
    c->SetFocus();
    Application->ProcessMessages();
    ASSERT_TRUE(c->Focused());
    Form->Show();
    b->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(log, std::vector<std::string>{});

    // An editable combo box's focus is its own edit's; the form still learns it.
    log.clear();
    auto* combo = new TComboBox(Form);
    combo->SetParent(Form);
    combo->SetBounds(150, 10, 100, 21);
    combo->OnEnter = [&](TObject*) { log.push_back("enter combo"); };
    SetFocus(GetWindow(combo->Handle(), GW_CHILD));
    EXPECT_EQ(Form->ActiveControl(), combo);
    b->SetFocus();
    EXPECT_EQ(log, (std::vector<std::string>{"exit b", "enter combo", "enter b"}));

    // Deleting the control that has the focus forgets it: the next one only enters.
    log.clear();
    delete b;
    a->SetFocus();
    EXPECT_EQ(log, std::vector<std::string>{"enter a"});
}
