#include "selector.h"

#include "formbuild.h"
#include "tilerender.h"
#include "tiles.h"

TfrmTileSelector* frmTileSelector = nullptr;

namespace {

// Cut down to a whole number of cells.
int WholeCells(int pixels, int cell) { return pixels - pixels % cell; }

} // namespace

TfrmTileSelector::TfrmTileSelector(TComponent* owner) : TForm(owner)
{
    Name = "frmTileSelector";
    SetCaption("Tile selector");
    BorderStyle = bsToolWindow;
    Position = poScreenCenter;
    SetClientSize(400, 300);

    xbTiles = Make<TXPaintBox>(this, "xbTiles", 0, 0, 400, 267);
    xbTiles->HorzScrollBar->SetVisible(false);
    xbTiles->InvalidateOnScroll = true;
    xbTiles->SetAnchors(akLeft | akTop | akRight | akBottom);
    pButtons = Make<TPanel>(this, "pButtons", 115, 267, 170, 33);
    pButtons->SetBevelOuter(bvNone);
    pButtons->SetAnchors(akBottom);
    BitBtn1 = Make<TBitBtn>(pButtons, "BitBtn1", 4, 4, 75, 25);
    BitBtn1->SetKind(bkOK);
    BitBtn2 = Make<TBitBtn>(pButtons, "BitBtn2", 91, 4, 75, 25);
    BitBtn2->SetKind(bkCancel);

    // The grid's events go straight to the view; none comes before it exists or after it went.
    xbTiles->OnPaint = [this](TObject*) {
        if (View)
            View->Paint();
    };
    xbTiles->OnResize = [this](TObject*) {
        if (View)
            View->UpdateLayout();
    };
    xbTiles->OnMouseMove = [this](TObject*, TShiftState shift, int x, int y) {
        if (View)
            View->MouseMove(shift, x, y);
    };
    xbTiles->OnMouseLeave = [this](TObject*) {
        if (View)
            View->MouseLeave();
    };
    xbTiles->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
        if (View)
            View->MouseDown(button, shift, x, y);
    };

    View = new TTileRender(xbTiles, true);
}

TfrmTileSelector::~TfrmTileSelector()
{
    delete View;
    View = nullptr;
    if (frmTileSelector == this)
        frmTileSelector = nullptr;
}

uint16_t ChooseTile(TTileList* tiles, uint8_t tileWidth, uint8_t tileHeight)
{
    // A form that cannot make its grid is deleted by its constructor's unwinding.
    TDialogOwner<TfrmTileSelector> f(new TfrmTileSelector(nullptr), frmTileSelector);
    f->View->SetBitmapList(tiles ? tiles->Images : nullptr, tileWidth, tileHeight);
    f->View->Select(0);
    // The grid's client area: the screen less four cells each way, in whole cells.
    const int cw = tileWidth + 2, ch = tileHeight + 2;
    const int w = WholeCells(Screen->Width() - 4 * cw, cw);
    const int h = WholeCells(Screen->Height() - 4 * ch, ch);
    f->SetBounds(f->Left(), f->Top(), f->Width() + w - f->xbTiles->ClientWidth(),
                 f->Height() + h - f->xbTiles->ClientHeight());
    f->pButtons->SetLeft((f->ClientWidth() - f->pButtons->Width()) / 2);
    if (f->ShowModal() != mrOk)
        return 0;
    return f->View->SelStart();
}
