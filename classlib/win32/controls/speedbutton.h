// TSpeedButton: a tool-bar button that never takes the focus (a click leaves the focus where it
// was, so the keys keep going to the form and its focused control). Buttons of one parent with
// the same non-zero GroupIndex form a radio group: putting one down puts the others up. A
// group without AllowAllUp is never all up: putting its down button up is ignored, by a click
// or in code; with AllowAllUp a click toggles the button. Setting Down in code fires nothing;
// a click by the mouse (press and release inside) changes Down first, then runs OnClick, and
// Click() in code runs OnClick only. A Flat button shows its edge only while the pointer is
// over it or it is down. Glyph's bottom-left pixel colour is transparent; the caption is drawn
// in Font (style and colour) beside the glyph. Nothing here raises beyond what making its window
// raises (ECodeError); a handler's exception is the caller's.
#pragma once

#include "font.h"
#include "wincontrol.h"

class TSpeedButton : public TCustomControl {
public:
    explicit TSpeedButton(TComponent* owner);
    ~TSpeedButton() override;

    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int index);
    bool Down() const { return FDown; }
    void SetDown(bool down);
    // Set for the whole group, as the group shares one rule.
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool allow);
    bool Flat() const { return FFlat; }
    void SetFlat(bool flat);
    // Takes ownership of the bitmap; the previous one is freed.
    void SetGlyph(HBITMAP glyph);
    HBITMAP Glyph() const { return FGlyph; }
    void SetCaption(const std::string& caption) override;
    void SetEnabled(bool enabled) override;

    TFont Font;

    bool CanFocus() const override { return false; }
    void SetFocus() override {}

protected:
    void Dispatch(TMessage& msg) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Paint() override;

private:
    // The other buttons of the group (same parent, same non-zero GroupIndex).
    template <class F> void ForGroup(F f);
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < FWidth && y < FHeight; }
    int FGroupIndex = 0;
    bool FDown = false;
    bool FAllowAllUp = false;
    bool FFlat = false;
    HBITMAP FGlyph = nullptr;
    bool FPressing = false;   // the left button went down on it and is held
    bool FPressedLook = false;   // held and the pointer is inside
    bool FHot = false;   // the pointer is over it
};
