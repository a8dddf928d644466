/*
 * Builds a fixed-size dialog entirely in its constructor, placing the controls from top to bottom
 * at pixel positions in a 328 by 239 client area. Two local helpers make the labels and the
 * dividing lines, and the form is the owner passed to them.
 */
#include "about.h"

#include "formbuild.h"

namespace {
// A label sized to its text.
TLabel* MakeLabel(TfrmAbout* form, const char* name, const char* caption, int left, int top)
{
    auto* l = Make<TLabel>(form, name, left, top, 0, 13);
    l->SetCaption(caption);
    return l;
}

// The line runs from x = 8 to 8 + 312 = 320, which leaves 8 pixels free on both sides of the
// 328-pixel client area.
TBevel* MakeLine(TfrmAbout* form, const char* name, int top)
{
    auto* b = Make<TBevel>(form, name, 8, top, 312, 2);
    b->SetShape(bsTopLine);
    return b;
}
} // namespace

TfrmAbout::TfrmAbout(TComponent* owner) : TForm(owner)
{
    Name = "frmAbout";
    SetCaption("frmAbout");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    SetClientSize(328, 239);

    Image1 = Make<TImage>(this, "Image1", 12, 12, 32, 32);
    // The program's own icon from its resources; without them the image stays empty.
    Image1->SetIcon(static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), "MAINICON", IMAGE_ICON, 32, 32, 0)));

    Label1 = MakeLabel(this, "Label1", "K: Drav - The Editor", 56, 12);
    Label1->Font.SetName("Times New Roman");
    Label1->Font.SetHeight(24);
    Label1->Font.SetStyle(fsBold | fsItalic);
    Label2 = MakeLabel(this, "Label2", "Written for Commander Keen level makers", 56, 44);

    Bevel1 = MakeLine(this, "Bevel1", 68);
    Label6 = MakeLabel(this, "Label6", "version", 12, 80);
    // The left edge is computed from Label6's width, so Label6 must already have its caption;
    // MakeLabel sets it before returning.
    lbVer = MakeLabel(this, "lbVer", "0.0", Label6->Left() + Label6->Width() + 6, 80);
    lbVer->Font.SetStyle(fsBold);

    Label4 = MakeLabel(this, "Label4", "Thanks to all who make and share Keen levels.", 12, 108);
    Label5 = MakeLabel(this, "Label5", "Questions? Ask in the Keen modding community.", 12, 128);
    Bevel2 = MakeLine(this, "Bevel2", 152);
    Label3 = MakeLabel(this, "Label3", "You use this program at your own risk.", 12, 162);

    BitBtn1 = Make<TBitBtn>(this, "BitBtn1", (328 - 88) / 2, 200, 88, 27);
    BitBtn1->SetKind(bkClose);   // Escape and Enter close the box too
}
