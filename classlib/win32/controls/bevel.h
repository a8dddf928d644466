// TBevel: a raised or lowered frame, box or line that separates the parts of a dialog. Only the
// lines themselves belong to its window (a window region), so controls inside or under a
// framing bevel stay visible and take their clicks. Nothing here raises beyond what making
// its window raises (ECodeError).
#pragma once

#include "wincontrol.h"

enum TBevelShape : uint8_t { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle : uint8_t { bsLowered, bsRaised };

class TBevel : public TCustomControl {
public:
    explicit TBevel(TComponent* owner);

    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape shape);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle style);

protected:
    void CreateWindowHandle(const TCreateParams& params) override;
    void BoundsChanged() override;
    void Dispatch(TMessage& msg) override;
    void Paint() override;

private:
    void UpdateRegion();
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};
