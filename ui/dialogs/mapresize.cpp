/*
 * Builds a three by three grid of anchor buttons and two size edits, and hands back the chosen
 * anchor and sizes. The buttons share one click handler and the edits share one pair of handlers;
 * the sender's Tag carries the button's position or the edit's last valid side. The texts are the
 * only store of the new size: leaving an edit or closing with OK repairs them, and the getters
 * parse them on each call. SetSize belongs before the form is shown, as it overwrites both texts.
 */
#include "mapresize.h"

#include "formbuild.h"
#include <cmath>

#include "sizeedit.h"
#include "sysutils.h"

TfrmMapResize* frmMapResize = nullptr;

namespace {

// An arrow from the centre toward the button's side or corner (a square for the centre),
// black on the fuchsia that the button leaves transparent.
HBITMAP ArrowGlyph(int row, int column)
{
    constexpr int size = 16;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's context, not from dc: a new memory context holds a monochrome bitmap,
    // and a bitmap compatible with it would lose the fuchsia.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    RECT all{0, 0, size, size};
    HBRUSH back = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &all, back);
    DeleteObject(back);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // Each is -1, 0 or 1: the step from the centre cell to this button's cell.
    const int dx = column - 1, dy = row - 1;
    if (dx == 0 && dy == 0) {
        Rectangle(dc, 5, 5, 11, 11);
    } else {
        // Dividing by the length gives diagonal arrows the same length as straight ones. Zero
        // length cannot occur here, as the centre took the other branch.
        const double len = std::sqrt(double(dx * dx + dy * dy));
        const double ux = dx / len, uy = dy / len;
        const double cx = 7.5, cy = 7.5;
        // For row 1, column 2 the direction is (1, 0): the tip is (14, 8), the tail (3, 8), and
        // the head's other corners are (9, 12) and (9, 4).
        const POINT tip{int(std::lround(cx + 6 * ux)), int(std::lround(cy + 6 * uy))};
        const POINT tail{int(std::lround(cx - 5 * ux)), int(std::lround(cy - 5 * uy))};
        MoveToEx(dc, tail.x, tail.y, nullptr);
        LineTo(dc, tip.x, tip.y);
        const POINT head[3] = {
            tip,
            {int(std::lround(tip.x - 5 * ux - 4 * uy)), int(std::lround(tip.y - 5 * uy + 4 * ux))},
            {int(std::lround(tip.x - 5 * ux + 4 * uy)), int(std::lround(tip.y - 5 * uy - 4 * ux))},
        };
        Polygon(dc, head, 3);
    }
    // GDI objects must be out of the context before they are deleted, so each old one is selected
    // back first. The bitmap also has to leave dc before another context can select it. The black
    // brush is a stock object and needs no deleting.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    // The bitmap outlives this function; its handle passes to the caller.
    return bitmap;
}

TLabel* MakeLabel(TfrmMapResize* form, const char* name, const char* caption, int left, int top)
{
    auto* l = Make<TLabel>(form, name, left, top, 40, 13);
    l->SetCaption(caption);
    return l;
}

} // namespace

TfrmMapResize::TfrmMapResize(TComponent* owner) : TForm(owner)
{
    Name = "frmMapResize";
    SetCaption("Enter the new map size!");
    BorderStyle = bsToolWindow;
    Position = poMainFormCenter;
    SetClientSize(253, 113);

    Label1 = MakeLabel(this, "Label1", "Select a side:", 8, 4);
    // The grid's buttons by row and column, with their names and tags (row x 3 + column).
    TSpeedButton** grid[3][3] = {
        {&SpeedButton1, &SpeedButton2, &SpeedButton3},
        {&SpeedButton4, &SpeedButton6, &SpeedButton5},
        {&SpeedButton7, &SpeedButton9, &SpeedButton8},
    };
    static const char* const names[3][3] = {
        {"SpeedButton1", "SpeedButton2", "SpeedButton3"},
        {"SpeedButton4", "SpeedButton6", "SpeedButton5"},
        {"SpeedButton7", "SpeedButton9", "SpeedButton8"},
    };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            auto* b = Make<TSpeedButton>(this, names[row][column], 8 + column * 29, 20 + row * 29, 29, 29);
            // The tag, not the number in the name, tells the position: the centre button is
            // SpeedButton6 with tag 1 * 3 + 1 = 4.
            b->Tag = row * 3 + column;
            // One shared non-zero group makes the nine buttons exclusive: pressing one releases
            // the one that was down.
            b->SetGroupIndex(1);
            b->TabStop = true;   // Tab enters the grid at the down button, the arrow keys move in it
            b->SetGlyph(ArrowGlyph(row, column));
            b->OnClick = [this](TObject* sender) { SpeedButton1Click(sender); };
            *grid[row][column] = b;
        }
    // Agrees with ResizeAnchor's initial 0, so OK without a click on the grid means the top left
    // corner.
    SpeedButton1->SetDown(true);

    Label2 = MakeLabel(this, "Label2", "Width:", 136, 4);
    Label3 = MakeLabel(this, "Label3", "Height:", 192, 4);
    Label7 = MakeLabel(this, "Label7", "Old:", 104, 26);
    Label6 = MakeLabel(this, "Label6", "New:", 104, 52);
    lbW = Make<TLabel>(this, "lbW", 136, 26, 50, 13);
    lbH = Make<TLabel>(this, "lbH", 192, 26, 50, 13);
    for (TLabel* l : {lbW, lbH}) {
        l->SetAutoSize(false);
        l->SetAlignment(taCenter);
        l->SetCaption("64");
    }
    edW = Make<TEdit>(this, "edW", 136, 48, 50, 21);
    edH = Make<TEdit>(this, "edH", 192, 48, 50, 21);
    for (TEdit* e : {edW, edH}) {
        e->SetText("64");
        // Tag must hold a valid side from the start, because the exit check and the getters fall
        // back to it.
        e->Tag = 64;
        e->OnKeyPress = [this](TObject* sender, char& key) { edWKeyPress(sender, key); };
        e->OnExit = [this](TObject* sender) { edWExit(sender); };
    }
    btnOk = Make<TButton>(this, "btnOk", 136, 80, 50, 25);
    btnOk->SetCaption("OK");
    btnOk->ModalResult = mrOk;
    BitBtn2 = Make<TBitBtn>(this, "BitBtn2", 192, 80, 56, 25);
    BitBtn2->SetKind(bkCancel);
    SetActiveControl(edW);

    // OK takes the focus from an edit when clicked, which checks it; Enter on the button or a
    // result set otherwise does not, so both edits are checked once more here.
    OnCloseQuery = [this](TObject*, bool&) {
        // canClose is left alone, so a bad text does not stop OK; it is replaced instead. With 64
        // in Tag, "700" closes the dialog and is read as 64.
        if (ModalResult() == mrOk) {
            edWExit(edW);
            edWExit(edH);
        }
    };
}

// Tag is set along with the text; otherwise a bad entry would fall back to the constructor's 64
// and not to the present size. The sides go in unchecked, so they must already lie in 1..512.
void TfrmMapResize::SetSize(int width, int height)
{
    lbW->SetCaption(IntToStr(width));
    edW->SetText(IntToStr(width));
    edW->Tag = width;
    lbH->SetCaption(IntToStr(height));
    edH->SetText(IntToStr(height));
    edH->Tag = height;
}

// Only a text that is no number falls back to Tag here. The range is not tested: "600" comes back
// as 600 until an exit check has run, so the sizes are to be read after OK.
int TfrmMapResize::GetNewWidth() const { return StrToIntDef(edW->Text(), edW->Tag); }
int TfrmMapResize::GetNewHeight() const { return StrToIntDef(edH->Text(), edH->Tag); }

void TfrmMapResize::SpeedButton1Click(TObject* sender)
{
    // The cast holds because only the grid's buttons are wired to this handler.
    auto* b = static_cast<TSpeedButton*>(sender);
    if (b->Down())
        ResizeAnchor = b->Tag;
}

// Serves both edits; sender tells which one got the key. The key goes on by reference, so the
// shared routine can drop it.
void TfrmMapResize::edWKeyPress(TObject* sender, char& key)
{
    SizeEditKeyPress(static_cast<TEdit*>(sender), key);
}

void TfrmMapResize::edWExit(TObject* sender)
{
    SizeEditExit(static_cast<TEdit*>(sender));
}
