#include "button.h"

#include "hints.h"

TButton::TButton(TComponent* owner) : TWinControl(owner)
{
    FWidth = 75;
    FHeight = 25;
    TabStop = true;
    Font.OnChange = [this] {
        if (HandleAllocated())
            SendMessageA(FHandle, WM_SETFONT, WPARAM(Font.Handle()), TRUE);
    };
}

void TButton::SetDefault(bool value)
{
    if (value == FDefault)
        return;
    FDefault = value;
    if (!HandleAllocated())
        return;
    // An owner-drawn button (TBitBtn) draws its default frame itself.
    if ((GetWindowLongA(FHandle, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW)
        Invalidate();
    else
        SendMessageA(FHandle, BM_SETSTYLE, value ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.BaseClassName = "BUTTON";
    params.Style |= FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::CreateWindowHandle(const TCreateParams& params)
{
    TWinControl::CreateWindowHandle(params);
    if (FHandle) {
        SendMessageA(FHandle, WM_SETFONT, WPARAM(Font.Handle()), FALSE);
        RegisterHint(this);
    }
}

void TButton::ButtonClick()
{
    // The form gets the result before the handler runs, so a handler that sets another one does so
    // last.
    if (ModalResult != 0)
        if (TCustomForm* form = GetParentForm(this))
            form->SetModalResult(ModalResult);
    TWinControl::Click();
}

void TButton::Click()
{
    ButtonClick();
}

namespace {
// The button that has the focus, if a button has it.
TButton* FocusedButton()
{
    // The cast gives null for a focused control of another class, which therefore counts as no
    // focused button.
    return dynamic_cast<TButton*>(TWinControl::FromHandle(GetFocus()));
}
} // namespace

void TButton::Dispatch(TMessage& msg)
{
    if (AnswerHint(this, msg))
        return;
    switch (msg.Msg) {
    case CN_COMMAND:
        if (HIWORD(msg.WParam) == BN_CLICKED)
            Click();
        msg.Result = 0;
        return;
    case CM_DIALOGKEY: {
        const WORD key = WORD(msg.WParam);
        const TShiftState shift = TShiftState(msg.LParam) & (ssShift | ssCtrl | ssAlt);
        if (shift != 0 || !ParentsEnabled()) {
            msg.Result = 0;
            return;
        }
        TButton* focused = FocusedButton();
        const bool enter = key == VK_RETURN && (focused == this || (FDefault && !focused));
        const bool escape = key == VK_ESCAPE && Cancel;
        if (enter || escape) {
            Click();
            msg.Result = 1;
            return;
        }
        msg.Result = 0;
        return;
    }
    case CM_DIALOGCHAR:
        // Alt with the underlined letter: focuses the button and presses it.
        msg.Result = 0;
        if (ParentsEnabled() && IsAccel(WORD(msg.WParam), FCaption)) {
            if (CanFocus())
                SetFocus();
            Click();
            msg.Result = 1;
        }
        return;
    case WM_DESTROY:
        UnregisterHint(this);
        TWinControl::Dispatch(msg);
        return;
    default:
        TWinControl::Dispatch(msg);
    }
}
