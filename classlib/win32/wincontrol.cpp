/*
 * Ties each control to a system window and turns that window's messages into virtual calls and
 * events. Handles are made on demand: CreateHandle sees to the parent first, CreateWnd registers
 * the class and creates the window, and StdWndProc binds the two on the first message. From then
 * on a message runs from StdWndProc through WndProc and Dispatch to a handler, and usually on to
 * DefaultHandler, which calls the procedure of the underlying system class. Layout goes through
 * Realign, which the FAligning flag keeps from nesting. Keys pass PreTranslateKey before they are
 * dispatched, and the form's FEnteredControl pairs the enter and exit events as the focus moves.
 */
#include "wincontrol.h"

#include <algorithm>
#include <map>

#include "seams.h"

namespace {

// Name of the window property that holds the control's pointer. StdWndProc sets and removes it,
// and FromHandle reads it.
const char* const ControlProp = "TesmarControl";
// The control whose window is being created; bound to the window on its first message.
thread_local TWinControl* CreationControl = nullptr;

// The window procedures of the system classes that library classes are based on.
std::map<std::string, WNDPROC>& BaseProcs()
{
    // Filled when CreateWnd registers a class and read again for each further window of that
    // class.
    static std::map<std::string, WNDPROC> procs;
    return procs;
}

// Child windows get an identifier, by which WM_MEASUREITEM (which names no window) finds its
// child. Unique among a parent's children as long as it has fewer than 65535 of them.
UINT NextChildId()
{
    // One counter serves all parents. It runs from 1 to 65535 and then starts at 1 again (65535 %
    // 65535 + 1), so 0 is not handed out.
    static UINT id = 0;
    id = id % 0xFFFF + 1;
    return id;
}

// Mouse coordinates are signed 16-bit halves: with the mouse captured, a point left of the client
// area arrives as 0xFFFF and must become -1, not 65535.
int16_t LowSigned(LPARAM l) { return int16_t(LOWORD(l)); }
int16_t HighSigned(LPARAM l) { return int16_t(HIWORD(l)); }

} // namespace

// The window procedure of the classes CreateWnd registers. It finds the control by the window
// property, lets it handle the message and returns the Result the control left.
LRESULT CALLBACK StdWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* control = static_cast<TWinControl*>(GetPropA(wnd, ControlProp));
    // CreateWindowExA sends messages before it returns, so the handle is stored here for the
    // handlers that already need it. CreationControl is cleared at once, because a window created
    // while this message is handled must not be bound to the same control.
    if (!control && CreationControl) {
        control = CreationControl;
        CreationControl = nullptr;
        control->FHandle = wnd;
        SetPropA(wnd, ControlProp, control);
    }
    if (!control)
        return DefWindowProcA(wnd, msg, wParam, lParam);
    // Result starts at 0, which is also the answer when a handler raises before it set one.
    TMessage m{msg, wParam, lParam, 0};
    try {
        control->WndProc(m);
    } catch (...) {
        // A C++ exception must not unwind through the system's frames.
        HandleEventException();
    }
    // The last message a window gets. DestroyWnd, RecreateWnd and the destructor do not clear
    // FHandle themselves but count on this; the comparison spares a handle that already names
    // another window.
    if (msg == WM_NCDESTROY) {
        RemovePropA(wnd, ControlProp);
        if (control->FHandle == wnd)
            control->FHandle = nullptr;
    }
    return m.Result;
}

// --- TWinControl -------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// Takes the children down before its own window. The messages DestroyWindow sends still reach this
// object through the window property, but by now virtual calls end in TWinControl's own versions.
TWinControl::~TWinControl()
{
    // Destroying the window moves the focus; what a derived control or its form held is
    // already gone, so no focus event may run from here on.
    OnEnter = nullptr;
    OnExit = nullptr;
    if (TCustomForm* form = GetParentForm(this))
        if (form != this)
            form->ControlGone(this);
    while (!FControls.empty())
        delete FControls.back();   // its destructor removes it from the list
    if (FHandle)
        DestroyWindow(FHandle);
    // Deleted after the window, since WMEraseBkgnd creates and uses the brush as long as the
    // window lives.
    if (FBrush)
        DeleteObject(FBrush);
}

// Null for a window without the property, such as the edit inside a system combo box; FindControl
// climbs from such a window to its control.
TWinControl* TWinControl::FromHandle(HWND wnd)
{
    return wnd ? static_cast<TWinControl*>(GetPropA(wnd, ControlProp)) : nullptr;
}

// The nearest control at or above the window. For a top-level popup GetParent returns the owner,
// so the search can pass from a popup to the window that owns it.
TWinControl* TWinControl::FindControl(HWND wnd)
{
    for (; wnd; wnd = GetParent(wnd))
        if (TWinControl* c = FromHandle(wnd))
            return c;
    return nullptr;
}

// Asking for the handle creates the window, even for a hidden control; code that must not cause
// that tests HandleAllocated first.
HWND TWinControl::Handle()
{
    if (!FHandle)
        CreateHandle();
    return FHandle;
}

// Creates the window with the visible controls on it, and the parent's window first if that is
// missing. Does nothing when the window exists.
void TWinControl::CreateHandle()
{
    if (FHandle)
        return;
    // The parent's CreateHandle also makes its visible children, this control perhaps among them,
    // hence the second look at FHandle. A hidden control is passed over there and goes on to
    // CreateWnd.
    if (FParent && !FParent->HandleAllocated()) {
        FParent->CreateHandle();   // makes this window among the parent's children
        if (FHandle)
            return;
    }
    CreateWnd();
    // A hidden child gets its window when it is first shown or its handle is first asked for:
    // the main window hides a good part of its controls at start, and every window made costs
    // the start under Wine.
    for (TControl* c : std::vector<TControl*>(FControls))
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (w->FVisible)
                w->CreateHandle();
    // The children were placed by FWidth and FHeight so far; now the real client area, without
    // borders and bar, is known.
    Realign();
}

// Fills in the defaults from the control's fields. Later changes of a style need RecreateWnd, as
// these values are read when the window is created.
void TWinControl::CreateParams(TCreateParams& params)
{
    params.Caption = FCaption;
    params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (FParent) {
        params.Style |= WS_CHILD;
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
    // CS_DBLCLKS is what makes the system send the double-click messages Dispatch handles; the
    // other two repaint the whole window when its size changes.
    params.ClassStyle = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
}

// Registers the window class at its first use, creates the window and reads back the bounds it
// really got. Raises ECodeError with the system's code when a step fails.
void TWinControl::CreateWnd()
{
    TCreateParams params;
    CreateParams(params);
    // Controls with the same base class and style share one class. The default styles add up to 11
    // (1 + 2 + 8), so a plain control gets "Tesmar11" and one based on EDIT "TesmarEDIT11".
    if (params.WinClassName.empty())
        params.WinClassName = "Tesmar" + params.BaseClassName + std::to_string(params.ClassStyle);
    HINSTANCE inst = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    if (!GetClassInfoA(inst, params.WinClassName.c_str(), &wc)) {
        WNDPROC base = DefWindowProcA;
        if (!params.BaseClassName.empty()) {
            // A null instance finds the system's own classes. The whole description is copied, so
            // the extra window bytes the system's procedure relies on are kept, as is the class
            // cursor.
            if (!GetClassInfoA(nullptr, params.BaseClassName.c_str(), &wc))
                throw ECodeError(int32_t(GetLastError()));
            // Kept because StdWndProc takes its place in the new class; DefaultHandler passes
            // messages on to it.
            base = wc.lpfnWndProc;
        } else {
            // The cursor shown when neither the screen nor the control names one and WMSetCursor
            // leaves the choice to the system.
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
    // Must be set before the window is created: messages arrive during creation, and without it
    // DefaultHandler would send them to DefWindowProcA instead of the system class.
    FDefWndProc = BaseProcs()[params.WinClassName];
    CreateWindowHandle(params);
    if (!FHandle)
        throw ECodeError(int32_t(GetLastError()));
    // The system may have chosen or corrected the bounds.
    RECT r;
    GetWindowRect(FHandle, &r);
    // Turns both corners from screen to parent coordinates: with the parent's client area at
    // screen point (100, 50), a window at (110, 70) gets FLeft 10 and FTop 20. Without a parent
    // the bounds stay in screen coordinates.
    if (FParent)
        MapWindowPoints(nullptr, FParent->FHandle, reinterpret_cast<POINT*>(&r), 2);
    FLeft = r.left;
    FTop = r.top;
    FWidth = r.right - r.left;
    FHeight = r.bottom - r.top;
}

// Reports failure by a null FHandle, which CreateWnd turns into an exception.
void TWinControl::CreateWindowHandle(const TCreateParams& params)
{
    CreationControl = this;
    // For a child window this parameter is its identifier; for a top-level window it would be a
    // menu handle, so that gets null.
    HMENU id = (params.Style & WS_CHILD) ? reinterpret_cast<HMENU>(UINT_PTR(NextChildId())) : nullptr;
    HWND wnd = CreateWindowExA(params.ExStyle, params.WinClassName.c_str(), params.Caption.c_str(),
                               params.Style, params.X, params.Y, params.Width, params.Height,
                               params.WndParent, id, GetModuleHandleA(nullptr), nullptr);
    // If creation failed before any message came, the pointer is still set and would bind the next
    // window created to this control.
    CreationControl = nullptr;
    if (!wnd)
        FHandle = nullptr;
}

// Destroys the window but keeps the object. Child windows go with it, and their controls lose
// their handles in StdWndProc in the same way.
void TWinControl::DestroyWnd()
{
    if (FHandle)
        DestroyWindow(FHandle);
}

// Applies changed creation styles by making the window anew, with its visible children. Without a
// window nothing is needed, as the next creation reads the current values.
void TWinControl::RecreateWnd()
{
    if (!FHandle)
        return;
    DestroyWnd();
    CreateHandle();
}

// Appends the control to this parent's lists. It does not take the control out of a former parent,
// so that has to be done before.
void TWinControl::InsertControl(TControl* control)
{
    control->FParent = this;
    FControls.push_back(control);
    // Controls without a window cannot take the focus and so have no place in the tab order.
    if (auto* w = dynamic_cast<TWinControl*>(control))
        FTabList.push_back(w);
    // Must come before Realign below, which places the control by its anchor distances to this
    // parent.
    control->UpdateAnchorRules();
    if (FHandle)
        if (auto* w = dynamic_cast<TWinControl*>(control))
            if (w->FVisible)
                w->CreateHandle();
    Realign();
}

// Takes the control out of all lists of this parent and lays out the rest. With keepWindow the
// control's window stays alive, though the control no longer has a parent.
void TWinControl::RemoveControl(TControl* control, bool keepWindow)
{
    if (TCustomForm* form = GetParentForm(this))
        form->ControlGone(control);
    FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
    // AlignControls reads through the pointers in FAlignOrder, so one left behind would be
    // followed after the control is deleted.
    ForgetAlignOrder(control);
    // Compared as controls: a control that is being destroyed is no longer a TWinControl.
    FTabList.erase(std::remove_if(FTabList.begin(), FTabList.end(),
                                  [control](TWinControl* w) { return static_cast<TControl*>(w) == control; }),
                   FTabList.end());
    control->FParent = nullptr;
    // For a control in the middle of its destruction the cast gives null, and its window was
    // already destroyed in ~TWinControl.
    if (auto* w = dynamic_cast<TWinControl*>(control))
        if (w->FHandle && !keepWindow)
            w->DestroyWnd();
    Realign();
}

// Lays out the controls on this one. Moving them can ask for another layout; such a nested request
// is dropped, not queued.
void TWinControl::Realign()
{
    if (FAligning)
        return;
    FAligning = true;
    RECT r = ClientRect();
    try {
        AlignControls(r);
    } catch (...) {
        // Without this reset one exception would keep the control from being laid out again.
        FAligning = false;
        throw;
    }
    FAligning = false;
}

// Gives aligned controls their strips from rect, which shrinks as it goes, then places anchored
// ones. In 200 x 100, a top bar 20 high gets 0,0,200,20, a left bar 50 wide 0,20,50,80 and a
// client control the remaining 50,20,150,80.
void TWinControl::AlignControls(RECT& rect)
{
    // Top and bottom come first and so span the full width; left and right share the height
    // between them. alClient must be last, as it takes what remains.
    static const TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
    for (TAlign kind : order) {
        std::vector<TControl*> list;
        for (TControl* c : FControls)
            if (c->FVisible && c->FAlign == kind)
                list.push_back(c);
        // Controls of one side keep the order in which they were laid out last, so one that
        // grew past its neighbour stays where it was; a control new to the side is put among
        // them by its position, as a layout made on a form shows it.
        auto before = [kind](const TControl* a, const TControl* b) {
            switch (kind) {
            case alTop: return a->FTop < b->FTop;
            case alBottom: return a->FTop + a->FHeight > b->FTop + b->FHeight;
            case alLeft: return a->FLeft < b->FLeft;
            case alRight: return a->FLeft + a->FWidth > b->FLeft + b->FWidth;
            default: return false;
            }
        };
        // Controls that have no place in FAlignOrder yet, because they were not laid out before or
        // ForgetAlignOrder dropped them.
        std::vector<TControl*> fresh;
        for (TControl* c : list)
            if (std::find(FAlignOrder.begin(), FAlignOrder.end(), c) == FAlignOrder.end())
                fresh.push_back(c);
        // Stable, so controls at equal positions, and alClient controls, which do not compare at
        // all, keep the order in which they were inserted.
        std::stable_sort(fresh.begin(), fresh.end(), before);
        for (TControl* c : fresh) {
            // One list holds all sides, so entries of another side are skipped. With top bars at 0
            // and 20 already placed, a new one at 10 goes before the one at 20; when no entry lies
            // beyond it, it goes to the end.
            auto at = std::find_if(FAlignOrder.begin(), FAlignOrder.end(), [&](const TControl* k) {
                return k->FAlign == kind && k->FVisible && before(c, k);
            });
            FAlignOrder.insert(at, c);
        }
        // Collected again from FAlignOrder, whose order decides who comes nearest the edge.
        list.clear();
        for (TControl* c : FAlignOrder)
            if (c->FVisible && c->FAlign == kind)
                list.push_back(c);
        for (TControl* c : list) {
            // When the strips already taken exceed the client area, rect turns inside out; the
            // size is then held at 0 instead of going negative.
            const int w = std::max(0, int(rect.right - rect.left));
            const int h = std::max(0, int(rect.bottom - rect.top));
            switch (kind) {
            case alTop:
                c->SetBounds(rect.left, rect.top, w, c->FHeight);
                // The height is read again after SetBounds, so the next control starts below the
                // height this one really has.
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
            // rect does not shrink here, so several alClient controls each get the same area and
            // lie on top of one another.
            default:
                c->SetBounds(rect.left, rect.top, w, h);
                break;
            }
        }
    }
    // Anchors count from the edges of the whole client area, not from what the aligned controls
    // left over.
    const int pw = ClientWidth();
    const int ph = ClientHeight();
    for (TControl* c : FControls) {
        // Controls anchored just to the left or top keep their bounds when the parent changes
        // size.
        if (c->FAlign != alNone || !(c->FAnchors & (akRight | akBottom)))
            continue;
        int l = c->FLeft, t = c->FTop, w = c->FWidth, h = c->FHeight;
        // With pw 300 and a right distance of 20, a control at 10 anchored on both sides becomes
        // 270 wide, while one 80 wide anchored to the right alone moves to 200.
        if (c->FAnchors & akRight) {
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

// The next layout then treats the control as new to its side and places it by its position.
void TWinControl::ForgetAlignOrder(const TControl* control)
{
    FAlignOrder.erase(std::remove(FAlignOrder.begin(), FAlignOrder.end(), control), FAlignOrder.end());
}

void TWinControl::SetBounds(int left, int top, int width, int height)
{
    // The bounds asked for already: nothing moves, so nothing is laid out again (a realign of
    // a whole form costs about 10 ms under Wine).
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight)
        return;
    if (FHandle) {
        // The fields follow from WM_WINDOWPOSCHANGED.
        SetWindowPos(FHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        // A hidden or minimized window may keep other values; hold what was asked for.
        FLeft = left;
        FTop = top;
        FWidth = width;
        FHeight = height;
        // The distances are renewed before the parent is asked for a layout, which would otherwise
        // place the control by its old ones.
        UpdateAnchorRules();
        RequestAlign();
        Realign();
    } else {
        // Without a window there is no WM_SIZE to start the layout of the children, so Realign is
        // called directly.
        TControl::SetBounds(left, top, width, height);
        Realign();
    }
}

void TWinControl::BoundsChanged() {}

// Without a window the full width stands in for the client width. With one, right is the width,
// because a client rectangle starts at 0.
int TWinControl::ClientWidth() const
{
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

// Needs the window, since the frame is measured on it. A window of 316 x 239 with a client area of
// 300 x 200 has 16 and 39 to add, so 400 x 300 asks for 416 x 339.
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
    // Comes before the window is hidden, so the exit handler runs while it is still on the screen.
    if (!visible)
        FocusCannotStay();
    if (FHandle)
        ShowWindow(FHandle, visible ? SW_SHOWNA : SW_HIDE);
    else if (visible && FParent && FParent->FHandle)
        CreateHandle();   // made visible, with its visible children
    RequestAlign();
}

void TWinControl::SetEnabled(bool enabled)
{
    TControl::SetEnabled(enabled);
    if (!enabled)
        FocusCannotStay();
    if (FHandle)
        EnableWindow(FHandle, enabled);
}

// Takes the focus and the entered state away from this control and everything on it. A form, or a
// control without one, is left alone.
void TWinControl::FocusCannotStay()
{
    TCustomForm* form = GetParentForm(this);
    if (!form || form == this)
        return;
    // The control (or one on it) is left now, while it still shows what the user gave it: a
    // disabled edit that still counted as entered would otherwise run its exit handler when
    // the user next clicks elsewhere, with whatever text the code put in it meanwhile.
    TWinControl* entered = form->FEnteredControl;
    if (form->FActiveControl && Contains(form->FActiveControl))
        form->FActiveControl = nullptr;
    // Read before the exit handler runs, which may itself move the focus.
    const HWND focus = GetFocus();
    const bool hadFocus = FHandle && focus && (focus == FHandle || IsChild(FHandle, focus));
    if (entered && Contains(entered)) {
        // Cleared before DoExit: if the handler moves the focus, FocusArrived finds no previous
        // control and does not run the same exit a second time.
        form->FEnteredControl = nullptr;
        entered->DoExit();
    }
    // A disabled or hidden window keeps the keyboard but drops every key: the form takes it.
    if (hadFocus && form->HandleAllocated())
        ::SetFocus(form->Handle());
}

void TWinControl::SetCaption(const std::string& caption)
{
    TControl::SetCaption(caption);
    if (FHandle)
        SetWindowTextA(FHandle, caption.c_str());
}

void TWinControl::SetColor(TColor color)
{
    // WMEraseBkgnd makes a new brush from the new colour when it next needs one.
    if (FBrush) {
        DeleteObject(FBrush);
        FBrush = nullptr;
    }
    TControl::SetColor(color);
}

// FALSE asks for no erasing, so what the control does not paint over keeps its old pixels.
void TWinControl::Invalidate()
{
    if (FHandle)
        InvalidateRect(FHandle, nullptr, FALSE);
}

// Paints at once, before other messages, but only when part of the window is invalid.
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

int TWinControl::TabOrder() const
{
    if (!FParent)
        return -1;
    const auto& list = FParent->FTabList;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

// The place counts after the control was taken out: moving A to 1 in A, B, C gives B, A, C. Values
// outside the list are held to its ends, so 99 means last and -5 first.
void TWinControl::SetTabOrder(int order)
{
    if (!FParent)
        return;
    auto& list = FParent->FTabList;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    order = std::max(0, std::min(order, int(list.size())));
    list.insert(list.begin() + order, this);
}

// Appends each control followed by those on it, so tabbing goes through a container before its
// next sibling. Hidden and disabled ones are listed too; callers filter with IsTabStop.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const
{
    for (TWinControl* w : FTabList) {
        list.push_back(w);
        w->GetTabOrderList(list);
    }
}

TWinControl* TWinControl::FirstTabStop() const
{
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    for (TWinControl* w : list)
        if (w->IsTabStop())
            return w;
    return nullptr;
}

void TWinControl::FocusFromKeyboard()
{
    SetFocus();
    // As in Windows dialogs, an edit reached this way has its whole text selected, so what
    // is typed replaces it.
    const HWND focus = GetFocus();
    // The focus may be on an inner window, as in a combo box, or elsewhere if a handler moved it.
    // Just a window that reports DLGC_HASSETSEL understands EM_SETSEL, where 0 to -1 means the
    // whole text.
    if (focus && (focus == FHandle || IsChild(FHandle, focus)) &&
        (SendMessageA(focus, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessageA(focus, EM_SETSEL, 0, -1);
}

bool TWinControl::Focused() const
{
    return FHandle && GetFocus() == FHandle;
}

// One hidden or disabled parent is enough to refuse, whatever the control's own flags say.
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
    // Mouse and key messages end here, even before the system's procedure, when the control or a
    // parent is disabled. Painting and all other messages go on.
    const bool input = (msg.Msg >= WM_MOUSEFIRST && msg.Msg <= WM_MOUSELAST) ||
                       (msg.Msg >= WM_KEYFIRST && msg.Msg <= WM_KEYLAST);
    if (input && !ParentsEnabled()) {
        msg.Result = 0;
        return;
    }
    Dispatch(msg);
}

bool TWinControl::ParentsEnabled() const
{
    for (const TControl* c = this; c; c = c->FParent)
        if (!c->FEnabled)
            return false;
    return true;
}

// Hands the message to the system class the window is based on.
void TWinControl::DefaultHandler(TMessage& msg)
{
    // A handler that ran earlier for the same message may have destroyed the window.
    if (!FHandle) {
        msg.Result = 0;
        return;
    }
    // CallWindowProcA is used because a procedure taken from class information may be a handle
    // that cannot be called directly.
    msg.Result = CallWindowProcA(FDefWndProc ? FDefWndProc : DefWindowProcA, FHandle, msg.Msg,
                                 msg.WParam, msg.LParam);
}

void TWinControl::Dispatch(TMessage& msg)
{
    // These mean a point just for mouse messages; the other cases read LParam in their own way.
    const int x = LowSigned(msg.LParam);
    const int y = HighSigned(msg.LParam);
    switch (msg.Msg) {
    case WM_WINDOWPOSCHANGED: {
        const auto* wp = reinterpret_cast<const WINDOWPOS*>(msg.LParam);
        const bool moved = !(wp->flags & SWP_NOMOVE), sized = !(wp->flags & SWP_NOSIZE);
        // A minimized window reports a place far off the screen; skipping it keeps the normal
        // bounds in the fields.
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
        // Must follow the update of the fields, because the WM_SIZE it sends runs Realign.
        DefaultHandler(msg);   // sends WM_SIZE and WM_MOVE
        return;
    }
    case WM_SIZE: WMSize(msg); return;
    case WM_MOVE: WMMove(msg); return;
    case WM_SETCURSOR: WMSetCursor(msg); return;
    case WM_ERASEBKGND: WMEraseBkgnd(msg); return;
    case WM_PAINT: WMPaint(msg); return;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // Notifications go back to the child control that caused them; those without one, such as
        // menu commands, take the default way.
        if (!ReflectNotification(msg))
            DefaultHandler(msg);
        return;
    case WM_SETFOCUS: WMSetFocus(msg); return;
    case WM_KILLFOCUS: WMKillFocus(msg); return;
    case WM_HSCROLL: WMHScroll(msg); return;
    case WM_VSCROLL: WMVScroll(msg); return;
    case CM_CURSORCHANGED: CMCursorChanged(msg); return;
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
        // Done before the handlers, so that moves and the release arrive here even when the
        // pointer leaves the control.
        if (ControlStyle & csCaptureMouse)
            SetCapture(FHandle);
        TShiftState shift = MouseShiftState(msg.WParam);
        // A double click runs DblClick first and then MouseDown with ssDouble in the shift state.
        if (dbl) {
            shift |= ssDouble;
            if (button == mbLeft && (ControlStyle & csDoubleClicks))
                DblClick();
        }
        MouseDown(button, shift, x, y);
        DefaultHandler(msg);
        // Docking starts after the normal press is complete. FHandle is tested again because a
        // handler may have destroyed the window.
        if (button == mbLeft && !dbl && DragKind == dkDock && DragMode == dmAutomatic && BeginAutoDockHook &&
            FHandle) {
            POINT screen{x, y};
            ClientToScreen(FHandle, &screen);
            BeginAutoDockHook(this, screen);
        }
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
        // Released before MouseUp, so a handler can set a capture of its own; a capture held by
        // another window is not touched.
        if ((ControlStyle & csCaptureMouse) && GetCapture() == FHandle)
            ReleaseCapture();
        MouseUp(button, MouseShiftState(msg.WParam), x, y);
        // A click counts if the button is released inside the client area: after a drag to x = -1
        // there is a MouseUp but no Click.
        if (button == mbLeft && (ControlStyle & csClickEvents) && x >= 0 && y >= 0 && x < ClientWidth() &&
            y < ClientHeight())
            Click();
        DefaultHandler(msg);
        return;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        // The handlers get the key by reference. What they leave in it goes on to the system
        // class, and 0 ends the message.
        WORD key = WORD(msg.WParam);
        const TShiftState shift = KeyboardShiftState();
        if (msg.Msg == WM_KEYDOWN || msg.Msg == WM_SYSKEYDOWN)
            KeyDown(key, shift);
        else
            KeyUp(key, shift);
        if (key == 0)   // swallowed
            return;
        msg.WParam = key;
        DefaultHandler(msg);
        return;
    }
    case WM_CHAR: {
        char key = char(msg.WParam);
        KeyPress(key);
        if (key == 0)
            return;
        // Through uint8_t, because char is signed here: 0xE4 would otherwise be extended to a
        // negative value and arrive as another character.
        msg.WParam = WPARAM(uint8_t(key));
        DefaultHandler(msg);
        return;
    }
    default:
        if (msg.Msg >= CN_BASE && msg.Msg < CN_BASE + WM_USER) {
            // A reflected notification the control leaves alone gets the answer the parent's
            // default handling would have given it (the default colours, 0 otherwise).
            const HWND parent = FParent && FParent->FHandle ? FParent->FHandle : FHandle;
            // Subtracting CN_BASE gives back the number the parent first received, for example
            // WM_CTLCOLOREDIT.
            msg.Result = parent ? DefWindowProcA(parent, msg.Msg - CN_BASE, msg.WParam, msg.LParam) : 0;
            return;
        }
        if (msg.Msg >= CM_BASE && msg.Msg < CN_BASE) {
            // The library's own messages mean nothing to the system classes.
            msg.Result = 0;
            return;
        }
        DefaultHandler(msg);
    }
}

// Sends a notification back to the child control it came from, as CN_BASE plus its number. False
// when no control stands behind it, and the caller then uses the default handling.
bool TWinControl::ReflectNotification(TMessage& msg)
{
    HWND child = nullptr;
    switch (msg.Msg) {
    case WM_COMMAND:
        child = HWND(msg.LParam);   // null for menus and accelerators
        break;
    case WM_NOTIFY:
        child = reinterpret_cast<const NMHDR*>(msg.LParam)->hwndFrom;
        break;
    case WM_DRAWITEM: {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(msg.LParam);
        // For a menu item hwndItem holds a menu handle, not a window.
        if (d->CtlType != ODT_MENU)
            child = d->hwndItem;
        break;
    }
    case WM_MEASUREITEM: {
        const auto* m = reinterpret_cast<const MEASUREITEMSTRUCT*>(msg.LParam);
        if (m->CtlType != ODT_MENU && FHandle)
            child = GetDlgItem(FHandle, int(m->CtlID));
        break;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        child = HWND(msg.LParam);
        break;
    default:
        return false;
    }
    // A window that notifies itself is left out, as it would only get its own message back.
    TWinControl* control = child && child != FHandle ? FromHandle(child) : nullptr;
    if (!control)
        return false;
    msg.Result = control->Perform(CN_BASE + msg.Msg, msg.WParam, msg.LParam);
    return true;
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
    // Parents are asked about the cursor over their children too; each control answers just for
    // its own client area. The screen's cursor wins over the control's.
    if (HWND(msg.WParam) == FHandle && LOWORD(msg.LParam) == HTCLIENT) {
        TCursor c = ScreenCursor();
        if (c == crDefault)
            c = FCursor;
        if (c != crDefault) {
            ::SetCursor(CursorHandle(c));
            // Tells the system the cursor is set, which keeps it from putting the class cursor in
            // its place.
            msg.Result = 1;
            return;
        }
    }
    DefaultHandler(msg);
}

void TWinControl::WMEraseBkgnd(TMessage& msg)
{
    // Kept for later erasing until SetColor or the destructor deletes it.
    if (!FBrush)
        FBrush = CreateSolidBrush(COLORREF(ColorToRGB(FColor)));
    RECT r;
    GetClientRect(FHandle, &r);
    FillRect(HDC(msg.WParam), &r, FBrush);
    msg.Result = 1;
}

void TWinControl::WMPaint(TMessage& msg)
{
    DefaultHandler(msg);
}

// Moving from A to B on a form runs A's exit and then B's enter. A form, or a control without one,
// runs its enter event at once.
void TWinControl::FocusArrived()
{
    TCustomForm* form = GetParentForm(this);
    if (!form || form == this) {
        DoEnter();
        return;
    }
    form->FocusChanged(this);
    TWinControl* previous = form->FEnteredControl;
    if (previous == this)
        return;   // the focus comes back from another window
    // Set before the handlers run, so a focus change one of them makes starts from the right
    // control.
    form->FEnteredControl = this;
    if (previous)
        previous->DoExit();
    DoEnter();
}

void TWinControl::WMSetFocus(TMessage& msg)
{
    FocusArrived();
    DefaultHandler(msg);
}

void TWinControl::WMKillFocus(TMessage& msg)
{
    // On a form, OnExit waits for the control the focus moves to (FocusArrived).
    TCustomForm* form = GetParentForm(this);
    // Switching to another program and back therefore runs neither OnExit nor OnEnter of a control
    // on a form.
    if (!form || form == this)
        DoExit();
    DefaultHandler(msg);
}

void TWinControl::CMCursorChanged(TMessage& msg)
{
    POINT p;
    // The system asks for the cursor when the mouse moves; this asks now, so a new cursor shows
    // under a resting pointer. With the mouse captured, or the pointer over another window,
    // nothing is sent.
    if (FHandle && GetCapture() == nullptr && CursorPos(p) && WindowAtPoint(p) == FHandle)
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

// --- TCustomControl ----------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

// Paints through Paint instead of the system class. PaintDC is valid just while Paint runs.
void TCustomControl::WMPaint(TMessage& msg)
{
    PAINTSTRUCT ps;
    PaintDC = BeginPaint(FHandle, &ps);
    try {
        Paint();
    } catch (...) {
        // The device context must be given back before the exception travels on to StdWndProc.
        EndPaint(FHandle, &ps);
        PaintDC = nullptr;
        throw;
    }
    EndPaint(FHandle, &ps);
    PaintDC = nullptr;
    msg.Result = 0;
}

// --- TCustomForm ---------------------------------------------------------------------------

TShortCutHook TCustomForm::ShortCutHook = nullptr;
// A null hook switches its feature off; the callers test for that.
TWinControl::TBeginAutoDockHook TWinControl::BeginAutoDockHook = nullptr;
TMenuMessageHook TCustomForm::MenuMessageHook = nullptr;

// The menu hook sees the message first. When it returns true, the Result it left is the answer and
// no control code runs.
void TCustomForm::Dispatch(TMessage& msg)
{
    if (MenuMessageHook && MenuMessageHook(this, msg))
        return;
    TWinControl::Dispatch(msg);
}

void TCustomForm::SetActiveControl(TWinControl* control)
{
    // Remembered even when the focus cannot move yet, because the form is hidden or has no window.
    FActiveControl = control;
    if (control && FVisible && HandleAllocated() && control->CanFocus())
        control->SetFocus();
}

bool TCustomForm::IsShortCut(WORD key, TShiftState shift)
{
    return ShortCutHook && ShortCutHook(this, key, shift);
}

namespace {
// Asks a control before those on it, and stops at the first that answers other than 0.
bool OfferDialogKey(TWinControl* parent, WORD key, TShiftState shift)
{
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        // Hidden and disabled controls, and everything on them, take no keys.
        if (!c->Visible() || !c->Enabled())
            continue;
        if (c->Perform(CM_DIALOGKEY, key, shift) != 0)
            return true;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (OfferDialogKey(w, key, shift))
                return true;
    }
    return false;
}
} // namespace

bool TCustomForm::DialogKey(WORD key, TShiftState shift)
{
    return OfferDialogKey(this, key, shift);
}

// Moves the focus to the next or previous tab stop, going round at the ends. True when the key is
// used up.
bool TCustomForm::SelectNext(TWinControl* current, bool forward)
{
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    const int n = int(list.size());
    if (n == 0)
        return false;
    // From the current control's place (before the first or after the last without one).
    int at = forward ? -1 : n;
    for (int i = 0; i < n; ++i)
        if (list[size_t(i)] == current)
            at = i;
    for (int step = 1; step <= n; ++step) {
        // The double remainder keeps the index in range: with n = 4, going forward from 3 gives 0,
        // and going back from 0 gives -1, then 3. Without a current control the start at -1 or n
        // leads to 0 or n - 1.
        const int i = ((at + (forward ? step : -step)) % n + n) % n;
        TWinControl* w = list[size_t(i)];
        if (w == current || !w->IsTabStop())
            continue;
        w->FocusFromKeyboard();
        return true;
    }
    // When the current control is the sole tab stop the focus stays there, and the key still
    // counts as used.
    return current && current->IsTabStop();
}

namespace {
// Walks the controls as OfferDialogKey does, but with CM_DIALOGCHAR and without the shift state.
bool OfferDialogChar(TWinControl* parent, WORD key)
{
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (!c->Visible() || !c->Enabled())
            continue;
        if (c->Perform(CM_DIALOGCHAR, key) != 0)
            return true;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (OfferDialogChar(w, key))
                return true;
    }
    return false;
}

// The focused window handles the key itself (a multi-line edit that takes Tab, a control
// that asks for every key).
bool WantsKey(const MSG& m, DWORD what)
{
    // WM_GETDLGCODE takes a pointer to the key message, so a window can decide by the key; the
    // copy keeps the caller's message unchanged.
    MSG copy = m;
    const LRESULT code = SendMessageA(m.hwnd, WM_GETDLGCODE, m.wParam, LPARAM(&copy));
    return (code & (what | DLGC_WANTALLKEYS)) != 0;
}

// Step 5 of PreTranslateKey (see the top of wincontrol.h).
bool NavigationKey(TCustomForm* form, TWinControl* control, const MSG& m, TShiftState shift)
{
    const WORD key = WORD(m.wParam);
    if (m.message == WM_KEYDOWN && key == VK_TAB && !(shift & (ssCtrl | ssAlt))) {
        if (WantsKey(m, DLGC_WANTTAB))
            return false;
        // With the focus on the form itself there is no current control, so Tab starts at the
        // first tab stop and Shift+Tab at the last.
        return form->SelectNext(control == form ? nullptr : control, !(shift & ssShift));
    }
    // Bit 29 of LParam is set while Alt is down, so Alt is seen even when the key state does not
    // show it.
    const bool alt = (shift & ssAlt) || (m.lParam & (1 << 29));
    const bool letter = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
    if (m.message == WM_SYSKEYDOWN && alt && letter && !(shift & ssCtrl))
        return form->DialogChar(key);
    return false;
}
} // namespace

bool TCustomForm::DialogChar(WORD key)
{
    return OfferDialogChar(this, key);
}

// The topmost parent if it is a form, which may be the control itself; null for a null control or
// one whose topmost parent is no form.
TCustomForm* GetParentForm(TControl* control)
{
    TControl* top = control;
    while (top && top->Parent())
        top = top->Parent();
    return dynamic_cast<TCustomForm*>(top);
}

// Offers a key to the form before its control sees it: shortcuts, dialog keys, the form's preview
// handlers, then navigation. True means the key is used up. Key releases and characters skip the
// first two and the last.
bool PreTranslateKey(MSG& m)
{
    const bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    const bool up = m.message == WM_KEYUP || m.message == WM_SYSKEYUP;
    const bool press = m.message == WM_CHAR;
    if (!down && !up && !press)
        return false;
    // The message may be for an inner window of a system control, so the search climbs to the
    // control that holds it.
    TWinControl* control = TWinControl::FindControl(m.hwnd);
    TCustomForm* form = control ? GetParentForm(control) : nullptr;
    if (!form)
        return false;
    const TShiftState shift = KeyboardShiftState();
    if (down) {
        if (form->IsShortCut(WORD(m.wParam), shift))
            return true;
        if (form->DialogKey(WORD(m.wParam), shift))
            return true;
    }
    // The form's own keys reach its own handlers through its window.
    if (form->KeyPreview && control != form) {
        if (press) {
            char key = char(m.wParam);
            form->KeyPress(key);
            if (key == 0)
                return true;
            // Written back to the message, so the focused control gets the character the form's
            // handler left.
            m.wParam = WPARAM(uint8_t(key));
            return false;
        }
        WORD key = WORD(m.wParam);
        if (down)
            form->KeyDown(key, shift);
        else
            form->KeyUp(key, shift);
        if (key == 0)
            return true;
        // Navigation below reads the message too: a form handler that turns Enter into VK_TAB
        // moves the focus.
        m.wParam = key;
    }
    // Last, so a preview handler can swallow Tab or an Alt letter before it moves the focus.
    return down && NavigationKey(form, control, m, shift);
}
