// TLabel: a line of text on its parent's background. With AutoSize (the default) a new caption
// or font resizes the label to its text, keeping the left edge (the right edge for a
// right-aligned label, the centre for a centred one); without it the text is placed in the
// label by Alignment. A label repaints at once when its caption changes (no message
// processing needed), so a status line shows while a long operation runs. Drawn greyed while
// disabled. Nothing here raises beyond what making its window raises (ECodeError).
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
    bool FAutoSize = true;
    TAlignment FAlignment = taLeftJustify;
};
