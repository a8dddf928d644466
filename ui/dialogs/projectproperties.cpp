/*
 * Collects the settings of a new project in one modal form and lets OK through only after its own
 * checks. The controls are the only store: the getters turn texts and list indexes into numbers on
 * each call, and the size edits keep their fallback in Tag. Ticking the episode box locks the tile
 * size to the first list entry and opens the episode list. The OK click repairs both sizes first,
 * then tests title and image, and sets the modal result only when both pass.
 */
#include "projectproperties.h"

#include "formbuild.h"
#include "dialogs.h"
#include "sizeedit.h"
#include "sysutils.h"

TfrmProjectProperties* frmProjectProperties = nullptr;

const char* const ProjectHelpText =
    "A project for one of the Keen episodes needs the tile image that belongs to that episode.\n"
    "The image should be in a format with transparency (such as PNG). It holds the background "
    "tiles first and the foreground tiles after them, without the sprites:\n"
    "\tKeen 4 : 1296 background + 2826 foreground tiles. \n"
    "\tKeen 5 : 1512 background + 2826 foreground tiles. \n"
    "The game's own sprite images are used; they show only in the editor.\n"
    "The image must measure 16M x 16N pixels (M rows and N columns of tiles).\n"
    "The foreground tiles may be incomplete, but the background tiles must all be there.\n"
    "The title is used only inside the editor.\n"
    "The editor edits maps only: its tiles do not reach the game.\n"
    "A ready-made sample project can be opened from the episode's folder of the program, "
    "and the map can be resized later.\n"
    "Questions? Ask in the Keen modding community.";

namespace {

// Both the first text of the size edits and their first fallback value.
constexpr int InitialSide = 64;
// Runs parallel to the items of cbTileSize: the list index picks the entry here, so both must
// change together, as must the bound 3 in GetTileSize.
constexpr int TileSizes[] = {16, 32, 64};

// Pairs of a shown name and its patterns, all separated by bars; patterns within a pair are
// separated by semicolons. A new image type needs its own pair and a place in both halves of the
// first one.
const char* const ImageFilter =
    "All image files (*.png;*.jpg;*.bmp;*.pcx;*.tga;*.gif)|*.png;*.jpg;*.bmp;*.pcx;*.tga;*.gif|"
    "PNG images (*.png)|*.png|JPEG images (*.jpg)|*.jpg|Windows bitmap (*.bmp)|*.bmp|"
    "PCX images (*.pcx)|*.pcx|TGA images (*.tga)|*.tga|GIF images (*.gif)|*.gif";

TLabel* MakeLabel(TWinControl* parent, const char* name, const char* caption, int left, int top)
{
    auto* l = Make<TLabel>(parent, name, left, top, 60, 13);
    l->SetCaption(caption);
    return l;
}

} // namespace

TfrmProjectProperties::TfrmProjectProperties(TComponent* owner) : TForm(owner)
{
    Name = "frmProjectProperties";
    SetCaption("Project properties");
    BorderStyle = bsToolWindow;
    Position = poMainFormCenter;
    SetClientSize(365, 182);

    // Made in the tab order: the map group, the tile group, the buttons, the episode.
    GroupBox1 = Make<TGroupBox>(this, "GroupBox1", 8, 4, 170, 112);
    GroupBox1->SetCaption("Map properties");
    Label1 = MakeLabel(GroupBox1, "Label1", "Width:", 8, 22);
    edMapW = Make<TEdit>(GroupBox1, "edMapW", 56, 18, 50, 21);
    Label2 = MakeLabel(GroupBox1, "Label2", "Height:", 8, 50);
    edMapH = Make<TEdit>(GroupBox1, "edMapH", 56, 46, 50, 21);
    for (TEdit* e : {edMapW, edMapH}) {
        e->SetText(IntToStr(InitialSide));
        // The exit check and the getters fall back to Tag, so it needs a valid side before the
        // user types anything.
        e->Tag = InitialSide;
        e->OnKeyPress = [this](TObject* sender, char& key) { edMapWKeyPress(sender, key); };
        e->OnExit = [this](TObject* sender) { edMapWExit(sender); };
    }
    Label3 = MakeLabel(GroupBox1, "Label3", " Title: ", 8, 78);
    edMapTitle = Make<TEdit>(GroupBox1, "edMapTitle", 56, 74, 106, 21);
    // Limits typing to the 15 characters that the title may have, so the OK check only has to look
    // for an empty one.
    edMapTitle->SetMaxLength(ProjectTitleLength);

    GroupBox2 = Make<TGroupBox>(this, "GroupBox2", 186, 4, 171, 112);
    GroupBox2->SetCaption(" Tile properties ");
    Label4 = MakeLabel(GroupBox2, "Label4", "Dimensions:", 8, 22);
    cbTileSize = Make<TComboBox>(GroupBox2, "cbTileSize", 72, 18, 90, 21);
    // A drop-down list takes no typed text, so the size can only be one of the items added below.
    cbTileSize->SetStyle(csDropDownList);
    for (const char* size : {"16x16", "32x32", "64x64"})
        cbTileSize->Items.Add(size);
    // Starts at 32x32, the same size that GetTileSize returns when no item is selected.
    cbTileSize->SetItemIndex(1);
    Label5 = MakeLabel(GroupBox2, "Label5", " Image file: ", 8, 50);
    edTileImage = Make<TEdit>(GroupBox2, "edTileImage", 8, 66, 155, 21);
    btnTileImage = Make<TButton>(GroupBox2, "btnTileImage", 88, 88, 75, 20);
    btnTileImage->SetCaption("Browse...");
    btnTileImage->OnClick = [this](TObject* sender) { btnTileImageClick(sender); };

    btnOk = Make<TButton>(this, "btnOk", 202, 150, 75, 25);
    btnOk->SetCaption("OK");
    btnOk->SetDefault(true);   // Enter, wherever the focus is (the size edits are checked by the click)
    // The button gets no ModalResult of its own, unlike Cancel: a fixed mrOk would close the form
    // whatever btnOkClick finds.
    btnOk->OnClick = [this](TObject* sender) { btnOkClick(sender); };
    btnCancel = Make<TButton>(this, "btnCancel", 282, 150, 75, 25);
    btnCancel->SetCaption("Cancel");
    btnCancel->ModalResult = mrCancel;
    btnCancel->Cancel = true;

    cbKeen = Make<TCheckBox>(this, "cbKeen", 8, 126, 110, 17);
    cbKeen->SetCaption("Keen project");
    cbKeen->OnClick = [this](TObject* sender) { cbKeenClick(sender); };
    cbKeenNum = Make<TComboBox>(this, "cbKeenNum", 8, 152, 110, 21);
    cbKeenNum->SetStyle(csDropDownList);
    // The order matters: GetEpisode adds 4 to the index, so "Keen 5" at index 1 gives 5.
    for (const char* episode : {"Keen 4", "Keen 5", "Keen 6"})
        cbKeenNum->Items.Add(episode);
    cbKeenNum->SetItemIndex(0);
    // Matches the unticked cbKeen; from here on cbKeenClick keeps the two in step. An item is
    // selected already, so ticking the box gives a usable episode at once.
    cbKeenNum->SetEnabled(false);
    SpeedButton1 = Make<TSpeedButton>(this, "SpeedButton1", 122, 152, 21, 21);
    SpeedButton1->SetCaption("?");
    SpeedButton1->TabStop = true;   // the last stop of the tab order; Space shows the help
    SpeedButton1->OnClick = [this](TObject* sender) { SpeedButton1Click(sender); };

    dlgOpenImage = new TOpenDialog(this);
    dlgOpenImage->Name = "dlgOpenImage";
    dlgOpenImage->DefaultExt = "png";
    dlgOpenImage->Filter = ImageFilter;
    dlgOpenImage->Options = ofPathMustExist | ofFileMustExist | ofEnableSizing;

    SetActiveControl(edMapTitle);
}

// A text that is no number gives the last valid side, but a number outside 1..512 is returned as
// it stands until the exit check has replaced it. Read the sizes after OK.
int TfrmProjectProperties::GetMapWidth() const { return StrToIntDef(edMapW->Text(), edMapW->Tag); }
int TfrmProjectProperties::GetMapHeight() const { return StrToIntDef(edMapH->Text(), edMapH->Tag); }

int TfrmProjectProperties::GetTileSize() const
{
    const int i = cbTileSize->ItemIndex();
    // An index of -1 means no selection and would read before the array, hence the test and the
    // middle size as fallback.
    return i >= 0 && i < 3 ? TileSizes[i] : TileSizes[1];
}

int TfrmProjectProperties::GetEpisode() const
{
    const int i = cbKeenNum->ItemIndex();
    // No selection counts as index 0, so the result is 4, 5 or 6 in every case. It does not tell
    // whether cbKeen is ticked.
    return (i >= 0 && i < 3 ? i : 0) + 4;
}

void TfrmProjectProperties::edMapWKeyPress(TObject* sender, char& key)
{
    SizeEditKeyPress(static_cast<TEdit*>(sender), key);
}

// Shared by both size edits and also called directly by btnOkClick, so it must work for an edit
// that does not have the focus.
void TfrmProjectProperties::edMapWExit(TObject* sender)
{
    SizeEditExit(static_cast<TEdit*>(sender));
}

void TfrmProjectProperties::btnTileImageClick(TObject*)
{
    if (dlgOpenImage->Execute()) {
        // The path is replaced only after a file was picked; cancelling keeps what was typed.
        // Focus then goes to OK after a pick, or back to the path for typing.
        edTileImage->SetText(dlgOpenImage->FileName);
        btnOk->SetFocus();
    } else {
        edTileImage->SetFocus();
    }
}

void TfrmProjectProperties::cbKeenClick(TObject*)
{
    // The game's episodes always have 16 x 16 tiles.
    if (cbKeen->Checked()) {
        // The size is set before the list is locked, and GetTileSize then gives 16 without asking
        // about cbKeen. Unticking only unlocks the list: 16x16 stays selected, and the earlier
        // choice does not come back.
        cbTileSize->SetItemIndex(0);
        cbTileSize->SetEnabled(false);
        cbKeenNum->SetEnabled(true);
    } else {
        cbTileSize->SetEnabled(true);
        cbKeenNum->SetEnabled(false);
    }
}

void TfrmProjectProperties::btnOkClick(TObject*)
{
    // A click moves the focus from an edit to the button, which checks it; Enter or a press
    // by message does not, so both sizes are checked here.
    edMapWExit(edMapW);
    edMapWExit(edMapH);
    // Both tests run before any message, so a form lacking title and image reports the two in one
    // go, one box after the other.
    const bool titleMissing = edMapTitle->Text().empty();
    // Existence is all that is tested; the image is not opened here, so OK says nothing about its
    // format or measurements.
    const bool imageMissing = !FileExists(edTileImage->Text());
    if (titleMissing)
        ShowMessage("Enter a title for the new map!");
    if (imageMissing)
        ShowMessage("Image file not found!");
    // Setting the result is what ends the modal loop; without it the form stays open with its
    // entries, ready for another try.
    if (!titleMissing && !imageMissing)
        SetModalResult(mrOk);
}

void TfrmProjectProperties::SpeedButton1Click(TObject*)
{
    ShowMessage(ProjectHelpText);
}
