// Dock drags, driven by posted mouse and key messages (the drag runs its own message loop, which
// takes them in order): a panel dragged out of its form floats at the dropped place, its dock
// form dragged by the caption onto the form's left edge docks it back and elsewhere just moves;
// Escape and the right button cancel; a press and release within the drag threshold is a
// click; a press on a child starts nothing. One drag out and back goes through the system's
// real mouse input, as the user makes it.
#include "guitest.h"

#include <vector>

#include "docking.h"
#include "dockpanel.h"
#include "testbox.h"

namespace {

// Records each frame it shows, that the library's frame window stands there, and what the
// screen shows on its edge (under Wine the screen's device context reads what X shows).
class RecordingDockObject : public TToolDockObject {
public:
    using TToolDockObject::TToolDockObject;
    struct Frame {
        RECT Rect;
        bool Docking;
        RECT Shown;
        bool Visible;
        COLORREF Edge;   // what the screen shows on the frame's edge
    };
    static std::vector<Frame>* Log;

protected:
    void ShowDragRect(const RECT& rect, bool docking) override
    {
        TToolDockObject::ShowDragRect(rect, docking);
        Frame f{rect, docking, {}, false, CLR_INVALID};
        if (HWND frame = FindWindowA("TDockDragFrame", nullptr)) {
            GetWindowRect(frame, &f.Shown);
            f.Visible = IsWindowVisible(frame) != 0;
        }
        // A window mapped for the first time reaches X a few milliseconds later.
        HDC screen = GetDC(nullptr);
        const DWORD t0 = GetTickCount();
        for (;;) {
            f.Edge = GetPixel(screen, rect.left, rect.top + 1);
            if (f.Edge == RGB(128, 128, 128) || GetTickCount() - t0 > 1000)
                break;
            MSG m;
            HWND frame = FindWindowA("TDockDragFrame", nullptr);
            while (PeekMessageA(&m, frame, WM_PAINT, WM_PAINT, PM_REMOVE))
                DispatchMessageA(&m);
            Sleep(10);
        }
        ReleaseDC(nullptr, screen);
        Log->push_back(f);
    }
};
std::vector<RecordingDockObject::Frame>* RecordingDockObject::Log = nullptr;

bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT Offset(RECT r, int dx, int dy)
{
    OffsetRect(&r, dx, dy);
    return r;
}

RECT WindowRect(TWinControl* c)
{
    RECT r;
    GetWindowRect(c->Handle(), &r);
    return r;
}

class DockDragTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        RecordingDockObject::Log = &Frames;
        Main = new TForm(nullptr);
        Main->Name = "frmMain";
        Main->SetBounds(200, 150, 500, 400);
        // The panel's own area is below its top child.
        Panel = new Box(Main, "pBrushes", alLeft, 90);
        Panel->DragKind = dkDock;
        Panel->DragMode = dmAutomatic;
        Top = new Box(Panel, "cbBrushCat", alTop, 20);
        Map = new Box(Main, "xbMap", alClient, 10);
        Panel->OnStartDock = [this](TObject* sender, std::unique_ptr<TToolDockObject>& drag) {
            EXPECT_EQ(sender, Panel);
            EXPECT_EQ(drag, nullptr);
            ++Starts;
            drag = std::make_unique<RecordingDockObject>(Panel);
        };
        Panel->OnEndDock = [this](TObject* sender, TObject* target, int, int) {
            EXPECT_EQ(sender, Panel);
            Ends.push_back(target);
        };
        Panel->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { ++Releases; };
        Main->Show();
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        delete Main;
        Application->ProcessMessages();
        RecordingDockObject::Log = nullptr;
        GuiTest::TearDown();
    }

    // Posts a mouse message at a screen point, in the client coordinates of the window (as the
    // capture delivers them).
    static void PostAt(HWND wnd, UINT msg, WPARAM keys, POINT screen)
    {
        ScreenToClient(wnd, &screen);
        PostMessageA(wnd, msg, keys, Point(screen.x, screen.y));
    }
    static POINT ScreenOf(TWinControl* c, int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(c->Handle(), &p);
        return p;
    }
    // Presses the panel's own area at (x, y), moves the pointer by (dx, dy) and releases there.
    void DragPanel(int x, int y, int dx, int dy)
    {
        const HWND w = Panel->Handle();
        const POINT from = ScreenOf(Panel, x, y), to{from.x + dx, from.y + dy};
        PostAt(w, WM_LBUTTONDOWN, MK_LBUTTON, from);
        PostAt(w, WM_MOUSEMOVE, MK_LBUTTON, POINT{from.x + dx / 2, from.y + dy / 2});
        PostAt(w, WM_MOUSEMOVE, MK_LBUTTON, to);
        PostAt(w, WM_LBUTTONUP, 0, to);
        Application->ProcessMessages();
    }
    // Presses the dock form's caption, moves to the screen point and releases there.
    void DragCaption(TToolDockForm* host, POINT to)
    {
        const RECT r = WindowRect(host);
        const POINT from{r.left + 20, r.top + 4};
        ASSERT_EQ(SendMessageA(host->Handle(), WM_NCHITTEST, 0, Point(from.x, from.y)), HTCAPTION);
        PostMessageA(host->Handle(), WM_NCLBUTTONDOWN, HTCAPTION, Point(from.x, from.y));
        PostAt(host->Handle(), WM_MOUSEMOVE, MK_LBUTTON, POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
        PostAt(host->Handle(), WM_MOUSEMOVE, MK_LBUTTON, to);
        PostAt(host->Handle(), WM_LBUTTONUP, 0, to);
        Application->ProcessMessages();
    }
    bool FrameShown() const
    {
        HWND frame = FindWindowA("TDockDragFrame", nullptr);
        return frame && IsWindowVisible(frame);
    }

    TForm* Main = nullptr;
    Box* Panel = nullptr;
    Box* Top = nullptr;
    Box* Map = nullptr;
    int Starts = 0;
    int Releases = 0;
    std::vector<TObject*> Ends;
    std::vector<RecordingDockObject::Frame> Frames;
};

} // namespace

using DockDrags = DockDragTest;

TEST_F(DockDrags, DraggedOutItFloatsWhereDroppedAndByTheCaptionItDocksBack)
{
    const HWND panelWnd = Panel->Handle();
    const int width = Panel->Width(), height = Panel->Height();
    const RECT docked = WindowRect(Panel);
    const int forms = Screen->FormCount();

    DragPanel(45, 100, 250, 60);
    TToolDockForm* host = HostDockForm(Panel);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(Starts, 1);
    ASSERT_EQ(Ends.size(), 1u);
    EXPECT_EQ(Ends[0], host);
    // The dock form's window stands where the frame was dropped: moved as far as the pointer.
    const RECT dropped = Offset(RECT{docked.left, docked.top, docked.left + width, docked.top + height}, 250, 60);
    const RECT w = WindowRect(host);
    EXPECT_EQ(w.left, dropped.left);
    EXPECT_EQ(w.top, dropped.top);
    EXPECT_EQ(host->ClientWidth(), width);
    EXPECT_EQ(host->ClientHeight(), height);
    EXPECT_EQ(Panel->Handle(), panelWnd);
    EXPECT_EQ(Map->Left(), 0) << "the form lays out without it";
    // Each frame had the panel's size and was the library's frame window; the last at the drop.
    ASSERT_FALSE(Frames.empty());
    for (const auto& f : Frames) {
        EXPECT_EQ(f.Rect.right - f.Rect.left, width);
        EXPECT_EQ(f.Rect.bottom - f.Rect.top, height);
        EXPECT_FALSE(f.Docking);
        EXPECT_TRUE(f.Visible);
        EXPECT_TRUE(f.Shown == f.Rect);
        EXPECT_EQ(f.Edge, RGB(128, 128, 128)) << "the frame is on the screen";
    }
    EXPECT_TRUE(Frames.back().Rect == dropped);
    EXPECT_FALSE(FrameShown()) << "the frame goes with the drag";
    EXPECT_EQ(Releases, 0) << "the drag's release is not the panel's";

    // Dragged by the caption elsewhere, the dock form just moves.
    Frames.clear();
    const RECT before = WindowRect(host);
    DragCaption(host, POINT{before.left + 20 + 100, before.top + 4 + 30});
    EXPECT_EQ(HostDockForm(Panel), host);
    EXPECT_TRUE(WindowRect(host) == Offset(before, 100, 30));
    EXPECT_EQ(Ends.back(), host);

    // Onto the dock zone, the left strip of the form's client area: docked on the left.
    Frames.clear();
    const RECT zone = DockZone(Main, width);
    const POINT client = ScreenOf(Main, 0, 0);
    EXPECT_TRUE(zone == (RECT{client.x, client.y, client.x + width, client.y + Main->ClientHeight()}));
    DragCaption(host, POINT{zone.left + 30, zone.top + 150});
    EXPECT_FALSE(Floating(Panel));
    EXPECT_EQ(Panel->Parent(), Main);
    EXPECT_EQ(Panel->Align(), alLeft);
    EXPECT_EQ(Panel->Left(), 0);
    EXPECT_EQ(Panel->Width(), width);
    EXPECT_EQ(Map->Left(), width);
    EXPECT_EQ(Ends.back(), Main);
    ASSERT_FALSE(Frames.empty());
    EXPECT_TRUE(Frames.back().Docking);
    EXPECT_TRUE(Frames.back().Rect == zone) << "the frame shows where it docks";
    Application->ProcessMessages();
    EXPECT_EQ(Screen->FormCount(), forms) << "the dock form left behind is gone";

    // Docked, a drag that ends in its own zone leaves it where it is.
    const size_t ends = Ends.size();
    DragPanel(45, 100, 20, 40);
    EXPECT_FALSE(Floating(Panel));
    EXPECT_EQ(Ends.size(), ends + 1);
    EXPECT_EQ(Ends.back(), Main);
}

TEST_F(DockDrags, EscapeAndTheRightButtonCancel)
{
    for (const UINT cancel : {UINT(WM_KEYDOWN), UINT(WM_RBUTTONDOWN)}) {
        SCOPED_TRACE(cancel == WM_KEYDOWN ? "Escape" : "right button");
        Ends.clear();
        const HWND w = Panel->Handle();
        const POINT from = ScreenOf(Panel, 45, 100);
        PostAt(w, WM_LBUTTONDOWN, MK_LBUTTON, from);
        PostAt(w, WM_MOUSEMOVE, MK_LBUTTON, POINT{from.x + 200, from.y + 50});
        if (cancel == WM_KEYDOWN)
            PostMessageA(w, WM_KEYDOWN, VK_ESCAPE, 1);
        else
            PostAt(w, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, POINT{from.x + 200, from.y + 50});
        // The release after the cancel is an ordinary one and drops nothing.
        PostAt(w, WM_LBUTTONUP, 0, POINT{from.x + 200, from.y + 50});
        Application->ProcessMessages();
        EXPECT_FALSE(Floating(Panel));
        EXPECT_EQ(Panel->Parent(), Main);
        EXPECT_EQ(Panel->Left(), 0);
        ASSERT_EQ(Ends.size(), 1u);
        EXPECT_EQ(Ends[0], nullptr);
        EXPECT_FALSE(FrameShown());
        EXPECT_NE(GetCapture(), w);
    }
}

TEST_F(DockDrags, APressThatStaysInsideTheThresholdIsAClick)
{
    const HWND w = Panel->Handle();
    const int cx = GetSystemMetrics(SM_CXDRAG), cy = GetSystemMetrics(SM_CYDRAG);
    const POINT from = ScreenOf(Panel, 45, 100);
    PostAt(w, WM_LBUTTONDOWN, MK_LBUTTON, from);
    PostAt(w, WM_MOUSEMOVE, MK_LBUTTON, POINT{from.x + cx, from.y - cy});
    PostAt(w, WM_LBUTTONUP, 0, POINT{from.x + cx, from.y - cy});
    Application->ProcessMessages();
    EXPECT_EQ(Starts, 0);
    EXPECT_TRUE(Ends.empty());
    EXPECT_EQ(Releases, 1) << "the panel gets its release";
    EXPECT_FALSE(Floating(Panel));
    EXPECT_NE(GetCapture(), w);

    // A press on a child that takes the mouse drags nothing.
    const POINT child = ScreenOf(Top, 10, 10);
    PostAt(Top->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, child);
    PostAt(Top->Handle(), WM_MOUSEMOVE, MK_LBUTTON, POINT{child.x + 200, child.y + 50});
    PostAt(Top->Handle(), WM_LBUTTONUP, 0, POINT{child.x + 200, child.y + 50});
    Application->ProcessMessages();
    EXPECT_EQ(Starts, 0);
    EXPECT_FALSE(Floating(Panel));
}

TEST_F(DockDrags, ADockPanelIsGrabbedByTheStripAboveItsChildren)
{
    auto* p = new TDockPanel(Main);
    p->SetBevelOuter(bvNone);
    p->SetParent(Main);
    p->SetBounds(0, 0, 80, 200);
    p->SetAlign(alLeft);
    auto* fill = new Box(p, "fill", alClient, 10);
    Application->ProcessMessages();
    EXPECT_EQ(fill->Top(), TDockPanel::GrabberSize);
    EXPECT_EQ(fill->Height(), p->ClientHeight() - TDockPanel::GrabberSize);

    // Without an OnStartDock handler the library makes the drag object.
    const POINT from = ScreenOf(p, 40, 3);
    PostAt(p->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, from);
    PostAt(p->Handle(), WM_MOUSEMOVE, MK_LBUTTON, POINT{from.x + 300, from.y + 40});
    PostAt(p->Handle(), WM_LBUTTONUP, 0, POINT{from.x + 300, from.y + 40});
    Application->ProcessMessages();
    ASSERT_TRUE(Floating(p));
    EXPECT_EQ(fill->Parent(), p);
    ManualDock(p, Main, alLeft);
}

namespace {

// A real mouse input at a screen point (absolute, in the system's 0..65535 scale).
INPUT MouseAt(POINT p, DWORD flags)
{
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = LONG((p.x * 65536 + w - 1) / w);
    in.mi.dy = LONG((p.y * 65536 + h - 1) / h);
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return in;
}

// Presses at from, moves to to in steps and releases there, through the system's input, and
// handles the messages until the drag's end was seen.
void RealDrag(POINT from, POINT to, const std::vector<TObject*>& ends)
{
    const size_t before = ends.size();
    SetCursorPos(from.x, from.y);
    std::vector<INPUT> in{MouseAt(from, 0), MouseAt(from, MOUSEEVENTF_LEFTDOWN)};
    for (int i = 1; i <= 4; ++i)
        in.push_back(MouseAt(POINT{from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4}, 0));
    in.push_back(MouseAt(to, MOUSEEVENTF_LEFTUP));
    SendInput(UINT(in.size()), in.data(), sizeof(INPUT));
    for (int i = 0; i < 200 && ends.size() == before; ++i) {
        Application->ProcessMessages();
        Sleep(10);
    }
    Application->ProcessMessages();
}

} // namespace

TEST_F(DockDrags, RealMouseInputFloatsAndDocksToo)
{
    Form->Hide();   // the fixture's stay-on-top form lies over the panel
    SetForegroundWindow(Main->Handle());
    Application->ProcessMessages();
    const RECT docked = WindowRect(Panel);
    const POINT from = ScreenOf(Panel, 45, 100);

    RealDrag(from, POINT{from.x + 250, from.y + 60}, Ends);
    TToolDockForm* host = HostDockForm(Panel);
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(Ends.size(), 1u);
    EXPECT_EQ(Ends[0], host);
    const RECT w = WindowRect(host);
    // The input's scale may round the pointer's place by a pixel.
    EXPECT_NEAR(w.left, docked.left + 250, 1);
    EXPECT_NEAR(w.top, docked.top + 60, 1);

    RealDrag(POINT{w.left + 20, w.top + 4}, ScreenOf(Main, 30, 150), Ends);
    EXPECT_FALSE(Floating(Panel));
    EXPECT_EQ(Panel->Parent(), Main);
    EXPECT_EQ(Panel->Left(), 0);
    ASSERT_EQ(Ends.size(), 2u);
    EXPECT_EQ(Ends[1], Main);
}
