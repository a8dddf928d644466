// TButton: a push button over the system's BUTTON class. Click (a mouse click, Space, BM_CLICK
// or a dialog key) first gives the form the button's ModalResult, when it has one (which ends
// a modal loop), then runs OnClick. A Default button answers Enter and a Cancel button Escape
// anywhere on its form, before the focused control sees the key (the dialog-key step of the
// message loop, wincontrol.h); Enter goes to a focused button instead when another button has
// the focus. Alt with the underlined letter of the caption ("&Close") focuses and presses it.
// Nothing here raises beyond what making its window raises (ECodeError);
// a handler's exception is the caller's.
#pragma once

#include "font.h"
#include "wincontrol.h"

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* owner);

    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    bool Cancel = false;
    // The form's modal result after a click; 0 (none) leaves the form alone.
    int ModalResult = 0;
    TFont Font;

    void Click() override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWindowHandle(const TCreateParams& params) override;
    void Dispatch(TMessage& msg) override;
    // The modal result and OnClick; TBitBtn's Close kind closes the form instead.
    void ButtonClick();
    bool FDefault = false;
};
