/*
 * Builds the animation editor's form and turns its mouse, key and button events into changes on
 * the TAnimList that Setup binds. Setup comes after construction and before an animation is shown,
 * since the drawing and selection code reads the three lists and the tile size. A change of
 * animation passes through ShowAnimation, which refills both strips and then sets the controls; a
 * change of frames goes through ResetFrames, SelectFrames and UpdateFrameControls in that order.
 * SelectedAnim, the selection in FramesView and EditingFrame are the shared state from which
 * buttons, delay text and previews are derived. Views number their items from 1, with 0 for no
 * selection, while the frame calls of TAnimList count from 0, hence the many "first - 1".
 */
#include "animeditor.h"

#include "formbuild.h"
#include <algorithm>
#include <initializer_list>

#include "dialogs.h"
#include "glyphs.h"
#include "sysutils.h"
#include "viewcolors.h"

// Cleared by the destructor when it still points at the form being destroyed.
TfrmAnim* frmAnim = nullptr;

namespace {

constexpr TColor ColorText = 0xFFFFFF;
constexpr int MaxDelay = 255;   // a frame stores its delay in one byte

// The delay edit without its context menu.
class TDelayEdit : public TEdit {
public:
    using TEdit::TEdit;

protected:
    // Answers WM_CONTEXTMENU here instead of passing it on, so the edit control never gets to open
    // its menu; other messages take the normal way.
    void Dispatch(TMessage& msg) override
    {
        if (msg.Msg == WM_CONTEXTMENU) {
            msg.Result = 0;
            return;
        }
        TEdit::Dispatch(msg);
    }
};

// The number a delay text names: 0 for an empty text, -1 for one that is no number (pasted
// text), digits beyond the byte's range bounded to it.
int DelayValue(const std::string& text)
{
    if (text.empty())
        return 0;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    // Leading zeros are skipped before the length is judged: "0007" gives 7 and "000" gives 0.
    // More than three remaining digits are bounded without a conversion, because std::stoi throws
    // on a number too long for an int. Three digits still need the min: "300" becomes 255.
    const size_t first = text.find_first_not_of('0');
    if (first == std::string::npos)
        return 0;
    if (text.size() - first > 3)
        return MaxDelay;
    return std::min(MaxDelay, std::stoi(text.substr(first)));
}

// Two strokes that share the point (6, 12): LineTo moves the pen's position along, so the second
// stroke starts where the first ended.
HBITMAP CheckGlyph()
{
    return Glyph([](HDC dc) {
        MoveToEx(dc, 2, 8, nullptr);
        LineTo(dc, 6, 12);
        LineTo(dc, 14, 3);
    });
}

// A frame with a pencil stroke across it.
HBITMAP EditGlyph()
{
    return Glyph([](HDC dc) {
        // Rectangle fills with the current brush; the null brush leaves just the outline. The old
        // brush goes back before the DC is handed on, and a stock object needs no deleting.
        HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, 2, 4, 11, 14);
        SelectObject(dc, old);
        MoveToEx(dc, 6, 10, nullptr);
        LineTo(dc, 14, 2);
    });
}

TLabel* MakeLabel(TWinControl* parent, const char* name, const char* caption, int left, int top)
{
    auto* l = Make<TLabel>(parent, name, left, top, 40, 13);
    l->SetCaption(caption);
    return l;
}

// A null glyph or a null caption leaves that part of the button unset, so one helper serves text,
// picture and mixed buttons.
TSpeedButton* MakeButton(TWinControl* parent, const char* name, const char* caption, HBITMAP glyph,
                         int left, int top, int width, int height)
{
    auto* b = Make<TSpeedButton>(parent, name, left, top, width, height);
    if (glyph)
        b->SetGlyph(glyph);
    if (caption)
        b->SetCaption(caption);
    return b;
}

// The paint box's events that every view takes as they come.
void Forward(TXPaintBox* box, TTileRender* TfrmAnim::*view, TfrmAnim* form)
{
    box->OnPaint = [form, view](TObject*) {
        if (form->*view)
            (form->*view)->Paint();
    };
    box->OnResize = [form, view](TObject*) {
        if (form->*view)
            (form->*view)->UpdateLayout();
    };
    box->OnMouseMove = [form, view](TObject*, TShiftState shift, int x, int y) {
        if (form->*view)
            (form->*view)->MouseMove(shift, x, y);
    };
    box->OnMouseLeave = [form, view](TObject*) {
        if (form->*view)
            (form->*view)->MouseLeave();
    };
}

// SelStart decides whether anything is selected; SelLength alone does not tell, since SelectFrames
// leaves it at 1 for an empty selection. A view without multiple selection counts as one item
// whatever its SelLength holds.
int SelectedCount(const TTileRender* view)
{
    if (view->SelStart() == 0)
        return 0;
    return view->MultiSelect ? view->SelLength : 1;
}

} // namespace

TfrmAnim::TfrmAnim(TComponent* owner) : TForm(owner)
{
    Name = "frmAnim";
    SetCaption("Animation editor");
    BorderStyle = bsToolWindow;
    Position = poMainFormCenter;
    SetClientSize(591, 472);

    // The top row, and the animation strip across the form.
    Label2 = MakeLabel(this, "Label2", "Animation:", 8, 8);
    sbNewAnim = MakeButton(this, "sbNewAnim", "New", nullptr, 72, 3, 60, 22);
    sbDeleteAnim = MakeButton(this, "sbDeleteAnim", "Delete", nullptr, 136, 3, 60, 22);
    sbDeleteAnim->SetEnabled(false);
    BitBtn1 = Make<TBitBtn>(this, "BitBtn1", 509, 3, 75, 22);
    BitBtn1->SetCaption("&Close");
    // Close ends with mrOk because the changes are already in the list; there is no result to take
    // back.
    BitBtn1->ModalResult = mrOk;
    BitBtn1->Cancel = true;
    BitBtn1->SetAnchors(akRight | akTop);
    xbAnim = Make<TXPaintBox>(this, "xbAnim", 7, 28, 577, 63);
    xbAnim->SetAnchors(akLeft | akTop | akRight);

    // The frames strip down the left side follows the form's width (Setup fits it to whole
    // cells that way); everything right of it keeps its size and moves with the right edge,
    // except the block palette, whose height follows the form's.
    xbFrames = Make<TXPaintBox>(this, "xbFrames", 7, 98, 60, 367);
    xbFrames->SetAnchors(akLeft | akTop | akRight | akBottom);
    xbFrames->TabStop = true;
    pControls = Make<TPanel>(this, "pControls", 72, 98, 144, 298);
    pControls->SetBevelOuter(bvNone);
    pControls->SetAnchors(akRight | akTop | akBottom);
    xbTiles = Make<TXPaintBox>(this, "xbTiles", 220, 98, 364, 298);
    xbTiles->SetAnchors(akRight | akTop);
    xbBlocks = Make<TXPaintBox>(this, "xbBlocks", 72, 402, 512, 63);
    xbBlocks->SetAnchors(akRight | akTop | akBottom);

    GroupBox1 = Make<TGroupBox>(pControls, "GroupBox1", 0, 0, 144, 66);
    GroupBox1->SetCaption("Animation control");
    cbLoop = Make<TComboBox>(GroupBox1, "cbLoop", 8, 17, 128, 21);
    cbLoop->SetStyle(csDropDownList);
    cbLoop->Items.Add("Loop frames");
    cbLoop->Items.Add("Play once");
    cbLoop->SetItemIndex(0);
    cbLoop->SetEnabled(false);
    cbBlock = Make<TCheckBox>(GroupBox1, "cbBlock", 8, 43, 128, 17);
    cbBlock->SetCaption("use blocks");
    cbBlock->SetEnabled(false);

    GroupBox2 = Make<TGroupBox>(pControls, "GroupBox2", 0, 70, 144, 46);
    GroupBox2->SetCaption("Current frame(s)");
    Label1 = MakeLabel(GroupBox2, "Label1", "Delay:", 8, 21);
    edDelay = Make<TDelayEdit>(GroupBox2, "edDelay", 48, 17, 88, 21);
    edDelay->Font.SetStyle(fsBold);
    edDelay->SetText("15");
    edDelay->SetEnabled(false);
    edDelay->TabStop = true;

    Label3 = MakeLabel(pControls, "Label3", "Tile:", 2, 120);
    Label4 = MakeLabel(pControls, "Label4", "Block:", 76, 120);
    xbTile = Make<TXPaintBox>(pControls, "xbTile", 2, 134, 68, 68);
    xbBlock = Make<TXPaintBox>(pControls, "xbBlock", 76, 134, 68, 68);
    for (TXPaintBox* b : {xbTile, xbBlock}) {
        b->HorzScrollBar->SetVisible(false);
        b->VertScrollBar->SetVisible(false);
    }

    sbUp = MakeButton(pControls, "sbUp", nullptr, ArrowGlyph(true), 2, 208, 34, 24);
    sbDown = MakeButton(pControls, "sbDown", nullptr, ArrowGlyph(false), 38, 208, 34, 24);
    sbEditFrame = MakeButton(pControls, "sbEditFrame", "Edit", EditGlyph(), 76, 208, 68, 24);
    sbAddFrame = MakeButton(pControls, "sbAddFrame", "Add", PlusGlyph(), 2, 236, 70, 24);
    sbDeleteFrame = MakeButton(pControls, "sbDeleteFrame", "Delete", CrossGlyph(), 76, 236, 68, 24);
    sbOk = MakeButton(pControls, "sbOk", nullptr, CheckGlyph(), 2, 264, 70, 24);
    sbCancel = MakeButton(pControls, "sbCancel", nullptr, CrossGlyph(), 76, 264, 68, 24);
    // These start disabled, like the other animation controls, to agree with AnimControlsOn being
    // 0: SetAnimControls(false) returns at once in that state and would not disable them.
    for (TSpeedButton* b : {sbUp, sbDown, sbEditFrame, sbAddFrame, sbDeleteFrame, sbOk, sbCancel})
        b->SetEnabled(false);

    // The list's type is spelled out because the two pointers have different types, from which no
    // common element type can be deduced.
    for (TStdControl* c : std::initializer_list<TStdControl*>{cbLoop, edDelay}) {
        c->SetColor(ColorBackground);
        c->Font.SetColor(ColorText);
    }

    // The timer repaints just the animation strip and runs only between OnShow and OnHide.
    tAnim = new TTimer(this);
    tAnim->Name = "tAnim";
    tAnim->SetInterval(18);
    tAnim->SetEnabled(false);
    tAnim->OnTimer = [this](TObject*) {
        if (AnimView)
            AnimView->Paint();
    };

    // The view and preview pointers have no initializers in the class, so they are nulled before
    // the first handler that tests them is installed. Creating a view may then raise events on its
    // box without reaching a stray pointer.
    AnimView = TilesView = BlocksView = FramesView = nullptr;
    TilePreview = BlockPreview = nullptr;
    Forward(xbAnim, &TfrmAnim::AnimView, this);
    Forward(xbTiles, &TfrmAnim::TilesView, this);
    Forward(xbBlocks, &TfrmAnim::BlocksView, this);
    Forward(xbFrames, &TfrmAnim::FramesView, this);
    AnimView = new TTileRender(xbAnim, true);
    AnimView->SetVertical(false);
    TilesView = new TTileRender(xbTiles, true);
    TilesView->SetMultiSelect(true);
    TilesView->RightClickDeselects = 1;
    BlocksView = new TTileRender(xbBlocks, true);
    BlocksView->SetVertical(false);
    BlocksView->SetShowSelection(false);
    BlocksView->RightClickDeselects = 1;
    FramesView = new TTileRender(xbFrames, true);
    FramesView->SetMultiSelect(true);
    // The vertical strips scroll down only: no horizontal bar.
    TilesView->SetVertical(true);
    FramesView->SetVertical(true);
    // Only the animation strip starts enabled; the mouse handlers of the other three test Enabled
    // and ignore presses until SetAnimControls turns them on.
    for (TTileRender* v : {TilesView, BlocksView, FramesView})
        v->SetEnabled(false);
    TilePreview = new TGLRender(xbTile, true);
    BlockPreview = new TGLRender(xbBlock, true);
    for (TGLRender* r : {TilePreview, BlockPreview})
        r->SetClearColor(ColorToGL(ColorBackground));

    xbAnim->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) { xbAnimMouseDown(b, s, x, y); };
    xbFrames->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        xbFramesMouseDown(b, s, x, y);
    };
    xbTiles->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) { xbTilesMouseDown(b, s, x, y); };
    xbBlocks->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        xbBlocksMouseDown(b, s, x, y);
    };
    xbTile->OnPaint = [this](TObject* s) { xbTilePaint(s); };
    xbBlock->OnPaint = [this](TObject* s) { xbBlockPaint(s); };
    xbTile->OnResize = [this](TObject*) {
        if (TilePreview)
            TilePreview->Resize();
    };
    xbBlock->OnResize = [this](TObject*) {
        if (BlockPreview)
            BlockPreview->Resize();
    };

    sbNewAnim->OnClick = [this](TObject* s) { sbNewAnimClick(s); };
    sbDeleteAnim->OnClick = [this](TObject* s) { sbDeleteAnimClick(s); };
    sbAddFrame->OnClick = [this](TObject* s) { sbAddFrameClick(s); };
    sbDeleteFrame->OnClick = [this](TObject* s) { sbDeleteFrameClick(s); };
    sbUp->OnClick = [this](TObject* s) { sbUpClick(s); };
    sbDown->OnClick = [this](TObject* s) { sbDownClick(s); };
    sbEditFrame->OnClick = [this](TObject* s) { sbEditFrameClick(s); };
    sbOk->OnClick = [this](TObject* s) { sbOkClick(s); };
    sbCancel->OnClick = [this](TObject* s) { sbCancelClick(s); };
    cbLoop->OnChange = [this](TObject* s) { cbLoopChange(s); };
    cbBlock->OnClick = [this](TObject* s) { cbBlockClick(s); };
    edDelay->OnKeyPress = [this](TObject* s, char& key) { edDelayKeyPress(s, key); };
    edDelay->OnEnter = [this](TObject* s) { edDelayEnter(s); };
    edDelay->OnExit = [this](TObject* s) { edDelayExit(s); };

    OnShow = [this](TObject*) { tAnim->SetEnabled(true); };
    OnHide = [this](TObject*) { tAnim->SetEnabled(false); };
    OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
}

// The timer stops first, as its handler paints a view that is about to be deleted.
TfrmAnim::~TfrmAnim()
{
    tAnim->SetEnabled(false);
    // The paint boxes' events find no view while the windows go.
    for (TXPaintBox* b : {xbTile, xbBlock})
        b->OnPaint = nullptr;
    // The pointers are copied aside and the members nulled before the first delete, so an event
    // raised while a view is torn down finds null instead of a half-destroyed object.
    TTileRender* views[] = {AnimView, TilesView, BlocksView, FramesView};
    AnimView = TilesView = BlocksView = FramesView = nullptr;
    for (TTileRender* v : views)
        delete v;
    delete TilePreview;
    delete BlockPreview;
    TilePreview = BlockPreview = nullptr;
    // Not null only when the form is destroyed in the middle of a frame edit; otherwise
    // SetFrameEditing(false) has already freed the copy.
    delete EditedFrame;
    if (frmAnim == this)
        frmAnim = nullptr;
}

// Keeps the pointers, so the lists must outlive their use by the form. No animation is selected
// here, and the frames strip stays empty until ShowAnimation fills it.
void TfrmAnim::Setup(TAnimList* anims, TTileList* tiles, TBlockList* blocks, uint8_t tileWidth, uint8_t tileHeight)
{
    Anims = anims;
    Tiles = tiles;
    Blocks = blocks;
    TileWidth = tileWidth;
    TileHeight = tileHeight;
    AnimView->SetItemCallback(uint16_t(Anims->Count()), TileWidth, TileHeight,
                              [this](TGLRender* r, int i, int x, int y, int w, int h) { AnimDrawItem(r, i, x, y, w, h); });
    TilesView->SetBitmapList(Tiles->Images, TileWidth, TileHeight);
    BlocksView->SetItemCallback(uint16_t(Blocks->Count()), TileWidth, TileHeight,
                                [this](TGLRender* r, int i, int x, int y, int w, int h) { BlockDrawItem(r, i, x, y, w, h); });
    FramesView->SetBitmapList(nullptr, TileWidth, TileHeight);

    // C++'s remainder takes the dividend's sign: d is the (negative) part of the strip beyond
    // whole cells, or what a strip narrower than one cell lacks of it.
    const int cw = TileWidth + 2, ch = TileHeight + 2;
    // A cell is the tile plus 2 pixels. With 16-pixel tiles (ch 18) and a client height of 59, (18
    // - 59) % 18 is -5, and the form loses 5 to leave three cells. With a client height of 10 the
    // result is 8, and the strip grows to one cell.
    const int d = (ch - xbBlocks->ClientHeight()) % ch;
    // pControls is anchored at top and bottom, so it would follow the form's new height too.
    // Changing it by the opposite amount first cancels that, and only the block palette takes up
    // the difference.
    pControls->SetHeight(pControls->Height() - d);
    SetClientHeight(ClientHeight() + d);
    // Same sum for the width: 60 with cells of 18 gives -6, leaving 54. The frames strip, anchored
    // left and right, absorbs it while the controls to its right just move.
    const int dw = (cw - xbFrames->ClientWidth()) % cw;
    SetClientWidth(ClientWidth() + dw);
    // The tile palette is trimmed directly and the form keeps its size: a client width of 364 with
    // cells of 18 loses 4.
    xbTiles->SetWidth(xbTiles->Width() - xbTiles->ClientWidth() % cw);
}

int TfrmAnim::SelectedIndex() const
{
    return SelectedAnim && Anims ? Anims->IndexOf(SelectedAnim) : 0;
}

int TfrmAnim::SelectedFrames() const
{
    return SelectedAnim ? SelectedCount(FramesView) : 0;
}

// During an edit this gives the private copy, so the previews show the unsaved tile and block
// without knowing about the edit. Code that must reach the stored frame, as sbOkClick does, has to
// ask Anims for it.
TAnimFrame* TfrmAnim::CurrentFrame() const
{
    if (EditingFrame)
        return EditedFrame;
    const int first = FramesView->SelStart();
    if (!SelectedAnim || first == 0)
        return nullptr;
    return Anims->GetFrame(SelectedIndex(), first - 1);
}

std::string TfrmAnim::DelayText() const
{
    const TAnimFrame* f = CurrentFrame();
    const int n = SelectedFrames();
    if (!f || n == 0)
        return "15";
    const int d = f->Delay;
    // Delays of 10, 10 and 10 give "10"; 10, 10 and 20 give an empty text, which edDelayExit takes
    // as nothing to write.
    if (n > 1) {
        const int first = FramesView->SelStart();
        for (int k = 0; k < n; ++k) {
            const TAnimFrame* g = Anims->GetFrame(SelectedIndex(), first - 1 + k);
            if (g && g->Delay != d)
                return "";
        }
    }
    return IntToStr(d);
}

// Text that is no number is ignored, but an empty text counts as 0 and would be stored as such.
// edDelayExit therefore calls this only for values above 0.
void TfrmAnim::SetDelay(const std::string& text)
{
    const int d = DelayValue(text);
    const int n = SelectedFrames();
    if (d < 0 || n == 0)
        return;
    const int first = FramesView->SelStart();
    for (int k = 0; k < n; ++k)
        if (TAnimFrame* f = Anims->GetFrame(SelectedIndex(), first - 1 + k))
            f->Delay = uint8_t(d);
}

void TfrmAnim::AnimDrawItem(TGLRender* render, int item, int x, int y, int width, int height)
{
    const TAnimation* a = Anims ? Anims->Get(item) : nullptr;
    if (!a)
        return;
    if (!a->First) {
        DrawEmptyMark(render, x, y, width, height);
        return;
    }
    // Only the selected animation shows its Current frame, so it alone appears to play; the others
    // stand still on their first frame, as does the selected one while Current is null.
    const TAnimFrame* f = item == AnimView->SelStart() && a->Current ? a->Current : a->First;
    if (f->Tile != 0)
        if (TGLBitmap* b = Tiles->GetBitmap(f->Tile))
            render->DrawBitmap(b, x, y);
    // The block is drawn after the tile and so lies over it, and only when the animation uses
    // blocks. The frames strip shows the block regardless of that setting.
    if (a->UseBlocks && f->Block != 0)
        if (TGLBitmap* b = Blocks->GetBitmap(f->Block))
            render->DrawBitmap(b, x, y);
}

// The strip's items count from 1, the list's frames from 0. The empty mark depends on the stored
// numbers being 0; a number without a bitmap leaves the cell blank instead.
void TfrmAnim::FrameDrawItem(TGLRender* render, int item, int x, int y, int width, int height)
{
    const TAnimFrame* f = SelectedAnim ? Anims->GetFrame(SelectedIndex(), item - 1) : nullptr;
    if (!f)
        return;
    if (f->Tile == 0 && f->Block == 0) {
        DrawEmptyMark(render, x, y, width, height);
        return;
    }
    if (f->Tile != 0)
        if (TGLBitmap* b = Tiles->GetBitmap(f->Tile))
            render->DrawBitmapStretched(b, x, y, width, height);
    if (f->Block != 0)
        if (TGLBitmap* b = Blocks->GetBitmap(f->Block))
            render->DrawBitmapStretched(b, x, y, width, height);
}

// The item number is checked against the list's present count, because the view's own count was
// fixed when Setup ran.
void TfrmAnim::BlockDrawItem(TGLRender* render, int item, int x, int y, int, int)
{
    if (Blocks && item >= 1 && item <= Blocks->Count())
        Blocks->Draw(render, item, x, y, true);
}

void TfrmAnim::DrawEmptyMark(TGLRender* render, int x, int y, int w, int h)
{
    render->SetColor(ColorToGL(ColorText));
    render->DrawRect(x, y, x + w, y + h);
    render->DrawRect(x + 1, y + 1, x + w - 1, y + h - 1);
    // Each diagonal is three parallel lines, the outer two shifted by a pixel. For a 16 by 16 cell
    // at the origin the first runs from (1, 0) to (15, 14), the second from (0, 0) to (15, 15),
    // the third from (0, 1) to (14, 15).
    render->DrawLine(x + 1, y, x + w - 1, y + h - 2);
    render->DrawLine(x, y, x + w - 1, y + h - 1);
    render->DrawLine(x, y + 1, x + w - 2, y + h - 1);
    render->DrawLine(x, y + h - 1, x + w - 1, y);
    render->DrawLine(x + 1, y + h - 1, x + w - 1, y + 1);
    render->DrawLine(x, y + h - 2, x + w - 2, y);
}

// The view gets the frame count as a number, so this must run again after frames are added or
// deleted, before SelectFrames picks one of them.
void TfrmAnim::ResetFrames()
{
    if (SelectedAnim)
        FramesView->SetItemCallback(SelectedAnim->FrameCount, TileWidth, TileHeight,
                                    [this](TGLRender* r, int i, int x, int y, int w, int h) { FrameDrawItem(r, i, x, y, w, h); });
    else
        FramesView->SetBitmapList(nullptr, TileWidth, TileHeight);
}

void TfrmAnim::SelectFrames(int first, int count)
{
    const int frames = SelectedAnim ? SelectedAnim->FrameCount : 0;
    if (first < 1 || first > frames || count < 1) {
        FramesView->Selected = FramesView->Anchor = 0;
        FramesView->SelLength = 1;
    } else {
        // The run is cut at the last frame: first 4 and count 3 in an animation of 5 frames select
        // 4 and 5. Anchor holds the start of the run and Selected its end.
        count = std::min(count, frames - first + 1);
        FramesView->Anchor = uint16_t(first);
        FramesView->Selected = uint16_t(first + count - 1);
        FramesView->SelLength = uint16_t(count);
        FramesView->ScrollIntoView();
    }
    FramesView->Paint();
}

void TfrmAnim::SelectAnimation(TAnimation* animation)
{
    if (animation != SelectedAnim)
        ShowAnimation(animation);
}

void TfrmAnim::ShowAnimation(TAnimation* animation)
{
    // First of all, so that no handler that runs meanwhile writes to the animation left.
    SelectedAnim = animation;
    // Handed over anew each time because New and Delete change the number of animations the strip
    // has to show.
    AnimView->SetItemCallback(uint16_t(Anims->Count()), TileWidth, TileHeight,
                              [this](TGLRender* r, int i, int x, int y, int w, int h) { AnimDrawItem(r, i, x, y, w, h); });
    ResetFrames();
    if (animation) {
        cbLoop->SetItemIndex(animation->Loop ? 0 : 1);
        cbBlock->SetChecked(animation->UseBlocks != 0);
        SelectFrames(animation->FrameCount ? 1 : 0, 1);
        AnimView->Select(uint16_t(Anims->IndexOf(animation)));
        // Read back from the view after Select, so the controls follow what the strip really has
        // selected. UpdateFrameControls must still run after SetAnimControls, which does nothing
        // when one animation replaces another.
        const bool selected = AnimView->SelStart() != 0;
        sbDeleteAnim->SetEnabled(selected);
        SetAnimControls(selected);
        UpdateFrameControls();
    } else {
        sbDeleteAnim->SetEnabled(false);
        AnimView->Select(0);
        SelectFrames(0, 0);
        UpdateFrameControls();
        SetAnimControls(false);
    }
}

// Acts only on a change between on and off. Switching between two animations keeps the tile picked
// in the palette; a real change clears it through Select(0).
void TfrmAnim::SetAnimControls(bool on)
{
    if (AnimControlsOn == uint8_t(on))
        return;
    AnimControlsOn = on;
    const int n = SelectedFrames();
    const int first = FramesView->SelStart();
    const int frames = SelectedAnim ? SelectedAnim->FrameCount : 0;
    cbLoop->SetEnabled(on);
    cbBlock->SetEnabled(on);
    edDelay->SetEnabled(on && n > 0);
    TilesView->Select(0);
    TilesView->SetEnabled(on);
    BlocksView->SetEnabled(on);
    FramesView->SetEnabled(on);
    sbAddFrame->SetEnabled(on);
    sbDeleteFrame->SetEnabled(on && n > 0);
    sbEditFrame->SetEnabled(on && n == 1);
    sbUp->SetEnabled(on && n > 0 && first >= 2);
    sbDown->SetEnabled(on && n > 0 && first + n - 1 < frames);
    sbOk->SetEnabled(false);
    sbCancel->SetEnabled(false);
    if (!on) {
        // Set in code, neither runs its handler (nor would it find an animation to write to).
        cbLoop->SetItemIndex(0);
        cbBlock->SetChecked(false);
        edDelay->SetText("15");
    }
}

// Recomputes what depends on the selected frames, so it has to follow each change of selection, of
// frame count or of EditingFrame. It does not touch Add, OK or Cancel.
void TfrmAnim::UpdateFrameControls()
{
    const int n = SelectedFrames();
    const int first = FramesView->SelStart();
    const int frames = SelectedAnim ? SelectedAnim->FrameCount : 0;
    const bool free = !EditingFrame;
    sbDeleteFrame->SetEnabled(free && n > 0);
    sbEditFrame->SetEnabled(free && n == 1);
    sbUp->SetEnabled(free && n > 0 && first >= 2);
    // Down needs a selected run that ends before the last frame.
    sbDown->SetEnabled(free && n > 0 && first + n - 1 < frames);
    edDelay->SetEnabled(free && n > 0);
    // The edit is enabled first, since its state picks the text: a disabled edit shows "15", which
    // sbAddFrameClick then uses as the delay of an animation's first frame.
    edDelay->SetText(edDelay->Enabled() ? DelayText() : "15");
    RepaintPreviews();
}

// Draws at once by calling the paint handlers directly, without waiting for a paint message.
void TfrmAnim::RepaintPreviews()
{
    xbTilePaint(xbTile);
    xbBlockPaint(xbBlock);
}

// Moving the focus sets off edDelayExit, which writes to the frames selected at that moment.
// Callers must do this before they pass the press to the view.
void TfrmAnim::LeaveDelayEdit()
{
    if (EnteredControl() == edDelay)
        xbFrames->SetFocus();
}

void TfrmAnim::sbNewAnimClick(TObject*)
{
    if (!Anims || EditingFrame)
        return;
    SelectAnimation(Anims->NewAnimation());
}

void TfrmAnim::sbDeleteAnimClick(TObject*)
{
    const int i = AnimView->SelStart();
    if (!Anims || EditingFrame || !Anims->Get(i))
        return;
    if (MessageDlg("Are you sure you want to delete the animation? This cannot be undone!", "Warning!", MB_OKCANCEL) ==
        IDCANCEL)
        return;
    // Nothing may point at the animation once it is gone.
    SelectedAnim = nullptr;
    Anims->Delete(i);
    // SelectAnimation would return at once here, as SelectedAnim is already null, and the strip
    // would keep its old count and the controls their old state.
    ShowAnimation(nullptr);
}

void TfrmAnim::xbAnimMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (!AnimView->Enabled || !Anims)
        return;
    LeaveDelayEdit();
    AnimView->MouseDown(button, shift, x, y);
    SelectAnimation(Anims->Get(AnimView->SelStart()));
}

void TfrmAnim::xbFramesMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (!FramesView->Enabled)
        return;
    // The order matters: the typed delay is stored for the old selection, then the view changes
    // the selection, then the controls are derived from the new one.
    LeaveDelayEdit();
    FramesView->MouseDown(button, shift, x, y);
    UpdateFrameControls();
}

void TfrmAnim::xbTilesMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (!TilesView->Enabled)
        return;
    TilesView->MouseDown(button, shift, x, y);
    // During an edit a press changes just the private copy and its preview; an empty selection
    // stores tile 0, which draws none. Outside an edit, picking a tile also selects its default
    // block, ready for Add.
    if (EditingFrame) {
        EditedFrame->Tile = TilesView->SelStart();
        xbTilePaint(xbTile);
    } else if (const int tile = TilesView->SelStart()) {
        // A default block the palette does not hold (deleted since) selects none, so that Add
        // does not take the block of the tile picked before.
        const int block = Tiles->GetDefaultBlock(tile);
        BlocksView->Select(uint16_t(block <= Blocks->Count() ? block : 0));
    }
}

void TfrmAnim::xbBlocksMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (!BlocksView->Enabled)
        return;
    BlocksView->MouseDown(button, shift, x, y);
    // Outside an edit the picked block is merely remembered by the palette, where sbAddFrameClick
    // reads it.
    if (EditingFrame) {
        EditedFrame->Block = BlocksView->SelStart();
        xbBlockPaint(xbBlock);
    }
}

void TfrmAnim::sbAddFrameClick(TObject*)
{
    const int i = AnimView->SelStart();
    TAnimation* a = Anims ? Anims->Get(i) : nullptr;
    if (!a || EditingFrame)
        return;
    // Text that is no number gives -1, which the cast to a byte would turn into 255; the max makes
    // it 0.
    const int d = std::max(0, DelayValue(edDelay->Text()));
    const int tiles = SelectedCount(TilesView);
    // With no tile or one tile the frame takes the block picked in the palette, so a frame may
    // hold a block alone. With several, each tile becomes a frame with its own default block:
    // tiles 5 to 7 add three frames, and the picked block is not used.
    if (tiles <= 1) {
        Anims->AddFrame(i, TilesView->SelStart(), BlocksView->SelStart(), uint8_t(d));
    } else {
        for (int t = TilesView->SelStart(); t < TilesView->SelStart() + tiles; ++t)
            Anims->AddFrame(i, uint16_t(t), Tiles->GetDefaultBlock(t), uint8_t(d));
    }
    ResetFrames();
    // The new frames are at the end, so the last one is selected and scrolled into view.
    SelectFrames(a->FrameCount, 1);
    UpdateFrameControls();
    AnimView->Paint();
}

void TfrmAnim::sbDeleteFrameClick(TObject*)
{
    const int n = SelectedFrames();
    if (n == 0 || EditingFrame)
        return;
    const int first = FramesView->SelStart();
    const int i = SelectedIndex();
    // The position stays the same because the following frames move up after each deletion: for
    // frames 2 to 4, index 1 is deleted three times.
    for (int k = 0; k < n; ++k)
        Anims->DeleteFrame(i, first - 1);
    ResetFrames();
    const int frames = SelectedAnim->FrameCount;
    // Selects the frame that moved into the gap, or the last one if the run reached the end. With
    // no frames left, min gives 0 and SelectFrames clears the selection.
    SelectFrames(std::min(first, frames), 1);
    UpdateFrameControls();
    AnimView->Paint();
}

void TfrmAnim::sbUpClick(TObject*)
{
    const int n = SelectedFrames();
    const int first = FramesView->SelStart();
    if (n == 0 || first < 2 || EditingFrame)
        return;
    Anims->MoveFrames(SelectedIndex(), first - 1, n, -1);
    // The selection travels with the moved run, so repeated presses keep moving the same frames.
    SelectFrames(first - 1, n);
    AnimView->Paint();
    UpdateFrameControls();
}

void TfrmAnim::sbDownClick(TObject*)
{
    const int n = SelectedFrames();
    const int first = FramesView->SelStart();
    // The run's last frame must lie before the end: frames 2 and 3 of 4 can move down, frames 3
    // and 4 cannot.
    if (n == 0 || first + n - 1 >= SelectedAnim->FrameCount || EditingFrame)
        return;
    Anims->MoveFrames(SelectedIndex(), first - 1, n, 1);
    SelectFrames(first + 1, n);
    AnimView->Paint();
    UpdateFrameControls();
}

// Starting needs exactly one selected frame and otherwise leaves everything as it was. Ending
// throws the copy away, so whoever wants to keep it must write it back first, as sbOkClick does.
void TfrmAnim::SetFrameEditing(bool on)
{
    if (EditingFrame == uint8_t(on))
        return;
    if (on) {
        const TAnimFrame* f = CurrentFrame();
        if (!f || SelectedFrames() != 1)
            return;
        // The copy stands outside the animation's chain, with null links, and takes over only the
        // tile and block. The palettes then show these two as selected, with one tile at a time.
        EditedFrame = new TAnimFrame{nullptr, nullptr, 0, f->Tile, f->Block};
        TilesView->SetMultiSelect(false);
        TilesView->Select(f->Tile);
        BlocksView->Select(f->Block);
    } else {
        delete EditedFrame;
        EditedFrame = nullptr;
        TilesView->SetMultiSelect(true);
    }
    // Set only after the copy exists, because CurrentFrame returns EditedFrame from here on. It
    // must also come before UpdateFrameControls, which reads it.
    EditingFrame = on;
    for (TControl* c : std::initializer_list<TControl*>{sbAddFrame, edDelay, cbLoop, cbBlock, sbNewAnim})
        c->SetEnabled(!on);
    sbDeleteAnim->SetEnabled(!on && AnimView->SelStart() != 0);
    // Has to follow the loop above, which enables the delay edit without looking at the selection;
    // this call settles it by the selected frames.
    UpdateFrameControls();
    sbOk->SetEnabled(on);
    sbCancel->SetEnabled(on);
    // The frame the edit began on stays the selected one until the edit ends.
    FramesView->SetEnabled(!on && AnimControlsOn);
    AnimView->SetEnabled(!on);
    RepaintPreviews();
    FramesView->Paint();
}

void TfrmAnim::sbEditFrameClick(TObject*)
{
    SetFrameEditing(true);
}

void TfrmAnim::sbOkClick(TObject*)
{
    if (!EditingFrame)
        return;
    const int first = FramesView->SelStart();
    if (first != 0)
        if (TAnimFrame* f = Anims->GetFrame(SelectedIndex(), first - 1)) {
            // Only tile and block are written, so the stored frame keeps its delay and its place.
            // This must happen before SetFrameEditing(false) deletes the copy.
            f->Tile = EditedFrame->Tile;
            f->Block = EditedFrame->Block;
        }
    SetFrameEditing(false);
    AnimView->Paint();
}

// Drops the copy without touching the list. Without an edit in progress SetFrameEditing returns at
// once, so no check is needed here.
void TfrmAnim::sbCancelClick(TObject*)
{
    SetFrameEditing(false);
}

void TfrmAnim::cbLoopChange(TObject*)
{
    // Item 0 of the list is "Loop frames", hence index 0 stores 1. ShowAnimation makes the reverse
    // mapping.
    if (SelectedAnim)
        SelectedAnim->Loop = cbLoop->ItemIndex() == 0 ? 1 : 0;
}

void TfrmAnim::cbBlockClick(TObject*)
{
    if (!SelectedAnim)
        return;
    SelectedAnim->UseBlocks = cbBlock->Checked() ? 1 : 0;
    AnimView->Paint();
}

// Lets through digits and Backspace (8); Enter (13) and Escape (27) finish the entry. Setting key
// to 0 swallows the rest. Pasted text does not come through here, which is why DelayValue checks
// the characters again.
void TfrmAnim::edDelayKeyPress(TObject*, char& key)
{
    if (!((key >= '0' && key <= '9') || key == 8 || key == 13 || key == 27)) {
        key = 0;
        return;
    }
    if (key != 13 && key != 27)
        return;
    // Escape, or Enter on a text worth 0 or less, puts the stored delay back before the focus
    // moves, so the exit handler finds the old value and changes nothing.
    if (key == 27 || DelayValue(edDelay->Text()) <= 0)
        edDelay->SetText(DelayText());
    key = 0;
    // Leaving the edit applies what it shows.
    xbFrames->SetFocus();
}

// The number is shown in normal weight while it is being typed and in bold again once edDelayExit
// has run.
void TfrmAnim::edDelayEnter(TObject*)
{
    edDelay->Font.SetStyle(edDelay->Font.Style() & ~fsBold);
}

void TfrmAnim::edDelayExit(TObject*)
{
    edDelay->Font.SetStyle(edDelay->Font.Style() | fsBold);
    // Frames with differing delays show an empty text, which counts as 0. Merely passing through
    // the edit therefore does not level their delays.
    if (DelayValue(edDelay->Text()) > 0)
        SetDelay(edDelay->Text());
    // The value as stored (a number above 255 became 255), or the last one for an empty text,
    // 0 or text that is no number.
    edDelay->SetText(SelectedFrames() > 0 ? DelayText() : "15");
}

// Also called directly by RepaintPreviews and the tile palette. Clear and Flush run even when
// there is nothing to draw, so that the previous picture disappears when no frame or several are
// selected.
void TfrmAnim::xbTilePaint(TObject*)
{
    if (!TilePreview)
        return;
    TilePreview->Clear();
    const TAnimFrame* f = CurrentFrame();
    if (f && f->Tile != 0 && SelectedFrames() == 1)
        if (TGLBitmap* b = Tiles->GetBitmap(f->Tile))
            TilePreview->DrawBitmap(b, (xbTile->ClientWidth() - TileWidth) / 2, (xbTile->ClientHeight() - TileHeight) / 2);
    TilePreview->Flush();
}

void TfrmAnim::xbBlockPaint(TObject*)
{
    if (!BlockPreview)
        return;
    BlockPreview->Clear();
    const TAnimFrame* f = CurrentFrame();
    if (f && f->Block != 0 && SelectedFrames() == 1)
        if (TGLBitmap* b = Blocks->GetBitmap(f->Block))
            BlockPreview->DrawBitmap(b, (xbBlock->ClientWidth() - TileWidth) / 2,
                                     (xbBlock->ClientHeight() - TileHeight) / 2);
    BlockPreview->Flush();
}

// Yes discards the copy and lets the form close with the stored frame unchanged; any other answer
// keeps both the form and the edit open. Without an edit canClose stays as the caller set it.
void TfrmAnim::FormCloseQuery(TObject*, bool& canClose)
{
    if (!EditingFrame)
        return;
    if (MessageDlg("Do you want to abort editing this frame?", "Warning!", MB_YESNO) == IDYES)
        SetFrameEditing(false);
    else
        canClose = false;
}
