// Floating a panel out of its form into a tool window of its own and docking it back.
// ManualFloat moves a control (with everything on it, windows kept, so what lives on them
// stays valid) into a new tool-window dock form whose client area has the given screen
// rectangle; ManualDock puts it back into a control of a form with an alignment, and the dock
// form it left goes away once the pending messages are handled. The dock form has a caption
// and a close box; closing it docks its control back where it floated from, unless its
// OnClose handler sets the action to caNone or docks the control itself.
//
// Errors: none of their own beyond the window creation's ECodeError; a handler's exception
// passes to the caller.
#pragma once

#include <functional>

#include "forms.h"

class TToolDockForm : public TForm {
public:
    explicit TToolDockForm(TComponent* owner);
    // The control floating in it, or null.
    TWinControl* DockClient() const;

protected:
    void DoClose(TCloseAction& action) override;
    // The system's smallest size for a window with a sizing frame is wider than a narrow
    // palette: the dock form may be as small as its frame, so that a control floats and docks
    // back at its own width.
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
