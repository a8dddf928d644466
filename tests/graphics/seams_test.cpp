// The seams the views' tests stand on: the paint box driven by the pointer as the test sets
// it (releases inside and outside, a window over the box, focus loss with buttons held), the
// last frame a view presented read back as pixels on both display paths, and OpenGL contexts
// that cannot be made.
#include "guitest.h"

#include "XPaintBox.h"
#include "ogl2dwrapper.h"

namespace {

class PaintBoxPointer : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        SetCursorPos(0, 0);   // the real pointer stays out of the way
        Box = new TXPaintBox(Form);
        Box->SetParent(Form);
        Box->SetBounds(10, 10, 200, 150);
        Box->OnMouseLeave = [this](TObject*) { Events.push_back("leave"); };
        Box->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
            Events.push_back("up " + std::to_string(int(b)) + " " + std::to_string(x) + "," + std::to_string(y));
        };
        Application->ProcessMessages();
        SetPointerProvider([this] { return At; });
    }
    // Puts the test's pointer at a client point of the box.
    void PointAt(int x, int y)
    {
        At = POINT{x, y};
        ClientToScreen(Box->Handle(), &At);
    }
    void Enter()
    {
        PointAt(20, 20);
        Send(Box, WM_MOUSEMOVE, 0, Point(20, 20));
        ASSERT_TRUE(Box->Inside);
    }
    TXPaintBox* Box = nullptr;
    POINT At{};
    std::vector<std::string> Events;
};

class Frame : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        InitOGL();
        Box = new TXPaintBox(Form);
        Box->SetParent(Form);
        Box->SetBounds(0, 0, 64, 48);
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        TGLRender::KeepFrames = false;
        FailContextCreation(0);
        GuiTest::TearDown();
    }
    TXPaintBox* Box = nullptr;
};
using GLFailure = Frame;

} // namespace

TEST_F(PaintBoxPointer, AReleaseEndsTheHoverOnlyWhenTheLastButtonGoesUpOutside)
{
    struct Case {
        const char* What;
        UINT Down, Up;
        WPARAM Held;       // the buttons held during the move (MK_ flags)
        WPARAM HeldAtUp;   // those still held when the button goes up
        bool Outside;
        std::vector<std::string> MoveEvents, UpEvents;
        bool InsideAfter;
    };
    const Case cases[] = {
        {"left up inside", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 0, false, {}, {"up 0 25,30"}, true},
        {"left up outside", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 0, true, {}, {"leave", "up 0 250,30"}, false},
        {"right up outside, left held", WM_RBUTTONDOWN, WM_RBUTTONUP, MK_LBUTTON | MK_RBUTTON, MK_LBUTTON, true, {},
         {"up 1 250,30"}, true},
        // The middle button holds no capture: moving out with it leaves at once.
        {"middle held, moving out", WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, 0, true, {"leave"}, {"up 2 250,30"},
         false},
    };
    for (const Case& c : cases) {
        Enter();
        if (c.HeldAtUp & MK_LBUTTON)
            Send(Box, WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 20));
        Send(Box, c.Down, c.Held, Point(20, 20));
        const int x = c.Outside ? 250 : 25;
        PointAt(x, 30);
        Events.clear();
        Send(Box, WM_MOUSEMOVE, c.Held, Point(x, 30));
        EXPECT_EQ(Events, c.MoveEvents) << c.What;
        Events.clear();
        Send(Box, c.Up, c.HeldAtUp, Point(x, 30));
        EXPECT_EQ(Events, c.UpEvents) << c.What;
        EXPECT_EQ(Box->Inside, c.InsideAfter) << c.What;
        // Back to no button held, outside.
        if (c.HeldAtUp & MK_LBUTTON)
            Send(Box, WM_LBUTTONUP, 0, Point(x, 30));
        if (Box->Inside) {
            PointAt(250, 30);
            Send(Box, WM_MOUSEMOVE, 0, Point(250, 30));
        }
        EXPECT_FALSE(Box->Inside) << c.What;
    }
}

TEST_F(PaintBoxPointer, AWindowOverTheBoxTakesThePointerAndFocusLossReportsWhereItIs)
{
    Enter();
    SetPointerProvider([this] { return At; }, [this](POINT) { return Form->Handle(); });
    Send(Box, WM_MOUSEMOVE, 0, Point(20, 20));
    EXPECT_EQ(Events, std::vector<std::string>{"leave"}) << "inside the client, but under another window";
    EXPECT_FALSE(Box->Inside);

    SetPointerProvider([this] { return At; });
    Enter();
    Send(Box, WM_LBUTTONDOWN, MK_LBUTTON, Point(20, 20));
    Send(Box, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, Point(20, 20));
    PointAt(-7, 140);
    Events.clear();
    Send(Box, WM_KILLFOCUS, WPARAM(Form->Handle()));
    EXPECT_EQ(Events, (std::vector<std::string>{"up 0 -7,140", "up 1 -7,140", "leave"}));
    EXPECT_EQ(Box->HeldButtons, 0);
}

TEST_F(Frame, TheLastFramePresentedReadsBackOnBothPaths)
{
    TGLRender::KeepFrames = true;
    const bool offscreen = OffscreenViews();
    for (bool path : {true, false}) {
        SCOPED_TRACE(path ? "off screen" : "the window's own context");
        SetOffscreenViews(path);
        auto* box = new TXPaintBox(Form);
        box->SetParent(Form);
        box->SetBounds(100, 0, 80, 60);
        auto* r = new TGLRender(box, false);
        SetOffscreenViews(offscreen);
        const int w = r->Width, h = r->Height;
        ASSERT_GT(w, 2);
        ASSERT_GT(h, 2);
        EXPECT_TRUE(r->LastFrame().empty()) << "nothing presented yet";
        r->SetClearColor(ColorToGL(0x3C3C3C));
        r->Clear();
        r->SetColor(MakeColor(1, 0.5f, 0));
        r->FillRect(0, 0, 2, 1);   // the top-left 2 x 1 pixels
        r->SetColor(MakeColor(0, 0, 1));
        r->DrawPixel(w - 1, h - 1);   // the bottom-right pixel
        r->Flush();
        ASSERT_EQ(r->FrameWidth(), w);
        ASSERT_EQ(r->FrameHeight(), h);
        ASSERT_EQ(r->LastFrame().size(), size_t(w) * size_t(h) * 4);
        EXPECT_EQ(r->FramePixel(0, 0) & 0xFF00FF, 0x0000FF);
        EXPECT_EQ(r->FramePixel(1, 0), r->FramePixel(0, 0));
        EXPECT_EQ(r->FramePixel(2, 0), 0x3C3C3C);
        EXPECT_EQ(r->FramePixel(0, 1), 0x3C3C3C);
        EXPECT_EQ(r->FramePixel(w - 1, h - 1), 0xFF0000);
        EXPECT_EQ(r->FramePixel(w, 0), clNone);
        // Rows bottom first: the first pixel in memory is the bottom-left one.
        const std::vector<uint8_t>& rows = r->LastFrame();
        EXPECT_EQ((std::vector<int>{rows[0], rows[1], rows[2]}), (std::vector<int>{60, 60, 60}));
        const uint8_t* topLeft = &rows[size_t(h - 1) * size_t(w) * 4];
        EXPECT_EQ((std::vector<int>{topLeft[0], topLeft[2]}), (std::vector<int>{255, 0}));

        // The copy is the frame presented, not the one being drawn.
        r->SetColor(MakeColor(1, 1, 1));
        r->FillRect(0, 0, w, h);
        EXPECT_EQ(r->FramePixel(2, 0), 0x3C3C3C);
        delete r;
    }
    TGLRender::KeepFrames = false;
    auto* r = new TGLRender(Box, false);
    r->Flush();
    EXPECT_TRUE(r->LastFrame().empty()) << "kept only while the switch is on";
    delete r;
}

TEST_F(GLFailure, AContextThatCannotBeMadeFailsWithItsCodeAndLeavesNothingBehind)
{
    ASSERT_EQ(MasterRC, nullptr);
    const bool offscreen = OffscreenViews();
    for (bool path : {true, false}) {
        SCOPED_TRACE(path ? "off screen" : "the window's own context");
        SetOffscreenViews(path);
        FailContextCreation(1);
        try {
            TGLRender r(Box, true);
            ADD_FAILURE() << "the context was made";
        } catch (const ECodeError& e) {
            EXPECT_EQ(e.Code, ERROR_INVALID_PIXEL_FORMAT);
            EXPECT_EQ(LastGLError, ERROR_INVALID_PIXEL_FORMAT);
        }
        EXPECT_EQ(MasterRC, nullptr) << "no master from a failed context";
        EXPECT_EQ(ContextList->Count(), 0);

        // From the second on: the first view stands, the second fails, and every later one.
        auto* other = new TXPaintBox(Form);
        other->SetParent(Form);
        other->SetBounds(100, 0, 20, 20);
        FailContextCreation(2);
        auto* first = new TGLRender(Box, true);
        EXPECT_EQ(MasterRC, first->RC);
        EXPECT_THROW(TGLRender(other, true), ECodeError);
        EXPECT_THROW(TGLRender(other, false), ECodeError);
        FailContextCreation(0);
        auto* second = new TGLRender(other, true);
        EXPECT_NE(second->RC, nullptr);
        delete second;
        delete first;
        delete other;
    }
    SetOffscreenViews(offscreen);
}
