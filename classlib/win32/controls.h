// The base of every visual component: TComponent (owner, name, tag, owned components),
// TControl (bounds, alignment, anchors, visibility, cursor, mouse events) and TWinControl
// (a window of its own: creation parameters, a window procedure that dispatches messages to
// overridable handlers, children and their layout, focus, keys, invalidation). TCustomControl
// adds a paint handler. Every window of the library goes through one window procedure, which
// catches every exception a handler raises and hands it to Application's exception handling
// (a C++ exception must never unwind through the system's code).
//
// Errors: creating a window that the system refuses raises ECodeError with the error code.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "colors.h"
#include "sysutils.h"

class TObject {
public:
    virtual ~TObject() = default;
};

// Messages of the library itself, sent with Perform.
enum : UINT {
    CM_BASE = 0xB000,
    CM_CURSORCHANGED = CM_BASE + 1,   // the control's Cursor changed
    CM_CTL3DCHANGED = CM_BASE + 2,    // the control's Ctl3D changed
    CM_RELEASE = CM_BASE + 3,         // deferred deletion of a form
    CM_PARENTCTL3DCHANGED = CM_BASE + 4,
    CN_BASE = 0xBC00,                 // notifications reflected to the child that sent them
    CN_COMMAND = CN_BASE + WM_COMMAND,
    CN_NOTIFY = CN_BASE + WM_NOTIFY,
};

struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind : uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = uint8_t;

enum TShiftFlag : uint16_t {
    ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64
};
using TShiftState = uint16_t;
enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// Control styles that change how the base handles the mouse.
enum : uint32_t {
    csCaptureMouse = 1, csClickEvents = 2, csDoubleClicks = 4, csOpaque = 8, csFramed = 16,
    csAcceptsControls = 32
};

using TCursor = int;
enum : int {
    crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
    crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
    crHSplit = -14, crVSplit = -15, crNo = -18, crHandPoint = -21, crSizeAll = -22
};

using TNotifyEvent = std::function<void(TObject* sender)>;
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(TObject* sender, WORD& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;

// The shift state from a mouse message's key flags, with Alt from the key-state provider.
TShiftState MouseShiftState(WPARAM keyFlags);
// The shift state from the keyboard alone (Shift, Ctrl, Alt by the key-state provider).
TShiftState KeyboardShiftState();

// An object whose settings can be copied from another of its kind.
class TPersistent : public TObject {
public:
    virtual void Assign(TPersistent* source) {}
};

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;   // deletes the owned components, last first
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return int(FComponents.size()); }
    TComponent* Components(int i) const { return FComponents.at(size_t(i)); }
    // The owned component of that name (without regard to case), searched one level; null when
    // there is none.
    TComponent* FindComponent(const std::string& name) const;
    // Always false at run time: the parts of the controls that act in a designer are kept for
    // their shape.
    bool Designing() const { return false; }

    std::string Name;
    int Tag = 0;

private:
    TComponent* FOwner;
    std::vector<TComponent*> FComponents;
};

class TWinControl;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    virtual int ClientWidth() const { return FWidth; }
    virtual int ClientHeight() const { return FHeight; }
    RECT BoundsRect() const { return RECT{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign align);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors anchors);

    // The control's own flags (not whether it is on screen).
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool enabled);

    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor);
    TColor Color() const { return FColor; }
    virtual void SetColor(TColor color);
    const std::string& Caption() const { return FCaption; }
    virtual void SetCaption(const std::string& caption);

    uint32_t ControlStyle = 0;
    std::string Hint;
    bool ShowHint = false;
    bool ParentColor = true;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    virtual void Click();
    virtual void DblClick();
    virtual void Invalidate() {}
    // Sends a message straight to the control's message handling (no window needed).
    LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual void WndProc(TMessage& msg);

protected:
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // Called when the bounds changed, after the fields hold the new values.
    virtual void BoundsChanged() {}
    // Remembers the distances to the parent's right and bottom edges for the anchors.
    void UpdateAnchorRules();
    virtual void RequestAlign();

    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = alNone;
    TAnchors FAnchors = akLeft | akTop;
    int FAnchorRight = 0, FAnchorBottom = 0;
    bool FVisible = true;
    bool FEnabled = true;
    TCursor FCursor = crDefault;
    TColor FColor = clBtnFace;
    std::string FCaption;

    friend class TWinControl;
};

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

    int ControlCount() const { return int(FControls.size()); }
    TControl* Controls(int i) const { return FControls.at(size_t(i)); }
    void InsertControl(TControl* control);
    // Destroys the control's window unless keepWindow (a move to a parent that has one).
    void RemoveControl(TControl* control, bool keepWindow = false);
    // Lays out the children by their Align and Anchors.
    void Realign();
    virtual void AlignControls(RECT& rect);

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
    bool Ctl3D = true;
    bool ParentCtl3D = true;
    bool Focused() const;
    virtual bool CanFocus() const;
    virtual void SetFocus();

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    void WndProc(TMessage& msg) override;
    // The message map: calls the handler a message has, else DefaultHandler.
    virtual void Dispatch(TMessage& msg);
    // The window class's own processing (DefWindowProc or the system class's procedure).
    void DefaultHandler(TMessage& msg);

protected:
    virtual void CreateParams(TCreateParams& params);
    virtual void CreateWnd();
    virtual void DestroyWnd();
    void CreateHandle();
    // Called once the window exists (children are made after it).
    virtual void CreateWindowHandle(const TCreateParams& params);
    void BoundsChanged() override;

    virtual void KeyDown(WORD& key, TShiftState shift);
    virtual void KeyUp(WORD& key, TShiftState shift);
    virtual void KeyPress(char& key);
    virtual void DoEnter();
    virtual void DoExit();

    // Handlers of the message map.
    virtual void WMSize(TMessage& msg);
    virtual void WMMove(TMessage& msg);
    virtual void WMSetCursor(TMessage& msg);
    virtual void WMEraseBkgnd(TMessage& msg);
    virtual void WMPaint(TMessage& msg);
    virtual void WMCommand(TMessage& msg);
    virtual void WMSetFocus(TMessage& msg);
    virtual void WMKillFocus(TMessage& msg);
    virtual void WMHScroll(TMessage& msg) { DefaultHandler(msg); }
    virtual void WMVScroll(TMessage& msg) { DefaultHandler(msg); }
    virtual void CMCursorChanged(TMessage& msg);
    virtual void CMCtl3DChanged(TMessage& msg) { msg.Result = 0; }
    // Keys: the form's KeyPreview first, then the control's own handler; false when a handler
    // swallowed the key (set it to 0).
    bool DoKeyDown(TMessage& msg);
    bool DoKeyUp(TMessage& msg);
    bool DoKey(TMessage& msg, void (TWinControl::*handler)(WORD& key, TShiftState shift));
    bool DoKeyPress(TMessage& msg);

    HWND FHandle = nullptr;
    WNDPROC FDefWndProc = nullptr;
    std::vector<TControl*> FControls;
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

// The form a control sits on (itself for a form), or null.
class TForm;
TForm* GetParentForm(TControl* control);
