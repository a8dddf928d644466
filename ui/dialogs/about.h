// The about box: the program's icon and title, an author line, the version (lbVer, set by the
// about command), a thank-you, a contact note and a disclaimer, and a Close button. Made by the
// about command, shown modally and deleted after (closing it gives the Cancel result).
#pragma once

#include "bevel.h"
#include "bitbtn.h"
#include "forms.h"
#include "image.h"
#include "label.h"

class TfrmAbout : public TForm {
public:
    explicit TfrmAbout(TComponent* owner);

    TImage* Image1;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label6;
    TLabel* lbVer;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label3;
    TBevel* Bevel1;
    TBevel* Bevel2;
    TBitBtn* BitBtn1;
};
