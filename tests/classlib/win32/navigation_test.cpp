// Moving the focus by keys, as in Windows dialogs, driven by real key messages through the
// queue: Tab and Shift+Tab through the tab stops (into panels and group boxes), the arrow keys
// in a group of speed buttons, Alt with a caption's underlined letter, and what a control that
// is disabled or hidden under the focus leaves behind.
#include "guitest.h"

#include <string>
#include <vector>

#include "button.h"
#include "checkbox.h"
#include "edit.h"
#include "groupbox.h"
#include "label.h"
#include "listbox.h"
#include "panel.h"
#include "speedbutton.h"

namespace {

template <class T> T* Put(TWinControl* parent, const char* name, int left, int top, int width = 60, int height = 21)
{
    auto* c = new T(parent);
    c->Name = name;
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

// Shift, Ctrl and Alt as the key-state provider reports them.
void HoldKeys(TShiftState shift)
{
    SetKeyStateProvider([shift](int vk) -> SHORT {
        const bool down = (vk == VK_SHIFT && (shift & ssShift)) || (vk == VK_CONTROL && (shift & ssCtrl)) ||
                          (vk == VK_MENU && (shift & ssAlt));
        return down ? SHORT(0x8000) : 0;
    });
}

// A key pressed where the keyboard is now, through the message loop.
void PressKey(WORD key, TShiftState shift = 0)
{
    HoldKeys(shift);
    const HWND focus = GetFocus();
    const bool alt = shift & ssAlt;
    const LPARAM context = alt ? (1 << 29) : 0;
    PostMessageA(focus, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 1 | context);
    PostMessageA(focus, alt ? WM_SYSKEYUP : WM_KEYUP, key, LPARAM(0xC0000001) | context);
    Application->ProcessMessages();
    SetKeyStateProvider(nullptr);
}

std::string FocusedName()
{
    TWinControl* c = TWinControl::FindControl(GetFocus());
    return c ? c->Name : "(none)";
}

} // namespace

using Navigation = GuiTest;

// Tab visits the enabled, visible tab stops in tab order, entering panels and group boxes,
// and wraps; Shift+Tab goes back the same way. SetTabOrder moves a control in the order.
TEST_F(Navigation, TabStepsThroughTheTabStopsInTabOrder)
{
    auto* first = Put<TEdit>(Form, "first", 10, 10);
    auto* group = Put<TGroupBox>(Form, "group", 10, 40, 200, 100);
    Put<TEdit>(group, "inGroup", 10, 20);
    Put<TEdit>(group, "disabled", 10, 45)->SetEnabled(false);
    Put<TCheckBox>(group, "hidden", 10, 70)->SetVisible(false);
    Put<TLabel>(Form, "label", 220, 10);   // no tab stop
    auto* panel = Put<TPanel>(Form, "panel", 220, 40, 150, 100);
    Put<TListBox>(panel, "inPanel", 5, 5, 100, 50);
    auto* off = Put<TPanel>(Form, "off", 220, 150, 150, 40);
    Put<TButton>(off, "onDisabledPanel", 5, 5);
    off->SetEnabled(false);
    auto* button = Put<TButton>(Form, "button", 10, 150);
    auto* moved = Put<TEdit>(Form, "moved", 10, 180);
    moved->SetTabOrder(1);   // right after "first"
    EXPECT_EQ(moved->TabOrder(), 1);
    EXPECT_EQ(button->TabOrder(), 6);   // labels and panels have places too

    first->SetFocus();
    std::vector<std::string> forward;
    for (int i = 0; i < 5; ++i) {
        PressKey(VK_TAB);
        forward.push_back(FocusedName());
    }
    EXPECT_EQ(forward, (std::vector<std::string>{"moved", "inGroup", "inPanel", "button", "first"}));
    std::vector<std::string> back;
    for (int i = 0; i < 5; ++i) {
        PressKey(VK_TAB, ssShift);
        back.push_back(FocusedName());
    }
    EXPECT_EQ(back, (std::vector<std::string>{"button", "inPanel", "inGroup", "moved", "first"}));

    // Ctrl+Tab is no navigation key; a form that takes Tab in its preview keeps it.
    PressKey(VK_TAB, ssCtrl);
    EXPECT_EQ(FocusedName(), "first");
    Form->KeyPreview = true;
    Form->OnKeyDown = [](TObject*, WORD& key, TShiftState) {
        if (key == VK_TAB)
            key = 0;
    };
    PressKey(VK_TAB);
    EXPECT_EQ(FocusedName(), "first");
}

// The typed text of an edit stays where Tab left it: Tab moves on without reaching the edit
// as a character, and the edits' exit and enter handlers run in order.
TEST_F(Navigation, TabRunsTheExitAndEnterHandlersAndTypesNothing)
{
    std::vector<std::string> log;
    auto* a = Put<TEdit>(Form, "a", 10, 10);
    auto* b = Put<TEdit>(Form, "b", 10, 40);
    for (TEdit* e : {a, b}) {
        e->OnEnter = [&log, e](TObject*) { log.push_back("enter " + e->Name); };
        e->OnExit = [&log, e](TObject*) { log.push_back("exit " + e->Name); };
    }
    a->SetText("12");
    a->SetFocus();
    PressKey(VK_TAB);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter b"}));
    EXPECT_EQ(a->Text(), "12");
    EXPECT_EQ(b->Text(), "");
}

// A dialog shown modally without a first control starts at its first tab stop.
TEST_F(Navigation, AModalFormWithoutActiveControlStartsAtItsFirstTabStop)
{
    TForm dialog(nullptr);
    dialog.BorderStyle = bsToolWindow;
    dialog.SetBounds(150, 150, 200, 120);
    Put<TLabel>(&dialog, "caption", 10, 10);
    Put<TEdit>(&dialog, "entry", 10, 30);
    std::string focused;
    SetModalHook([&focused](TForm* f) {
        focused = FocusedName();
        f->SetModalResult(mrCancel);
    });
    dialog.ShowModal();
    EXPECT_EQ(focused, "entry");
}

// A 3 x 3 grid of grouped speed buttons with TabStop, as a dialog offers a choice: Tab enters
// at the down button, an arrow moves to the neighbour in that direction (wrapping within the
// row or column) and puts it down with its click, Space clicks; tool-bar speed buttons without
// TabStop never get the focus.
TEST_F(Navigation, ArrowKeysMoveWithinAGroupOfSpeedButtons)
{
    auto* before = Put<TEdit>(Form, "before", 10, 10);
    TSpeedButton* grid[9];
    std::vector<std::string> clicks;
    for (int i = 0; i < 9; ++i) {
        const std::string name = "b" + std::to_string(i);
        grid[i] = Put<TSpeedButton>(Form, name.c_str(), 10 + 30 * (i % 3), 40 + 30 * (i / 3), 29, 29);
        grid[i]->SetGroupIndex(1);
        grid[i]->TabStop = true;
        grid[i]->OnClick = [&clicks, name](TObject*) { clicks.push_back(name); };
    }
    auto* tool = Put<TSpeedButton>(Form, "tool", 200, 40, 23, 22);
    Put<TEdit>(Form, "after", 10, 140);
    grid[4]->SetDown(true);

    before->SetFocus();
    PressKey(VK_TAB);
    EXPECT_EQ(FocusedName(), "b4");
    const struct {
        WORD Key;
        const char* Reached;
    } moves[] = {{VK_RIGHT, "b5"}, {VK_RIGHT, "b3"}, {VK_DOWN, "b6"}, {VK_DOWN, "b0"},
                 {VK_UP, "b6"},    {VK_LEFT, "b8"},  {VK_UP, "b5"}};
    for (const auto& m : moves) {
        PressKey(m.Key);
        EXPECT_EQ(FocusedName(), m.Reached) << "key " << m.Key;
        EXPECT_TRUE(static_cast<TSpeedButton*>(TWinControl::FindControl(GetFocus()))->Down());
    }
    EXPECT_EQ(clicks, (std::vector<std::string>{"b5", "b3", "b6", "b0", "b6", "b8", "b5"}));
    EXPECT_FALSE(grid[4]->Down());
    PressKey(VK_SPACE);
    EXPECT_EQ(clicks.back(), "b5");
    EXPECT_TRUE(grid[5]->Down());   // a group without AllowAllUp stays down

    // Tab leaves the group as one stop, past the tool button, and Shift+Tab comes back to
    // the button that is down now.
    PressKey(VK_TAB);
    EXPECT_EQ(FocusedName(), "after");
    PressKey(VK_TAB, ssShift);
    EXPECT_EQ(FocusedName(), "b5");
    EXPECT_FALSE(tool->CanFocus());
    // A click by the mouse on a tool button leaves the focus where it is.
    Send(tool, WM_LBUTTONDOWN, MK_LBUTTON, Point(3, 3));
    Send(tool, WM_LBUTTONUP, 0, Point(3, 3));
    EXPECT_EQ(FocusedName(), "b5");
}

// Alt with the underlined letter: a label focuses the control after it, a button is pressed,
// a check box toggles, a group box is entered; "&&" underlines nothing, and a letter no
// caption underlines does nothing.
TEST_F(Navigation, AltWithTheUnderlinedLetterGoesToItsControl)
{
    Put<TLabel>(Form, "nameLabel", 10, 10)->SetCaption("&Name:");
    Put<TEdit>(Form, "name", 80, 10);
    int pressed = 0;
    auto* go = Put<TButton>(Form, "go", 10, 40, 75, 25);
    go->SetCaption("&Go");
    go->OnClick = [&pressed](TObject*) { ++pressed; };
    auto* keep = Put<TCheckBox>(Form, "keep", 10, 70, 100, 17);
    keep->SetCaption("&Keep");
    auto* group = Put<TGroupBox>(Form, "group", 10, 100, 200, 60);
    group->SetCaption("&Tiles && blocks");
    Put<TEdit>(group, "inGroup", 10, 20);
    auto* start = Put<TEdit>(Form, "start", 220, 10);
    auto* off = Put<TButton>(Form, "off", 220, 40, 75, 25);
    off->SetCaption("&Off");
    off->SetEnabled(false);

    const struct {
        WORD Key;
        const char* Focused;
        int Pressed;
        bool Kept;
    } cases[] = {
        {'N', "name", 0, false}, {'G', "go", 1, false},  {'K', "keep", 0, true},
        {'T', "inGroup", 0, false}, {'B', "start", 0, false}, {'O', "start", 0, false},
    };
    for (const auto& c : cases) {
        start->SetFocus();
        pressed = 0;
        keep->SetChecked(false);
        PressKey(c.Key, ssAlt);
        EXPECT_EQ(FocusedName(), c.Focused) << char(c.Key);
        EXPECT_EQ(pressed, c.Pressed) << char(c.Key);
        EXPECT_EQ(keep->Checked(), c.Kept) << char(c.Key);
    }
    EXPECT_TRUE(IsAccel('C', "&Close"));
    EXPECT_FALSE(IsAccel('C', "Fish &&Chips"));
    EXPECT_TRUE(IsAccel('X', "E&xit"));
}

// A control disabled or hidden while it is the entered one is left at once: its exit runs
// with the text it shows then, and a later focus change runs no exit for it again (the text
// code put there meanwhile is never committed).
TEST_F(Navigation, AControlDisabledOrHiddenUnderTheFocusIsLeftAtOnce)
{
    for (bool hide : {false, true}) {
        std::vector<std::string> exits;
        auto* holder = Put<TPanel>(Form, "holder", 10, 10, 150, 60);
        auto* e = Put<TEdit>(holder, "e", 5, 5);
        auto* other = Put<TEdit>(Form, "other", 200, 10);
        e->OnExit = [&exits, e](TObject*) { exits.push_back(e->Text()); };
        e->SetFocus();
        e->SetText("typed");
        if (hide)
            holder->SetVisible(false);
        else
            e->SetEnabled(false);
        EXPECT_EQ(exits, std::vector<std::string>{"typed"}) << hide;
        EXPECT_NE(GetFocus(), e->Handle()) << "a disabled window kept the keyboard";
        e->SetText("15");
        other->SetFocus();
        Application->ProcessMessages();
        EXPECT_EQ(exits, std::vector<std::string>{"typed"}) << hide;
        delete holder;
        delete other;
    }
}
