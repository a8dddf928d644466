/*
 * Ties C++ control objects to Win32 windows and keeps the two in step. CreateHandle builds windows
 * parent first. StdWndProc finds the object through a window property and passes each message
 * through WndProc to Dispatch, which picks a handler or falls back to the class procedure in
 * FDefWndProc. Geometry flows both ways: SetBounds moves the window, and WM_WINDOWPOSCHANGED
 * writes the bounds back into the fields. A change of bounds, visibility or parent leads to
 * Realign, whose FAligning flag stops layout from triggering itself. Components are deleted by
 * their owner, and controls also by their parent, so each destructor unhooks itself from both
 * lists.
 */
#include "controls.h"

#include <algorithm>
#include <map>

#include "forms.h"
#include "seams.h"

namespace {

const char* const ControlProp = "TesmarControl";
// The control whose window is being created; bound to the window on its first message.
thread_local TWinControl* CreationControl = nullptr;

// The window procedures of the system classes that library classes are based on.
std::map<std::string, WNDPROC>& BaseProcs()
{
    // A static inside the function is built on first use, so the map exists however early the
    // first window is created.
    static std::map<std::string, WNDPROC> procs;
    return procs;
}

// The cast to 16 bits keeps the sign. With the mouse captured and 5 pixels left of the window, the
// low word is 0xFFFB, which becomes -5 and not 65531.
int16_t LowSigned(LPARAM l) { return int16_t(LOWORD(l)); }
int16_t HighSigned(LPARAM l) { return int16_t(HIWORD(l)); }

} // namespace

// The object is looked up by property on each message, so the binding must exist before any
// handler runs. FHandle is set here, on the first message, and not from the result of
// CreateWindowExA, because handlers that run during creation already use it.
LRESULT CALLBACK StdWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* control = static_cast<TWinControl*>(GetPropA(wnd, ControlProp));
    if (!control && CreationControl) {
        control = CreationControl;
        // Cleared at once, so that a window created while this one handles its first messages
        // binds to its own control.
        CreationControl = nullptr;
        control->FHandle = wnd;
        SetPropA(wnd, ControlProp, control);
    }
    // Messages for a window with no bound control get the system's default treatment.
    if (!control)
        return DefWindowProcA(wnd, msg, wParam, lParam);
    TMessage m{msg, wParam, lParam, 0};
    try {
        control->WndProc(m);
    } catch (...) {
        // A C++ exception must not unwind through the system's frames.
        Application->HandleException();
    }
    // WM_NCDESTROY is the last message a window receives, so the binding is undone only after the
    // control has handled it. This is also what resets FHandle after a DestroyWindow call,
    // including for child windows that go down with their parent.
    if (msg == WM_NCDESTROY) {
        RemovePropA(wnd, ControlProp);
        if (control->FHandle == wnd)
            control->FHandle = nullptr;
    }
    return m.Result;
}

TShiftState MouseShiftState(WPARAM keyFlags)
{
    TShiftState s = 0;
    if (keyFlags & MK_SHIFT)
        s |= ssShift;
    if (keyFlags & MK_CONTROL)
        s |= ssCtrl;
    if (keyFlags & MK_LBUTTON)
        s |= ssLeft;
    if (keyFlags & MK_RBUTTON)
        s |= ssRight;
    if (keyFlags & MK_MBUTTON)
        s |= ssMiddle;
    // The message's key flags have no bit for Alt, so it is asked for separately.
    if (IsKeyDown(VK_MENU))
        s |= ssAlt;
    return s;
}

TShiftState KeyboardShiftState()
{
    TShiftState s = 0;
    if (IsKeyDown(VK_SHIFT))
        s |= ssShift;
    if (IsKeyDown(VK_CONTROL))
        s |= ssCtrl;
    if (IsKeyDown(VK_MENU))
        s |= ssAlt;
    return s;
}

// --- TComponent --------------------------------------------------------------------------

TComponent::TComponent(TComponent* owner) : FOwner(owner)
{
    if (owner)
        owner->FComponents.push_back(this);
}

TComponent::~TComponent()
{
    // Each component is taken off the list and its FOwner cleared before the delete. Its own
    // destructor then skips the removal below and does not touch the list being emptied here.
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        FComponents.pop_back();
        c->FOwner = nullptr;
        delete c;
    }
    // A component deleted directly, ahead of its owner, leaves the owner's list so that the owner
    // does not delete it a second time.
    if (FOwner) {
        auto& list = FOwner->FComponents;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

TComponent* TComponent::FindComponent(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->Name, name))
            return c;
    return nullptr;
}

// --- TControl ----------------------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl()
{
    // By now the TWinControl part of a windowed control is already destroyed, so the dynamic_cast
    // in RemoveControl gives null and no window is touched. The window itself went in the
    // TWinControl destructor.
    if (FParent)
        FParent->RemoveControl(this);
}

// A null parent just detaches the control. Without a window to keep on both sides, RemoveControl
// destroys the control's window, and a new one is made by InsertControl or when the new parent
// gets its window.
void TControl::SetParent(TWinControl* parent)
{
    if (parent == FParent)
        return;
    // A window moved between two parents that have windows keeps its own, so that what lives
    // on it (an OpenGL view's device context) stays valid, as when a palette is floated.
    auto* self = dynamic_cast<TWinControl*>(this);
    const bool keep = self && self->FHandle && parent && parent->HandleAllocated();
    if (FParent)
        FParent->RemoveControl(this, keep);
    if (keep) {
        ::SetParent(self->FHandle, parent->FHandle);
        // A child's position is relative to its parent, so the same field values are applied again
        // in the new parent's coordinates.
        SetWindowPos(self->FHandle, nullptr, FLeft, FTop, FWidth, FHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (parent)
        parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    const bool changed = left != FLeft || top != FTop || width != FWidth || height != FHeight;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    // Runs even when the bounds are the same, since the parent's size may have changed since the
    // margins were last taken. It must precede RequestAlign, because the layout reads these
    // margins.
    UpdateAnchorRules();
    if (changed) {
        BoundsChanged();
        RequestAlign();
    }
}

void TControl::SetAlign(TAlign align)
{
    if (align == FAlign)
        return;
    FAlign = align;
    RequestAlign();
}

// Nothing moves here. The margins are taken from the present position and take effect at the
// parent's next layout.
void TControl::SetAnchors(TAnchors anchors)
{
    FAnchors = anchors;
    UpdateAnchorRules();
}

// With a parent client width of 200, left 10 and width 50, FAnchorRight becomes 200 - 60 = 140.
// While the parent is laying out its children the margins stay frozen. Otherwise the moves made by
// the layout would overwrite the distances it is meant to preserve.
void TControl::UpdateAnchorRules()
{
    if (!FParent || FParent->FAligning)
        return;
    FAnchorRight = FParent->ClientWidth() - (FLeft + FWidth);
    FAnchorBottom = FParent->ClientHeight() - (FTop + FHeight);
}

// SetBounds calls made by the parent's own layout end here, which keeps a layout pass from
// starting another one.
void TControl::RequestAlign()
{
    if (FParent && !FParent->FAligning)
        FParent->Realign();
}

void TControl::SetVisible(bool visible)
{
    if (visible == FVisible)
        return;
    FVisible = visible;
    RequestAlign();
}

void TControl::SetEnabled(bool enabled)
{
    FEnabled = enabled;
}

void TControl::SetCursor(TCursor cursor)
{
    if (cursor == FCursor)
        return;
    FCursor = cursor;
    Perform(CM_CURSORCHANGED);
}

void TControl::SetColor(TColor color)
{
    FColor = color;
    // An explicit colour ends the use of the parent's colour.
    ParentColor = false;
    Invalidate();
}

void TControl::SetCaption(const std::string& caption)
{
    FCaption = caption;
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam)
{
    TMessage m{msg, wParam, lParam, 0};
    WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& msg)
{
    msg.Result = 0;
}

// --- TWinControl -------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl()
{
    // For a form being destroyed, its TForm part is already gone, so GetParentForm gives null and
    // this step is skipped. For other controls the form must drop its pointer to the active
    // control before the object disappears.
    if (TForm* form = GetParentForm(this))
        if (static_cast<TWinControl*>(form) != this && form->ActiveControl() == this)
            form->FocusChanged(nullptr);
    while (!FControls.empty())
        delete FControls.back();   // its destructor removes it from the list
    // The children are gone before the window is destroyed. Messages sent by this call reach
    // TWinControl's own handlers and no overrides, since the derived parts of the object no longer
    // exist.
    if (FHandle)
        DestroyWindow(FHandle);
    if (FBrush)
        DeleteObject(FBrush);
}

TWinControl* TWinControl::FromHandle(HWND wnd)
{
    return wnd ? static_cast<TWinControl*>(GetPropA(wnd, ControlProp)) : nullptr;
}

HWND TWinControl::Handle()
{
    if (!FHandle)
        CreateHandle();
    return FHandle;
}

// Creates windows from the top of the tree down. If the parent has none, creating it also creates
// its children, this control among them, hence the second test of FHandle.
void TWinControl::CreateHandle()
{
    if (FHandle)
        return;
    if (FParent && !FParent->HandleAllocated()) {
        FParent->CreateHandle();   // makes this window among the parent's children
        if (FHandle)
            return;
    }
    CreateWnd();
    // The loop runs over a copy because creating windows runs handlers, and one that inserts a
    // control would invalidate iterators into FControls.
    for (TControl* c : std::vector<TControl*>(FControls))
        if (auto* w = dynamic_cast<TWinControl*>(c))
            w->CreateHandle();
    // The client size now comes from the real window instead of the fields, so the children are
    // laid out again.
    Realign();
}

void TWinControl::CreateParams(TCreateParams& params)
{
    params.Caption = FCaption;
    params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (FParent) {
        params.Style |= WS_CHILD;
        // Handle() creates the parent's window if needed, so a child style is not combined with a
        // null parent.
        params.WndParent = FParent->Handle();
    }
    if (FVisible)
        params.Style |= WS_VISIBLE;
    if (!FEnabled)
        params.Style |= WS_DISABLED;
    if (TabStop)
        params.Style |= WS_TABSTOP;
    params.X = FLeft;
    params.Y = FTop;
    params.Width = FWidth;
    params.Height = FHeight;
    params.ClassStyle = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
}

// Registers the window class on first use, creates the window and reads back its bounds. Several
// controls share one class when their base class and class style agree.
void TWinControl::CreateWnd()
{
    TCreateParams params;
    CreateParams(params);
    if (params.WinClassName.empty())
        params.WinClassName = "Tesmar" + params.BaseClassName + std::to_string(params.ClassStyle);
    HINSTANCE inst = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    if (!GetClassInfoA(inst, params.WinClassName.c_str(), &wc)) {
        WNDPROC base = DefWindowProcA;
        if (!params.BaseClassName.empty()) {
            // Starting from the system class's own WNDCLASSA keeps settings such as its extra
            // window bytes, which its procedure relies on. Only the fields set below are replaced.
            if (!GetClassInfoA(nullptr, params.BaseClassName.c_str(), &wc))
                throw ECodeError(int32_t(GetLastError()));
            base = wc.lpfnWndProc;
        } else {
            wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        }
        wc.style = params.ClassStyle;
        wc.lpfnWndProc = StdWndProc;
        wc.hInstance = inst;
        wc.lpszClassName = params.WinClassName.c_str();
        wc.hbrBackground = params.Background;
        if (!RegisterClassA(&wc))
            throw ECodeError(int32_t(GetLastError()));
        BaseProcs()[params.WinClassName] = base;
    }
    // Must be set before the window is created, since messages that need the default handling
    // arrive during creation.
    FDefWndProc = BaseProcs()[params.WinClassName];
    CreateWindowHandle(params);
    if (!FHandle)
        throw ECodeError(int32_t(GetLastError()));
    // The system may have chosen or corrected the bounds.
    RECT r;
    // The rectangle comes in screen coordinates. For a child both corners are mapped into the
    // parent's client area: with the parent's client origin at (100, 100), a window at (110, 120)
    // gets left 10 and top 20.
    GetWindowRect(FHandle, &r);
    if (FParent)
        MapWindowPoints(nullptr, FParent->FHandle, reinterpret_cast<POINT*>(&r), 2);
    FLeft = r.left;
    FTop = r.top;
    FWidth = r.right - r.left;
    FHeight = r.bottom - r.top;
}

void TWinControl::CreateWindowHandle(const TCreateParams& params)
{
    CreationControl = this;
    HWND wnd = CreateWindowExA(params.ExStyle, params.WinClassName.c_str(), params.Caption.c_str(),
                               params.Style, params.X, params.Y, params.Width, params.Height,
                               params.WndParent, nullptr, GetModuleHandleA(nullptr), nullptr);
    // If creation failed before any message arrived, the pointer would still be set and the next
    // unbound window would be tied to this control.
    CreationControl = nullptr;
    if (!wnd)
        FHandle = nullptr;
}

void TWinControl::DestroyWnd()
{
    if (FHandle)
        DestroyWindow(FHandle);
}

// DestroyWnd clears FHandle through WM_NCDESTROY, for child windows as well, so CreateHandle then
// makes the whole subtree again. The control objects and their fields stay; a control without a
// window is left as it is.
void TWinControl::RecreateWnd()
{
    if (!FHandle)
        return;
    DestroyWnd();
    CreateHandle();
}

void TWinControl::InsertControl(TControl* control)
{
    control->FParent = this;
    FControls.push_back(control);
    // Needs FParent to be set already, since the margins are measured against the new parent.
    control->UpdateAnchorRules();
    // A child that kept its window through a move returns from CreateHandle at once.
    if (FHandle)
        if (auto* w = dynamic_cast<TWinControl*>(control))
            w->CreateHandle();
    Realign();
}

void TWinControl::RemoveControl(TControl* control, bool keepWindow)
{
    // The form must stop pointing at the control before the link to it is cut.
    if (TForm* form = GetParentForm(this))
        if (form->ActiveControl() == control)
            form->FocusChanged(nullptr);
    FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
    control->FParent = nullptr;
    if (auto* w = dynamic_cast<TWinControl*>(control))
        if (w->FHandle && !keepWindow)
            w->DestroyWnd();
    Realign();
}

// Lays out the children once. Calls that come back here meanwhile, for instance from a child's
// SetBounds, return immediately. The flag is also reset when a handler throws, or the control
// would stop laying out its children for good.
void TWinControl::Realign()
{
    if (FAligning)
        return;
    FAligning = true;
    RECT r = ClientRect();
    try {
        AlignControls(r);
    } catch (...) {
        FAligning = false;
        throw;
    }
    FAligning = false;
}

// Each aligned control takes a strip off rect, and the next kind gets what remains. In a 400 by
// 300 area, a top control 30 high gets (0, 0, 400, 30), a left one 100 wide gets (0, 30, 100,
// 270), and a client one gets (100, 30, 300, 270). Hidden controls take no space here.
void TWinControl::AlignControls(RECT& rect)
{
    static const TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
    for (TAlign kind : order) {
        // Sorting a separate list leaves the order of FControls as it was.
        std::vector<TControl*> list;
        for (TControl* c : FControls)
            if (c->FVisible && c->FAlign == kind)
                list.push_back(c);
        // Controls of one side keep the order of their positions, as a layout made on a form
        // shows it; ties keep the order of insertion.
        std::stable_sort(list.begin(), list.end(), [kind](TControl* a, TControl* b) {
            switch (kind) {
            case alTop: return a->FTop < b->FTop;
            case alBottom: return a->FTop + a->FHeight > b->FTop + b->FHeight;
            case alLeft: return a->FLeft < b->FLeft;
            case alRight: return a->FLeft + a->FWidth > b->FLeft + b->FWidth;
            default: return false;
            }
        });
        for (TControl* c : list) {
            // Side controls can use up more than the parent has, so the remaining size is held at
            // zero or above.
            const int w = std::max(0, int(rect.right - rect.left));
            const int h = std::max(0, int(rect.bottom - rect.top));
            switch (kind) {
            case alTop:
                c->SetBounds(rect.left, rect.top, w, c->FHeight);
                // The height is read again after SetBounds, so the strip removed matches what the
                // control ended up with.
                rect.top += c->FHeight;
                break;
            case alBottom:
                c->SetBounds(rect.left, rect.bottom - c->FHeight, w, c->FHeight);
                rect.bottom -= c->FHeight;
                break;
            case alLeft:
                c->SetBounds(rect.left, rect.top, c->FWidth, h);
                rect.left += c->FWidth;
                break;
            case alRight:
                c->SetBounds(rect.right - c->FWidth, rect.top, c->FWidth, h);
                rect.right -= c->FWidth;
                break;
            default:
                // rect is not reduced, so several client controls would cover the same area.
                c->SetBounds(rect.left, rect.top, w, h);
                break;
            }
        }
    }
    // Anchors are measured against the full client area, not what the aligned controls left over.
    // Left and top anchors alone need no work, as the position is already relative to that corner.
    const int pw = ClientWidth();
    const int ph = ClientHeight();
    for (TControl* c : FControls) {
        if (c->FAlign != alNone || !(c->FAnchors & (akRight | akBottom)))
            continue;
        int l = c->FLeft, t = c->FTop, w = c->FWidth, h = c->FHeight;
        if (c->FAnchors & akRight) {
            // With left 10, width 50 and a right margin of 140, a parent widened from 200 to 300
            // stretches the control to 300 - 140 - 10 = 150. Without akLeft it keeps its width of
            // 50 and moves to left 110.
            if (c->FAnchors & akLeft)
                w = std::max(0, pw - c->FAnchorRight - l);
            else
                l = pw - c->FAnchorRight - w;
        }
        if (c->FAnchors & akBottom) {
            if (c->FAnchors & akTop)
                h = std::max(0, ph - c->FAnchorBottom - t);
            else
                t = ph - c->FAnchorBottom - h;
        }
        c->SetBounds(l, t, w, h);
    }
}

void TWinControl::SetBounds(int left, int top, int width, int height)
{
    if (FHandle) {
        // The fields follow from WM_WINDOWPOSCHANGED.
        SetWindowPos(FHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        // A hidden or minimized window may keep other values; hold what was asked for.
        FLeft = left;
        FTop = top;
        FWidth = width;
        FHeight = height;
        UpdateAnchorRules();
        RequestAlign();
        // RequestAlign concerns the parent's layout; this call is for the control's own children.
        Realign();
    } else {
        TControl::SetBounds(left, top, width, height);
        Realign();
    }
}

void TWinControl::BoundsChanged() {}

int TWinControl::ClientWidth() const
{
    // Before the window exists there is no border to subtract, so the full width stands in for the
    // client width.
    if (!FHandle)
        return FWidth;
    RECT r;
    GetClientRect(FHandle, &r);
    return r.right;
}

int TWinControl::ClientHeight() const
{
    if (!FHandle)
        return FHeight;
    RECT r;
    GetClientRect(FHandle, &r);
    return r.bottom;
}

RECT TWinControl::ClientRect() const
{
    return RECT{0, 0, ClientWidth(), ClientHeight()};
}

// Measures the frame and adds it to the wanted size. A window of 316 by 339 with a client area of
// 300 by 300 has a frame of 16 by 39, so asking for 400 by 200 sets 416 by 239. The window is
// created if it does not exist.
void TWinControl::SetClientSize(int width, int height)
{
    HWND wnd = Handle();
    RECT window, client;
    GetWindowRect(wnd, &window);
    GetClientRect(wnd, &client);
    const int dx = (window.right - window.left) - client.right;
    const int dy = (window.bottom - window.top) - client.bottom;
    SetBounds(FLeft, FTop, width + dx, height + dy);
}

void TWinControl::SetVisible(bool visible)
{
    if (visible == FVisible)
        return;
    FVisible = visible;
    // SW_SHOWNA shows the window without activating it, so the focus stays where it is.
    if (FHandle)
        ShowWindow(FHandle, visible ? SW_SHOWNA : SW_HIDE);
    RequestAlign();
}

void TWinControl::SetEnabled(bool enabled)
{
    TControl::SetEnabled(enabled);
    if (FHandle)
        EnableWindow(FHandle, enabled);
}

void TWinControl::SetCaption(const std::string& caption)
{
    TControl::SetCaption(caption);
    if (FHandle)
        SetWindowTextA(FHandle, caption.c_str());
}

void TWinControl::SetColor(TColor color)
{
    // The brush holds the old colour. It is dropped here, and the next WM_ERASEBKGND makes a new
    // one from FColor.
    if (FBrush) {
        DeleteObject(FBrush);
        FBrush = nullptr;
    }
    TControl::SetColor(color);
}

void TWinControl::Invalidate()
{
    if (FHandle)
        InvalidateRect(FHandle, nullptr, FALSE);
}

void TWinControl::Update()
{
    if (FHandle)
        UpdateWindow(FHandle);
}

void TWinControl::Repaint()
{
    Invalidate();
    Update();
}

bool TWinControl::Focused() const
{
    return FHandle && GetFocus() == FHandle;
}

// One hidden or disabled ancestor is enough to refuse the focus. The flags are tested, not the
// state of the windows.
bool TWinControl::CanFocus() const
{
    for (const TControl* c = this; c; c = c->FParent)
        if (!c->FVisible || !c->FEnabled)
            return false;
    return true;
}

void TWinControl::SetFocus()
{
    ::SetFocus(Handle());
}

void TWinControl::WndProc(TMessage& msg)
{
    Dispatch(msg);
}

void TWinControl::DefaultHandler(TMessage& msg)
{
    // Perform can deliver messages to a control that has no window yet, and then there is no
    // procedure to pass them to.
    if (!FHandle) {
        msg.Result = 0;
        return;
    }
    msg.Result = CallWindowProcA(FDefWndProc ? FDefWndProc : DefWindowProcA, FHandle, msg.Msg,
                                 msg.WParam, msg.LParam);
}

void TWinControl::Dispatch(TMessage& msg)
{
    const int x = LowSigned(msg.LParam);
    const int y = HighSigned(msg.LParam);
    switch (msg.Msg) {
    case WM_WINDOWPOSCHANGED: {
        const auto* wp = reinterpret_cast<const WINDOWPOS*>(msg.LParam);
        const bool moved = !(wp->flags & SWP_NOMOVE), sized = !(wp->flags & SWP_NOSIZE);
        // A minimized window reports the placement of its icon, so the fields keep the earlier
        // bounds.
        if ((moved || sized) && !IsIconic(FHandle)) {
            if (moved) {
                FLeft = wp->x;
                FTop = wp->y;
            }
            if (sized) {
                FWidth = wp->cx;
                FHeight = wp->cy;
            }
            BoundsChanged();
        }
        DefaultHandler(msg);   // sends WM_SIZE and WM_MOVE
        return;
    }
    case WM_SIZE: WMSize(msg); return;
    case WM_MOVE: WMMove(msg); return;
    case WM_SETCURSOR: WMSetCursor(msg); return;
    case WM_ERASEBKGND: WMEraseBkgnd(msg); return;
    case WM_PAINT: WMPaint(msg); return;
    case WM_COMMAND: WMCommand(msg); return;
    case WM_SETFOCUS: WMSetFocus(msg); return;
    case WM_KILLFOCUS: WMKillFocus(msg); return;
    case WM_HSCROLL: WMHScroll(msg); return;
    case WM_VSCROLL: WMVScroll(msg); return;
    case CM_CURSORCHANGED: CMCursorChanged(msg); return;
    case CM_CTL3DCHANGED: CMCtl3DChanged(msg); return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
        const TMouseButton button = (msg.Msg == WM_LBUTTONDOWN || msg.Msg == WM_LBUTTONDBLCLK) ? mbLeft
                                    : (msg.Msg == WM_RBUTTONDOWN || msg.Msg == WM_RBUTTONDBLCLK) ? mbRight
                                                                                               : mbMiddle;
        const bool dbl = msg.Msg == WM_LBUTTONDBLCLK || msg.Msg == WM_RBUTTONDBLCLK || msg.Msg == WM_MBUTTONDBLCLK;
        // Capturing the mouse brings the button's release here even if it happens outside the
        // window.
        if (ControlStyle & csCaptureMouse)
            SetCapture(FHandle);
        TShiftState shift = MouseShiftState(msg.WParam);
        if (dbl) {
            shift |= ssDouble;
            // A double click calls DblClick first and then MouseDown with ssDouble. With both
            // click styles set, the full sequence is MouseDown, MouseUp, Click, DblClick,
            // MouseDown, MouseUp, Click.
            if (button == mbLeft && (ControlStyle & csDoubleClicks))
                DblClick();
        }
        MouseDown(button, shift, x, y);
        DefaultHandler(msg);
        return;
    }
    case WM_MOUSEMOVE:
        MouseMove(MouseShiftState(msg.WParam), x, y);
        DefaultHandler(msg);
        return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        const TMouseButton button = msg.Msg == WM_LBUTTONUP ? mbLeft : msg.Msg == WM_RBUTTONUP ? mbRight : mbMiddle;
        // Capture is given up before MouseUp runs, and only if this window still holds it.
        if ((ControlStyle & csCaptureMouse) && GetCapture() == FHandle)
            ReleaseCapture();
        MouseUp(button, MouseShiftState(msg.WParam), x, y);
        // Releasing the button outside the client area cancels the click, though MouseUp has still
        // been called.
        if (button == mbLeft && (ControlStyle & csClickEvents) && x >= 0 && y >= 0 && x < ClientWidth() &&
            y < ClientHeight())
            Click();
        DefaultHandler(msg);
        return;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (DoKeyDown(msg))
            DefaultHandler(msg);
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (DoKeyUp(msg))
            DefaultHandler(msg);
        return;
    case WM_CHAR:
        if (DoKeyPress(msg))
            DefaultHandler(msg);
        return;
    default:
        DefaultHandler(msg);
    }
}

void TWinControl::WMSize(TMessage& msg)
{
    Realign();
    DefaultHandler(msg);
}

void TWinControl::WMMove(TMessage& msg)
{
    DefaultHandler(msg);
}

void TWinControl::WMSetCursor(TMessage& msg)
{
    // The default processing of a child window offers this message to its parent first. Comparing
    // the handle keeps a parent from imposing its cursor on a child, and borders are left to the
    // system.
    if (HWND(msg.WParam) == FHandle && LOWORD(msg.LParam) == HTCLIENT) {
        TCursor c = Screen->Cursor();
        // A cursor set on Screen wins over the control's own. If both are crDefault, the window
        // class's cursor applies.
        if (c == crDefault)
            c = FCursor;
        if (c != crDefault) {
            ::SetCursor(Screen->Cursors(c));
            msg.Result = 1;
            return;
        }
    }
    DefaultHandler(msg);
}

void TWinControl::WMEraseBkgnd(TMessage& msg)
{
    if (!FBrush)
        FBrush = CreateSolidBrush(COLORREF(ColorToRGB(FColor)));
    RECT r;
    GetClientRect(FHandle, &r);
    FillRect(HDC(msg.WParam), &r, FBrush);
    // A nonzero result tells the system that the background has been erased.
    msg.Result = 1;
}

void TWinControl::WMPaint(TMessage& msg)
{
    DefaultHandler(msg);
}

void TWinControl::WMCommand(TMessage& msg)
{
    // Notifications of child controls go to the child that sent them.
    if (TWinControl* child = FromHandle(HWND(msg.LParam))) {
        msg.Result = child->Perform(CN_COMMAND, msg.WParam, msg.LParam);
        return;
    }
    DefaultHandler(msg);
}

void TWinControl::WMSetFocus(TMessage& msg)
{
    // The form learns of the new active control before OnEnter runs, so that handler already sees
    // it as active.
    if (TForm* form = GetParentForm(this))
        if (static_cast<TWinControl*>(form) != this)
            form->FocusChanged(this);
    DoEnter();
    DefaultHandler(msg);
}

void TWinControl::WMKillFocus(TMessage& msg)
{
    DoExit();
    DefaultHandler(msg);
}

void TWinControl::CMCursorChanged(TMessage& msg)
{
    POINT p;
    // The system sends WM_SETCURSOR when the mouse moves, so a resting pointer would keep the old
    // shape. The message is sent by hand only when the pointer is over this window and no window
    // of this thread has the capture.
    if (FHandle && GetCapture() == nullptr && GetCursorPos(&p) && WindowFromPoint(p) == FHandle)
        SendMessageA(FHandle, WM_SETCURSOR, WPARAM(FHandle), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    msg.Result = 0;
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

void TWinControl::KeyDown(WORD& key, TShiftState shift)
{
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift)
{
    if (OnKeyUp)
        OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char& key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
}

// The handler is a pointer to a virtual method, so overrides in the form and the control are
// called. The key is passed by reference through both: a key changed by the form is what the
// control sees, and the final value goes into the message for the default handling.
bool TWinControl::DoKey(TMessage& msg, void (TWinControl::*handler)(WORD& key, TShiftState shift))
{
    WORD key = WORD(msg.WParam);
    const TShiftState shift = KeyboardShiftState();
    TWinControl* form = GetParentForm(this);
    if (form && form != this && static_cast<TForm*>(form)->KeyPreview) {
        (form->*handler)(key, shift);
        if (key == 0)
            return false;
    }
    (this->*handler)(key, shift);
    if (key == 0)
        return false;
    msg.WParam = key;
    return true;
}

bool TWinControl::DoKeyDown(TMessage& msg)
{
    return DoKey(msg, &TWinControl::KeyDown);
}

bool TWinControl::DoKeyUp(TMessage& msg)
{
    return DoKey(msg, &TWinControl::KeyUp);
}

bool TWinControl::DoKeyPress(TMessage& msg)
{
    char key = char(msg.WParam);
    TWinControl* form = GetParentForm(this);
    if (form && form != this && static_cast<TForm*>(form)->KeyPreview) {
        form->KeyPress(key);
        if (key == 0)
            return false;
    }
    KeyPress(key);
    if (key == 0)
        return false;
    // Where char is signed, 0xE9 is negative and would fill the upper bits of WParam. Going
    // through uint8_t keeps the value at 0xE9.
    msg.WParam = WPARAM(uint8_t(key));
    return true;
}

// --- TCustomControl ----------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

void TCustomControl::WMPaint(TMessage& msg)
{
    PAINTSTRUCT ps;
    PaintDC = BeginPaint(FHandle, &ps);
    try {
        Paint();
    } catch (...) {
        // BeginPaint must be matched by EndPaint even when Paint throws, or the device context
        // would not be released. The exception then goes on to StdWndProc.
        EndPaint(FHandle, &ps);
        PaintDC = nullptr;
        throw;
    }
    EndPaint(FHandle, &ps);
    PaintDC = nullptr;
    msg.Result = 0;
}

// Climbs to the topmost control and tests only that one, so a form placed on another form yields
// the outer form. The result is null if the top of the chain is not a form, as for a control not
// yet placed on one.
TForm* GetParentForm(TControl* control)
{
    TControl* top = control;
    while (top && top->Parent())
        top = top->Parent();
    return dynamic_cast<TForm*>(top);
}
