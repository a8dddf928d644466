// Forms and the screen. TForm is a top-level window: sizeable, dialog, tool-window or
// borderless (optionally stay-on-top), shown modelessly or modally (ShowModal returns the
// modal result: mrOk 1, mrCancel 2; the close box is Cancel; OnCloseQuery may veto a close; a
// close action of caFree releases the form after the modal loop returned). TScreen lists the
// forms and faces the cursor table (cursors.h). FindByPath looks forms and their components up
// by name. The application object comes with this header (application.h).
//
// Errors: ShowModal on a visible form raises Exception; creating a window that the system
// refuses raises ECodeError.
#pragma once

#include <vector>

#include "application.h"
#include "wincontrol.h"

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };
enum TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TFormStyle : uint8_t { fsNormal, fsStayOnTop };
enum TPosition : uint8_t { poDesigned, poScreenCenter, poMainFormCenter };
enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };

using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    TFormBorderStyle BorderStyle = bsSizeable;
    TFormStyle FormStyle = fsNormal;
    TPosition Position = poDesigned;

    // Shows the form, applying Position on its first showing.
    void Show();
    void Hide();
    void SetVisible(bool visible) override;
    // Asks OnCloseQuery, then OnClose: hides the form, ends the application for the main form,
    // or releases it for caFree. In a modal loop it sets ModalResult to mrCancel instead.
    void Close();
    // Runs the form modally and returns its modal result. Other windows of the program are
    // disabled meanwhile. The focus starts at ActiveControl, or at the first tab stop.
    int ShowModal();
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int result) { FModalResult = result; }
    bool Modal() const { return FModal; }
    // Deletes the form once the messages pending now have been handled.
    void Release();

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
    // Puts the visible tool windows this form owns (a floating palette) back above it, after a
    // change of the form's place in the z-order or of its size, and once a modal form ends.
    // The system keeps owned windows above their owner, but under Wine (X stacking follows
    // activation, and a window is raised on the display only when it becomes the topmost
    // visible one) a palette ended up covered once the owner was maximized after a modal
    // dialog, and the clicks meant for it reached the owner.
    void RaiseOwnedToolWindows();

    int FModalResult = mrNone;
    bool FModal = false;
    bool FPositioned = false;
};

class TScreen {
public:
    // The cursor table (cursors.h): the cursor of a number, standard or set with SetCursors
    // (the editor puts its cursor resources at 1 to 7); an unknown number gives the arrow.
    HCURSOR Cursors(TCursor index) const { return CursorHandle(index); }
    void SetCursors(TCursor index, HCURSOR cursor) { SetCursorHandle(index, cursor); }
    // A cursor for the whole screen (crDefault: each control's own).
    TCursor Cursor() const { return ScreenCursor(); }
    void SetCursor(TCursor cursor) { SetScreenCursor(cursor); }
    int Width() const { return GetSystemMetrics(SM_CXSCREEN); }
    int Height() const { return GetSystemMetrics(SM_CYSCREEN); }
    TForm* ActiveForm() const { return FActiveForm; }

    int FormCount() const { return int(FForms.size()); }
    TForm* Forms(int i) const { return FForms.at(size_t(i)); }
    // The form of that Name, without regard to case; null when there is none.
    TForm* FindForm(const std::string& name) const;

private:
    friend class TForm;
    TForm* FActiveForm = nullptr;
    std::vector<TForm*> FForms;
};

extern TScreen* Screen;

// "frmMain" finds a form by its Name; "frmMain.xbMap" a component owned (at any depth) by it.
// Null when nothing has that name. Names compare without regard to case.
TComponent* FindByPath(const std::string& path);
