// The animation editor run modally on the project's own lists: animations made and deleted,
// frames added, moved, deleted and edited, delays typed, all by real mouse and key messages and
// scripted answers; the lists checked as the dialog leaves them, and the strips and previews
// read back where they draw.
#include "guitest.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "XPaintBox.h"
#include "animeditor.h"
#include "ogl2d.h"

namespace {

TColor Rgb(int r, int g, int b) { return TColor(r | g << 8 | b << 16); }
TColor TileColour(int n) { return Rgb((50 + n * 40) % 256, (220 + n * 70) % 256, (30 + n * 90) % 256); }
TColor BlockColour(int n) { return Rgb(250, 20 * n, 250 - 20 * n); }
constexpr TColor Background = 0x3C3C3C;
constexpr TColor White = 0xFFFFFF;
constexpr int TileCount = 12;
constexpr int BlockCount = 4;
// Tile n's default block: n mod 5, except tile 11, whose block 9 the list does not hold.
int DefaultBlock(int n) { return n == 11 ? 9 : n % 5; }

// w x h pixels, the first rows rows from the top in c and the rest transparent (rows stored
// bottom first).
std::vector<uint8_t> Pixels(int w, int h, TColor c, int rows)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(c);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c >> 16);
            p[3] = y < rows ? 255 : 0;
        }
    return px;
}

// Mouse messages as the system sends them to a paint box, the real pointer put there first so
// that the box's own check of where the pointer is agrees.
void PressAt(TWinControl* c, int x, int y, WPARAM keys = 0, bool right = false)
{
    POINT p{x, y};
    ClientToScreen(c->Handle(), &p);
    SetCursorPos(p.x, p.y);
    const LPARAM at = MAKELPARAM(WORD(int16_t(x)), WORD(int16_t(y)));
    SendMessageA(c->Handle(), WM_MOUSEMOVE, keys, at);
    SendMessageA(c->Handle(), right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, keys | (right ? MK_RBUTTON : MK_LBUTTON), at);
    SendMessageA(c->Handle(), right ? WM_RBUTTONUP : WM_LBUTTONUP, keys, at);
}
// The item's cell in client pixels: its top-left corner and centre.
POINT ItemCorner(TTileRender* v, int item)
{
    const TRect r = v->ItemRect(item);
    return POINT{r.Left + 1 - v->PaintBox->GetHPos(), r.Top + 1 - v->PaintBox->GetVPos()};
}
void ClickItem(TTileRender* v, int item, WPARAM keys = 0)
{
    const POINT p = ItemCorner(v, item);
    PressAt(v->PaintBox, p.x + 7, p.y + 7, keys);
}
void ShiftClickItem(TTileRender* v, int item) { ClickItem(v, item, MK_SHIFT); }
void Click(TSpeedButton* b) { PressAt(b, 5, 5); }
void Type(TWinControl* c, const std::string& text)
{
    for (char ch : text)
        PostMessageA(c->Handle(), WM_CHAR, WPARAM(uint8_t(ch)), 1);
}
void Key(TWinControl* c, WORD key)
{
    PostMessageA(c->Handle(), WM_KEYDOWN, key, 1);
    PostMessageA(c->Handle(), WM_KEYUP, key, 0xC0000001);
}

struct FrameData {
    int Tile, Block, Delay;
    bool operator==(const FrameData& o) const { return Tile == o.Tile && Block == o.Block && Delay == o.Delay; }
};
std::ostream& operator<<(std::ostream& os, const FrameData& f)
{
    return os << "{" << f.Tile << ", " << f.Block << ", " << f.Delay << "}";
}
std::vector<FrameData> FramesOf(const TAnimation* a)
{
    std::vector<FrameData> out;
    for (const TAnimFrame* f = a->First; f; f = f->Succ)
        out.push_back({f->Tile, f->Block, f->Delay});
    return out;
}

} // namespace

class AnimEditor : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        InitOGL();
        TGLRender::KeepFrames = true;
        TTimer::ManualTimers = true;
        // The master context, as the main window's tile palette holds it while a dialog lives.
        MasterBox = new TXPaintBox(Form);
        MasterBox->SetParent(Form);
        MasterBox->SetBounds(0, 0, 40, 40);
        Master = new TGLRender(MasterBox, true);
        for (int n = 1; n <= TileCount; ++n) {
            Tiles.TList::Add(new TTileInfo{uint8_t(DefaultBlock(n)), 255});
            Tiles.Images->Add(new TGLBitmap(16, 16, Pixels(16, 16, TileColour(n), 16).data(), true, true));
        }
        // Block images cover their top 8 rows; the tile shows below.
        for (int n = 1; n <= BlockCount; ++n) {
            Blocks.TList::Add(NewBlock(16, 16));
            Blocks.Images->Add(new TGLBitmap(16, 16, Pixels(16, 16, BlockColour(n), 8).data(), false, true));
        }
        // Animation 1: four frames (the second with another delay, the last naming a tile the
        // sheet lacks); animation 2: none.
        Anims.NewAnimation();
        Anims.AddFrame(1, 1, 2, 15);
        Anims.AddFrame(1, 2, 0, 20);
        Anims.AddFrame(1, 3, 0, 15);
        Anims.AddFrame(1, 99, 0, 15);
        Anims.NewAnimation();
        frmAnim = F = new TfrmAnim(nullptr);
        F->Setup(&Anims, &Tiles, &Blocks, 16, 16);
    }
    void TearDown() override
    {
        // The form is freed here, as the command that makes it frees it.
        Application->ProcessMessages();
        delete frmAnim;
        frmAnim = nullptr;
        Anims.Clear();
        Blocks.Clear();
        Tiles.Clear();
        delete Master;
        TTimer::ManualTimers = false;
        TGLRender::KeepFrames = false;
        GuiTest::TearDown();
    }
    // Runs the dialog through the steps and a last one that closes it by its Close button.
    int Run(std::vector<TModalHook> steps)
    {
        steps.push_back([this](TForm*) { PostMessageA(F->BitBtn1->Handle(), BM_CLICK, 0, 0); });
        QueueModalSteps(steps);
        const int result = F->ShowModal();
        EXPECT_EQ(ModalStepsLeft(), 0u);
        return result;
    }
    TAnimation* A1() { return Anims.Get(1); }
    TfrmAnim* F = nullptr;
    TXPaintBox* MasterBox = nullptr;
    TGLRender* Master = nullptr;
    TTileList Tiles;
    TBlockList Blocks{16, 16};
    TAnimList Anims;
};

TEST_F(AnimEditor, SetupFitsTheStripsToWholeCells)
{
    EXPECT_EQ(F->Caption(), "Animation editor");
    EXPECT_EQ(F->AnimView->Count, 2);
    EXPECT_EQ(F->TilesView->Count, TileCount);
    EXPECT_EQ(F->BlocksView->Count, BlockCount);
    EXPECT_EQ(F->FramesView->Count, 0);
    EXPECT_FALSE(F->TilesView->Enabled);
    EXPECT_FALSE(F->FramesView->Enabled);
    EXPECT_FALSE(F->sbDeleteAnim->Enabled());
    EXPECT_FALSE(F->edDelay->Enabled());
    EXPECT_EQ(F->edDelay->Text(), "15");
    EXPECT_TRUE(F->edDelay->Font.Bold());
    ASSERT_EQ(F->cbLoop->Items.Count(), 2);
    EXPECT_EQ(F->cbLoop->Items.Strings(1), "Play once");

    // Each tile size on a fresh form: the form changes by what the strips change.
    for (int size : {16, 8, 64}) {
        SCOPED_TRACE(size);
        TfrmAnim form(nullptr);
        const int w0 = form.ClientWidth(), h0 = form.ClientHeight();
        const int blocks0 = form.xbBlocks->ClientHeight(), frames0 = form.xbFrames->ClientWidth();
        const int controls0 = form.pControls->Height();
        form.Setup(&Anims, &Tiles, &Blocks, uint8_t(size), uint8_t(size));
        const int cell = size + 2;
        const int blocks = form.xbBlocks->ClientHeight(), frames = form.xbFrames->ClientWidth();
        EXPECT_EQ(blocks % cell, 0);
        EXPECT_EQ(frames % cell, 0);
        EXPECT_EQ(blocks, blocks0 < cell ? cell : blocks0 / cell * cell);
        EXPECT_EQ(frames, frames0 < cell ? cell : frames0 / cell * cell);
        EXPECT_EQ(form.ClientHeight() - h0, blocks - blocks0);
        EXPECT_EQ(form.ClientWidth() - w0, frames - frames0);
        EXPECT_EQ(form.xbTiles->ClientWidth() % cell, 0);
        EXPECT_EQ(form.pControls->Height(), controls0);
        EXPECT_LE(form.pControls->Top() + form.pControls->Height(), form.xbBlocks->Top());
    }
}

TEST_F(AnimEditor, TheStripShowsFirstFramesTheSelectedOnePlaysAndEmptyOnesAreCrossed)
{
    A1()->Current = A1()->First->Succ;   // the main window's timer has moved it on
    const POINT a1 = ItemCorner(F->AnimView, 1), a2 = ItemCorner(F->AnimView, 2);
    Run({[&](TForm*) {
             F->tAnim->Fire();
             TGLRender* r = F->AnimView->Render;
             EXPECT_EQ(r->FramePixel(a1.x + 8, a1.y + 12), TileColour(1)) << "the first frame, unselected";
             EXPECT_EQ(r->FramePixel(a1.x + 8, a1.y + 5), TileColour(1)) << "its block only once blocks are used";
             // The empty mark: a white outline along the item's edge (on one side of it or the
             // other, as OpenGL's line rules light it), thick white diagonals, nothing between.
             EXPECT_EQ(r->FramePixel(a2.x + 8, a2.y + 8), White);
             EXPECT_EQ(r->FramePixel(a2.x + 7, a2.y + 8), White) << "three pixels thick";
             EXPECT_EQ(r->FramePixel(a2.x + 9, a2.y + 8), White);
             EXPECT_TRUE(r->FramePixel(a2.x + 8, a2.y) == White || r->FramePixel(a2.x + 8, a2.y + 1) == White);
             EXPECT_NE(r->FramePixel(a2.x + 8, a2.y + 4), White);
             EXPECT_NE(r->FramePixel(a1.x + 8, a1.y + 8), White);
             ClickItem(F->AnimView, 1);
             PressAt(F->cbBlock, 4, 8);
         },
         [&](TForm*) {
             EXPECT_EQ(A1()->UseBlocks, 1);
             F->tAnim->Fire();
             TGLRender* r = F->AnimView->Render;
             EXPECT_EQ(r->FramePixel(a1.x + 8, a1.y + 12), TileColour(2)) << "selected: its current frame";
             A1()->Current = A1()->First;
             F->tAnim->Fire();
             EXPECT_EQ(F->AnimView->Render->FramePixel(a1.x + 8, a1.y + 5), BlockColour(2)) << "the block over it";
             EXPECT_EQ(F->AnimView->Render->FramePixel(a1.x + 8, a1.y + 12), TileColour(1));
         }});
    // The frames strip: every frame's tile and block; a tile the sheet lacks draws nothing.
    const POINT f1 = ItemCorner(F->FramesView, 1), f4 = ItemCorner(F->FramesView, 4);
    F->FramesView->DrawFrame();
    EXPECT_EQ(F->FramesView->Render->FramePixel(f1.x + 8, f1.y + 5), BlockColour(2));
    EXPECT_NE(F->FramesView->Render->FramePixel(f4.x + 8, f4.y + 8), White);
}

TEST_F(AnimEditor, DelaysShowTypeAndApplyToTheSelectedFrames)
{
    Run({[&](TForm*) {
             ClickItem(F->AnimView, 1);
             EXPECT_EQ(F->FramesView->SelStart(), 1);
             EXPECT_EQ(F->edDelay->Text(), "15");
             ShiftClickItem(F->FramesView, 2);   // delays 15 and 20
             EXPECT_EQ(F->SelectedFrames(), 2);
             EXPECT_EQ(F->edDelay->Text(), "") << "delays that differ";
             F->edDelay->SetFocus();
             Type(F->edDelay, "30");
         },
         [&](TForm*) {
             EXPECT_FALSE(F->edDelay->Font.Bold()) << "being typed";
             F->cbLoop->SetFocus();   // leaving the edit applies it
         },
         [&](TForm*) {
             EXPECT_TRUE(F->edDelay->Font.Bold());
             EXPECT_EQ(F->edDelay->Text(), "30");
             EXPECT_EQ(FramesOf(A1())[0].Delay, 30);
             EXPECT_EQ(FramesOf(A1())[1].Delay, 30);
             EXPECT_EQ(FramesOf(A1())[2].Delay, 15);
             // "0" and Enter put the delay back; letters never appear; a large number is a
             // byte's largest.
             ClickItem(F->FramesView, 3);
             F->edDelay->SetFocus();
             F->edDelay->SelectAll();
             Type(F->edDelay, "0\r");
         },
         [&](TForm*) {
             EXPECT_EQ(F->edDelay->Text(), "15");
             EXPECT_EQ(FramesOf(A1())[2].Delay, 15);
             EXPECT_EQ(F->ActiveControl(), F->xbFrames) << "Enter leaves the edit";
             F->edDelay->SetFocus();
             F->edDelay->SelectAll();
             Type(F->edDelay, "4x0\r");
         },
         [&](TForm*) {
             EXPECT_EQ(FramesOf(A1())[2].Delay, 40);
             F->edDelay->SetFocus();
             F->edDelay->SelectAll();
             Type(F->edDelay, "1000\r");
         },
         [&](TForm*) {
             EXPECT_EQ(FramesOf(A1())[2].Delay, 255);
             EXPECT_EQ(F->edDelay->Text(), "255");
             // A click on another frame first applies what was typed to the frame it was
             // typed for.
             F->edDelay->SetFocus();
             F->edDelay->SelectAll();
             Type(F->edDelay, "7");
         },
         [&](TForm*) {
             ClickItem(F->FramesView, 1);
             EXPECT_EQ(FramesOf(A1())[2].Delay, 7);
             EXPECT_EQ(FramesOf(A1())[0].Delay, 30);
             EXPECT_EQ(F->edDelay->Text(), "30");
             // Without a selected frame the edit is off and shows 15.
             PressAt(F->xbFrames, F->xbFrames->ClientWidth() - 2, F->xbFrames->ClientHeight() - 2);
             EXPECT_EQ(F->FramesView->SelStart(), 1) << "a click past the frames keeps the selection";
             ClickItem(F->AnimView, 2);
             EXPECT_FALSE(F->edDelay->Enabled());
             EXPECT_EQ(F->edDelay->Text(), "15");
         }});
}

TEST_F(AnimEditor, EscapeClosesWithoutCommittingAHalfTypedDelay)
{
    QueueModalSteps({[&](TForm*) {
                         ClickItem(F->AnimView, 1);
                         F->edDelay->SetFocus();
                         F->edDelay->SelectAll();
                         Type(F->edDelay, "99");
                     },
                     [&](TForm*) { Key(F->edDelay, VK_ESCAPE); }});
    EXPECT_EQ(F->ShowModal(), mrOk) << "the Close button answers Escape";
    EXPECT_EQ(FramesOf(A1())[0].Delay, 15);
}

TEST_F(AnimEditor, AddingFramesFromTilesAndBlocks)
{
    struct Case {
        const char* What;
        std::vector<int> TilesClicked;   // a negative number: shift-click
        int BlockClicked;                // 0: none
        std::vector<FrameData> Added;
        int PreselectedBlock;            // after the tile clicks
    } cases[] = {
        {"three tiles by shift-click", {3, -5}, 0, {{3, 3, 15}, {4, 4, 15}, {5, 0, 15}}, 3},
        {"tile 1 preselects its block", {1}, 0, {{1, 1, 15}}, 1},
        {"a block picked after the tile", {2}, 4, {{2, 4, 15}}, 2},
        {"a default block the list lacks", {1, 11}, 0, {{11, 0, 15}}, 0},
        {"nothing selected", {}, 0, {{0, 0, 15}}, 0},
    };
    std::vector<TModalHook> steps{[&](TForm*) { ClickItem(F->AnimView, 2); }};
    int frames = 0;
    for (const Case& c : cases) {
        steps.push_back([&, c](TForm*) {
            SCOPED_TRACE(c.What);
            PressAt(F->xbTiles, 2, 2, 0, true);   // the right button deselects
            for (int t : c.TilesClicked)
                ClickItem(F->TilesView, t < 0 ? -t : t, t < 0 ? MK_SHIFT : 0);
            EXPECT_EQ(F->BlocksView->SelStart(), c.PreselectedBlock);
            if (c.BlockClicked)
                ClickItem(F->BlocksView, c.BlockClicked);
            Click(F->sbAddFrame);
            const std::vector<FrameData> all = FramesOf(Anims.Get(2));
            ASSERT_EQ(all.size(), frames + c.Added.size());
            EXPECT_EQ(std::vector<FrameData>(all.begin() + frames, all.end()), c.Added);
            frames = int(all.size());
            EXPECT_EQ(F->FramesView->SelStart(), frames) << "the last new frame";
            EXPECT_EQ(F->SelectedFrames(), 1);
        });
    }
    Run(steps);
    // The frame of tile 0 and block 0 shows as the empty mark in the frames strip.
    const POINT p = ItemCorner(F->FramesView, frames);
    F->FramesView->DrawFrame();
    EXPECT_EQ(F->FramesView->Render->FramePixel(p.x + 8, p.y + 8), White);
}

TEST_F(AnimEditor, MovingAndDeletingRunsOfFrames)
{
    Run({[&](TForm*) {
             ClickItem(F->AnimView, 1);
             EXPECT_FALSE(F->sbUp->Enabled()) << "the first frame cannot move up";
             EXPECT_TRUE(F->sbDown->Enabled());
             ShiftClickItem(F->FramesView, 3);
             Click(F->sbDown);
             EXPECT_EQ(FramesOf(A1()), (std::vector<FrameData>{{99, 0, 15}, {1, 2, 15}, {2, 0, 20}, {3, 0, 15}}));
             EXPECT_EQ(F->FramesView->SelStart(), 2);
             EXPECT_EQ(F->SelectedFrames(), 3) << "the run stays selected";
             EXPECT_FALSE(F->sbDown->Enabled());
             EXPECT_TRUE(F->sbUp->Enabled());
             EXPECT_FALSE(F->sbEditFrame->Enabled()) << "editing takes one frame";
             Click(F->sbUp);
             EXPECT_EQ(FramesOf(A1())[0], (FrameData{1, 2, 15}));
             EXPECT_EQ(F->FramesView->SelStart(), 1);
             // Deleting frames 2..3 selects the frame that takes number 2.
             ClickItem(F->FramesView, 2);
             ShiftClickItem(F->FramesView, 3);
             Click(F->sbDeleteFrame);
             EXPECT_EQ(FramesOf(A1()), (std::vector<FrameData>{{1, 2, 15}, {99, 0, 15}}));
             EXPECT_EQ(F->FramesView->SelStart(), 2);
             EXPECT_EQ(F->FramesView->Count, 2);
             // Deleting the last frame selects the new last; deleting them all selects none.
             Click(F->sbDeleteFrame);
             EXPECT_EQ(F->FramesView->SelStart(), 1);
             Click(F->sbDeleteFrame);
             EXPECT_EQ(A1()->FrameCount, 0);
             EXPECT_EQ(F->FramesView->SelStart(), 0);
             EXPECT_EQ(F->edDelay->Text(), "15");
             EXPECT_FALSE(F->edDelay->Enabled());
             for (TSpeedButton* b : {F->sbDeleteFrame, F->sbEditFrame, F->sbUp, F->sbDown})
                 EXPECT_FALSE(b->Enabled()) << b->Name;
             EXPECT_TRUE(F->sbAddFrame->Enabled());
         }});
}

TEST_F(AnimEditor, EditingAFrameWritesOnlyOnOk)
{
    Run({[&](TForm*) {
             ClickItem(F->AnimView, 1);
             ClickItem(F->FramesView, 2);
             Click(F->sbEditFrame);
             EXPECT_EQ(F->EditingFrame, 1);
             EXPECT_EQ(F->TilesView->SelStart(), 2);
             EXPECT_FALSE(F->TilesView->MultiSelect);
             EXPECT_FALSE(F->AnimView->Enabled);
             EXPECT_FALSE(F->FramesView->Enabled);
             for (TControl* c : std::initializer_list<TControl*>{F->sbNewAnim, F->sbDeleteAnim, F->sbAddFrame,
                                                                 F->sbDeleteFrame, F->edDelay, F->cbBlock})
                 EXPECT_FALSE(c->Enabled()) << c->Name;
             EXPECT_TRUE(F->sbOk->Enabled());
             ClickItem(F->TilesView, 7);
             ClickItem(F->BlocksView, 3);
             // The previews show the edited tile and block at natural size, centred.
             EXPECT_EQ(F->TilePreview->FramePixel(24, 24), TileColour(7));
             EXPECT_EQ(F->TilePreview->FramePixel(23, 24), Background);
             EXPECT_EQ(F->BlockPreview->FramePixel(24, 24), BlockColour(3));
             EXPECT_EQ(F->BlockPreview->FramePixel(24, 34), Background);
             Click(F->sbCancel);
             EXPECT_EQ(FramesOf(A1())[1], (FrameData{2, 0, 20}));
             EXPECT_EQ(F->TilePreview->FramePixel(24, 24), TileColour(2));
             EXPECT_TRUE(F->TilesView->MultiSelect);
             EXPECT_TRUE(F->FramesView->Enabled);
             Click(F->sbEditFrame);
             ClickItem(F->TilesView, 7);
             ClickItem(F->BlocksView, 3);
             Click(F->sbOk);
             EXPECT_EQ(FramesOf(A1())[1], (FrameData{7, 3, 20}));
             EXPECT_EQ(F->EditingFrame, 0);
             EXPECT_TRUE(F->AnimView->Enabled);
             EXPECT_TRUE(F->sbDeleteAnim->Enabled());
         }});
}

// With the focus in Delay, "Edit" disables the edit and shows "15" in it; picking a tile then
// takes the focus, and the frame's delay must stay as it was, whether the edit ends with its
// cancel, its OK or the close question's Yes.
TEST_F(AnimEditor, AFrameEditStartedFromTheDelayEditKeepsTheDelay)
{
    Dialogs.Dialogs.QueueMessageAnswer(IDYES);
    QueueModalSteps({[&](TForm*) {
                         ClickItem(F->AnimView, 1);
                         ClickItem(F->FramesView, 2);
                         for (TSpeedButton* end : {F->sbCancel, F->sbOk}) {
                             F->edDelay->SetFocus();
                             Click(F->sbEditFrame);
                             EXPECT_EQ(F->edDelay->Text(), "15");
                             ClickItem(F->TilesView, 7);
                             Click(end);
                             EXPECT_EQ(FramesOf(A1())[1].Delay, 20) << end->Name;
                         }
                         F->edDelay->SetFocus();
                         Click(F->sbEditFrame);
                         ClickItem(F->TilesView, 5);
                         PostMessageA(F->Handle(), WM_CLOSE, 0, 0);
                     }});
    F->ShowModal();
    EXPECT_EQ(FramesOf(A1())[1], (FrameData{7, 0, 20})) << "Yes ends the edit unwritten";
}

TEST_F(AnimEditor, ClosingDuringAFrameEditAsksFirst)
{
    Dialogs.Dialogs.QueueMessageAnswer(IDNO);
    Dialogs.Dialogs.QueueMessageAnswer(IDYES);
    QueueModalSteps({[&](TForm*) {
                         ClickItem(F->AnimView, 1);
                         Click(F->sbEditFrame);
                         ClickItem(F->TilesView, 9);
                         PostMessageA(F->Handle(), WM_CLOSE, 0, 0);
                     },
                     [&](TForm*) {
                         EXPECT_EQ(F->EditingFrame, 1) << "No keeps the dialog and the edit";
                         PostMessageA(F->BitBtn1->Handle(), BM_CLICK, 0, 0);
                     }});
    F->ShowModal();
    EXPECT_EQ(F->EditingFrame, 0);
    EXPECT_EQ(FramesOf(A1())[0], (FrameData{1, 2, 15})) << "Yes ends the edit unwritten";
    ASSERT_EQ(Dialogs.Dialogs.Asked.size(), 2u);
    EXPECT_EQ(Dialogs.Dialogs.Asked[0].Text, "Do you want to abort editing this frame?");
    EXPECT_EQ(Dialogs.Dialogs.Asked[0].Caption, "Warning!");
    EXPECT_EQ(Dialogs.Dialogs.Asked[0].Flags & 0xF, unsigned(MB_YESNO));
}

TEST_F(AnimEditor, NewAndDeletedAnimations)
{
    Dialogs.Dialogs.QueueMessageAnswer(IDCANCEL);
    Dialogs.Dialogs.QueueMessageAnswer(IDOK);
    TAnimation* second = Anims.Get(2);
    Run({[&](TForm*) {
             Click(F->sbNewAnim);
             EXPECT_EQ(Anims.Count(), 3);
             EXPECT_EQ(F->SelectedAnim, Anims.Get(3));
             EXPECT_EQ(F->AnimView->Count, 3);
             EXPECT_EQ(F->AnimView->SelStart(), 3);
             EXPECT_EQ(F->cbLoop->ItemIndex(), 0) << "a new animation loops";
             EXPECT_TRUE(F->sbDeleteAnim->Enabled());
             // The loop list and the block box write to the selected animation.
             ClickItem(F->AnimView, 1);
             F->cbLoop->SetFocus();
             Key(F->cbLoop, VK_DOWN);
             PressAt(F->cbBlock, 4, 8);
         },
         [&](TForm*) {
             EXPECT_EQ(A1()->Loop, 0);
             EXPECT_EQ(A1()->UseBlocks, 1);
             Click(F->sbDeleteAnim);   // Cancel
             EXPECT_EQ(Anims.Count(), 3);
             Click(F->sbDeleteAnim);   // OK
             EXPECT_EQ(Anims.Count(), 2);
             EXPECT_EQ(Anims.Get(1), second);
             EXPECT_EQ(F->SelectedAnim, nullptr);
             EXPECT_EQ(F->AnimView->Count, 2);
             EXPECT_EQ(F->AnimView->SelStart(), 0);
             EXPECT_FALSE(F->sbDeleteAnim->Enabled());
             EXPECT_FALSE(F->cbBlock->Checked());
             EXPECT_FALSE(F->cbBlock->Enabled());
             EXPECT_EQ(F->cbLoop->ItemIndex(), 0);
             EXPECT_EQ(F->FramesView->Count, 0);
             // The handlers find no animation to write to.
             F->cbBlock->SetChecked(true);
             F->cbBlock->Click();
             F->cbLoop->SetItemIndex(1);
             F->cbLoop->OnChange(F->cbLoop);
             EXPECT_EQ(second->UseBlocks, 0);
             EXPECT_EQ(second->Loop, 1);
         }});
    const TScriptedDialogs::Question& q = Dialogs.Dialogs.Asked.at(0);
    EXPECT_EQ(q.Text, "Are you sure you want to delete the animation? This cannot be undone!");
    EXPECT_EQ(q.Caption, "Warning!");
    EXPECT_EQ(q.Flags & 0xF, unsigned(MB_OKCANCEL));
}
