// TStdControl: the base of the controls over a system class that show text (edit, combo box,
// list box, check box): their Font, handed to the window with WM_SETFONT, and their colours,
// given in answer to the reflected WM_CTLCOLOR* (text in the font's colour on the control's
// Color), so that the editor's dark edits and lists are what the system paints. Nothing here
// raises beyond what creating a window raises (ECodeError).
#pragma once

#include "font.h"
#include "wincontrol.h"

class TStdControl : public TWinControl {
public:
    explicit TStdControl(TComponent* owner);
    ~TStdControl() override;

    TFont Font;
    void SetColor(TColor color) override;   // repaints

protected:
    void CreateWindowHandle(const TCreateParams& params) override;
    void Dispatch(TMessage& msg) override;
    // The brush of the control's Color (made on first use, dropped when the colour changes).
    HBRUSH ColorBrush();
};
