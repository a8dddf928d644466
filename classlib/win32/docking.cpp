/*
 * Moves a control between its form and a tool window by reparenting it, and runs the mouse drag
 * that chooses between the two. A press enters DockDrag from AutoDock or from the dock form's
 * caption; its private message loop feeds pointer positions to a TToolDockObject, whose Drop ends
 * in ManualDock, ManualFloat or a plain move of the dock form. Whether a control floats is not
 * stored: it is read from its direct parent, so a reparenting changes the answer at once. The dock
 * form remembers the home site and alignment that closing or dropping returns to.
 */
#include "docking.h"

#include <cstdlib>

namespace {
// A form whose active control moves away with a floated or docked control forgets it, so that
// activating the form does not pull the focus into another window.
void ForgetFocusInside(TWinControl* control)
{
    // Callers run this before SetParent, while GetParentForm still finds the form being left.
    if (TCustomForm* form = GetParentForm(control))
        if (form->ActiveControl() && control->Contains(form->ActiveControl()))
            form->FocusChanged(nullptr);
}
} // namespace

TToolDockForm::TToolDockForm(TComponent* owner) : TForm(owner)
{
    BorderStyle = bsSizeToolWin;
}

void TToolDockForm::Dispatch(TMessage& msg)
{
    // The message carries screen coordinates, and the short casts keep them negative on a monitor
    // left of or above the primary one. The press never reaches TForm::Dispatch, so the system's
    // own move loop does not start; the form is therefore activated here.
    if (msg.Msg == WM_NCLBUTTONDOWN && msg.WParam == HTCAPTION && HandleAllocated()) {
        if (TWinControl* client = DockClient(); client && client->DragKind == dkDock) {
            SetActiveWindow(FHandle);
            const POINT press{short(LOWORD(msg.LParam)), short(HIWORD(msg.LParam))};
            DockDrag(client, press, FHandle, true);
            msg.Result = 0;
            return;
        }
    }
    TForm::Dispatch(msg);
    // Runs after the inherited handling so that these values win. A client area of 1 by 1 is grown
    // by the frame: with 8-pixel side borders left becomes -8 and right 9, giving a minimum width
    // of 17.
    if (msg.Msg == WM_GETMINMAXINFO && HandleAllocated()) {
        RECT frame{0, 0, 1, 1};
        AdjustWindowRectEx(&frame, DWORD(GetWindowLongA(FHandle, GWL_STYLE)), FALSE,
                           DWORD(GetWindowLongA(FHandle, GWL_EXSTYLE)));
        auto* info = reinterpret_cast<MINMAXINFO*>(msg.LParam);
        info->ptMinTrackSize.x = frame.right - frame.left;
        info->ptMinTrackSize.y = frame.bottom - frame.top;
    }
}

TWinControl* TToolDockForm::DockClient() const
{
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(Controls(i)))
            return w;
    return nullptr;
}

void TToolDockForm::DoClose(TCloseAction& action)
{
    TForm::DoClose(action);
    if (action == caNone)
        return;
    // A handler that docked the control itself leaves no client here, so nothing is docked twice;
    // FReleased then still turns the action into caNone.
    if (TWinControl* client = DockClient(); client && FHomeSite)
        ManualDock(client, FHomeSite, FHomeAlign);
    // Docking released the form already (here or in the handler).
    if (FReleased)
        action = caNone;
}

TToolDockForm* HostDockForm(const TControl* control)
{
    // Only the direct parent counts: a button on a floating panel is not itself floating.
    return control ? dynamic_cast<TToolDockForm*>(control->Parent()) : nullptr;
}

TToolDockForm* ManualFloat(TWinControl* control, const RECT& screenRect, const TDockFormFactory& factory)
{
    // For a control that already floats, screenRect and factory are ignored.
    if (TToolDockForm* host = HostDockForm(control))
        return host;
    TCustomForm* home = GetParentForm(control);
    TToolDockForm* form = factory ? factory(home) : new TToolDockForm(home);
    // Site and alignment must be saved before SetAlign and SetParent below overwrite them.
    form->FHomeSite = control->Parent();
    form->FHomeAlign = control->Align();
    form->SetBounds(screenRect.left, screenRect.top, screenRect.right - screenRect.left,
                    screenRect.bottom - screenRect.top);
    // SetBounds sized the whole window; this makes the client area that size instead, so a 200 by
    // 300 rectangle leaves the control 200 by 300 inside the frame.
    form->SetClientSize(screenRect.right - screenRect.left, screenRect.bottom - screenRect.top);
    ForgetFocusInside(control);
    control->SetAlign(alClient);
    control->SetParent(form);
    form->Show();
    return form;
}

void ManualDock(TWinControl* control, TWinControl* target, TAlign align)
{
    // Looked up before SetParent, after which the parent is no longer the dock form.
    TToolDockForm* host = HostDockForm(control);
    ForgetFocusInside(control);
    // Alignment is off during the move, so the position set below survives until the final
    // SetAlign sorts by it; -1 comes ahead of a neighbour at 0.
    control->SetAlign(alNone);
    control->SetParent(target);
    // First on its side: the alignment orders a side's controls by their position.
    if (align == alLeft || align == alTop)
        control->SetBounds(-1, -1, control->Width(), control->Height());
    control->SetAlign(align);
    if (host && !host->FReleased) {
        // Set before Hide and Release, so a second ManualDock or DoClose does not release the form
        // again.
        host->FReleased = true;
        host->Hide();
        host->Release();
    }
}

RECT DockZone(TWinControl* site, int width)
{
    RECT zone{0, 0, 0, 0};
    if (!site || !site->HandleAllocated() || !IsWindowVisible(site->Handle()))
        return zone;
    GetClientRect(site->Handle(), &zone);
    // A width of 150 in an 800 by 600 client gives 0, 0, 150, 600. An empty zone contains no
    // point, so a site without a visible window is never docked into by a drag.
    if (width < zone.right)
        zone.right = width < 0 ? 0 : width;
    MapWindowPoints(site->Handle(), nullptr, reinterpret_cast<POINT*>(&zone), 2);
    return zone;
}

// --- TToolDockObject -----------------------------------------------------------------------

namespace {

const char* const FrameClass = "TDockDragFrame";

HWND MakeFrameWindow()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = HBRUSH(GetStockObject(GRAY_BRUSH));
        wc.lpszClassName = FrameClass;
        registered = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }
    return CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, FrameClass, "",
                           WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

} // namespace

TToolDockObject::TToolDockObject(TWinControl* control, TDockFormFactory floatingSite)
    : FControl(control), FFloatingSite(std::move(floatingSite))
{
}

TToolDockObject::~TToolDockObject()
{
    if (FFrame)
        DestroyWindow(FFrame);
}

TWinControl* TToolDockObject::DockSite() const
{
    if (TToolDockForm* host = HostDockForm(FControl))
        return host->HomeSite();
    return FControl->Parent();
}

void TToolDockObject::BeginDrag(POINT press)
{
    // Where a float puts the dock form's window: the control's corner, or its form's.
    RECT origin{0, 0, 0, 0};
    if (TToolDockForm* host = HostDockForm(FControl))
        GetWindowRect(host->Handle(), &origin);
    else
        GetWindowRect(FControl->Handle(), &origin);
    // A press at 130, 250 on a corner at 100, 200 gives 30, 50; FloatRect for a pointer at 500,
    // 400 then starts at 470, 350.
    FGrab = POINT{press.x - origin.left, press.y - origin.top};
}

RECT TToolDockObject::FloatRect(POINT screen) const
{
    const LONG left = screen.x - FGrab.x, top = screen.y - FGrab.y;
    return RECT{left, top, left + FControl->Width(), top + FControl->Height()};
}

void TToolDockObject::DragTo(POINT screen)
{
    const RECT zone = DockZone(DockSite(), FControl->Width());
    FOverDockZone = PtInRect(&zone, screen) != 0;
    FDragRect = FOverDockZone ? zone : FloatRect(screen);
    ShowDragRect(FDragRect, FOverDockZone);
}

TWinControl* TToolDockObject::Drop(POINT screen)
{
    // Settles the zone test for the release point, which can differ from the last move.
    DragTo(screen);
    HideDragRect();
    TWinControl* site = DockSite();
    if (FOverDockZone) {
        // A control dropped on its zone while docked stays as it is, alignment included.
        if (Floating(FControl))
            ManualDock(FControl, site, alLeft);
        return site;
    }
    const RECT r = FloatRect(screen);
    if (TToolDockForm* host = HostDockForm(FControl)) {
        // Only the position is taken from the rectangle, which has the control's size; the window
        // keeps its own, frame included.
        host->SetBounds(r.left, r.top, host->Width(), host->Height());
        return host;
    }
    return ManualFloat(FControl, r, FFloatingSite);
}

void TToolDockObject::EndDrag()
{
    HideDragRect();
}

void TToolDockObject::ShowDragRect(const RECT& rect, bool docking)
{
    if (!FFrame)
        FFrame = MakeFrameWindow();
    if (!FFrame)
        return;   // no frame to show; the drag itself goes on
    const int w = rect.right - rect.left, h = rect.bottom - rect.top, t = docking ? 1 : 3;
    HRGN outline = CreateRectRgn(0, 0, w, h);
    // Cutting out the inside leaves a hollow outline: at thickness 3, a 200 by 300 frame loses 3
    // to 197 across and 3 to 297 down.
    HRGN inside = CreateRectRgn(t, t, w - t, h - t);
    CombineRgn(outline, outline, inside, RGN_DIFF);
    DeleteObject(inside);
    SetWindowRgn(FFrame, outline, FALSE);   // the window owns the region now
    SetWindowPos(FFrame, HWND_TOPMOST, rect.left, rect.top, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(FFrame, nullptr, TRUE);
    UpdateWindow(FFrame);
}

void TToolDockObject::HideDragRect()
{
    if (FFrame)
        ShowWindow(FFrame, SW_HIDE);
}

// --- The drag loop ---------------------------------------------------------------------------

namespace {

// The range stops before the wheel messages, whose position is already in screen coordinates and
// must not be converted; they are dispatched as usual.
bool IsClientMouse(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MBUTTONDBLCLK; }
bool IsNonClientMouse(UINT m) { return m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK; }

POINT ScreenPoint(const MSG& m)
{
    POINT p{short(LOWORD(m.lParam)), short(HIWORD(m.lParam))};
    if (IsClientMouse(m.message) && m.hwnd)
        ClientToScreen(m.hwnd, &p);
    return p;
}

void AutoDock(TWinControl* control, POINT press)
{
    DockDrag(control, press, control->Handle(), false);
}

// The initializer exists for its side effect: the comma expression sets the hook during static
// initialization.
[[maybe_unused]] const bool AutoDockInstalled = (TWinControl::BeginAutoDockHook = &AutoDock, true);

// The pointer is given back however the drag ends, a handler's exception included.
struct TCaptureScope {
    HWND Window;
    ~TCaptureScope()
    {
        if (GetCapture() == Window)
            ReleaseCapture();
    }
};

} // namespace

void DockDrag(TWinControl* control, POINT press, HWND captureWindow, bool fromCaption)
{
    SetCapture(captureWindow);
    if (GetCapture() != captureWindow)
        return;
    TCaptureScope capture{captureWindow};
    const int cx = GetSystemMetrics(SM_CXDRAG), cy = GetSystemMetrics(SM_CYDRAG);
    std::unique_ptr<TToolDockObject> drag;
    bool drop = false, release = false;
    POINT at = press;
    MSG m{};
    // A loop of its own, as the system's move loop has: the pointer's messages go to the
    // drag (with the capture they all reach this thread), the rest is handled as usual.
    for (;;) {
        if (GetMessageA(&m, nullptr, 0, 0) <= 0) {
            PostQuitMessage(int(m.wParam));   // the program's loop must still see it
            break;
        }
        const UINT msg = m.message;
        if (IsClientMouse(msg) || IsNonClientMouse(msg))
            at = ScreenPoint(m);
        if (msg == WM_MOUSEMOVE || msg == WM_NCMOUSEMOVE) {
            if (!drag) {
                // Both axes must stay within the threshold: with 4 pixels, a move of 4 is still a
                // click and 5 on either axis starts the drag.
                if (std::abs(at.x - press.x) <= cx && std::abs(at.y - press.y) <= cy) {
                    DispatchMessageA(&m);
                    continue;
                }
                if (control->OnStartDock)
                    control->OnStartDock(control, drag);
                if (!drag)
                    drag = std::make_unique<TToolDockObject>(control);
                // Takes the original press, not the current point, so the threshold distance does
                // not shift the grab offset.
                drag->BeginDrag(press);
            }
            drag->DragTo(at);
            continue;
        }
        if (msg == WM_LBUTTONUP || msg == WM_NCLBUTTONUP) {
            drop = drag != nullptr;
            release = !drag && !fromCaption;
            break;
        }
        if (msg == WM_RBUTTONDOWN || msg == WM_NCRBUTTONDOWN)
            break;
        if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
            if (m.wParam == VK_ESCAPE)
                break;
            if (drag)
                continue;   // other keys are dropped while the drag runs
        }
        // Other presses have no meaning while the left button is held.
        if (drag && (IsClientMouse(msg) || IsNonClientMouse(msg)))
            continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
        if (GetCapture() != captureWindow)
            break;   // another window took the pointer: the drag is over
    }
    // Released before the click is delivered or the drop reparents windows, so the handlers run
    // without this capture.
    if (GetCapture() == captureWindow)
        ReleaseCapture();
    if (release) {
        DispatchMessageA(&m);   // a click: the control gets its release
        return;
    }
    // Ended before the threshold: OnStartDock never ran, so OnEndDock does not either.
    if (!drag)
        return;
    TWinControl* target = nullptr;
    if (drop)
        target = drag->Drop(at);
    else
        drag->EndDrag();
    // Destroys the frame window before the handler runs. A cancelled drag reports a null target.
    drag.reset();
    if (control->OnEndDock)
        control->OnEndDock(control, target, at.x, at.y);
}
