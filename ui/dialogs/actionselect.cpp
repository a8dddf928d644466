/*
 * Offers two drop-down lists whose selected indexes are the dialog's result. The constructor fills
 * the activations from a fixed table, and Setup must then supply the group names and the starting
 * selections.
 */
#include "actionselect.h"

#include "formbuild.h"
#include "tilechangelist.h"

TfrmActionSelect* frmActionSelect = nullptr;

namespace {
} // namespace

TfrmActionSelect::TfrmActionSelect(TComponent* owner) : TForm(owner)
{
    Name = "frmActionSelect";
    SetCaption("frmActionSelect");
    BorderStyle = bsDialog;
    Position = poMainFormCenter;
    // Sets the outer size, title bar and borders included, so the client area is smaller than 316
    // by 120.
    SetBounds(Left(), Top(), 316, 120);

    Label1 = Make<TLabel>(this, "Label1", 8, 12, 60, 13);
    Label1->SetCaption("Activate on:");
    cbActivate = Make<TComboBox>(this, "cbActivate", 80, 8, 220, 21);
    cbActivate->SetStyle(csDropDownList);
    for (const char* caption : ActivationCaptions)
        cbActivate->Items.Add(caption);
    Label2 = Make<TLabel>(this, "Label2", 8, 40, 60, 13);
    Label2->SetCaption("Action:");
    cbAction = Make<TComboBox>(this, "cbAction", 80, 36, 220, 21);
    cbAction->SetStyle(csDropDownList);
    BitBtn1 = Make<TBitBtn>(this, "BitBtn1", 144, 62, 75, 25);
    BitBtn1->SetKind(bkOK);
    BitBtn2 = Make<TBitBtn>(this, "BitBtn2", 225, 62, 75, 25);
    BitBtn2->SetKind(bkCancel);
}

// The names go in before the indexes are set, because an index can select only an item that
// exists. Group 65535 lies past the items, so the action box starts with nothing selected.
void TfrmActionSelect::Setup(const TStringList* names, uint16_t activation, uint16_t group)
{
    if (names)
        cbAction->Items.Assign(*names);
    else
        cbAction->Items.Clear();
    cbActivate->SetItemIndex(activation);
    cbAction->SetItemIndex(group);
}
