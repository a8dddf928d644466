// TCheckBox: a check box over the system's BUTTON class. A click by the user (mouse or the
// space bar) toggles Checked and then runs OnClick. Setting Checked in code runs no OnClick:
// the editor's dialogs set their boxes from the document (the animation editor clears its box
// while no animation is selected) and their click handlers write the box back, which must not
// happen for a value that came from the document. Alt with the underlined letter of the caption
// focuses the box and clicks it. Nothing here raises beyond what creating a
// window raises (ECodeError).
#pragma once

#include "stdcontrol.h"

class TCheckBox : public TStdControl {
public:
    explicit TCheckBox(TComponent* owner);

    bool Checked() const;
    void SetChecked(bool checked);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWindowHandle(const TCreateParams& params) override;
    void Dispatch(TMessage& msg) override;

private:
    bool FChecked = false;
};
