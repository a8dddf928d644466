// Forms, the application object and the screen. TForm is a top-level window: sizeable, dialog,
// tool-window or borderless (optionally stay-on-top), shown modelessly or modally (ShowModal
// returns the modal result: mrOk 1, mrCancel 2; the close box is Cancel; OnCloseQuery may veto
// a close; a close action of caFree releases the form after the modal loop returned).
// TApplication runs the message loop: Run until the main form (the first made by CreateForm)
// closes, ProcessMessages for everything pending, HandleMessage for one message or the idle
// work. Exceptions that escape a handler go to HandleException: the exception sink when one is
// set (seams.h), else a message box through the dialog service. TScreen holds the cursor table.
#pragma once

#include <map>

#include "controls.h"

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };
enum TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TFormStyle : uint8_t { fsNormal, fsStayOnTop };
enum TPosition : uint8_t { poDesigned, poScreenCenter, poMainFormCenter };
enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };

using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    TFormBorderStyle BorderStyle = bsSizeable;
    TFormStyle FormStyle = fsNormal;
    TPosition Position = poDesigned;
    bool KeyPreview = false;

    // Shows the form, applying Position on its first showing.
    void Show();
    void Hide();
    void SetVisible(bool visible) override;
    // Asks OnCloseQuery, then OnClose: hides the form, ends the application for the main form,
    // or releases it for caFree. In a modal loop it sets ModalResult to mrCancel instead.
    void Close();
    // Runs the form modally and returns its modal result. Other windows of the program are
    // disabled meanwhile.
    int ShowModal();
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int result) { FModalResult = result; }
    bool Modal() const { return FModal; }
    // Deletes the form once the messages pending now have been handled.
    void Release();

    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* control);
    // Called by a child that got the focus.
    void FocusChanged(TWinControl* control) { FActiveControl = control; }
    bool Active() const;

    TNotifyEvent OnCreate;
    // Runs in TForm's destructor, that is after a derived form's own destructor: a derived form
    // frees what it owns in its destructor, not here.
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseQueryEvent OnCloseQuery;
    TCloseEvent OnClose;

    // Runs OnCreate; Application::CreateForm calls it once the form is built.
    virtual void DoCreate();
    virtual bool CloseQuery();

protected:
    void CreateParams(TCreateParams& params) override;
    void Dispatch(TMessage& msg) override;
    virtual void DoClose(TCloseAction& action);
    void ApplyPosition();

    int FModalResult = mrNone;
    bool FModal = false;
    bool FPositioned = false;
    TWinControl* FActiveControl = nullptr;
};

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
    // shown by ShowException.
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

class TScreen {
public:
    // The cursor of a number: the standard ones from the system, others as set with
    // SetCursors (the editor puts its cursor resources at 1 to 7). An unknown number gives
    // the arrow.
    HCURSOR Cursors(TCursor index) const;
    void SetCursors(TCursor index, HCURSOR cursor);
    // A cursor for the whole screen (crDefault: each control's own).
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor);
    int Width() const { return GetSystemMetrics(SM_CXSCREEN); }
    int Height() const { return GetSystemMetrics(SM_CYSCREEN); }
    TForm* ActiveForm() const { return FActiveForm; }

    int FormCount() const { return int(FForms.size()); }
    TForm* Forms(int i) const { return FForms.at(size_t(i)); }
    // The form of that Name, without regard to case; null when there is none.
    TForm* FindForm(const std::string& name) const;

private:
    friend class TForm;
    std::map<TCursor, HCURSOR> FCursors;
    TCursor FCursor = crDefault;
    TForm* FActiveForm = nullptr;
    std::vector<TForm*> FForms;
};

extern TApplication* Application;
extern TScreen* Screen;
