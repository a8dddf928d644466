// Buttons, bitmap buttons and speed buttons, driven by real messages: speed-button groups
// (never all up without AllowAllUp, Down in code fires nothing, clicks by mouse messages,
// never taking the focus), Enter and Escape answered by the default and Cancel buttons before
// a focused edit sees them, modal results and the button kinds, and input refused to the
// children of a disabled panel.
#include "guitest.h"

#include "bitbtn.h"
#include "button.h"
#include "edit.h"
#include "panel.h"
#include "speedbutton.h"

namespace {

// An edit that records every key and character reaching its handlers.
TEdit* MakeEdit(TWinControl* parent, std::vector<int>* keys)
{
    auto* e = new TEdit(parent);
    e->SetParent(parent);
    e->SetBounds(10, 10, 100, 21);
    // Both handlers keep the caller's pointer, so the vector has to outlive every key the edit can
    // still receive.
    e->OnKeyDown = [keys](TObject*, WORD& key, TShiftState) { keys->push_back(key); };
    // Characters are stored negated so that one list tells them from key codes: 'a' is recorded as
    // -97, while a key down is recorded as its positive code. The uint8_t step keeps a character
    // above 127 from being sign-extended, which would turn it positive here.
    e->OnKeyPress = [keys](TObject*, char& key) { keys->push_back(-int(uint8_t(key))); };
    return e;
}

// Group 0 means no group. The counter is held by pointer, so several buttons may share one and the
// tests then check the sum of their clicks.
TSpeedButton* MakeSpeed(TWinControl* parent, int left, int group, int* clicks)
{
    auto* b = new TSpeedButton(parent);
    b->SetParent(parent);
    b->SetBounds(left, 50, 23, 22);
    b->SetGroupIndex(group);
    b->OnClick = [clicks](TObject*) { ++*clicks; };
    return b;
}

// A left click by messages through the queue, pressed and released at (x, y) of the control.
void ClickAt(TWinControl* c, int downX, int downY, int upX, int upY)
{
    PostMessageA(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(downX, downY));
    // A release point left of or above the control has negative coordinates. Only the low 16 bits
    // travel in the message, so -3 goes out as 0xFFFD and reads back as -3 when taken as signed.
    PostMessageA(c->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(WORD(int16_t(upX)), WORD(int16_t(upY))));
    PostMessageA(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(WORD(int16_t(upX)), WORD(int16_t(upY))));
    // Draining the queue here means the handlers have run by the time the caller checks its
    // counters.
    Application->ProcessMessages();
}
void Click(TWinControl* c) { ClickAt(c, 5, 5, 5, 5); }

// The key goes straight to the given control's window, whichever window has the focus. The release
// carries bits 30 and 31 set, as Windows does for a key that was down and is now going up.
void Key(TWinControl* c, WORD key)
{
    PostMessageA(c->Handle(), WM_KEYDOWN, key, 1);
    PostMessageA(c->Handle(), WM_KEYUP, key, 0xC0000001);
    Application->ProcessMessages();
}

// An 8 x 8 glyph: fuchsia (the colour of its bottom-left pixel, so transparent) around a red
// 4 x 4 square.
HBITMAP MakeGlyph()
{
    HDC screen = GetDC(nullptr);
    // Made compatible with the screen and not with the memory DC, which starts out with a
    // monochrome bitmap and would yield a glyph without colours.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 8, 8);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    // FillRect leaves out the right and bottom edges, so the inner square covers pixels 2 to 5 in
    // both directions.
    RECT all{0, 0, 8, 8}, inner{2, 2, 6, 6};
    HBRUSH fuchsia = CreateSolidBrush(RGB(255, 0, 255)), red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(mem, &all, fuchsia);
    FillRect(mem, &inner, red);
    DeleteObject(fuchsia);
    DeleteObject(red);
    // The bitmap must leave the memory DC before it is handed out, because a bitmap can be
    // selected into only one DC at a time.
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    // The caller receives the handle; nothing here keeps or deletes it.
    return bmp;
}

// The colours inside a glyph of 8 x 8 drawn centred in the control: the corner and the centre.
std::pair<COLORREF, COLORREF> GlyphColours(TWinControl* c)
{
    c->Repaint();
    HDC dc = GetDC(c->Handle());
    // For a client area of 40 x 24 the glyph starts at (16, 8). The second sample, 4 pixels
    // further in each direction, is glyph pixel (4, 4), which lies inside the red square.
    const int x = (c->ClientWidth() - 8) / 2, y = c->ClientHeight() / 2 - 4;
    const std::pair<COLORREF, COLORREF> result{GetPixel(dc, x, y), GetPixel(dc, x + 4, y + 4)};
    ReleaseDC(c->Handle(), dc);
    return result;
}

} // namespace

using SpeedButton = GuiTest;
using Button = GuiTest;

TEST_F(SpeedButton, AGroupWithoutAllowAllUpIsNeverAllUpAndCodeFiresNothing)
{
    int clicks[3] = {};
    TSpeedButton* b[3];
    for (int i = 0; i < 3; ++i)
        b[i] = MakeSpeed(Form, 10 + 30 * i, 1, &clicks[i]);
    // It shares the first button's counter, so a click wrongly reaching it would show up in
    // clicks[0].
    auto* other = MakeSpeed(Form, 200, 2, &clicks[0]);   // another group
    other->SetDown(true);
    b[0]->SetDown(true);
    // The steps run in order on the same three buttons, so each row expects the state left by the
    // rows before it, and Clicks holds running totals, not the clicks of that step. Inserting or
    // moving a row changes what the later ones must expect.
    struct Step {
        const char* What;
        std::function<void()> Do;
        bool Down[3];
        int Clicks[3];
    } steps[] = {
        {"click the second", [&] { Click(b[1]); }, {false, true, false}, {0, 1, 0}},
        {"click the down one again: stays down, still a click", [&] { Click(b[1]); }, {false, true, false}, {0, 2, 0}},
        {"put the down one up in code: ignored", [&] { b[1]->SetDown(false); }, {false, true, false}, {0, 2, 0}},
        {"put the third down in code: no click", [&] { b[2]->SetDown(true); }, {false, false, true}, {0, 2, 0}},
        {"Click() in code runs the handler only", [&] { b[0]->Click(); }, {false, false, true}, {1, 2, 0}},
        {"released outside: nothing", [&] { ClickAt(b[0], 5, 5, 40, 5); }, {false, false, true}, {1, 2, 0}},
        {"right button: nothing", [&] {
             // Posted by hand because ClickAt only makes left clicks.
             PostMessageA(b[0]->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
             PostMessageA(b[0]->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
             Application->ProcessMessages();
         }, {false, false, true}, {1, 2, 0}},
        {"disabled: nothing", [&] { b[0]->SetEnabled(false); Click(b[0]); b[0]->SetEnabled(true); }, {false, false, true}, {1, 2, 0}},
    };
    for (const Step& s : steps) {
        s.Do();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(b[i]->Down(), s.Down[i]) << s.What << ", button " << i;
            EXPECT_EQ(clicks[i], s.Clicks[i]) << s.What << ", button " << i;
        }
    }
    EXPECT_TRUE(other->Down()) << "another group is left alone";
}

TEST_F(SpeedButton, AllowAllUpTogglesAndAButtonWithoutGroupNeverStaysDown)
{
    int clicks = 0;
    auto* a = MakeSpeed(Form, 10, 3, &clicks);
    auto* b = MakeSpeed(Form, 40, 3, &clicks);
    // Set on one button only; the next check reads it from the other.
    a->SetAllowAllUp(true);
    EXPECT_TRUE(b->AllowAllUp()) << "the group shares the rule";
    Click(a);
    EXPECT_TRUE(a->Down());
    Click(a);
    EXPECT_FALSE(a->Down());
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(clicks, 2);

    auto* plain = MakeSpeed(Form, 70, 0, &clicks);
    // With group 0 there is nothing to stay down in, so the request is ignored, and the click
    // below still counts without leaving the button down.
    plain->SetDown(true);
    EXPECT_FALSE(plain->Down());
    Click(plain);
    EXPECT_FALSE(plain->Down());
    EXPECT_EQ(clicks, 3);
}

TEST_F(SpeedButton, ARealClickLeavesTheFocusWhereItWas)
{
    std::vector<int> keys;
    auto* edit = MakeEdit(Form, &keys);
    int clicks = 0;
    auto* b = MakeSpeed(Form, 10, 0, &clicks);
    SetForegroundWindow(Form->Handle());
    edit->SetFocus();
    Application->ProcessMessages();
    // Without the focus in the edit at the start, the check after the click would prove nothing.
    ASSERT_TRUE(edit->Focused());
    // Real input through the system, so that whatever the system does on a click (activation,
    // focus) happens as for the user.
    PointerAt(b, 8, 8);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    // No move flag is given, so the press and the release happen where PointerAt left the pointer.
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
    // Injected input arrives in the queue some time later, so this polls for about half a second
    // at most and stops at the first click.
    for (int i = 0; i < 50 && clicks == 0; ++i) {
        Application->ProcessMessages();
        Sleep(10);
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(edit->Focused());
    EXPECT_FALSE(b->CanFocus());
}

TEST_F(Button, EnterAndEscapeGoToTheDefaultAndCancelButtonsBeforeTheFocusedEdit)
{
    // The third case shows that a focused button takes Enter ahead of the default one: with Cancel
    // focused the result is 2, not the 1 that OK would give.
    struct Case {
        const char* What;
        WORD Key;
        bool FocusCancel;   // the Cancel button has the focus instead of the edit
        int Result;
        std::vector<std::string> Clicks;
    } cases[] = {
        {"Enter in the edit", VK_RETURN, false, 1, {"ok"}},
        {"Escape in the edit", VK_ESCAPE, false, 2, {"cancel"}},
        {"Enter on the focused Cancel button", VK_RETURN, true, 2, {"cancel"}},
    };
    for (const Case& c : cases) {
        TForm dialog(nullptr);
        dialog.BorderStyle = bsDialog;
        dialog.SetBounds(200, 200, 300, 150);
        std::vector<int> keys;
        auto* edit = MakeEdit(&dialog, &keys);
        std::vector<std::string> clicks;
        auto* ok = new TBitBtn(&dialog);
        ok->SetParent(&dialog);
        ok->SetBounds(10, 60, 75, 25);
        ok->SetKind(bkOK);
        ok->OnClick = [&](TObject*) { clicks.push_back("ok"); };
        auto* cancel = new TBitBtn(&dialog);
        cancel->SetParent(&dialog);
        cancel->SetBounds(100, 60, 75, 25);
        cancel->SetKind(bkCancel);
        cancel->OnClick = [&](TObject*) { clicks.push_back("cancel"); };
        dialog.SetActiveControl(c.FocusCancel ? static_cast<TWinControl*>(cancel) : edit);
        // ShowModal does not return until the dialog has a result, so the key has to be pressed
        // from the hook while the dialog is up. It goes to the active control chosen above.
        SetModalHook([&](TForm* f) {
            Application->ProcessMessages();
            Key(f->ActiveControl(), c.Key);
        });
        EXPECT_EQ(dialog.ShowModal(), c.Result) << c.What;
        // The hook refers to this round's case, so it is removed before the next dialog.
        SetModalHook(nullptr);
        EXPECT_EQ(clicks, c.Clicks) << c.What;
        EXPECT_TRUE(keys.empty()) << c.What << ": the edit saw the key";
    }
}

TEST_F(Button, ModalResultsAndKinds)
{
    struct Case {
        const char* What;
        std::function<TButton*(TForm*)> Make;
        int Result;
        bool RunsHandler;
    };
    const Case cases[] = {
        {"a plain button with modal result 7", [](TForm* f) {
             auto* b = new TButton(f);
             b->ModalResult = 7;
             return b;
         }, 7, true},
        {"OK kind", [](TForm* f) {
             auto* b = new TBitBtn(f);
             b->SetKind(bkOK);
             return static_cast<TButton*>(b);
         }, 1, true},
        {"Cancel kind", [](TForm* f) {
             auto* b = new TBitBtn(f);
             b->SetKind(bkCancel);
             return static_cast<TButton*>(b);
         }, 2, true},
        {"Close kind closes the form: cancelled", [](TForm* f) {
             auto* b = new TBitBtn(f);
             b->SetKind(bkClose);
             return static_cast<TButton*>(b);
         }, 2, false},
    };
    for (const Case& c : cases) {
        TForm dialog(nullptr);
        TButton* b = c.Make(&dialog);
        b->SetParent(&dialog);
        int resultSeenByHandler = -1;
        int handlerRuns = 0;
        b->OnClick = [&](TObject*) {
            ++handlerRuns;
            resultSeenByHandler = dialog.ModalResult();
        };
        SetModalHook([&](TForm*) { Send(b, BM_CLICK); });
        EXPECT_EQ(dialog.ShowModal(), c.Result) << c.What;
        SetModalHook(nullptr);
        EXPECT_EQ(handlerRuns, c.RunsHandler ? 1 : 0) << c.What;
        if (c.RunsHandler) {
            EXPECT_EQ(resultSeenByHandler, c.Result) << c.What << ": the result is set before the handler";
        }
    }
    // The kinds' captions and the default button.
    TBitBtn ok(nullptr), cancel(nullptr), close(nullptr);
    ok.SetKind(bkOK);
    cancel.SetKind(bkCancel);
    close.SetKind(bkClose);
    EXPECT_EQ(ok.Caption(), "OK");
    EXPECT_TRUE(ok.Default());
    EXPECT_EQ(cancel.Caption(), "Cancel");
    EXPECT_TRUE(cancel.Cancel);
    EXPECT_EQ(close.Caption(), "&Close");
    EXPECT_EQ(close.ModalResult, 0);
    EXPECT_FALSE(close.Default());
    EXPECT_TRUE(close.Cancel);   // Escape closes as the button does
    // A new kind replaces what the old one set: a former OK button no longer takes Enter.
    ok.SetKind(bkCancel);
    EXPECT_FALSE(ok.Default());
    EXPECT_TRUE(ok.Cancel);
    EXPECT_EQ(ok.ModalResult, 2);
}

TEST_F(Button, TheChildrenOfADisabledPanelGetNoInput)
{
    auto* panel = new TPanel(Form);
    panel->SetParent(Form);
    panel->SetBounds(0, 0, 300, 200);
    // Counts the clicks of both buttons, so one round of poke adds 2 when input gets through.
    int clicks = 0;
    auto* button = new TButton(panel);
    button->SetParent(panel);
    button->SetBounds(10, 100, 75, 25);
    button->OnClick = [&](TObject*) { ++clicks; };
    auto* speed = MakeSpeed(panel, 120, 0, &clicks);
    std::vector<int> keys;
    auto* edit = MakeEdit(panel, &keys);
    Application->ProcessMessages();

    // One input for each child, addressed directly to its window. Windows itself holds back only
    // real mouse and keyboard input from a disabled parent's children, so these messages do arrive
    // and the controls have to refuse them.
    auto poke = [&] {
        Send(button, BM_CLICK);
        Click(speed);
        PostMessageA(edit->Handle(), WM_CHAR, 'a', 1);
        Application->ProcessMessages();
    };
    panel->SetEnabled(false);
    poke();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(edit->Text(), "");
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(button->Enabled()) << "the children keep their own flags";
    // The same inputs are repeated with the panel enabled, which shows that the zeros above came
    // from the disabled panel and not from inputs that never work.
    panel->SetEnabled(true);
    poke();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(edit->Text(), "a");
}

TEST_F(SpeedButton, GlyphsShowWithTheirBottomLeftColourTransparent)
{
    int clicks = 0;
    auto* speed = MakeSpeed(Form, 10, 0, &clicks);
    speed->SetBounds(10, 50, 24, 24);
    // Each button gets a bitmap of its own, so neither depends on what the other does with its
    // handle.
    speed->SetGlyph(MakeGlyph());
    auto* bit = new TBitBtn(Form);
    bit->SetParent(Form);
    bit->SetBounds(60, 50, 40, 24);
    bit->SetGlyph(MakeGlyph());
    for (TWinControl* c : {static_cast<TWinControl*>(speed), static_cast<TWinControl*>(bit)}) {
        const auto [corner, centre] = GlyphColours(c);
        // The corner is only required not to be fuchsia, since what shows through is the button's
        // own face, while the centre must be exactly red.
        EXPECT_NE(corner, RGB(255, 0, 255)) << (c == speed ? "speed button" : "bitmap button");
        EXPECT_EQ(centre, RGB(255, 0, 0));
    }
}

TEST_F(SpeedButton, AFlatButtonShowsItsEdgeOnlyWhileThePointerIsOverIt)
{
    int clicks = 0;
    auto* flat = MakeSpeed(Form, 10, 0, &clicks);
    flat->SetFlat(true);
    auto* raised = MakeSpeed(Form, 60, 0, &clicks);
    // The form's colour may be a system colour index, so it is resolved to the RGB value that
    // GetPixel can be compared with.
    const COLORREF face = COLORREF(ColorToRGB(Form->Color()));
    // Samples the top-left pixel, where a raised edge is drawn; the raised button serves as proof
    // that an edge really changes this pixel.
    auto corner = [](TWinControl* c) {
        c->Repaint();
        HDC dc = GetDC(c->Handle());
        const COLORREF colour = GetPixel(dc, 0, 0);
        ReleaseDC(c->Handle(), dc);
        return colour;
    };
    EXPECT_EQ(corner(flat), face);
    EXPECT_NE(corner(raised), face);
    PointerAt(flat, 5, 5);
    // Sent as well as moving the pointer, so that the button has handled the hover before its
    // corner is read.
    Send(flat, WM_MOUSEMOVE, 0, Point(5, 5));
    EXPECT_NE(corner(flat), face) << "hovered";
    // The pointer leaves first, so that its real position agrees with the leave message sent next.
    PointerAt(Form, 300, 250);
    Send(flat, WM_MOUSELEAVE);
    EXPECT_EQ(corner(flat), face) << "left";
}
