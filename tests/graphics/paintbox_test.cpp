// The paint box: scroll-bar units, clamping and the window's own bars, and the hover and
// capture state machine with its own mouse-up reports, driven by real window messages and
// the real pointer.
#include "guitest.h"

#include "XPaintBox.h"

namespace {

// Gives each test a fresh 200 x 150 box at (10, 10) on the fixture's form, and serves both suites
// below through their aliases. The tests send window messages to the box or move the pointer, then
// check its fields, its events and what Windows itself holds for the window. Setup drains the
// message queue last, so messages posted while the box was made are handled before a test attaches
// its handlers.
class PaintBoxTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        Box = new TXPaintBox(Form);
        Box->SetParent(Form);
        Box->SetBounds(10, 10, 200, 150);
        Application->ProcessMessages();
    }
    TXPaintBox* Box = nullptr;
};

} // namespace

using ScrollBar = PaintBoxTest;
using PaintBoxMouse = PaintBoxTest;

TEST_F(ScrollBar, UnitsRangesAndClamping)
{
    TXControlScrollBar* v = Box->VertScrollBar;
    // Measured, not taken as 150, because MaxPos is the range less the client: each range below
    // adds it back to get a round MaxPos.
    const int client = Box->ClientHeight();
    // Units: pixels up to 32767, hundreds from 32768 on.
    v->SetRange(32767);
    EXPECT_FALSE(v->Scaled);
    v->SetRange(32768 + client);
    EXPECT_TRUE(v->Scaled);
    // The message carries the thumb's place in bar units, in a 16-bit half of wParam; at 100
    // pixels a unit, 300 becomes 30000.
    Send(Box, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 300));
    EXPECT_EQ(v->Position, 30000);
    EXPECT_EQ(v->PosUnits, 300);

    v->SetRange(1000 + client);   // MaxPos 1000 - as a range of 1000 on a client of 0 would be
    EXPECT_EQ(v->MaxPos, 1000);
    // With MaxPos 1000, 1500 is stored as 1000 and -5 as 0; the closing 400 shows that an ordinary
    // value is taken again after a clamp.
    struct Case {
        int Ask, Stored;
    } cases[] = {{900, 900}, {1500, 1000}, {-5, 0}, {400, 400}};
    for (const Case& c : cases) {
        Box->SetVPos(c.Ask);
        EXPECT_EQ(Box->GetVPos(), c.Stored) << c.Ask;
    }
    Send(Box, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0));
    EXPECT_EQ(v->Position, 1000) << "SB_BOTTOM asks for Range and is clamped to MaxPos";
    // A line is one pixel and a page ten here: 1000 goes to 999, then to 989.
    Send(Box, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0));
    EXPECT_EQ(v->Position, 999);
    Send(Box, WM_VSCROLL, MAKEWPARAM(SB_PAGEUP, 0));
    EXPECT_EQ(v->Position, 989);
    // A non-zero lParam names a scroll-bar control as the sender. Were the message handled, SB_TOP
    // would move the position to 0.
    Send(Box, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), LPARAM(Form->Handle()));
    EXPECT_EQ(v->Position, 989) << "a scroll-bar control's message is not the window's own bar";

    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    // Windows' own copy must follow the field; the bar is unscaled at this range, so units and
    // pixels are the same number.
    GetScrollInfo(Box->Handle(), SB_VERT, &si);
    EXPECT_EQ(si.nPos, 989);

    // No scroll code is -1, so an event that never fires cannot pass for SB_LINEUP, which is 0.
    int reported = -1;
    Box->OnVScroll = [&](TObject*, uint8_t code, int& pos) {
        reported = code;
        pos = 10;   // the message handler applies the event's change
    };
    Send(Box, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0));
    EXPECT_EQ(reported, SB_LINEDOWN);
    EXPECT_EQ(v->Position, 10);
}

TEST_F(ScrollBar, GrowingTheClientClampsAndInvalidatesAndDisabledBarsIgnoreSetters)
{
    TXControlScrollBar* h = Box->HorzScrollBar;
    h->SetRange(1000);
    Box->SetHPos(900);
    const int maxBefore = h->MaxPos;
    // The client is at most 200 wide, so MaxPos is 800 or more and may lie below the 900 asked
    // for.
    ASSERT_EQ(h->Position, std::min(900, maxBefore));
    // Empties the update region, so that an earlier invalidation cannot satisfy the check after
    // the resize.
    ValidateRect(Box->Handle(), nullptr);
    Box->SetWidth(Box->Width() + 500);   // the client grows by 500
    // The range stays 1000, so each pixel the client gains comes off MaxPos: 800 would become 300,
    // and the position has to come down with it.
    EXPECT_EQ(h->MaxPos, maxBefore - 500);
    EXPECT_EQ(h->Position, h->MaxPos);
    EXPECT_TRUE(GetUpdateRect(Box->Handle(), nullptr, FALSE)) << "the clamp invalidates the control";

    h->SetEnabled(false);
    h->SetRange(5000);
    h->SetThumbSize(77);
    h->SetPosition(0);
    EXPECT_EQ(h->Range, 1000);
    EXPECT_EQ(h->ThumbSize, 0);
    // MaxPos is still at least 300 here and the position stood on it, so 0 could only come from
    // the ignored setter.
    EXPECT_NE(h->Position, 0);
    h->SetVisible(false);   // still acts while disabled
    EXPECT_FALSE(h->Visible);
    EXPECT_EQ(Box->GetHPos(), 0) << "a hidden bar reports 0";
    EXPECT_EQ(h->GetPosition(), 0);
}

TEST_F(PaintBoxMouse, EnterComesBeforeTheMoveAndADragOutReportsLeaveThenUp)
{
    std::vector<std::string> events;
    Box->OnMouseEnter = [&](TObject*) { events.push_back("enter"); };
    Box->OnMouseLeave = [&](TObject*) { events.push_back("leave"); };
    Box->OnMouseMove = [&](TObject*, TShiftState, int, int) { events.push_back("move"); };
    Box->OnMouseUp = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        events.push_back("up " + std::to_string(int(b)) + " " + std::to_string(s) + " " + std::to_string(x) + "," +
                         std::to_string(y));
    };
    PointerAt(Box, 20, 20);   // the system's own mouse move follows
    Application->ProcessMessages();
    // Stops the test here if events are missing, as the next line takes the first two; further
    // moves may follow them.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 2), (std::vector<std::string>{"enter", "move"}));
    EXPECT_TRUE(Box->Inside);
    // Hovering alone takes the capture; no button has been pressed yet.
    EXPECT_EQ(GetCapture(), Box->Handle());

    Send(Box, WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 20));
    PointerAt(Box, -30, 20);   // out of the control, button held: no leave
    Send(Box, WM_MOUSEMOVE, MK_LBUTTON, Point(-30, 20));
    EXPECT_TRUE(Box->Inside);
    events.clear();
    // The release of the last button outside ends the hover state first (leave), then the
    // release is reported.
    Send(Box, WM_LBUTTONUP, 0, Point(-30, 20));
    // The fields are button, shift state and client position, which stays negative to the left of
    // the box.
    EXPECT_EQ(events, (std::vector<std::string>{"leave", "up 0 0 -30,20"}));
    EXPECT_FALSE(Box->Inside);
    EXPECT_NE(GetCapture(), Box->Handle());
}

TEST_F(PaintBoxMouse, RightUpWhileLeftHeldKeepsTheCaptureAndFocusLossEndsTheDrag)
{
    std::vector<std::string> events;
    Box->OnMouseLeave = [&](TObject*) { events.push_back("leave"); };
    Box->OnMouseUp = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        events.push_back("up " + std::to_string(int(b)) + " " + std::to_string(s));
    };
    PointerAt(Box, 30, 30);
    Send(Box, WM_MOUSEMOVE, 0, Point(30, 30));
    Send(Box, WM_LBUTTONDOWN, MK_LBUTTON, Point(30, 30));
    Send(Box, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, Point(30, 30));
    // wParam lists the buttons still down after the release, hence ssLeft in the report and no
    // leave event.
    Send(Box, WM_RBUTTONUP, MK_LBUTTON, Point(30, 30));
    EXPECT_EQ(events, (std::vector<std::string>{"up 1 " + std::to_string(ssLeft)}));
    EXPECT_EQ(GetCapture(), Box->Handle());
    EXPECT_EQ(Box->HeldButtons, 1);

    // Another window takes the focus while the left button is held.
    events.clear();
    Send(Box, WM_KILLFOCUS, WPARAM(Form->Handle()));
    // Focus loss reports the release before the leave, the reverse of a release outside, and ends
    // the hover although the pointer is still over the box.
    EXPECT_EQ(events, (std::vector<std::string>{"up 0 0", "leave"}));
    EXPECT_FALSE(Box->Inside);
    EXPECT_EQ(Box->HeldButtons, 0);
}

TEST_F(PaintBoxMouse, MovingOffWithNoButtonLeavesAndButtonUpsNeverReachTheBase)
{
    int leaves = 0, clicks = 0;
    Box->OnMouseLeave = [&](TObject*) { ++leaves; };
    Box->OnClick = [&](TObject*) { ++clicks; };
    PointerAt(Box, 5, 5);
    Send(Box, WM_MOUSEMOVE, 0, Point(5, 5));
    Send(Box, WM_LBUTTONDOWN, MK_LBUTTON, Point(5, 5));
    Send(Box, WM_LBUTTONUP, 0, Point(5, 5));
    EXPECT_EQ(clicks, 0) << "the base's click handling never sees a button-up";
    EXPECT_TRUE(Box->Inside);
    // Both the pointer and the message go outside: the box starts at (10, 10), so (390, 290) on
    // the form is about (380, 280) in the box, beyond its 200 x 150.
    PointerAt(Form, 390, 290);
    Send(Box, WM_MOUSEMOVE, 0, Point(380, 280));
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(Box->Inside);
}

TEST_F(ScrollBar, BarsSetUpBeforeTheWindowExistsReachItWhenItIsMade)
{
    auto* box = new TXPaintBox(Form);
    // These setters must run before SetParent: the test is that values stored without a window are
    // applied once it is made.
    box->VertScrollBar->SetRange(5000);
    box->VertScrollBar->SetThumbSize(100);
    box->SetEnabled(false);
    EXPECT_FALSE(box->HandleAllocated()) << "no window of its own before it has a parent";
    box->SetParent(Form);
    box->SetBounds(0, 0, 120, 100);
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(box->Handle(), SB_VERT, &si));
    EXPECT_EQ(si.nPage, 100u);
    // Windows lets a bar reach nMax - nPage + 1, so with a page of 100, adding 99 makes
    // MaxPosUnits the last position.
    EXPECT_EQ(si.nMax, 99 + box->VertScrollBar->MaxPosUnits);
    EXPECT_EQ(box->VertScrollBar->MaxPos, 5000 - box->ClientHeight());
    EXPECT_TRUE(GetWindowLongA(box->Handle(), GWL_STYLE) & WS_CHILD);
    EXPECT_FALSE(IsWindowEnabled(box->Handle()));
}

TEST_F(ScrollBar, BarsStayWhenThereIsNothingToScrollAndOnlyEndScrollInvalidates)
{
    // Taken before any range is set, to show that the vertical bar's width is never given back to
    // the client.
    const int clientWidth = Box->ClientWidth();
    Box->VertScrollBar->SetRange(5000);
    Box->VertScrollBar->SetThumbSize(Box->ClientHeight());
    Box->VertScrollBar->SetRange(10);   // less than the client: nothing to scroll
    SCROLLBARINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetScrollBarInfo(Box->Handle(), OBJID_VSCROLL, &info));
    EXPECT_FALSE(info.rgstate[0] & STATE_SYSTEM_INVISIBLE) << "the bar stays";
    EXPECT_TRUE(info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) << "and is disabled";
    EXPECT_EQ(Box->ClientWidth(), clientWidth) << "the client does not change under the view";

    // Makes the bar scrollable again; with nothing to scroll, the line step below could not reach
    // 1.
    Box->VertScrollBar->SetRange(1000);
    ValidateRect(Box->Handle(), nullptr);
    Send(Box, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0));
    EXPECT_EQ(Box->GetVPos(), 1);
    EXPECT_FALSE(GetUpdateRect(Box->Handle(), nullptr, FALSE)) << "a scroll step alone repaints nothing";
    Send(Box, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0));
    EXPECT_TRUE(GetUpdateRect(Box->Handle(), nullptr, FALSE)) << "the end of a scroll does";
    // The end of the scroll left the window dirty; without this the last check would pass whatever
    // the step did.
    ValidateRect(Box->Handle(), nullptr);
    Box->InvalidateOnScroll = true;
    Send(Box, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0));
    EXPECT_TRUE(GetUpdateRect(Box->Handle(), nullptr, FALSE)) << "every step with InvalidateOnScroll";
}
