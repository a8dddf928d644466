/*
 * Runs top-level forms from construction to deletion and finds them and their components by name.
 * The constructor enters a form in Screen's list and the destructor takes it out, so window
 * ownership, tool window order and name lookup all work from that one list. A close asks
 * CloseQuery first and DoClose second; for a modal form, Close only stores a result in
 * FModalResult, and the loop in ShowModal asks the two. Dispatch brings window messages back into
 * these methods, and it is where a released form is finally deleted.
 */
#include "forms.h"

#include <algorithm>

#include "seams.h"

namespace {
TScreen ScreenInstance;
}
TScreen* Screen = &ScreenInstance;

// --- TForm -------------------------------------------------------------------------------

TForm::TForm(TComponent* owner) : TCustomForm(owner)
{
    FVisible = false;
    FWidth = 320;
    FHeight = 240;
    ControlStyle = csAcceptsControls;
    Screen->FForms.push_back(this);
}

// OnDestroy runs while the form is still listed, so its handler can still find it through Screen.
// The pointers cleared afterwards are read by other forms, for example in CreateParams and
// ApplyPosition, and must not outlive this object.
TForm::~TForm()
{
    if (OnDestroy)
        OnDestroy(this);
    auto& forms = Screen->FForms;
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    if (Screen->FActiveForm == this)
        Screen->FActiveForm = nullptr;
    if (Application->MainForm == this)
        Application->MainForm = nullptr;
}

void TForm::DoCreate()
{
    if (OnCreate)
        OnCreate(this);
}

void TForm::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    // Assigned, not or-ed: the base class's style bits are dropped, and the border style alone
    // decides the frame.
    params.Style = WS_CLIPCHILDREN;
    params.ExStyle = 0;
    switch (BorderStyle) {
    case bsNone:
        params.Style |= WS_POPUP;
        break;
    case bsSingle:
        params.Style |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
        break;
    case bsSizeable:
        params.Style |= WS_OVERLAPPEDWINDOW;
        break;
    case bsDialog:
        params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        params.ExStyle |= WS_EX_DLGMODALFRAME;
        break;
    case bsToolWindow:
        params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
        params.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    case bsSizeToolWin:
        params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
        params.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    }
    if (!FEnabled)
        params.Style |= WS_DISABLED;
    if (FormStyle == fsStayOnTop)
        params.ExStyle |= WS_EX_TOPMOST;
    // Forms other than the main one stay above it.
    params.WndParent = nullptr;
    TForm* main = Application->MainForm;
    // Ownership is settled when the window is made: a form whose window exists before the main
    // form's gets no owner here, and RaiseOwnedToolWindows then passes it by.
    if (main && main != this && main->HandleAllocated())
        params.WndParent = main->Handle();
    params.ClassStyle = CS_DBLCLKS;
}

void TForm::ApplyPosition()
{
    if (FPositioned)
        return;
    // Set even for poDesigned, so a Position changed after the first showing has no effect.
    FPositioned = true;
    RECT area{0, 0, Screen->Width(), Screen->Height()};
    TForm* main = Application->MainForm;
    // Without a main form window to centre on, poMainFormCenter keeps the screen area and centres
    // there.
    if (Position == poMainFormCenter && main && main != this && main->HandleAllocated())
        GetWindowRect(main->Handle(), &area);
    else if (Position != poScreenCenter && Position != poMainFormCenter)
        return;
    // A 320 x 240 form over a main window from (100, 50) to (900, 650) lands at x = 100 + (800 -
    // 320) / 2 = 340 and y = 50 + (600 - 240) / 2 = 230. A form larger than the area could get a
    // negative place, which SetBounds below raises to 0 to keep the caption reachable.
    const int x = area.left + ((area.right - area.left) - FWidth) / 2;
    const int y = area.top + ((area.bottom - area.top) - FHeight) / 2;
    SetBounds(std::max(0, x), std::max(0, y), FWidth, FHeight);
}

void TForm::Show()
{
    SetVisible(true);
    if (HandleAllocated())
        SetForegroundWindow(FHandle);
}

void TForm::Hide()
{
    SetVisible(false);
}

void TForm::SetVisible(bool visible)
{
    // A form marked visible but still without a window must go on, or it would never appear.
    if (visible == FVisible && (!visible || HandleAllocated()))
        return;
    FVisible = visible;
    if (visible) {
        // Makes the window if there is none yet; the lines below use FHandle directly.
        Handle();
        ApplyPosition();
        ShowWindow(FHandle, SW_SHOW);
        if (FActiveControl && FActiveControl->CanFocus())
            FActiveControl->FocusFromKeyboard();
        if (OnShow)
            OnShow(this);
    } else {
        if (FHandle)
            ShowWindow(FHandle, SW_HIDE);
        if (OnHide)
            OnHide(this);
    }
}

void TForm::RaiseOwnedToolWindows()
{
    if (!FHandle || !IsWindowVisible(FHandle))
        return;
    for (TForm* f : Screen->FForms) {
        if (f == this || !f->HandleAllocated() || !IsWindowVisible(f->FHandle))
            continue;
        if (GetWindow(f->FHandle, GW_OWNER) != FHandle ||
            !(GetWindowLongA(f->FHandle, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
            continue;
        // SWP_NOACTIVATE leaves the focus where it is, and SWP_NOOWNERZORDER keeps this form's own
        // place unchanged.
        SetWindowPos(f->FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
}

bool TForm::Active() const
{
    return FHandle && GetActiveWindow() == FHandle;
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::DoClose(TCloseAction& action)
{
    if (OnClose)
        OnClose(this, action);
}

void TForm::Close()
{
    // The modal loop sees the result on its next pass and asks CloseQuery there; asking here too
    // would put the question to the user twice.
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone)
        return;
    // For the main form, any action except caNone ends the application, caMinimize included.
    if (Application->MainForm == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case caHide: Hide(); break;
    case caMinimize: ShowWindow(Handle(), SW_MINIMIZE); break;
    case caFree: Release(); break;
    default: break;
    }
}

void TForm::Release()
{
    // Posted, not deleted at once, because the caller may be one of the form's own event handlers.
    // Handle() makes a window if needed, since the message needs one to arrive at.
    PostMessageA(Handle(), CM_RELEASE, 0, 0);
}

namespace {
struct DisabledWindows {
    HWND except;
    std::vector<HWND> list;
};
BOOL CALLBACK DisableWindow(HWND wnd, LPARAM data)
{
    auto* d = reinterpret_cast<DisabledWindows*>(data);
    // Windows already disabled are left off the list, so the end of a nested modal form does not
    // enable what an outer one disabled.
    if (wnd != d->except && IsWindowVisible(wnd) && IsWindowEnabled(wnd)) {
        d->list.push_back(wnd);
        EnableWindow(wnd, FALSE);
    }
    return TRUE;
}
} // namespace

int TForm::ShowModal()
{
    if (FModal || FVisible)
        throw Exception("Cannot make a visible window modal");
    // A control holding the mouse capture would go on receiving mouse input meant for the modal
    // form.
    if (GetCapture())
        ReleaseCapture();
    DisabledWindows disabled{Handle(), {}};
    EnumThreadWindows(GetCurrentThreadId(), DisableWindow, LPARAM(&disabled));
    FModal = true;
    FModalResult = mrNone;
    TCloseAction action = caHide;
    // Runs on both the normal and the exception path. The other windows are enabled before this
    // one hides; otherwise the system finds no enabled window here to activate and may bring
    // another program forward.
    auto finish = [&] {
        for (HWND w : disabled.list)
            if (IsWindow(w))
                EnableWindow(w, TRUE);
        FModal = false;
        Hide();
        // The window that is active again came back to the top while this one was still
        // shown above it; its tool windows go back above it now that nothing covers them.
        for (TForm* f : Screen->FForms)
            if (f != this)
                f->RaiseOwnedToolWindows();
    };
    try {
        Show();
        // A dialog that names no first control starts at its first tab stop.
        if (!FActiveControl || !FActiveControl->CanFocus())
            if (TWinControl* first = FirstTabStop())
                first->FocusFromKeyboard();
        const TModalHook hook = ModalHook();
        const bool stepped = ModalStepsLeft() > 0;
        const DWORD start = GetTickCount();
        HWND repainted = nullptr;
        if (hook)
            hook(this);
        for (;;) {
            if (Application->Terminated())
                FModalResult = mrCancel;
            if (FModalResult != mrNone) {
                action = caHide;
                if (CloseQuery()) {
                    DoClose(action);
                    if (action != caNone)
                        break;
                }
                // A vetoed close, or caNone from OnClose, clears the result so that the loop
                // continues and a later button can set a new one.
                FModalResult = mrNone;
            }
            if (!hook && !stepped) {
                Application->HandleMessageWait();
                continue;
            }
            // A test answers the form from its hook or its steps; a form nobody answers must
            // not block. A step runs only once everything pending has been handled.
            MSG pending;
            bool idle = !PeekMessageA(&pending, nullptr, 0, 0, PM_NOREMOVE);
            // A window whose paint handler leaves its region invalid would keep the queue
            // busy for ever: its second paint in a row counts as idle.
            if (!idle && pending.message == WM_PAINT && pending.hwnd == repainted)
                idle = true;
            repainted = !idle && pending.message == WM_PAINT ? pending.hwnd : nullptr;
            // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to
            // 0x10 gives 0x20, 32 ms.
            bool unanswered = GetTickCount() - start > ModalHookTimeoutMs;
            if (idle && stepped) {
                if (TModalHook step = TakeModalStep()) {
                    try {
                        step(this);
                    } catch (...) {
                        // A failing step is reported and the loop goes on, as with an exception in
                        // an event handler.
                        HandleEventException();
                    }
                    continue;
                }
                unanswered = true;   // the steps are used up and the form is still open
            }
            if (!idle || !stepped)
                Application->HandleMessage();
            // Tested again because the message just handled may have set a result. This exit skips
            // CloseQuery and DoClose, so a veto cannot keep an unanswered form open.
            if (FModalResult == mrNone && unanswered) {
                if (ExceptionSink())
                    ExceptionSink()("Modal form '" + Name + "' got no result");
                FModalResult = mrCancel;
                action = caHide;
                break;
            }
            Sleep(0);
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    const int result = FModalResult;
    // Release only posts, so the caller can still read the form's fields until messages are next
    // handled.
    if (action == caFree)
        Release();
    return result;
}

void TForm::Dispatch(TMessage& msg)
{
    switch (msg.Msg) {
    case WM_CLOSE:
        Close();
        msg.Result = 0;
        return;
    case CM_RELEASE:
        // No member may be touched after this, hence the immediate return.
        delete this;
        return;
    case WM_ACTIVATE:
        DefaultHandler(msg);
        if (LOWORD(msg.WParam) != WA_INACTIVE) {
            Screen->FActiveForm = this;
            if (FActiveControl && FActiveControl->CanFocus())
                FActiveControl->SetFocus();
            if (OnActivate)
                OnActivate(this);
        } else if (OnDeactivate) {
            OnDeactivate(this);
        }
        return;
    case WM_ACTIVATEAPP:
        Application->ActivateChanged(msg.WParam != 0);
        DefaultHandler(msg);
        return;
    case WM_WINDOWPOSCHANGED: {
        TCustomForm::Dispatch(msg);
        const auto* wp = reinterpret_cast<const WINDOWPOS*>(msg.LParam);
        // A pure move carries both flags and is skipped; a change of order or of size is enough to
        // raise the tool windows.
        if (!(wp->flags & SWP_NOZORDER) || !(wp->flags & SWP_NOSIZE))
            RaiseOwnedToolWindows();
        return;
    }
    case WM_SETFOCUS:
        if (FActiveControl && FActiveControl->CanFocus()) {
            FActiveControl->SetFocus();
            msg.Result = 0;
            return;
        }
        DefaultHandler(msg);
        return;
    default:
        TCustomForm::Dispatch(msg);
    }
}

// --- TScreen and the lookup by name ------------------------------------------------------

TForm* TScreen::FindForm(const std::string& name) const
{
    // An empty name matches nothing, though unnamed forms may be listed.
    for (TForm* f : FForms)
        if (!name.empty() && SameText(f->Name, name))
            return f;
    return nullptr;
}

namespace {
// Depth-first search of the components owned by root.
TComponent* FindOwned(TComponent* root, const std::string& name)
{
    // Direct components are tried before deeper ones, so a name used twice gives the one root owns
    // itself.
    if (TComponent* c = root->FindComponent(name))
        return c;
    for (int i = 0; i < root->ComponentCount(); ++i)
        if (TComponent* c = FindOwned(root->Components(i), name))
            return c;
    return nullptr;
}
} // namespace

TComponent* FindByPath(const std::string& path)
{
    // For "frmMain.xbMap" dot is 7: the form is looked up as "frmMain", then the loop takes the
    // text from 8 on, "xbMap". Without a dot the whole path names the form and the loop is
    // skipped. Each further part is searched below the component found before it, and the first
    // miss ends with null.
    const size_t dot = path.find('.');
    TComponent* c = Screen->FindForm(path.substr(0, dot));
    size_t start = dot;
    while (c && start != std::string::npos) {
        const size_t next = path.find('.', start + 1);
        c = FindOwned(c, path.substr(start + 1, next == std::string::npos ? std::string::npos : next - start - 1));
        start = next;
    }
    return c;
}
