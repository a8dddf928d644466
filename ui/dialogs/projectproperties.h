// The project properties dialog: the user describes a new project here: the map's title
// (edMapTitle, at most 15 characters) and size (edMapW, edMapH, 1..512 each), the tile size
// (cbTileSize: 16, 32 or 64 pixels square), the image the tile sheet is cut from
// (edTileImage, with a Browse button) and whether the project belongs to one of the game's
// episodes (cbKeen, cbKeenNum: Keen 4, 5 or 6; such a project has 16 x 16 tiles). The
// new-project command makes it, shows it modally, reads the controls after OK (or the readers
// below) and deletes it. The dialog changes no document object.
//
// Each size edit keeps its last valid value in its Tag (64 at first): typed characters other
// than digits, Backspace, Enter and Escape are dropped; Enter, leaving the edit for another
// control of the dialog and OK put the last valid value back for an empty or out-of-range text
// (or one that is no number, as pasted text may be); Escape in an edit shows the last valid
// value again. So the sizes read after OK always lie in 1..512.
//
// OK closes the dialog only when a title is given and a file exists at the image path; it
// says what is missing otherwise (through the dialog service) and stays open. Cancel and the
// close box end it as cancelled. Nothing here raises beyond what making its windows raises.
#pragma once

#include "button.h"
#include "checkbox.h"
#include "combobox.h"
#include "edit.h"
#include "filedialogs.h"
#include "forms.h"
#include "groupbox.h"
#include "label.h"
#include "speedbutton.h"

// The most characters of a new map's title: what an episode project's level name keeps.
constexpr int ProjectTitleLength = 15;

class TfrmProjectProperties : public TForm {
public:
    explicit TfrmProjectProperties(TComponent* owner);

    // The numbers in edMapW and edMapH (their last valid values while a text is no number).
    int GetMapWidth() const;
    int GetMapHeight() const;
    // The tile side for cbTileSize's item: 16, 32 or 64.
    int GetTileSize() const;
    // 4, 5 or 6 from cbKeenNum (read when cbKeen is ticked).
    int GetEpisode() const;

    TGroupBox* GroupBox1;
    TLabel* Label1;
    TEdit* edMapW;
    TLabel* Label2;
    TEdit* edMapH;
    TLabel* Label3;
    TEdit* edMapTitle;
    TGroupBox* GroupBox2;
    TLabel* Label4;
    TComboBox* cbTileSize;
    TLabel* Label5;
    TEdit* edTileImage;
    TButton* btnTileImage;
    TButton* btnOk;
    TButton* btnCancel;
    TCheckBox* cbKeen;
    TComboBox* cbKeenNum;
    TSpeedButton* SpeedButton1;
    TOpenDialog* dlgOpenImage;

private:
    void edMapWKeyPress(TObject* sender, char& key);
    void edMapWExit(TObject* sender);
    void btnTileImageClick(TObject* sender);
    void cbKeenClick(TObject* sender);
    void btnOkClick(TObject* sender);
    void SpeedButton1Click(TObject* sender);
};

extern TfrmProjectProperties* frmProjectProperties;

// The lines of the help box of the "?" button, joined by line breaks.
extern const char* const ProjectHelpText;
