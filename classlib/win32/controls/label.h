// TLabel: a line of text on its parent's background. With AutoSize (the default) a new caption
// or font resizes the label to its text, keeping the left edge (the right edge for a
// right-aligned label, the centre for a centred one); without it the text is placed in the
// label by Alignment. A label repaints at once when its caption changes (no message
// processing needed), so a status line shows while a long operation runs. Drawn greyed while
// disabled. Alt with a letter that the caption marks with "&" focuses the control after the
// label on its parent (the edit a label names). Nothing here raises beyond what making its window raises (ECodeError).
#pragma once

#include "font.h"
#include "wincontrol.h"

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

class TLabel : public TCustomControl {
public:
    explicit TLabel(TComponent* owner);

    void SetCaption(const std::string& caption) override;
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    void SetEnabled(bool enabled) override;

    TFont Font;

protected:
    void Dispatch(TMessage& msg) override;
    void Paint() override;

private:
    void AdjustBounds();
    // The first control after the label on its parent at which Tab would stop (or the first
    // such control on it), or null.
    TWinControl* ControlAfter() const;
    bool FAutoSize = true;
    TAlignment FAlignment = taLeftJustify;
};
