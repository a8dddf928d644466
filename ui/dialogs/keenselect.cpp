/*
 * Lets the user pick a level slot from a list of texts and shows the chosen level's name in an
 * edit field. Fill turns the level list into rows and preselects the first; from then on each
 * click reads slot and name back out of the row's text, so the text is the only link between a row
 * and its level.
 */
#include "keenselect.h"

#include "formbuild.h"
#include "classes.h"
#include "levellist.h"

TfrmKeenSelect* frmKeenSelect = nullptr;

namespace {
} // namespace

TfrmKeenSelect::TfrmKeenSelect(TComponent* owner) : TForm(owner)
{
    Name = "frmKeenSelect";
    SetCaption("Map select");
    BorderStyle = bsDialog;
    Position = poMainFormCenter;
    SetClientSize(177, 213);

    Label1 = Make<TLabel>(this, "Label1", 4, 4, 169, 13);
    Label1->SetCaption("Select a map position from the list:");
    lbMaps = Make<TListBox>(this, "lbMaps", 4, 20, 169, 134);
    // The list box runs OnClick for every change of its selection by the user, keys included.
    lbMaps->OnClick = [this](TObject* sender) { lbMapsClick(sender); };
    edMapName = Make<TEdit>(this, "edMapName", 4, 158, 169, 21);
    // The limit holds for typing only; text set by code is not cut, so lbMapsClick shortens the
    // name itself.
    edMapName->SetMaxLength(LevelNameLength);
    BitBtn1 = Make<TBitBtn>(this, "BitBtn1", 4, 184, 82, 25);
    BitBtn1->SetKind(bkOK);
    BitBtn2 = Make<TBitBtn>(this, "BitBtn2", 91, 184, 82, 25);
    BitBtn2->SetKind(bkCancel);
    SetActiveControl(lbMaps);
}

void TfrmKeenSelect::Fill(const TStringList& list, bool onlyExisting)
{
    const std::vector<TLevelEntry> entries = LevelSelectEntries(list, onlyExisting);
    lbMaps->Items.Clear();
    for (const TLevelEntry& e : entries)
        lbMaps->Items.Add(e.Text);
    lbMaps->SetItemIndex(0);
    // Selecting a row in code does not run lbMapsClick, so the slot is set here.
    SelectedSlot = FirstListedSlot(entries);
}

void TfrmKeenSelect::lbMapsClick(TObject*)
{
    const int i = lbMaps->ItemIndex();
    if (i < 0)
        return;
    int slot = 0;
    std::string name;
    // A row that does not parse leaves the previous slot and name in place.
    if (!ParseLevelEntry(lbMaps->Items.Strings(i), slot, name))
        return;
    // A level header may hold 16 characters; the export keeps LevelNameLength of them.
    edMapName->SetText(name.substr(0, LevelNameLength));
    SelectedSlot = slot;
}
