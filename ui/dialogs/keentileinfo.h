// The info-plane value dialog: in a project for one of the game's episodes an item-plane value
// that names no sprite is one of the game's info values, typed here as two bytes, x (the high
// byte) and y (the low byte). Made once at start (frmInfo) and reused by the map tools and the
// keyboard commands; it keeps nothing between two uses.
//
// OK is refused, with a message through the dialog service, while either text is not a whole
// number from 0 to 255; the dialog then stays open with the texts as typed. Cancel, Escape and
// the close box always close it and change nothing.
#pragma once

#include <cstdint>

#include "bitbtn.h"
#include "edit.h"
#include "forms.h"
#include "label.h"

class TfrmInfo : public TForm {
public:
    explicit TfrmInfo(TComponent* owner);

    // Shows v's bytes, runs the dialog modally and returns ((x & 255) << 8) | (y & 255) after
    // OK, v itself after Cancel.
    uint16_t EditInfoValue(uint16_t v);

    TLabel* Label1;
    TEdit* edX;
    TLabel* Label2;
    TEdit* edY;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;

private:
    void FormCloseQuery(TObject* sender, bool& canClose);
};

extern TfrmInfo* frmInfo;

// The map tools' and keyboard commands' entry: frmInfo->EditInfoValue(v). Raises Exception
// when the dialog has not been made (the program makes it at start).
uint16_t EditInfoValue(uint16_t v);
