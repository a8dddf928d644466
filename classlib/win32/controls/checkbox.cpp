#include "checkbox.h"

TCheckBox::TCheckBox(TComponent* owner) : TStdControl(owner)
{
    FWidth = 97;
    FHeight = 17;
    TabStop = true;
}

void TCheckBox::CreateParams(TCreateParams& params)
{
    TStdControl::CreateParams(params);
    params.BaseClassName = "BUTTON";
    // This style flips the tick by itself before BN_CLICKED arrives.
    params.Style |= BS_AUTOCHECKBOX;
}

void TCheckBox::CreateWindowHandle(const TCreateParams& params)
{
    TStdControl::CreateWindowHandle(params);
    if (FHandle)
        SendMessageA(FHandle, BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TCheckBox::Checked() const
{
    if (FHandle)
        return SendMessageA(FHandle, BM_GETCHECK, 0, 0) == BST_CHECKED;
    return FChecked;
}

void TCheckBox::SetChecked(bool checked)
{
    FChecked = checked;
    if (FHandle)
        SendMessageA(FHandle, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::Dispatch(TMessage& msg)
{
    if (msg.Msg == CN_COMMAND) {
        if (HIWORD(msg.WParam) == BN_CLICKED) {
            FChecked = Checked();
            Click();
        }
        msg.Result = 0;
        return;
    }
    if (msg.Msg == CM_DIALOGCHAR) {
        // Alt with the underlined letter: focuses the box and toggles it as a click does.
        msg.Result = 0;
        if (ParentsEnabled() && IsAccel(WORD(msg.WParam), FCaption)) {
            SetFocus();
            SendMessageA(Handle(), BM_CLICK, 0, 0);
            msg.Result = 1;
        }
        return;
    }
    TStdControl::Dispatch(msg);
}
