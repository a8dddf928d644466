// TSpeedButton: a tool-bar button that never takes the focus (a click leaves the focus where it
// was, so the keys keep going to the form and its focused control). Buttons of one parent with
// the same non-zero GroupIndex form a radio group: putting one down puts the others up. A
// group without AllowAllUp is never all up: putting its down button up is ignored, by a click
// or in code; with AllowAllUp a click toggles the button. Setting Down in code fires nothing;
// a click by the mouse (press and release inside) changes Down first, then runs OnClick, and
// Click() in code runs OnClick only. A Flat button shows its edge only while the pointer is
// over it or it is down. Glyph's bottom-left pixel colour is transparent; the caption is drawn
// in Font (style and colour) beside the glyph. Nothing here raises beyond what making its window
// raises (ECodeError); a handler's exception is the caller's. Alt with the underlined letter of
// the caption clicks an enabled button as the mouse does.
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

    // A speed button takes the focus only from the keyboard, and only with TabStop set (a
    // dialog's group of choices; tool bars leave it clear). Tab enters a group at its down
    // button (at its first one while none is down); the arrow keys then move to the group's
    // neighbour in that direction and put it down, as a radio group does (wrapping within the
    // row or column), and Space clicks the focused button.
    bool CanFocus() const override { return TabStop && TCustomControl::CanFocus(); }
    void SetFocus() override
    {
        if (CanFocus())
            TCustomControl::SetFocus();
    }
    bool IsTabStop() const override;
    void KeyDown(WORD& key, TShiftState shift) override;

protected:
    void Dispatch(TMessage& msg) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Paint() override;

private:
    // The other buttons of the group (same parent, same non-zero GroupIndex).
    template <class F> void ForGroup(F f);
    // The keyboard's press: Down changes as a click by the mouse changes it, then OnClick.
    void KeyClick();
    // The button of the group that an arrow key moves to from this one (null: none).
    TSpeedButton* Neighbour(WORD key);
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
