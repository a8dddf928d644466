/*
 * Runs one block editing session at a time on a private copy. Add and Edit put a new or copied
 * block in Working and set Editing; the pane's mouse handlers keep CursorCell and the held button,
 * and ApplyTool turns these into changes of Working's Top and Bottom columns, which PaintPane
 * draws. Accept hands the result to the list, Cancel frees it, and both end in CloseWorking, which
 * returns to browsing. Open has to run before the form is shown, since it supplies the lists, the
 * tile size and the cell size that the handlers divide by.
 */
#include "blockeditor.h"

#include "formbuild.h"
#include <algorithm>
#include <functional>

#include "blocklist.h"
#include "glyphs.h"
#include "dialogs.h"
#include "selector.h"
#include "tilerender.h"
#include "tiles.h"
#include "viewcolors.h"

// The constructor does not set this; a TDialogOwner given this variable does, and the destructor
// clears it only if it still points to the dialog being destroyed.
TfrmBlockEditor* frmBlockEditor = nullptr;

namespace {

constexpr TColor ColorText = 0xFFFFFF;
constexpr int NarrowKindList = 101;   // room for an arrow button beside it
constexpr int WideKindList = 127;

// A 16 x 16 button picture in black on the fuchsia that the buttons leave transparent.
HBITMAP FuchsiaGlyph(const std::function<void(HDC)>& draw) { return Glyph(draw, RGB(255, 0, 255)); }

void Line(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

void Triangle(HDC dc, POINT a, POINT b, POINT c)
{
    // Polygon joins the last corner to the first and fills the shape with the brush selected in
    // dc, so three corners are enough.
    const POINT p[3] = {a, b, c};
    Polygon(dc, p, 3);
}

// A slope picture: the solid part under a line that drops `step` columns per row.
HBITMAP SlopeGlyph(int step, bool fallsRight)
{
    return FuchsiaGlyph([=](HDC dc) {
        // The upright side ends at row 14. From row 2 it is 12 rows high over 12 columns, a 45
        // degree slope; from row 7 it is 7 rows high, roughly the half slope of step 2.
        const int top = step == 1 ? 2 : 7;
        if (fallsRight)
            Triangle(dc, {2, top}, {2, 14}, {14, 14});
        else
            Triangle(dc, {14, top}, {14, 14}, {2, 14});
    });
}

} // namespace

TfrmBlockEditor::TfrmBlockEditor(TComponent* owner) : TForm(owner)
{
    Name = "frmBlockEditor";
    SetCaption("Block editor");
    BorderStyle = bsToolWindow;
    Position = poMainFormCenter;
    SetClientSize(446, 286);

    Panel2 = Make<TPanel>(this, "Panel2", 0, 260, 446, 26);
    Panel2->SetAlign(alBottom);
    Panel1 = Make<TPanel>(this, "Panel1", 0, 0, 131, 260);
    Panel1->SetAlign(alLeft);
    xbBlock = Make<TXPaintBox>(this, "xbBlock", 131, 0, 260, 260);
    xbBlock->SetAlign(alLeft);
    xbBlock->HorzScrollBar->SetVisible(false);
    xbBlock->VertScrollBar->SetVisible(false);
    xbList = Make<TXPaintBox>(this, "xbList", 391, 0, 55, 260);
    xbList->SetAlign(alClient);
    xbList->HorzScrollBar->SetVisible(false);

    lbBlocking = Make<TLabel>(Panel1, "lbBlocking", 2, 3, 127, 13);
    lbBlocking->SetCaption("What kind of block is this?");
    cbBlocking = Make<TComboBox>(Panel1, "cbBlocking", 2, 18, WideKindList, 21);
    cbBlocking->SetStyle(csDropDownList);
    // The position in this list is stored as the block's Kind and compared with the bk constants,
    // so the order must keep step with them: "up/down block" at index 2 has to be bkUpDown.
    for (const char* kind : {"not blocking", "full block", "up/down block", "dropthrough", "blocks left", "blocks right"})
        cbBlocking->Items.Add(kind);
    cbBlocking->SetItemIndex(0);
    cbBlocking->SetColor(ColorBackground);
    cbBlocking->Font.SetColor(ColorText);
    cbBlocking->OnChange = [this](TObject*) { cbBlockingChange(); };
    // Both arrows take the same place, from 105 to 127, right of the narrowed kind list. At most
    // one may be visible, and neither while the list has its wide size, which reaches to 129.
    sbUp = Make<TSpeedButton>(Panel1, "sbUp", 2 + NarrowKindList + 2, 18, 22, 21);
    sbUp->SetFlat(true);
    sbUp->SetGlyph(FuchsiaGlyph([](HDC dc) { Triangle(dc, {8, 3}, {2, 12}, {14, 12}); }));
    sbUp->OnClick = [this](TObject*) { sbUpClick(); };
    sbDown = Make<TSpeedButton>(Panel1, "sbDown", 2 + NarrowKindList + 2, 18, 22, 21);
    sbDown->SetFlat(true);
    sbDown->SetGlyph(FuchsiaGlyph([](HDC dc) { Triangle(dc, {8, 13}, {2, 4}, {14, 4}); }));
    sbDown->OnClick = [this](TObject*) { sbDownClick(); };
    sbUp->Hide();
    sbDown->Hide();

    // Button is the address of the form's own field, so the loop below can store each new button
    // there.
    struct Tool {
        TSpeedButton** Button;
        const char* Name;
        const char* Hint;
        std::function<void(HDC)> Picture;
        void (TfrmBlockEditor::*Click)();
    } const tools[] = {
        {&sbAddBlock, "sbAddBlock", "Add block",
         [](HDC dc) {
             Line(dc, 8, 2, 8, 14);
             Line(dc, 2, 8, 14, 8);
         },
         &TfrmBlockEditor::sbAddBlockClick},
        {&sbDeleteBlock, "sbDeleteBlock", "Delete block", [](HDC dc) { Line(dc, 2, 8, 14, 8); },
         &TfrmBlockEditor::sbDeleteBlockClick},
        {&sbAccept, "sbAccept", "Accept editing",
         [](HDC dc) {
             Line(dc, 2, 8, 6, 12);
             Line(dc, 6, 12, 14, 3);
         },
         &TfrmBlockEditor::sbAcceptClick},
        {&sbCancel, "sbCancel", "Cancel editing",
         [](HDC dc) {
             Line(dc, 3, 3, 13, 13);
             Line(dc, 13, 3, 3, 13);
         },
         &TfrmBlockEditor::sbCancelClick},
        {&sbEditBlock, "sbEditBlock", "Edit block",
         [](HDC dc) {
             Line(dc, 3, 13, 13, 3);
             Line(dc, 2, 14, 5, 14);
         },
         &TfrmBlockEditor::sbEditBlockClick},
    };
    int x = 2;
    for (const Tool& t : tools) {
        TSpeedButton* b = Make<TSpeedButton>(Panel1, t.Name, x, 44, 24, 24);
        b->SetFlat(true);
        b->Hint = t.Hint;
        b->ShowHint = true;
        b->SetGlyph(FuchsiaGlyph(t.Picture));
        // The handler outlives the table, which is local to the constructor, so it must capture a
        // copy of the member pointer and not the reference t.
        void (TfrmBlockEditor::*click)() = t.Click;
        b->OnClick = [this, click](TObject*) { (this->*click)(); };
        *t.Button = b;
        x += 25;
    }

    gbProperties = Make<TGroupBox>(Panel1, "gbProperties", 2, 74, 127, 62);
    gbProperties->SetCaption(" Block properties: ");
    clbKinds = Make<TCheckListBox>(gbProperties, "clbKinds", 6, 16, 115, 38);
    // Item i stands for bit i of a block's Flags, both when UpdateControls sets the ticks and when
    // Accept reads them. Inserting or reordering items would change the meaning of stored flags.
    clbKinds->Items.Add("Pole block");
    clbKinds->Items.Add("goPlat blocker");
    clbKinds->SetColor(ColorBackground);
    clbKinds->Font.SetColor(ColorText);

    TSpeedButton** slopes[5] = {&sbSlope1, &sbSlope2, &sbSlope3, &sbSlope4, &sbSlope5};
    const char* const slopeNames[5] = {"sbSlope1", "sbSlope2", "sbSlope3", "sbSlope4", "sbSlope5"};
    for (int i = 0; i < 5; ++i) {
        TSpeedButton* b = Make<TSpeedButton>(Panel2, slopeNames[i], 2 + 25 * i, 1, 24, 24);
        b->SetFlat(true);
        // A shared non-zero group makes the five act as radio buttons: pressing one releases the
        // others, so ApplyTool finds a single tool down.
        b->SetGroupIndex(1);
        b->Tag = i;
        *slopes[i] = b;
    }
    sbSlope1->SetGlyph(FuchsiaGlyph([](HDC dc) {
        Rectangle(dc, 6, 3, 10, 7);
        Line(dc, 8, 7, 8, 14);
    }));
    sbSlope2->SetGlyph(SlopeGlyph(2, false));
    sbSlope3->SetGlyph(SlopeGlyph(1, false));
    sbSlope4->SetGlyph(SlopeGlyph(2, true));
    sbSlope5->SetGlyph(SlopeGlyph(1, true));
    sbSlope1->SetDown(true);
    sbBackground = Make<TSpeedButton>(Panel2, "sbBackground", 130, 1, 90, 24);
    sbBackground->SetFlat(true);
    sbBackground->SetCaption("Background...");
    sbBackground->OnClick = [this](TObject*) { sbBackgroundClick(); };
    BitBtn1 = Make<TBitBtn>(Panel2, "BitBtn1", Panel2->ClientWidth() - 77, 1, 75, 24);
    BitBtn1->SetKind(bkClose);
    BitBtn1->SetCaption("&Close");
    BitBtn1->Cancel = true;   // Escape closes the form as the button does
    BitBtn1->SetAnchors(akTop | akRight);

    ProfileColor = ColorToGL(ColorGridLight);
    EdgeColor = ColorToGL(ColorText);
    GridColor = ColorToGL(0x000000);
    CursorColor = ColorToGL(ColorCursor);

    // The panes' events; none comes before their views exist or after they went.
    xbBlock->OnPaint = [this](TObject*) { PaintPane(); };
    xbBlock->OnResize = [this](TObject*) {
        if (Render)
            Render->Resize();
    };
    xbBlock->OnMouseMove = [this](TObject*, TShiftState, int x, int y) { xbBlockMouseMove(x, y); };
    xbBlock->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int, int) { xbBlockMouseDown(button); };
    xbBlock->OnMouseUp = [this](TObject*, TMouseButton button, TShiftState, int, int) { xbBlockMouseUp(button); };
    xbBlock->OnMouseLeave = [this](TObject*) { xbBlockMouseLeave(); };
    xbBlock->OnExit = [this](TObject*) { xbBlockExit(); };
    xbList->OnPaint = [this](TObject*) {
        if (ListRender)
            ListRender->Paint();
    };
    xbList->OnResize = [this](TObject*) {
        if (ListRender)
            ListRender->UpdateLayout();
    };
    xbList->OnMouseMove = [this](TObject*, TShiftState shift, int x, int y) {
        if (ListRender)
            ListRender->MouseMove(shift, x, y);
    };
    xbList->OnMouseLeave = [this](TObject*) {
        if (ListRender)
            ListRender->MouseLeave();
    };
    xbList->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
        xbListMouseDown(button, shift, x, y);
    };
    OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
    OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };

    Render = new TGLRender(xbBlock, true);
    Render->SetClearColor(ColorToGL(ColorBackground));
    // The destructor does not run for an object whose constructor throws, so the first view must
    // be deleted here when the second cannot be made.
    try {
        ListRender = new TTileRender(xbList, true);
    } catch (...) {
        delete Render;
        throw;
    }
    ListRender->SetShowSelection(false);
}

TfrmBlockEditor::~TfrmBlockEditor()
{
    // The views go before the base class destroys the panes they draw on. The pointers are set to
    // null because the panes' handlers test them and may still be called during that teardown.
    delete ListRender;
    ListRender = nullptr;
    delete Render;
    Render = nullptr;
    // A form destroyed in the middle of an edit still owns its working copy; after Accept or
    // Cancel this is null.
    if (Working)
        FreeBlock(Working);
    if (frmBlockEditor == this)
        frmBlockEditor = nullptr;
}

void TfrmBlockEditor::Open(TBlockList* blocks, TTileList* tiles)
{
    Blocks = blocks;
    Tiles = tiles;
    TileWidth = blocks->TileWidth;
    TileHeight = blocks->TileHeight;
    // Rounded up so that the cells cover the whole pane: 260 pixels and a 16-pixel tile give 275 /
    // 16 = 17, and 16 cells of 17 reach to 272, with the last one cut off at the pane's edge. The
    // tile size must not be zero.
    CellWidth = uint8_t((xbBlock->ClientWidth() + TileWidth - 1) / TileWidth);
    CellHeight = uint8_t((xbBlock->ClientHeight() + TileHeight - 1) / TileHeight);
    ListRender->SetItemCallback(uint16_t(Blocks->Count()), TileWidth, TileHeight,
                                [this](TGLRender* r, int item, int x, int y, int w, int h) { ListDrawItem(r, item, x, y, w, h); });
    // The list is one cell wide: the block and a one-pixel frame on each side.
    SetWidth(Width() + TileWidth - (xbList->ClientWidth() - 2));
    UpdateControls(false);
}

void TfrmBlockEditor::ListDrawItem(TGLRender* render, int item, int x, int y, int, int)
{
    if (Blocks && Blocks->GetBitmap(item))
        Blocks->Draw(render, item, x, y, true);
}

int TfrmBlockEditor::Kind() const
{
    return std::max(0, cbBlocking->ItemIndex());
}

void TfrmBlockEditor::UpdateControls(bool editing)
{
    // Only these two kinds have a profile to draw, so the slope and background buttons serve no
    // other kind.
    const bool shaped = editing && (Kind() == bkUpDown || Kind() == bkDropThrough);
    // Selected is 0 when no block is chosen, so item numbers start at 1.
    const bool selected = ListRender && ListRender->Selected != 0;
    xbList->SetEnabled(!editing);
    xbBlock->SetEnabled(editing);
    sbAddBlock->SetEnabled(!editing && Blocks && Blocks->Count() < MaxBlocks);
    sbDeleteBlock->SetEnabled(!editing && selected);
    sbEditBlock->SetEnabled(!editing && selected);
    for (TControl* c : std::initializer_list<TControl*>{sbAccept, sbCancel, cbBlocking, lbBlocking, clbKinds})
        c->SetEnabled(editing);
    for (TSpeedButton* b : {sbSlope1, sbSlope2, sbSlope3, sbSlope4, sbSlope5, sbBackground})
        b->SetEnabled(shaped);
    // The ticks come from Working, so it must be filled before this is called with true. When
    // browsing, every box is cleared.
    for (int i = 0; i < clbKinds->Items.Count(); ++i)
        clbKinds->SetChecked(i, editing && Working && (Working->Flags & (1 << i)));
    clbKinds->SetItemIndex(-1);
    // Going back to kind 0 here, before the repaint at the end, is what empties the pane, because
    // PaintPane asks Kind whether there is a profile to show.
    if (!editing) {
        cbBlocking->SetItemIndex(0);
        sbSlope1->SetDown(true);
        cbBlocking->SetWidth(WideKindList);
        sbUp->Hide();
        sbDown->Hide();
    }
    PaintPane();
}

void TfrmBlockEditor::PaintPane()
{
    if (!Render)
        return;
    const int w = xbBlock->ClientWidth(), h = xbBlock->ClientHeight();
    const int kind = Kind();
    const bool shaped = kind == bkUpDown || kind == bkDropThrough;
    Render->Clear();
    if (Background && shaped)
        Render->DrawBitmapStretched(Background, 0, 0, w, h);
    if (Editing && Working && shaped) {
        const int cw = CellWidth, ch = CellHeight, H = TileHeight;
        for (int k = 0; k < TileWidth; ++k) {
            // Top and Bottom are rows counted from the upper edge, both inclusive. A top equal to
            // the tile height marks a column with nothing solid in it.
            const int top = Working->Top[k];
            if (top == H)
                continue;
            // A dropthrough block is solid from its top down to the tile's bottom.
            const int bottom = kind == bkDropThrough ? H - 1 : Working->Bottom[k];
            if (Background)
                Render->SetColorAlpha(WithAlpha(ProfileColor, 0.7f));
            else
                Render->SetColor(ProfileColor);
            // Bottom is inclusive, hence the + 1: with cells 17 high, top 4 and bottom 9 fill the
            // pane from y = 68 to 170.
            Render->FillRect(k * cw, top * ch, (k + 1) * cw, (bottom + 1) * ch);
            // The edge the tools would change is drawn over the fill in its own colour, so the
            // user sees which one is active. For a dropthrough block EditTop is 1, so it is the
            // top.
            const int edge = EditTop ? top : Working->Bottom[k];
            Render->SetColor(EdgeColor);
            Render->FillRect(k * cw, edge * ch, (k + 1) * cw, (edge + 1) * ch);
        }
        Render->SetColor(GridColor);
        // Stippling is state of an OpenGL context, so the pane's context has to be current before
        // it is switched on.
        Render->MakeCurrent();
        Render->EnableStipple(0xAAAA);
        // Each line runs on the last pixel of its cell: with cells 17 wide at x = 16, 33, 50 and
        // so on.
        for (int x = cw - 1; x < w; x += cw)
            Render->DrawLine(x, 0, x, h - 1);
        for (int y = ch - 1; y < h; y += ch)
            Render->DrawLine(0, y, w - 1, y);
        // Switched off before the cursor is drawn, or its frames would come out dotted.
        Render->DisableStipple();
        if (CursorCell.x >= 0) {
            const int cx = CursorCell.x, cy = CursorCell.y;
            Render->SetColor(CursorColor);
            Render->FillRect(cx * cw, cy * ch, (cx + 1) * cw - 1, (cy + 1) * ch - 1);
            // Two frames around the cell, the outer one much fainter, give the cursor a soft
            // border.
            Render->SetColorAlpha(WithAlpha(CursorColor, 0.4f));
            Render->DrawRect(cx * cw - 1, cy * ch - 1, (cx + 1) * cw, (cy + 1) * ch);
            Render->SetColorAlpha(WithAlpha(CursorColor, 0.05f));
            Render->DrawRect(cx * cw - 2, cy * ch - 2, (cx + 1) * cw + 1, (cy + 1) * ch + 1);
        }
    }
    Render->Flush();
}

// Runs when the user picks a kind, and is called directly by sbEditBlockClick once the list shows
// the stored kind. It writes the kind to the working copy at once but leaves the profile alone, so
// switching to another kind and back loses no columns.
void TfrmBlockEditor::cbBlockingChange()
{
    const int kind = Kind();
    if (kind == bkDropThrough)
        EditTop = 1;   // only the top edge of a dropthrough block is edited
    if (Editing && Working)
        Working->Kind = uint8_t(kind);
    if (Editing && kind == bkUpDown) {
        cbBlocking->SetWidth(NarrowKindList);
        // The arrow shown names the edge being edited: up for the top, down for the bottom.
        // Clicking it switches to the other edge, which is why sbUpClick clears EditTop.
        sbUp->SetVisible(EditTop != 0);
        sbDown->SetVisible(EditTop == 0);
    } else {
        cbBlocking->SetWidth(WideKindList);
        sbUp->Hide();
        sbDown->Hide();
    }
    const bool shaped = Editing && (kind == bkUpDown || kind == bkDropThrough);
    for (TSpeedButton* b : {sbSlope1, sbSlope2, sbSlope3, sbSlope4, sbSlope5, sbBackground})
        b->SetEnabled(shaped);
    PaintPane();
}

void TfrmBlockEditor::sbUpClick()
{
    EditTop = 0;
    sbUp->Hide();
    sbDown->Show();
    PaintPane();
}

void TfrmBlockEditor::sbDownClick()
{
    EditTop = 1;
    sbDown->Hide();
    sbUp->Show();
    PaintPane();
}

void TfrmBlockEditor::sbAddBlockClick()
{
    if (Editing || !Blocks || Blocks->Count() >= MaxBlocks)
        return;
    Adding = 1;
    Working = NewBlock(TileWidth, TileHeight);
    Editing = 1;
    UpdateControls(true);
}

void TfrmBlockEditor::sbEditBlockClick()
{
    // The stored block is only read here; the edits go to a copy, so Cancel has nothing to undo in
    // the list.
    const TBlock* stored = Blocks && ListRender ? Blocks->Get(ListRender->Selected) : nullptr;
    if (Editing || !stored)
        return;
    Adding = 0;
    Working = NewBlock(TileWidth, TileHeight);
    CopyBlock(Working, stored, TileWidth);
    Editing = 1;
    UpdateControls(true);
    // UpdateControls ran while the list still showed kind 0 and so left the slope buttons
    // disabled. With the real kind selected, cbBlockingChange enables them and places the arrow.
    cbBlocking->SetItemIndex(Working->Kind);
    cbBlockingChange();
}

void TfrmBlockEditor::ListChanged()
{
    // The count can only be passed together with a callback, so the one set in Open is handed back
    // unchanged.
    ListRender->SetItemCallback(uint16_t(Blocks->Count()), TileWidth, TileHeight, ListRender->OnDrawItem);
}

// Only forgets the pointer. The caller must already have freed the working copy or given it to the
// list, otherwise the block leaks.
void TfrmBlockEditor::CloseWorking()
{
    Working = nullptr;
    Editing = 0;
    LeftHeld = RightHeld = 0;
    UpdateControls(false);
}

void TfrmBlockEditor::sbAcceptClick()
{
    if (!Editing || !Working)
        return;
    // The ticks set the two flags the dialog shows; the other bits, which only a block read
    // from a file can hold, stay as they were.
    uint8_t flags = uint8_t(Working->Flags & ~((1 << clbKinds->Items.Count()) - 1));
    // With two items the mask above is 3. Flags of 5 with only the second box ticked first become
    // 4, then 6: bit 2 survives and the low bits follow the boxes.
    for (int i = 0; i < clbKinds->Items.Count(); ++i)
        if (clbKinds->Checked(i))
            flags |= uint8_t(1 << i);
    Working->Flags = flags;
    int accepted = 0;
    if (Adding) {
        // The list frees what it was given when rendering fails: it gets a copy, so that the
        // working copy stays whole and is freed once, by Cancel or by the next Accept.
        TBlock* block = NewBlock(TileWidth, TileHeight);
        CopyBlock(block, Working, TileWidth);
        accepted = Blocks->Add(block);
        FreeBlock(Working);
    } else {
        accepted = ListRender->Selected;
        TBlock* old = Blocks->Get(accepted);
        if (!old)
            return;
        // Replace renders first: when that fails the list still holds the old block and the
        // working copy stays the dialog's. The old block is freed only once it is out.
        Blocks->Replace(accepted, Working);
        FreeBlock(old);
    }
    // The order matters: the view needs the new count before a just added number can be selected,
    // and CloseWorking comes last because UpdateControls reads the selection to enable Edit and
    // Delete.
    ListChanged();
    ListRender->Select(uint16_t(accepted));
    CloseWorking();
}

void TfrmBlockEditor::sbCancelClick()
{
    if (Working)
        FreeBlock(Working);
    CloseWorking();
}

void TfrmBlockEditor::sbDeleteBlockClick()
{
    const int i = ListRender ? ListRender->Selected : 0;
    if (Editing || !Blocks || !Blocks->Get(i))
        return;
    Blocks->Delete(i);
    // The selection stays on the same number, or goes to the new last block (none when the
    // list is empty): the view cuts it to the new count.
    ListChanged();
    // Called after ListChanged, since the selection may have become 0, and the smaller count may
    // allow Add again.
    UpdateControls(false);
}

void TfrmBlockEditor::sbBackgroundClick()
{
    // Background points into the tile list and is not freed here. It is kept when an edit ends, so
    // the next shaped block is shown over the same tile.
    const uint16_t tile = ChooseTile(Tiles, TileWidth, TileHeight);
    // A number without an image leaves the background as it was.
    if (tile != 0 && Tiles && Tiles->GetBitmap(tile))
        Background = Tiles->GetBitmap(tile);
    PaintPane();
}

void TfrmBlockEditor::xbBlockMouseMove(int x, int y)
{
    // Clamped because a drag can report positions outside the pane; these then act on the nearest
    // border cell. Setting the cell here also matters to xbBlockMouseDown, which takes its
    // position from CursorCell.
    CursorCell.x = std::clamp(x / CellWidth, 0, TileWidth - 1);
    CursorCell.y = std::clamp(y / CellHeight, 0, TileHeight - 1);
    ApplyTool(CursorCell.x, CursorCell.y);
    PaintPane();
}

void TfrmBlockEditor::xbBlockMouseDown(TMouseButton button)
{
    const int kind = Kind();
    // ApplyTool does not check the kind itself. It relies on this test, the only way to a held
    // button, to keep blocks without a profile unchanged.
    if (!Editing || !Working || CursorCell.x < 0 || (kind != bkUpDown && kind != bkDropThrough))
        return;
    // The first button pressed wins: while one is held the other is ignored, so a drag never draws
    // and erases at once.
    if (button == mbLeft && !RightHeld)
        LeftHeld = 1;
    else if (button == mbRight && !LeftHeld)
        RightHeld = 1;
    ApplyTool(CursorCell.x, CursorCell.y);
    PaintPane();
}

void TfrmBlockEditor::xbBlockMouseUp(TMouseButton button)
{
    if (button == mbLeft)
        LeftHeld = 0;
    else if (button == mbRight)
        RightHeld = 0;
    PaintPane();
}

void TfrmBlockEditor::xbBlockMouseLeave()
{
    CursorCell = POINT{-1, -1};
    PaintPane();
}

void TfrmBlockEditor::xbBlockExit()
{
    // Once the pane has lost the focus the button's release may not arrive here, and the tool
    // would go on drawing at the next move.
    LeftHeld = RightHeld = 0;
    PaintPane();
}

// Called for every move and press, so a drag repeats the tool in each cell it reports. The pen
// changes only the column under the pointer; columns skipped by a fast drag stay as they were. A
// column must end up either empty, with both values equal to H, or with top <= bottom <= H - 1.
void TfrmBlockEditor::ApplyTool(int cx, int cy)
{
    if (!Working || cx < 0 || cx >= TileWidth || cy < 0 || cy >= TileHeight)
        return;
    const int H = TileHeight;
    uint8_t& top = Working->Top[cx];
    uint8_t& bottom = Working->Bottom[cx];
    const bool pen = sbSlope1->Down();
    if (LeftHeld && pen) {
        const bool empty = top == H && bottom == H;
        if (EditTop) {
            // A top below the bottom is refused. An empty column has bottom == H, so every row
            // passes, and the column becomes solid from cy down to H - 1.
            if (cy <= bottom) {
                top = uint8_t(cy);
                if (bottom == H)
                    bottom = uint8_t(H - 1);
            }
        } else if (top <= cy || empty) {
            // The mirror case: a bottom above the top is refused, and an empty column becomes
            // solid from row 0 down to cy.
            bottom = uint8_t(cy);
            if (empty)
                top = 0;
        }
    } else if (LeftHeld) {
        // sbSlope2..5: gentle or steep, rising to the right or falling to the right.
        if (sbSlope2->Down())
            SetSlope(2, cx, cy, false);
        else if (sbSlope3->Down())
            SetSlope(1, cx, cy, false);
        else if (sbSlope4->Down())
            SetSlope(2, cx, cy, true);
        else if (sbSlope5->Down())
            SetSlope(1, cx, cy, true);
    } else if (RightHeld && pen) {
        // The right button empties the column whichever edge is being edited. With a slope tool
        // down it does nothing.
        top = uint8_t(H);
        bottom = uint8_t(H);
    }
}

void TfrmBlockEditor::SetSlope(int step, int x, int y, bool fallsRight)
{
    if (!Working)
        return;
    const int W = TileWidth, H = TileHeight;
    // m: the column's index counted from the rising side.
    auto m = [&](int k) { return fallsRight ? k : W - 1 - k; };
    const int p = m(x);
    // r shifts the pairing when the clicked column has an odd index, so that this column is always
    // the first of its pair.
    const int r = p % 2;
    // For step 2 falling right with a click at (5, 8), p = 5 and r = 1: columns 5 and 6 get 8 + 3
    // - 3 = 8, columns 7 and 8 get 9, and columns 3 and 4 get 7.
    for (int k = 0; k < W; ++k) {
        // With a step of 2 the columns go in pairs that begin at the clicked column.
        const int v = step == 1 ? y + m(k) - p : y + (m(k) + r) / 2 - (p + r) / 2;
        uint8_t& top = Working->Top[k];
        uint8_t& bottom = Working->Bottom[k];
        if (EditTop) {
            // Where the line passes below the tile, v is cut to H and the next line raises bottom
            // to H too, which empties the column. Above the tile it is cut to 0. A column that was
            // empty gets bottom H - 1, and a bottom above the new top is pushed down to it.
            top = uint8_t(std::clamp(v, 0, H));
            bottom = uint8_t(std::max<int>(top, std::min<int>(bottom, H - 1)));
        } else {
            const bool empty = top == H && bottom == H;
            // Here a line above the tile leaves nothing solid, so v < 0 empties the column, while
            // a line below it stops at H - 1. A top that would lie under the new bottom is pulled
            // up to it.
            bottom = uint8_t(v < 0 ? H : v > H - 1 ? H - 1 : v);
            if (v < 0)
                top = uint8_t(H);
            else if (empty)
                top = 0;
            else
                top = std::min(top, bottom);
        }
    }
}

void TfrmBlockEditor::xbListMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (!ListRender)
        return;
    // The view has to handle the press first, because UpdateControls enables Edit and Delete by
    // the selection this sets.
    ListRender->MouseDown(button, shift, x, y);
    UpdateControls(false);
}

void TfrmBlockEditor::FormCloseQuery(bool& canClose)
{
    if (!Editing)
        return;
    // Yes frees the working copy through Cancel and leaves canClose as it came in; No keeps both
    // the form and the edit open.
    if (MessageDlg("Block is not saved! Do you want to abandon it?", Caption(), MB_YESNO | MB_ICONQUESTION) == IDYES)
        sbCancelClick();
    else
        canClose = false;
}

void TfrmBlockEditor::FormClose(TCloseAction& action)
{
    // The form object lives on until its owner deletes it, so the pointer must be null for the
    // list handlers and for the destructor's second delete.
    delete ListRender;
    ListRender = nullptr;
    (void)action;
}
