// TBitBtn: a push button with a picture beside its caption. Its kinds set caption, picture and
// behaviour together: bkOK ("OK", modal result OK, the default button for Enter), bkCancel
// ("Cancel", modal result Cancel, answers Escape), bkClose ("Close"; a click closes the form,
// which in a modal loop ends it as cancelled); bkCustom keeps what was set. A Glyph bitmap
// replaces the kind's picture; its bottom-left pixel's colour is transparent. Nothing here
// raises beyond what making its window raises (ECodeError).
#pragma once

#include "button.h"

enum TBitBtnKind : uint8_t { bkCustom, bkOK, bkCancel, bkClose };

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* owner);
    ~TBitBtn() override;

    TBitBtnKind Kind() const { return FKind; }
    void SetKind(TBitBtnKind kind);
    // Takes ownership of the bitmap; the previous one is freed.
    void SetGlyph(HBITMAP glyph);
    HBITMAP Glyph() const { return FGlyph; }

    void Click() override;

protected:
    void CreateParams(TCreateParams& params) override;
    void Dispatch(TMessage& msg) override;

private:
    void DrawButton(const DRAWITEMSTRUCT& d);
    TBitBtnKind FKind = bkCustom;
    HBITMAP FGlyph = nullptr;
};
