// The application object: the message loop and the program's own state. Run handles messages
// until the main form (the first made by CreateForm) closes; ProcessMessages handles
// everything pending; HandleMessage handles one message or does the idle work. Every message
// taken from the queue passes OnMessage, then the key step of the controls (PreTranslateKey,
// wincontrol.h), then is dispatched. Exceptions that escape a handler go through
// HandleEventException (seams.h): the exception sink when one is set, else ShowException's
// message box through the dialog service.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "control.h"

class TForm;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize();
    // Makes a form of type T owned by the application; the first becomes the main form.
    template <class T>
    void CreateForm(T*& reference)
    {
        reference = new T(this);
        if (!MainForm)
            MainForm = reference;
        reference->DoCreate();
    }
    // Shows the main form and handles messages until the application terminates.
    void Run();
    // Handles every message pending now, then returns.
    void ProcessMessages();
    // Handles one message, or does the idle work when the queue is empty. Does not wait.
    void HandleMessage();
    // As HandleMessage, but waits for a message when there was none.
    void HandleMessageWait();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Clears the terminated state, for a test that runs the loop again after it ended.
    void Restart() { FTerminated = false; }
    // Call from a catch block: the exception being handled goes to the exception sink, or is
    // shown by ShowException (HandleEventException).
    void HandleException();
    void ShowException(const std::string& message);

    // A hidden window of the application itself (owner of the forms, target of timers).
    HWND Handle();
    std::string ExeName() const;
    // Whether a window of this program is the active one.
    bool Active() const { return FActive; }

    TForm* MainForm = nullptr;
    std::string Title = "tesmar";
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnIdle;
    // Sees every message taken from the queue first; set handled to skip its dispatch.
    std::function<void(MSG& msg, bool& handled)> OnMessage;

    // Called by the forms on WM_ACTIVATEAPP.
    void ActivateChanged(bool active);

private:
    bool ProcessMessage();
    void Idle();
    HWND FHandle = nullptr;
    bool FTerminated = false;
    bool FActive = false;
};

extern TApplication* Application;
