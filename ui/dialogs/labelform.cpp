/*
 * Puts a line of text in a borderless topmost window, sizes and centres the window for that text,
 * and paints it before returning, so it can be read while the caller keeps the thread busy. The
 * free functions forward to the one shared form and may be called before it exists.
 */
#include "labelform.h"

#include <algorithm>

#include "formbuild.h"

TfrmLabel* frmLabel = nullptr;

namespace {
constexpr int NoticeWidth = 264;
constexpr int NoticeHeight = 47;
constexpr int TextLeft = 24;
} // namespace

TfrmLabel::TfrmLabel(TComponent* owner) : TForm(owner)
{
    Name = "frmLabel";
    BorderStyle = bsNone;
    FormStyle = fsStayOnTop;
    Position = poMainFormCenter;
    SetBounds(0, 0, NoticeWidth, NoticeHeight);

    Panel1 = Make<TPanel>(this, "Panel1", 0, 0, NoticeWidth, NoticeHeight);
    Panel1->SetBevelInner(bvRaised);
    Panel1->SetAlign(alClient);

    lb = Make<TLabel>(Panel1, "lb", TextLeft, 0, 0, 13);
    lb->Font.SetName("MS Sans Serif");
    lb->Font.SetStyle(fsBold);
    lb->SetCaption("Please wait...");
    // Comes after the font and caption, since the height that centres the line depends on them.
    lb->SetBounds(TextLeft, (NoticeHeight - lb->Height()) / 2, lb->Width(), lb->Height());
}

void TfrmLabel::ShowNotice(const std::string& text)
{
    lb->SetCaption(text);
    // A text 100 pixels wide gives a window of 100 + 2 * 24 = 148.
    const int width = lb->Width() + 2 * lb->Left();
    // Centred over the main window (or the screen) each time, as the width changes with the text.
    RECT area{0, 0, Screen->Width(), Screen->Height()};
    TForm* main = Application->MainForm;
    if (main && main != this && main->HandleAllocated() && main->Visible())
        GetWindowRect(main->Handle(), &area);
    const int x = area.left + ((area.right - area.left) - width) / 2;
    const int y = area.top + ((area.bottom - area.top) - NoticeHeight) / 2;
    // Negative positions become 0, so a text wider than the screen still shows its start.
    SetBounds(std::max(0, x), std::max(0, y), width, NoticeHeight);
    // Shown without taking the activation from the window whose operation runs.
    HWND wnd = Handle();
    // Set by hand because SetWindowPos does the showing; HideNotice tests Visible() before it
    // hides.
    FVisible = true;
    SetWindowPos(wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TfrmLabel::HideNotice()
{
    if (Visible())
        Hide();
}

void ShowNotice(const std::string& text)
{
    if (frmLabel)
        frmLabel->ShowNotice(text);
}

void HideNotice()
{
    if (frmLabel)
        frmLabel->HideNotice();
}
