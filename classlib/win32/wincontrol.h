// TWinControl: a control with a window of its own (creation parameters, children and their
// layout, focus, keys, invalidation); TCustomControl, one that paints itself; TCustomForm, the
// face of a form that the controls see (its active control, KeyPreview, the focus changes and
// the keys it takes before the focused control). Forms (forms.h) derive from the face, so
// nothing here includes forms or the application.
//
// One message pipeline, and how a new control plugs into it:
// - Every window of the library has the one window procedure StdWndProc. It hands the message
//   to the control's WndProc, then Dispatch; an exception a handler raises goes to
//   HandleEventException (seams.h), never through the system's frames.
// - A control over a system class (BUTTON, EDIT, LISTBOX, COMBOBOX, msctls_updown32, ...)
//   names it in CreateParams as params.BaseClassName and adds its styles; the library
//   registers a class of its own that calls the system class's procedure for every message the
//   control leaves to DefaultHandler.
// - A parent never handles its children's notifications. WM_COMMAND, WM_NOTIFY, WM_DRAWITEM,
//   WM_MEASUREITEM and WM_CTLCOLOR* are reflected by ReflectNotification to the child control
//   that sent them, as CN_COMMAND, CN_NOTIFY, CN_DRAWITEM, CN_MEASUREITEM, CN_CTLCOLOR* with
//   the same WParam and LParam. The child answers them in its Dispatch; one it leaves to the
//   base gets the system's default answer (the default colours, 0 otherwise).
// - Keys pass one step in the message loop (PreTranslateKey) before they reach the focused
//   window, in this order: (1) the form's IsShortCut (the attached menu's shortcuts, filled in
//   by the menu unit through TCustomForm::ShortCutHook, which also gets the menu's own
//   messages through TCustomForm::MenuMessageHook); (2) dialog keys: CM_DIALOGKEY is
//   offered to every control of the form, and a default button takes Enter, a Cancel button
//   Escape, by setting Result 1 in its Dispatch, before a focused edit sees the key; (3) the
//   form's KeyDown / KeyUp / KeyPress when KeyPreview is set (setting the key to 0 swallows
//   it); (4) the focused control's own KeyDown / KeyUp / KeyPress from WM_KEYDOWN, WM_KEYUP,
//   WM_CHAR (and the WM_SYS* forms for Alt).
//   Then, for a key none of them took: (5) focus moves: Tab and Shift+Tab step through the tab
//   stops of the form (SelectNext) unless the focused window asks for Tab itself
//   (WM_GETDLGCODE), and Alt with a letter goes to the control whose caption underlines it
//   (DialogChar). Arrow keys within a group of buttons are the focused button's own keys.
// - A new control overrides Dispatch only (and CreateParams): it handles the messages and
//   reflected notifications it needs and passes the rest to its base's Dispatch.
//
// Errors: creating a window that the system refuses raises ECodeError with the error code.
#pragma once

#include <string>
#include <vector>

#include "control.h"
#include "sysutils.h"

// Window creation parameters, filled by CreateParams. WinClassName is the name the library
// registers; BaseClassName, when set, is a system class (BUTTON, EDIT, ...) whose window
// procedure the library's class calls for every message it leaves to the default handling.
struct TCreateParams {
    std::string Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = nullptr;
    UINT ClassStyle = 0;
    std::string WinClassName;
    std::string BaseClassName;
    HBRUSH Background = nullptr;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;   // destroys the window and deletes the child controls

    // The window, created (with the parents') when it does not exist yet.
    HWND Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    // Destroys the window and makes it again with fresh creation parameters.
    void RecreateWnd();
    // Finds the library's control that owns a window (null for other windows).
    static TWinControl* FromHandle(HWND wnd);
    // The library's control of the window or of its nearest ancestor that has one; null when
    // none has.
    static TWinControl* FindControl(HWND wnd);

    int ControlCount() const { return int(FControls.size()); }
    TControl* Controls(int i) const { return FControls.at(size_t(i)); }
    void InsertControl(TControl* control);
    // Destroys the control's window unless keepWindow (a move to a parent that has one).
    void RemoveControl(TControl* control, bool keepWindow = false);
    // Lays out the children by their Align and Anchors.
    void Realign();
    virtual void AlignControls(RECT& rect);
    // The control is laid out by its position again the next time, as one never aligned.
    void ForgetAlignOrder(const TControl* control);

    void SetBounds(int left, int top, int width, int height) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientSize(int width, int height);
    void SetClientWidth(int w) { SetClientSize(w, ClientHeight()); }
    void SetClientHeight(int h) { SetClientSize(ClientWidth(), h); }
    RECT ClientRect() const;
    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    void SetCaption(const std::string& caption) override;
    void SetColor(TColor color) override;
    void Invalidate() override;
    void Update();
    void Repaint();

    bool TabStop = false;
    // The place among the parent's windowed children in which Tab reaches the control: the
    // order in which they were put on the parent, unless SetTabOrder moved it (an order past
    // the end puts it last).
    int TabOrder() const;
    void SetTabOrder(int order);
    // Tab stops at the control now: TabStop is set and it can take the focus. A control that
    // Tab enters at one place of a group (a group of speed buttons) narrows this.
    virtual bool IsTabStop() const { return TabStop && CanFocus(); }
    // The windowed controls on this one in tab order, depth first: each before the controls
    // that sit on it.
    void GetTabOrderList(std::vector<TWinControl*>& list) const;
    // The first control on this one at which Tab stops, or null.
    TWinControl* FirstTabStop() const;
    // Read by controls with a frame: a sunken client edge instead of a plain border.
    bool Ctl3D = true;
    bool Focused() const;
    virtual bool CanFocus() const;
    virtual void SetFocus();
    // SetFocus as a key of the dialog does it (Tab, a mnemonic, a dialog's first control):
    // an edit's whole text is selected too.
    void FocusFromKeyboard();

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    // Drops mouse and key input while the control or a control it sits on is disabled (the
    // system does so for real input; this holds for messages sent straight to the window
    // too, so a disabled panel disables its children's input); the rest goes to Dispatch.
    void WndProc(TMessage& msg) override;
    // The control and every control it sits on are enabled (their own flags).
    bool ParentsEnabled() const;
    // The message map: calls the handler a message has, else DefaultHandler.
    virtual void Dispatch(TMessage& msg);
    // The window class's own processing (DefWindowProc or the system class's procedure).
    void DefaultHandler(TMessage& msg);
    // Offers a notification a child window sent to this window to that child as its CN_
    // message; true when the message was one and went to a control of the library (msg.Result
    // holds its answer).
    bool ReflectNotification(TMessage& msg);

    // Starts a dock drag of a control with DragKind dkDock and DragMode dmAutomatic, after its
    // left press (screen point) went through MouseDown; set by the docking unit. It returns
    // once the drag ended, was cancelled, or the press turned out to be a click.
    using TBeginAutoDockHook = void (*)(TWinControl* control, POINT screen);
    static TBeginAutoDockHook BeginAutoDockHook;

    // The key handlers, also run by the form's KeyPreview step of PreTranslateKey.
    virtual void KeyDown(WORD& key, TShiftState shift);
    virtual void KeyUp(WORD& key, TShiftState shift);
    virtual void KeyPress(char& key);

protected:
    virtual void CreateParams(TCreateParams& params);
    virtual void CreateWnd();
    virtual void DestroyWnd();
    void CreateHandle();
    // Called once the window exists (children are made after it).
    virtual void CreateWindowHandle(const TCreateParams& params);
    void BoundsChanged() override;

    virtual void DoEnter();
    virtual void DoExit();
    // Disabled or hidden: when the form's entered control is this one or sits on it, its
    // OnExit runs now and it is entered no more; the focus, when it is on it, goes to the form.
    void FocusCannotStay();
    // The focus reached this control (WM_SETFOCUS, or a combo box's own edit got it): the form
    // learns its active control, and when the focus came from another control of the form,
    // that one's OnExit runs, then this one's OnEnter (see TCustomForm::EnteredControl).
    void FocusArrived();

    // Handlers of the message map.
    virtual void WMSize(TMessage& msg);
    virtual void WMMove(TMessage& msg);
    virtual void WMSetCursor(TMessage& msg);
    virtual void WMEraseBkgnd(TMessage& msg);
    virtual void WMPaint(TMessage& msg);
    virtual void WMSetFocus(TMessage& msg);
    virtual void WMKillFocus(TMessage& msg);
    virtual void WMHScroll(TMessage& msg) { DefaultHandler(msg); }
    virtual void WMVScroll(TMessage& msg) { DefaultHandler(msg); }
    virtual void CMCursorChanged(TMessage& msg);

    HWND FHandle = nullptr;
    WNDPROC FDefWndProc = nullptr;
    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;   // the windowed children in tab order
    // The aligned children in the order of the last layout (hidden ones keep their place): a
    // control that grows or shrinks keeps its place on its side; one aligned for the first
    // time is put among them by its position.
    std::vector<TControl*> FAlignOrder;
    HBRUSH FBrush = nullptr;
    bool FAligning = false;

    friend LRESULT CALLBACK StdWndProc(HWND, UINT, WPARAM, LPARAM);
    friend class TControl;
};

// A windowed control that paints itself: Paint runs inside WM_PAINT between BeginPaint and
// EndPaint (PaintDC is the paint's device context meanwhile).
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner);

protected:
    virtual void Paint() {}
    void WMPaint(TMessage& msg) override;
    HDC PaintDC = nullptr;
};

class TCustomForm;
// Finds the attached menu's item for a shortcut of the form and runs it; true when one ran.
using TShortCutHook = bool (*)(TCustomForm* form, WORD key, TShiftState shift);
// Sees every message of a form before the form handles it, for the menu unit: a WM_COMMAND
// with LParam 0 (a menu item or an accelerator), WM_INITMENUPOPUP, owner-drawn menu items, ...
// True when the message was the menu's (msg.Result holds the answer).
using TMenuMessageHook = bool (*)(TCustomForm* form, TMessage& msg);

// What the controls know of the form they sit on.
class TCustomForm : public TWinControl {
public:
    using TWinControl::TWinControl;

    // The form sees the keys of its controls before they do (PreTranslateKey, step 3).
    bool KeyPreview = false;

    TWinControl* ActiveControl() const { return FActiveControl; }
    virtual void SetActiveControl(TWinControl* control);
    // Called by a child that got the focus, and with null by one that goes away.
    void FocusChanged(TWinControl* control) { FActiveControl = control; }
    // The control whose OnEnter ran last and whose OnExit has not. OnExit runs only when the
    // focus moves to another control of this form (in that control's WM_SETFOCUS, before its
    // OnEnter); focus taken by another window (a message box, another form, another program)
    // runs neither, so closing a dialog commits nothing half-typed.
    TWinControl* EnteredControl() const { return FEnteredControl; }
    // Called by a control that goes away or leaves the form.
    void ControlGone(const TControl* control)
    {
        if (FActiveControl == control)
            FActiveControl = nullptr;
        if (FEnteredControl == control)
            FEnteredControl = nullptr;
    }

    // Step 1 of PreTranslateKey: the shortcuts of the attached menu, through ShortCutHook.
    virtual bool IsShortCut(WORD key, TShiftState shift);
    static TShortCutHook ShortCutHook;
    // The menu unit's share of the form's messages; see TMenuMessageHook.
    static TMenuMessageHook MenuMessageHook;
    // Step 2: offers CM_DIALOGKEY to every control of the form, depth first; true when one
    // took the key.
    bool DialogKey(WORD key, TShiftState shift);
    // Step 4, for the keys that no one before took: Tab and Shift+Tab move the focus from
    // current (null: no control has it) to the next or previous tab stop of the form, wrapping
    // at the ends; false when the form has no tab stop.
    bool SelectNext(TWinControl* current, bool forward);
    // Step 4, Alt with a letter or digit: offers CM_DIALOGCHAR to every control of the form,
    // depth first; true when one took it.
    bool DialogChar(WORD key);

    // What a button asks of the form it sits on: a button with a ModalResult sets it (which
    // ends a modal loop), a Close-kind button closes the form. The form class gives both their
    // meaning (TForm overrides them); the face itself does nothing.
    virtual void SetModalResult(int result) { (void)result; }
    virtual void Close() {}

    void Dispatch(TMessage& msg) override;

protected:
    TWinControl* FActiveControl = nullptr;
    TWinControl* FEnteredControl = nullptr;
    friend class TWinControl;
};

// The form a control sits on (itself for a form), or null.
TCustomForm* GetParentForm(TControl* control);

// The key step of the message loop (see the top of this file). Returns true when the message
// was taken and must not be dispatched; may change the key of a message that goes on.
bool PreTranslateKey(MSG& msg);
