/*
 * Runs the program's message loop around one global application object. Run, HandleMessage,
 * HandleMessageWait and ProcessMessages all take messages through ProcessMessage, which offers
 * each to OnMessage, then to the key step, and dispatches it if neither took it. Exceptions from
 * these two steps and from OnIdle go to HandleException, so the loop goes on. FTerminated, set by
 * Terminate or a quit message, ends Run.
 */
#include "application.h"

#include "dialogs.h"
#include "forms.h"
#include "seams.h"
#include "wincontrol.h"

namespace {
TApplication ApplicationInstance;
}
TApplication* Application = &ApplicationInstance;

// --- TApplication ------------------------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr)
{
    // The lambda looks up the global pointer when an exception is shown and captures nothing.
    SetExceptionShower([](const std::string& message) { Application->ShowException(message); });
}

TApplication::~TApplication()
{
    if (FHandle)
        DestroyWindow(FHandle);
}

void TApplication::Initialize()
{
    InstallDialogMessageSink();
    Handle();
}

HWND TApplication::Handle()
{
    // The window is made on first use, so Handle works before Initialize too; later calls return
    // the same window.
    if (!FHandle) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TesmarApplication";
        RegisterClassA(&wc);
        FHandle = CreateWindowExA(WS_EX_TOOLWINDOW, "TesmarApplication", Title.c_str(), WS_POPUP, 0, 0, 0, 0,
                                  nullptr, nullptr, wc.hInstance, nullptr);
    }
    return FHandle;
}

std::string TApplication::ExeName() const
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

bool TApplication::ProcessMessage()
{
    MSG m;
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        return false;
    if (m.message == WM_QUIT) {
        FTerminated = true;
        // True because a message was taken; the callers then neither idle nor wait before Run sees
        // FTerminated.
        return true;
    }
    bool handled = false;
    if (OnMessage) {
        try {
            OnMessage(m, handled);
        } catch (...) {
            HandleException();
            // A message whose handler raised counts as handled, so it goes neither to the key step
            // nor to dispatch.
            handled = true;
        }
    }
    if (!handled) {
        try {
            handled = PreTranslateKey(m);
        } catch (...) {
            HandleException();
            handled = true;
        }
    }
    if (!handled) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return true;
}

void TApplication::Idle()
{
    if (!OnIdle)
        return;
    try {
        OnIdle(this);
    } catch (...) {
        HandleException();
    }
}

void TApplication::ProcessMessages()
{
    // A quit message taken here leaves FTerminated set, so a Run loop further out ends once
    // control returns to it.
    while (ProcessMessage()) {
    }
}

void TApplication::HandleMessage()
{
    if (!ProcessMessage())
        Idle();
}

void TApplication::HandleMessageWait()
{
    if (!ProcessMessage()) {
        // Idle work comes before the wait, once each time the queue is found empty, not
        // continuously.
        Idle();
        WaitMessage();
    }
}

void TApplication::Run()
{
    FTerminated = false;
    if (!MainForm)
        return;
    if (!MainForm->Visible())
        MainForm->Show();
    while (!FTerminated)
        HandleMessageWait();
}

void TApplication::Terminate()
{
    FTerminated = true;
    // Wakes a loop that waits for a message.
    PostMessageA(Handle(), WM_NULL, 0, 0);
}

void TApplication::HandleException()
{
    HandleEventException();
}

void TApplication::ShowException(const std::string& message)
{
    DialogService()->MessageDialog(message, Title, MB_OK | MB_ICONSTOP);
}

void TApplication::ActivateChanged(bool active)
{
    // Repeated reports of the same state stop here, so the events fire only on a real change.
    if (active == FActive)
        return;
    FActive = active;
    const TNotifyEvent& e = active ? OnActivate : OnDeactivate;
    if (e)
        e(this);
}

