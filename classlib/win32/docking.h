// Floating a panel out of its form into a tool window of its own and docking it back.
// ManualFloat moves a control (with everything on it, windows kept, so what lives on them
// stays valid) into a new tool-window dock form whose client area has the given screen
// rectangle; ManualDock puts it back into a control of a form with an alignment, and the dock
// form it left goes away once the pending messages are handled. The dock form has a caption
// and a close box; closing it docks its control back where it floated from, unless its
// OnClose handler sets the action to caNone or docks the control itself.
//
// The user does the same by dragging. A control with DragKind dkDock and DragMode dmAutomatic
// starts a dock drag from a left press on its own area once the pointer has moved beyond the
// system's drag threshold (a release before that is an ordinary click); a press on the
// caption of the dock form it floats in starts one too. While the drag runs, a frame shows
// where the control would go; Escape, a right button or a lost capture cancel it. Released
// over the dock zone of its dock site (the strip along the left edge of the site's client
// area, as wide as the control, as high as the client area), the control docks there on the
// left; released elsewhere it floats with its dock form's window at the dropped rectangle (a
// floating control's dock form just moves there). The control's OnStartDock makes the drag
// object when the drag begins, OnEndDock runs when it ended (see control.h).
//
// Errors: none of their own beyond the window creation's ECodeError; a handler's exception
// passes to the caller (during a drag, to the window message's exception handling).
#pragma once

#include <functional>

#include "forms.h"

class TToolDockForm : public TForm {
public:
    explicit TToolDockForm(TComponent* owner);
    // The control floating in it, or null.
    TWinControl* DockClient() const;
    // The control the floating one docks back into when its dock form closes.
    TWinControl* HomeSite() const { return FHomeSite; }

protected:
    void DoClose(TCloseAction& action) override;
    // The system's smallest size for a window with a sizing frame is wider than a narrow
    // palette: the dock form may be as small as its frame, so that a control floats and docks
    // back at its own width. A left press on the caption drags the dock client (when its
    // DragKind is dkDock) instead of moving the window, so that it can be docked.
    void Dispatch(TMessage& msg) override;

private:
    friend TToolDockForm* ManualFloat(TWinControl*, const RECT&, const std::function<TToolDockForm*(TComponent*)>&);
    friend void ManualDock(TWinControl*, TWinControl*, TAlign);
    TWinControl* FHomeSite = nullptr;
    TAlign FHomeAlign = alNone;
    bool FReleased = false;
};

// Makes the dock form for a control about to float (owner: the form the control leaves).
using TDockFormFactory = std::function<TToolDockForm*(TComponent* owner)>;

// Floats the control into a new dock form made by the factory (a plain TToolDockForm without
// one), placed with its client area on the screen rectangle, the control filling it, and
// shows the form. A control that floats already stays in its form, which is returned.
TToolDockForm* ManualFloat(TWinControl* control, const RECT& screenRect, const TDockFormFactory& factory = {});
// Docks the control into target with the alignment (first on its side for alLeft and alTop);
// the dock form it floated in is hidden and released.
void ManualDock(TWinControl* control, TWinControl* target, TAlign align);
// The dock form the control floats in, or null while it is docked.
TToolDockForm* HostDockForm(const TControl* control);
inline bool Floating(const TControl* control) { return HostDockForm(control) != nullptr; }

// The dock zone of a site for a control of the given width, in screen coordinates: the strip
// along the left edge of the site's client area, width wide (at most the client's width), as
// high as the client area. Empty while the site has no visible window.
RECT DockZone(TWinControl* site, int width);

// One dock drag of a control, made when the drag begins (by the control's OnStartDock, or by
// the library). The frame keeps the press's offset from the place a float would put the dock
// form's window (the control's top-left corner when docked, its dock form's when floating).
class TToolDockObject {
public:
    // floatingSite makes the dock form the control floats into (a plain TToolDockForm without
    // one).
    explicit TToolDockObject(TWinControl* control, TDockFormFactory floatingSite = {});
    virtual ~TToolDockObject();
    TToolDockObject(const TToolDockObject&) = delete;
    TToolDockObject& operator=(const TToolDockObject&) = delete;

    TWinControl* Control() const { return FControl; }
    // The site it docks into: the control it sits in, or the one it floated from.
    TWinControl* DockSite() const;
    // The rectangle shown last (screen coordinates): the dock zone while over it, else where
    // the floating window would go.
    const RECT& DragRect() const { return FDragRect; }
    bool OverDockZone() const { return FOverDockZone; }

    // Run by the drag: the press it began with (which shows nothing yet), each position of the
    // pointer, and the release (which docks or floats the control and returns the site it sits
    // in now) or the end without a drop.
    void BeginDrag(POINT press);
    void DragTo(POINT screen);
    TWinControl* Drop(POINT screen);
    void EndDrag();

protected:
    // Shows the frame at the rectangle, or moves it there (docking: over the dock zone); hides
    // it. The library's frame is a topmost outline window that never takes the activation
    // (thick while floating, thin while docking).
    virtual void ShowDragRect(const RECT& rect, bool docking);
    virtual void HideDragRect();

private:
    RECT FloatRect(POINT screen) const;
    TWinControl* FControl;
    TDockFormFactory FFloatingSite;
    POINT FGrab{0, 0};
    RECT FDragRect{0, 0, 0, 0};
    bool FOverDockZone = false;
    HWND FFrame = nullptr;
};

// Runs a dock drag of the control from a left press at the screen point, with the mouse
// captured by captureWindow (the control's window, or its dock form's for a caption press),
// and returns when it ended. A release before the pointer left the drag threshold is given
// back to the window it was meant for unless fromCaption. Installed as the controls' automatic
// dock start (TWinControl::BeginAutoDockHook).
void DockDrag(TWinControl* control, POINT press, HWND captureWindow, bool fromCaption);
