// The brush palette's commands: deleting a brush, the category panel and its buttons (move a
// brush to a category, rename, delete, reorder categories), and floating the brush panel into a
// window of its own and docking it back, by the popup's commands or by dragging the panel (by
// its grabber) or its floating window (by the caption); both routes end in BrushPanelMoved.
//
// Every command that deletes brushes leaves the drawing state's current brush and pattern on a
// live brush or on none: the pattern points into a brush's tiles, and a deleted brush frees
// them. Floating or docking deletes the palette's view with its own context, whose textures
// the previews were; the previews are made again in the new view's context, and the palette
// keeps its selection and its enabled state.
#include "mainwin.h"

#include <algorithm>

#include "brushlist.h"
#include "dialogs.h"
#include "docking.h"
#include "drawmodes.h"
#include "ogl2dwrapper.h"
#include "tiledock.h"

namespace {

// The longest category name, as cbEditBrushCat allows it.
constexpr size_t CategoryNameLength = 15;

// The brush panel floats in a window that is sized in height only.
TToolDockForm* FloatingBrushSite(TComponent* owner)
{
    return new TRenderDockForm(owner);
}

}  // namespace

void TfrmMain::BindBrushCommands()
{
    pmiDeleteBrush->OnClick = [this](TObject* s) { pmiDeleteBrushClick(s); };
    pmiBrushCat->OnClick = [this](TObject* s) { pmiBrushCatClick(s); };
    pmiFloatBrush->OnClick = [this](TObject* s) { pmiFloatBrushClick(s); };
    pmiDockBrush->OnClick = [this](TObject* s) { pmiDockBrushClick(s); };
    pBrushes->OnStartDock = [this](TObject* s, std::unique_ptr<TToolDockObject>& d) { pBrushesStartDock(s, d); };
    pBrushes->OnEndDock = [this](TObject* s, TObject* t, int x, int y) { pBrushesEndDock(s, t, x, y); };
    lbBrushCat->OnClick = [this](TObject*) { RefreshCategoryButtons(); };
    sbCatMove->OnClick = [this](TObject* s) { sbCatMoveClick(s); };
    sbCatRename->OnClick = [this](TObject* s) { sbCatRenameClick(s); };
    sbCatDelete->OnClick = [this](TObject* s) { sbCatDeleteClick(s); };
    sbCatUp->OnClick = [this](TObject*) { MoveCategory(-1); };
    sbCatDown->OnClick = [this](TObject*) { MoveCategory(+1); };
    cbBrushCat->OnKeyPress = [this](TObject*, char& key) {
        // Escape gives the keys back to the form's commands.
        if (key == 27)
            SetActiveControl(nullptr);
    };
}

void TfrmMain::BrushPreviewDrawItem(TGLRender* render, int item, int x, int y, int width, int height)
{
    if (!Brushes)
        return;
    TGLBitmap* image = Brushes->GetPreview(Brushes->GlobalIndex(item));
    if (!image || image->Width <= 0 || image->Height <= 0)
        return;
    const int W = image->Width, H = image->Height;
    int w = width, h = height;
    if (H < W) {
        h = int(double(H) / double(W) * height);
        y += (height - h) / 2;
    } else {
        w = int(double(W) / double(H) * width);
        x += (width - w) / 2;
    }
    render->DrawBitmapStretched(image, x, y, w, h);
}

void TfrmMain::RefreshBrushPalette()
{
    if (!BrushRender)
        return;
    // The palette pane's own draw handler when it has bound one, the preview drawer otherwise.
    TTileDrawItemEvent draw = BrushRender->OnDrawItem;
    if (!draw)
        draw = [this](TGLRender* r, int item, int x, int y, int w, int h) { BrushPreviewDrawItem(r, item, x, y, w, h); };
    BrushRender->SetItemCallback(uint16_t(BrushCount()), 64, 64, draw);
}

bool TfrmMain::CanMakeBrushCategory(const std::string& name)
{
    if (!Brushes || Brushes->Categories->IndexOf(name) >= 0 ||
        Brushes->Categories->Count() < TBrushList::MaxCategories)
        return true;
    ShowMessage("There can be no more than 256 brush categories! Choose one that exists.");
    return false;
}

void TfrmMain::KeepCurrentBrushLive(const TBrushItem* before)
{
    if (!DrawState || !Brushes)
        return;
    const int index = before ? Brushes->IndexOf(const_cast<TBrushItem*>(before)) : -1;
    if (index < 0) {
        DrawState->Brush = 0;
        DrawState->Pattern = nullptr;
        return;
    }
    DrawState->Brush = uint16_t(index + 1);
    if (IsBrushMode(DrawState->Mode))
        DrawState->Pattern = before->Tiles;
}

void TfrmMain::SelectBrushOrTile(int position)
{
    if (BrushCount() > 0)
        SelectBrush(uint16_t(std::min(position, BrushCount())));
    else
        SelectTile(1);
}

void TfrmMain::pmiDeleteBrushClick(TObject*)
{
    if (!Brushes || !BrushRender)
        return;
    const int n = BrushRender->SelStart();
    const int brush = Brushes->GlobalIndex(n);
    if (brush <= 0)
        return;
    const TBrushItem* current = DrawState ? Brushes->GetBrush(DrawState->Brush) : nullptr;
    if (current == Brushes->GetBrush(brush))
        current = nullptr;
    Brushes->Delete(brush);
    KeepCurrentBrushLive(current);
    RefreshBrushPalette();
    SelectBrushOrTile(n);
    RefreshCategoryButtons();
}

void TfrmMain::pmiBrushCatClick(TObject*)
{
    if (pmiBrushCat->Checked()) {
        pBrushes->SetWidth(xbBrushes->Width() + pBrushCat->Width());
        pBrushCat->SetVisible(true);
    } else {
        // The palette's width before the hidden panel's room goes to it.
        const int width = xbBrushes->Width();
        pBrushCat->SetVisible(false);
        pBrushes->SetWidth(width);
    }
}

void TfrmMain::sbCatMoveClick(TObject*)
{
    const int i = lbBrushCat->ItemIndex();
    if (!Brushes || !BrushRender || i < 0 || CurrentBrush() == 0)
        return;
    const int n = BrushRender->SelStart();
    Brushes->SetCategory(CurrentBrush(), i);
    RefreshBrushPalette();
    SelectBrushOrTile(n);
    RefreshCategoryButtons();
}

void TfrmMain::sbCatRenameClick(TObject*)
{
    const int i = lbBrushCat->ItemIndex();
    if (!Brushes || i < 1 || i >= lbBrushCat->Items.Count())
        return;
    const std::string current = Brushes->GetCategoryName(i);
    std::string name = InputBox("Rename category", "Enter new name for this category! (max. 15 characters)", current);
    if (name.size() > CategoryNameLength)
        name.resize(CategoryNameLength);
    if (name.empty() || name == lbBrushCat->Items.Strings(i))
        return;
    if (lbBrushCat->Items.IndexOf(name) >= 0) {
        ShowMessage("Please choose a name that is not used!");
        return;
    }
    const int f = cbBrushCat->ItemIndex();
    Brushes->SetCategoryName(i, name);
    lbBrushCat->Items.SetString(i, name);
    cbBrushCat->Items.SetString(i, name);
    cbBrushCat->SetItemIndex(f);
    lbBrushCat->SetItemIndex(i);
}

void TfrmMain::sbCatDeleteClick(TObject*)
{
    const int i = lbBrushCat->ItemIndex();
    if (!Brushes || i < 1 || i >= lbBrushCat->Items.Count())
        return;
    bool deleteBrushes = true;
    if (Brushes->CategoryBrushCount(i) > 0) {
        const int answer = MessageDlg("Delete brushes of this category too? Warning: This change cannot be undone!",
                                      "Warning", MB_YESNOCANCEL | MB_ICONWARNING);
        if (answer == IDCANCEL)
            return;
        deleteBrushes = answer == IDYES;
    }
    int f = cbBrushCat->ItemIndex();
    const TBrushItem* current = DrawState ? Brushes->GetBrush(DrawState->Brush) : nullptr;
    if (current && deleteBrushes && current->Category == i)
        current = nullptr;
    Brushes->DeleteCategory(i, deleteBrushes);
    KeepCurrentBrushLive(current);
    lbBrushCat->Items.Delete(i);
    cbBrushCat->Items.Delete(i);
    if (f == i)
        f = 0;
    else if (i < f)
        f = f - 1;
    lbBrushCat->SetItemIndex(i - 1);
    cbBrushCat->SetItemIndex(f);   // setting it in code fires nothing: the filter follows here
    cbBrushCatChange(cbBrushCat);
    RefreshCategoryButtons();
}

void TfrmMain::MoveCategory(int step)
{
    const int i = lbBrushCat->ItemIndex();
    const int j = i + step;
    if (!Brushes || i < 1 || j < 1 || j >= lbBrushCat->Items.Count())
        return;
    int f = cbBrushCat->ItemIndex();
    Brushes->SwapCategories(i, j);
    lbBrushCat->Items.Exchange(i, j);
    cbBrushCat->Items.Exchange(i, j);
    lbBrushCat->SetItemIndex(j);
    if (f == i)
        f = j;
    else if (f == j)
        f = i;
    cbBrushCat->SetItemIndex(f);
    RefreshCategoryButtons();
}

// --- Floating and docking ------------------------------------------------------------------

void TfrmMain::RemakeBrushView()
{
    const uint16_t selected = BrushRender ? BrushRender->SelStart() : 0;
    const bool enabled = BrushRender ? BrushRender->Enabled : false;
    TTileDrawItemEvent draw = BrushRender ? BrushRender->OnDrawItem : TTileDrawItemEvent();
    BrushRender.reset();
    // The one view with a context of its own; the previews become its textures.
    BrushRender = std::make_unique<TTileRender>(xbBrushes, false);
    BrushRender->SetItemCallback(0, 64, 64, draw);
    if (Brushes)
        for (int i = 1; i <= Brushes->Count(); ++i)
            Brushes->SetPreview(i, MakeBrushPreview(*Brushes->GetBrush(i)));
    RefreshBrushPalette();
    BrushRender->SetEnabled(enabled);
    BrushRender->Select(selected);
    BrushRender->Paint();
}

void TfrmMain::pmiFloatBrushClick(TObject*)
{
    if (Floating(pBrushes))
        return;
    const RECT rect{0, 0, pBrushes->ClientWidth(), pBrushes->ClientHeight()};
    ManualFloat(pBrushes, rect, FloatingBrushSite);
    BrushPanelMoved();
}

void TfrmMain::pmiDockBrushClick(TObject*)
{
    if (!Floating(pBrushes))
        return;
    ManualDock(pBrushes, this, alLeft);
    BrushPanelMoved();
}

void TfrmMain::pBrushesStartDock(TObject*, std::unique_ptr<TToolDockObject>& dragObject)
{
    dragObject = std::make_unique<TToolDockObject>(pBrushes, FloatingBrushSite);
}

void TfrmMain::pBrushesEndDock(TObject*, TObject* target, int, int)
{
    if (target)
        BrushPanelMoved();
}

void TfrmMain::BrushPanelMoved()
{
    const bool floating = Floating(pBrushes);
    // The items show the other command: while they match, the panel only moved within its
    // floating window or its place on the left.
    if (pmiDockBrush->Visible() == floating)
        return;
    pmiDockBrush->SetVisible(floating);
    pmiFloatBrush->SetVisible(!floating);
    if (TToolDockForm* form = HostDockForm(pBrushes)) {
        form->SetCaption("Brushes");
        // Closing the floating window docks the panel back, with a view made for it there.
        form->OnClose = [this](TObject*, TCloseAction& action) {
            action = caNone;
            pmiDockBrushClick(pmiDockBrush);
        };
    }
    RemakeBrushView();
}
