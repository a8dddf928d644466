// Labels (auto-size by alignment, repainted at once), panels (children inside the bevels),
// framing bevels that leave what they frame to the controls under them, and hints shown as
// tooltips.
#include "guitest.h"

#include <commctrl.h>

#include "bevel.h"
#include "groupbox.h"
#include "hints.h"
#include "label.h"
#include "panel.h"
#include "speedbutton.h"

namespace {

// Builds controls on the fixture's Form, changes their properties and reads the result back from
// the windows themselves: bounds, update regions, hit tests and the tooltip's text. Controls made
// inside a loop are deleted at the end of their case, so the next case starts on a form without
// them. Where a test depends on painting or on window order, it pumps the message queue first to
// settle what creation left pending. The label subclass adds a paint counter and then hands over
// to the normal painting, which lets a test tell a repaint that happened from one merely
// requested.
class CountingLabel : public TLabel {
public:
    using TLabel::TLabel;
    int Paints = 0;

protected:
    void Paint() override
    {
        ++Paints;
        TLabel::Paint();
    }
};

} // namespace

using Label = GuiTest;
using Panel = GuiTest;
using Bevel = GuiTest;
using Hint = GuiTest;

TEST_F(Label, AutoSizeFollowsTheTextAndKeepsTheAlignedEdge)
{
    // AutoSize false is the control case: its width must stay at the 80 given by SetBounds
    // whatever the caption.
    struct Case {
        const char* What;
        TAlignment Align;
        bool AutoSize;
    } cases[] = {
        {"left", taLeftJustify, true},
        {"right", taRightJustify, true},
        {"centred", taCenter, true},
        {"fixed", taCenter, false},
    };
    for (const Case& c : cases) {
        auto* label = new TLabel(Form);
        label->SetParent(Form);
        label->Font.SetStyle(fsBold);
        label->SetAutoSize(c.AutoSize);
        label->SetAlignment(c.Align);
        label->SetBounds(100, 20, 80, 20);
        for (const char* text : {"Please wait...", "A much longer line of text than that", "x"}) {
            // Taken afresh for each text, so the kept edge is compared with where the previous
            // caption left it, both when the label grows and when it shrinks to "x".
            const RECT before = label->BoundsRect();
            label->SetCaption(text);
            const int w = TextExtent(label->Font, text).cx;
            const RECT after = label->BoundsRect();
            if (!c.AutoSize) {
                EXPECT_EQ(after.right - after.left, 80) << c.What;
                continue;
            }
            EXPECT_EQ(after.right - after.left, w) << c.What << " " << text;
            // The expected height is measured from an empty text, so short and long captions must
            // all give the same height of one line.
            EXPECT_EQ(after.bottom - after.top, TextExtent(label->Font, "").cy) << c.What;
            if (c.Align == taLeftJustify) {
                EXPECT_EQ(after.left, before.left) << c.What;
            }
            if (c.Align == taRightJustify) {
                EXPECT_EQ(after.right, before.right) << c.What;
            }
            if (c.Align == taCenter) {
                // An odd change of width cannot be split evenly in whole pixels. A label at
                // 100..180 has its centre at 140; at a width of 33 the nearest it can get is 139.5
                // or 140.5, hence the tolerance.
                EXPECT_NEAR((after.left + after.right) / 2.0, (before.left + before.right) / 2.0, 1.0) << c.What;
            }
        }
        delete label;
    }
    // A bold font is wider than a plain one: the size follows the font too.
    auto* label = new TLabel(Form);
    label->SetCaption("Please wait...");
    // This label has no parent, so its width must follow the caption and the font even before it
    // is placed on a form.
    const int plain = label->Width();
    label->Font.SetStyle(fsBold);
    EXPECT_GT(label->Width(), plain);
}

TEST_F(Label, ANewCaptionIsPaintedAtOnce)
{
    auto* label = new CountingLabel(Form);
    label->SetParent(Form);
    label->SetBounds(10, 10, 50, 15);
    // Lets the first paint happen now. Were it still pending, it could raise the counter later and
    // pass for the repaint caused by the caption.
    Application->ProcessMessages();
    const int before = label->Paints;
    label->SetCaption("12 : 7 : 10 5");
    EXPECT_GT(label->Paints, before) << "painted without the message loop";
    RECT pending;
    // GetUpdateRect returns zero when no part of the window waits for painting, so the new caption
    // must leave no paint behind in the queue.
    EXPECT_FALSE(GetUpdateRect(label->Handle(), &pending, FALSE));
}

TEST_F(Panel, ChildrenAreLaidOutInsideTheBevels)
{
    // Inset is one BevelWidth for each bevel that is not bvNone, plus BorderWidth. The third case
    // gives 2 + 2 + 3 = 7, so the child spans 7..193 across and 7..93 down.
    struct Case {
        TBevelCut Outer, Inner;
        int BevelWidth, BorderWidth, Inset;
    } cases[] = {
        {bvRaised, bvNone, 1, 0, 1},
        {bvRaised, bvRaised, 1, 0, 2},
        {bvLowered, bvRaised, 2, 3, 7},
        {bvNone, bvNone, 1, 0, 0},
    };
    for (const Case& c : cases) {
        auto* panel = new TPanel(Form);
        panel->SetParent(Form);
        panel->SetBounds(0, 0, 200, 100);
        auto* child = new TLabel(panel);
        // Without this the label would size itself to its caption and compete with alClient for
        // its bounds.
        child->SetAutoSize(false);
        child->SetParent(panel);
        child->SetAlign(alClient);
        // The bevels are set after the child is aligned, so its bounds have to follow each later
        // change of the panel's properties.
        panel->SetBevelOuter(c.Outer);
        panel->SetBevelInner(c.Inner);
        panel->SetBevelWidth(c.BevelWidth);
        panel->SetBorderWidth(c.BorderWidth);
        const RECT r = child->BoundsRect();
        EXPECT_EQ(r.left, c.Inset);
        EXPECT_EQ(r.top, c.Inset);
        EXPECT_EQ(r.right, 200 - c.Inset);
        EXPECT_EQ(r.bottom, 100 - c.Inset);
        delete panel;
    }
}

TEST_F(Panel, AGroupBoxHoldsItsChildrenInsideTheFrameBelowTheCaption)
{
    auto* group = new TGroupBox(Form);
    group->SetParent(Form);
    group->SetBounds(10, 10, 200, 100);
    group->SetCaption(" Block properties: ");
    auto* child = new TLabel(group);
    child->SetAutoSize(false);
    child->SetParent(group);
    child->SetAlign(alClient);
    const RECT r = child->BoundsRect();
    // Only limits are checked, as the frame's thickness is not fixed here. The top must clear the
    // caption's height in the group's own font; the other sides must lie inside 200 by 100.
    EXPECT_GE(r.top, TextExtent(group->Font, group->Caption()).cy);
    EXPECT_GT(r.left, 0);
    EXPECT_LT(r.right, 200);
    EXPECT_LT(r.bottom, 100);
}

TEST_F(Bevel, AFramingBevelLeavesItsInsideToTheControlsUnderIt)
{
    auto* button = new TSpeedButton(Form);
    button->SetParent(Form);
    button->SetBounds(40, 40, 30, 30);
    auto* frame = new TBevel(Form);
    frame->SetParent(Form);
    frame->SetBounds(20, 20, 100, 100);
    frame->SetShape(bsFrame);
    // Puts the frame above the button in the window order. Otherwise the button would be hit
    // simply for being on top, and the test would show nothing about the frame's inside.
    BringWindowToTop(frame->Handle());
    Application->ProcessMessages();
    // WindowFromPoint takes screen coordinates, so the form's client point is converted first.
    auto at = [&](int x, int y) {
        POINT p{x, y};
        ClientToScreen(Form->Handle(), &p);
        return WindowFromPoint(p);
    };
    // The frame covers 20..120 both ways. 21 is just inside its left edge, (50, 50) falls in the
    // button's 40..70, and (100, 100) is within the frame but past the button.
    EXPECT_EQ(at(21, 60), frame->Handle()) << "its edge";
    EXPECT_EQ(at(50, 50), button->Handle()) << "a control inside";
    EXPECT_EQ(at(100, 100), Form->Handle()) << "the empty inside";
    frame->SetShape(bsTopLine);
    EXPECT_EQ(at(60, 21), frame->Handle());
    // Still inside the bevel's rectangle but below its top line and above the button, which starts
    // at 40, so the form must be hit.
    EXPECT_EQ(at(60, 30), Form->Handle());
}

TEST_F(Hint, AControlsHintShowsAsATooltipWhenHintsAreOn)
{
    auto* b = new TSpeedButton(Form);
    b->SetParent(Form);
    b->SetBounds(10, 10, 23, 22);
    b->Hint = "Add block";
    HWND tip = HintWindow();
    ASSERT_NE(tip, nullptr);
    // A tooltip finds a tool by the pair of hwnd and uId; here both are the button's own handle.
    TOOLINFOA ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = b->Handle();
    ti.uId = UINT_PTR(b->Handle());
    EXPECT_TRUE(SendMessageA(tip, TTM_GETTOOLINFOA, 0, LPARAM(&ti))) << "the button is a tool";

    EXPECT_EQ(ShownHint(b), "") << "hints are off on the form";
    Form->ShowHint = true;
    EXPECT_EQ(ShownHint(b), "Add block");
    // The pointer rests on the button: the tooltip shows, with the text it asks the button for.
    PointerAt(b, 5, 5);
    PostMessageA(b->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    // The tooltip appears after a delay driven by messages, so the loop keeps pumping. It gives up
    // after 300 rounds of at least about 10 ms, roughly three seconds, instead of hanging.
    for (int i = 0; i < 300 && !IsWindowVisible(tip); ++i) {
        Application->ProcessMessages();
        Sleep(10);
    }
    EXPECT_TRUE(IsWindowVisible(tip));
    char text[80] = {};
    GetWindowTextA(tip, text, sizeof(text));
    EXPECT_STREQ(text, "Add block");
    // Takes the tooltip down and turns hints off again, so neither outlasts this check.
    SendMessageA(tip, TTM_POP, 0, 0);
    Form->ShowHint = false;
}

TEST_F(Label, AFontIsMadeWithItsCharacterHeightInPixelsAndItsStyle)
{
    struct Case {
        const char* Name;
        int Height;
        TFontStyles Style;
    } cases[] = {
        {"MS Sans Serif", 11, fsBold},
        {"Verdana", 9, 0},
        {"Times New Roman", 24, fsBold | fsItalic},
    };
    for (const Case& c : cases) {
        TFont font;
        int changes = 0;
        font.OnChange = [&] { ++changes; };
        font.SetName(c.Name);
        font.SetHeight(c.Height);
        font.SetStyle(c.Style);
        EXPECT_GE(changes, 1);
        HDC dc = GetDC(nullptr);
        // The previous font is kept and selected back before the DC is released, because a font
        // should not be destroyed while a DC still has it selected.
        HGDIOBJ old = SelectObject(dc, font.Handle());
        TEXTMETRICA tm;
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        // tmHeight is the whole cell; taking off the internal leading leaves the character height.
        // A height of 11 must therefore come back as 11, whatever leading the face has.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, c.Height) << c.Name;
        EXPECT_EQ(tm.tmWeight >= FW_BOLD, (c.Style & fsBold) != 0) << c.Name;
        EXPECT_EQ(tm.tmItalic != 0, (c.Style & fsItalic) != 0) << c.Name;
    }
}
