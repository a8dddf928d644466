/*
 * Splits a 16-bit value into two byte texts, lets the user edit them in a modal form and packs
 * them again. The close query is the gate: an OK with a bad text never ends the modal loop, so the
 * packing step can convert both texts without catching anything.
 */
#include "keentileinfo.h"

#include "formbuild.h"
#include "dialogs.h"
#include "sysutils.h"

TfrmInfo* frmInfo = nullptr;

namespace {

// A whole number from 0 to 255.
bool ByteValue(const std::string& text, int& value)
{
    try {
        value = StrToInt(text);
    } catch (const EConvertError&) {
        // StrToInt reports text that is no number by raising; the close query needs a plain yes or
        // no.
        return false;
    }
    return value >= 0 && value <= 255;
}

} // namespace

TfrmInfo::TfrmInfo(TComponent* owner) : TForm(owner)
{
    Name = "frmInfo";
    SetCaption("info plane");
    BorderStyle = bsToolWindow;
    Position = poMainFormCenter;
    SetClientSize(161, 55);

    Label1 = Make<TLabel>(this, "Label1", 8, 8, 10, 13);
    Label1->SetCaption("x:");
    edX = Make<TEdit>(this, "edX", 22, 4, 53, 21);
    Label2 = Make<TLabel>(this, "Label2", 86, 8, 10, 13);
    Label2->SetCaption("y:");
    edY = Make<TEdit>(this, "edY", 100, 4, 53, 21);
    BitBtn1 = Make<TBitBtn>(this, "BitBtn1", 8, 28, 70, 23);
    BitBtn1->SetKind(bkOK);
    BitBtn2 = Make<TBitBtn>(this, "BitBtn2", 83, 28, 70, 23);
    BitBtn2->SetKind(bkCancel);

    OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
}

void TfrmInfo::FormCloseQuery(TObject*, bool& canClose)
{
    // Any other result leaves canClose as it came, so a bad text cannot hold up a cancel.
    if (ModalResult() != mrOk)
        return;
    int x = 0, y = 0;
    const bool validX = ByteValue(edX->Text(), x);
    const bool validY = ByteValue(edY->Text(), y);
    if (!validX || !validY) {
        ShowMessage("Not valid values! Try to enter a number between 0 and 255!");
        canClose = false;
    }
}

uint16_t TfrmInfo::EditInfoValue(uint16_t v)
{
    // For example 0x1203 shows as 18 and 3, and OK on those texts gives (18 << 8) | 3 = 0x1203
    // again.
    edX->SetText(IntToStr(v >> 8));
    edY->SetText(IntToStr(v & 255));
    // The form is reused, so the focus is put back on x instead of staying where the last use left
    // it.
    SetActiveControl(edX);
    if (ShowModal() != mrOk)
        return v;
    // Both texts were checked when the dialog closed with OK.
    const int x = StrToInt(edX->Text());
    const int y = StrToInt(edY->Text());
    return uint16_t(((x & 255) << 8) | (y & 255));
}

uint16_t EditInfoValue(uint16_t v)
{
    if (!frmInfo)
        throw Exception("The info plane dialog has not been made");
    return frmInfo->EditInfoValue(v);
}
