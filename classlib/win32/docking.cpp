#include "docking.h"

namespace {
bool Contains(const TControl* outer, const TControl* inner)
{
    for (const TControl* c = inner; c; c = c->Parent())
        if (c == outer)
            return true;
    return false;
}

// A form whose active control moves away with a floated or docked control forgets it, so that
// activating the form does not pull the focus into another window.
void ForgetFocusInside(TWinControl* control)
{
    if (TCustomForm* form = GetParentForm(control))
        if (form->ActiveControl() && Contains(control, form->ActiveControl()))
            form->FocusChanged(nullptr);
}
} // namespace

TToolDockForm::TToolDockForm(TComponent* owner) : TForm(owner)
{
    BorderStyle = bsSizeToolWin;
}

void TToolDockForm::Dispatch(TMessage& msg)
{
    TForm::Dispatch(msg);
    if (msg.Msg == WM_GETMINMAXINFO && HandleAllocated()) {
        RECT frame{0, 0, 1, 1};
        AdjustWindowRectEx(&frame, DWORD(GetWindowLongA(FHandle, GWL_STYLE)), FALSE,
                           DWORD(GetWindowLongA(FHandle, GWL_EXSTYLE)));
        auto* info = reinterpret_cast<MINMAXINFO*>(msg.LParam);
        info->ptMinTrackSize.x = frame.right - frame.left;
        info->ptMinTrackSize.y = frame.bottom - frame.top;
    }
}

TWinControl* TToolDockForm::DockClient() const
{
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(Controls(i)))
            return w;
    return nullptr;
}

void TToolDockForm::DoClose(TCloseAction& action)
{
    TForm::DoClose(action);
    if (action == caNone)
        return;
    if (TWinControl* client = DockClient(); client && FHomeSite)
        ManualDock(client, FHomeSite, FHomeAlign);
    // Docking released the form already (here or in the handler).
    if (FReleased)
        action = caNone;
}

TToolDockForm* HostDockForm(const TControl* control)
{
    return control ? dynamic_cast<TToolDockForm*>(control->Parent()) : nullptr;
}

TToolDockForm* ManualFloat(TWinControl* control, const RECT& screenRect, const TDockFormFactory& factory)
{
    if (TToolDockForm* host = HostDockForm(control))
        return host;
    TCustomForm* home = GetParentForm(control);
    TToolDockForm* form = factory ? factory(home) : new TToolDockForm(home);
    form->FHomeSite = control->Parent();
    form->FHomeAlign = control->Align();
    form->SetBounds(screenRect.left, screenRect.top, screenRect.right - screenRect.left,
                    screenRect.bottom - screenRect.top);
    form->SetClientSize(screenRect.right - screenRect.left, screenRect.bottom - screenRect.top);
    ForgetFocusInside(control);
    control->SetAlign(alClient);
    control->SetParent(form);
    form->Show();
    return form;
}

void ManualDock(TWinControl* control, TWinControl* target, TAlign align)
{
    TToolDockForm* host = HostDockForm(control);
    ForgetFocusInside(control);
    control->SetAlign(alNone);
    control->SetParent(target);
    // First on its side: the alignment orders a side's controls by their position.
    if (align == alLeft || align == alTop)
        control->SetBounds(-1, -1, control->Width(), control->Height());
    control->SetAlign(align);
    if (host && !host->FReleased) {
        host->FReleased = true;
        host->Hide();
        host->Release();
    }
}
