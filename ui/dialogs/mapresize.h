// The map resize dialog: asks for the map's new width and height (1..512 each) and the side
// or corner where the present content stays (ResizeAnchor, row x 3 + column of the nine
// buttons). Made by the resize command, given the present size with SetSize, shown modally,
// read after OK and deleted.
//
// Each size edit keeps its last valid value in its Tag: typed characters other than digits,
// Backspace, Enter and Escape are dropped; Enter, leaving the edit and pressing OK put the last
// valid value back for an empty or out-of-range text (or one that is no number, as pasted
// text may be), so the sizes read after OK always lie in 1..512. Cancel, Escape and the close
// box end the dialog without a result for the caller to read.
#pragma once

#include "bitbtn.h"
#include "button.h"
#include "edit.h"
#include "forms.h"
#include "label.h"
#include "speedbutton.h"

class TfrmMapResize : public TForm {
public:
    explicit TfrmMapResize(TComponent* owner);

    // The present size: shown as old and new values and taken as the edits' last valid ones.
    void SetSize(int width, int height);
    // The numbers in edW and edH (their last valid values while a text is no number).
    int GetNewWidth() const;
    int GetNewHeight() const;

    // 0..8: row x 3 + column of the anchor button that is down.
    int ResizeAnchor = 0;

    TLabel* Label1;
    TSpeedButton* SpeedButton1;
    TSpeedButton* SpeedButton2;
    TSpeedButton* SpeedButton3;
    TSpeedButton* SpeedButton4;
    TSpeedButton* SpeedButton5;
    TSpeedButton* SpeedButton6;
    TSpeedButton* SpeedButton7;
    TSpeedButton* SpeedButton8;
    TSpeedButton* SpeedButton9;
    TLabel* Label7;
    TLabel* Label6;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* lbW;
    TLabel* lbH;
    TEdit* edW;
    TEdit* edH;
    TButton* btnOk;
    TBitBtn* BitBtn2;

private:
    void SpeedButton1Click(TObject* sender);
    void edWKeyPress(TObject* sender, char& key);
    void edWExit(TObject* sender);
};

extern TfrmMapResize* frmMapResize;
