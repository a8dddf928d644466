// TControl: what every visual component has, with or without a window of its own: bounds,
// alignment and anchors in its parent, the Visible and Enabled flags (the control's own, not
// whether it is on screen), cursor, colour, caption, hint, and the mouse events. Also the
// library's own message numbers and the small types the controls share. A TControl knows its
// parent only as a TWinControl and never reaches up to forms or the application. Nothing here
// raises on its own; handlers that raise are the caller's.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "colors.h"
#include "component.h"
#include "cursors.h"

// Messages of the library itself, sent with Perform.
enum : UINT {
    CM_BASE = 0xB000,
    CM_CURSORCHANGED = CM_BASE + 1,   // the control's Cursor changed
    CM_CTL3DCHANGED = CM_BASE + 2,    // the control's Ctl3D changed
    CM_RELEASE = CM_BASE + 3,         // deferred deletion of a form
    CM_PARENTCTL3DCHANGED = CM_BASE + 4,
    // A key offered to every control of the form before the focused control sees it
    // (WParam the virtual key, LParam the shift state); a control that takes it sets Result 1.
    CM_DIALOGKEY = CM_BASE + 5,
    // Alt with a letter or digit, offered to every control of the form after the focused
    // control's form had its look at the key (WParam the virtual key, upper case); a control whose
    // caption underlines that character acts on it and sets Result 1.
    CM_DIALOGCHAR = CM_BASE + 6,
    // Notifications reflected to the child control that sent them (see wincontrol.h).
    CN_BASE = 0xBC00,
    CN_COMMAND = CN_BASE + WM_COMMAND,
    CN_NOTIFY = CN_BASE + WM_NOTIFY,
    CN_DRAWITEM = CN_BASE + WM_DRAWITEM,
    CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM,
    CN_CTLCOLORMSGBOX = CN_BASE + WM_CTLCOLORMSGBOX,
    CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT,
    CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX,
    CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN,
    CN_CTLCOLORDLG = CN_BASE + WM_CTLCOLORDLG,
    CN_CTLCOLORSCROLLBAR = CN_BASE + WM_CTLCOLORSCROLLBAR,
    CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC,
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

using TNotifyEvent = std::function<void(TObject* sender)>;
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(TObject* sender, WORD& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;

// Dragging a control to dock it elsewhere or float it (docking.h). A control whose DragKind is
// dkDock and DragMode dmAutomatic starts a dock drag from a left press on its own area;
// OnStartDock may make the drag object (the library makes a plain one otherwise and owns it
// either way); OnEndDock runs after the drag with the site the control sits in now (its dock
// site or its floating form), or null when the drag was cancelled, and the release point.
enum TDragKind : uint8_t { dkDrag, dkDock };
enum TDragMode : uint8_t { dmManual, dmAutomatic };
class TToolDockObject;
using TStartDockEvent = std::function<void(TObject* sender, std::unique_ptr<TToolDockObject>& dragObject)>;
using TEndDragEvent = std::function<void(TObject* sender, TObject* target, int x, int y)>;

// True when the caption underlines the character of the virtual key (a letter A..Z or a digit):
// "&Close" answers 'C'; "&&" is a plain ampersand and underlines nothing.
bool IsAccel(WORD key, const std::string& caption);

// The shift state from a mouse message's key flags, with Alt from the key-state provider.
TShiftState MouseShiftState(WPARAM keyFlags);
// The shift state from the keyboard alone (Shift, Ctrl, Alt by the key-state provider).
TShiftState KeyboardShiftState();

class TWinControl;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);
    // True when control is this one or lies anywhere inside it.
    bool Contains(const TControl* control) const;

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

    TDragKind DragKind = dkDrag;
    TDragMode DragMode = dmManual;
    TStartDockEvent OnStartDock;
    TEndDragEvent OnEndDock;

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
