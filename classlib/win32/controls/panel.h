// TPanel: a container with raised or lowered bevels and an optional centred caption. Its
// children are laid out inside the bevels and the border. Disabling a panel disables its
// children's input (TWinControl drops input to a control whose parent is disabled); they keep
// their own Enabled flags. Nothing here raises beyond what making its window raises
// (ECodeError).
#pragma once

#include "font.h"
#include "label.h"
#include "wincontrol.h"

enum TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* owner);

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut cut);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut cut);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int width);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int width);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    void SetCaption(const std::string& caption) override;

    TFont Font;

    void AlignControls(RECT& rect) override;

protected:
    void Dispatch(TMessage& msg) override;
    void Paint() override;

private:
    // The width the bevels and the border take from each side.
    int FrameWidth() const;
    void Changed();
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TAlignment FAlignment = taCenter;
};
