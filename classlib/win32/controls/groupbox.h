// TGroupBox: an etched frame with its caption in the top edge, holding the controls of one
// group; its children are laid out inside the frame, below the caption. Nothing here raises
// beyond what making its window raises (ECodeError).
#pragma once

#include "font.h"
#include "wincontrol.h"

class TGroupBox : public TCustomControl {
public:
    explicit TGroupBox(TComponent* owner);

    void SetCaption(const std::string& caption) override;
    TFont Font;

    void AlignControls(RECT& rect) override;

protected:
    void Dispatch(TMessage& msg) override;
    void Paint() override;
};
