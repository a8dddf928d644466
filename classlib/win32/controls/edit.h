// TEdit: a single-line edit box over the system's EDIT class: Text, MaxLength, the selection
// (SelStart, SelLength), colours and font (TStdControl), OnChange when the user changes the
// text (typing, pasting, an up-down bound to it), and the key, enter and exit events of every
// windowed control. Setting Text in code fires no OnChange, as every value set in code in this
// library. Nothing here raises beyond what creating a window raises (ECodeError).
#pragma once

#include <string>

#include "stdcontrol.h"

class TEdit : public TStdControl {
public:
    explicit TEdit(TComponent* owner);

    std::string Text() const;
    void SetText(const std::string& text);
    // The most characters the user can type (0: no limit); text set in code is not cut.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int length);
    // Character positions from 0; setting the start collapses the selection there.
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    void SelectAll();

    TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWindowHandle(const TCreateParams& params) override;
    void Dispatch(TMessage& msg) override;

private:
    void Select(int start, int end);
    int FMaxLength = 0;
    int FSelStart = 0, FSelEnd = 0;   // while there is no window
    int FChangeLock = 0;              // the text is being set in code
};
