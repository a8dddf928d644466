// The main window's editor, selection and brush palette commands: the resize, sprite editor
// and about dialogs answered through modal steps and the window following them; the selection
// cleared in one undo step or made into "clipboard" brushes; brushes and categories deleted
// without leaving the drawing state on a freed brush; the brush panel floated and docked with
// its previews made again in the palette's new context, by the popup's commands and by dragging.
#include "mainfixture.h"

#include <array>
#include <functional>

#include "about.h"
#include "animeditor.h"
#include "blockeditor.h"
#include "blocks.h"
#include "docking.h"
#include "drawmodes.h"
#include "mapresize.h"
#include "spriteeditor.h"
#include "tiledock.h"
#include "undolist.h"

namespace {

// The click is posted, not sent, so it waits in the message queue until the modal step has
// returned and the dialog's own loop takes it. Calls made earlier in the step have taken effect by
// then.
void PressButton(TWinControl* c)
{
    PostMessageA(c->Handle(), BM_CLICK, 0, 0);
}

// A brush of w x h tiles t, t + 1, ... (wrapping inside the project's tile count of 4).
void AddBrush(TfrmMain* f, const char* category, uint8_t w, uint8_t h, uint16_t t)
{
    // The array is handed on to the brush list together with the sizes and is not freed here.
    auto* tiles = new uint16_t[size_t(w) * h];
    // Counts from t and wraps from 4 back to 1. With t = 4 and two cells, i = 0 gives 1 + 3 % 4 =
    // 4 and i = 1 gives 1 + 4 % 4 = 1, so the brush holds tiles 4, 1.
    for (int i = 0; i < w * h; ++i)
        tiles[i] = uint16_t(1 + (t - 1 + i) % 4);
    // A temporary item for the preview maker, which runs before the brush is in the list. It
    // points to the same array that the list is given.
    TBrushItem b{w, h, tiles, 0, 0};
    f->Brushes->AddBrush(category, w, h, tiles, f->MakeBrushPreview(b));
}

// Returns a copy of the preview's pixels, so that a snapshot can outlive the bitmap it was read
// from. An empty vector means there is no preview. Two missing previews would compare equal, so a
// baseline is worth checking for being non-empty first.
std::vector<uint8_t> PreviewPixels(TfrmMain* f, int brush)
{
    TGLBitmap* p = f->Brushes->GetPreview(brush);
    if (!p)
        return {};
    std::vector<uint8_t> px(size_t(p->ByteSize()));
    p->GetPixels(px.data());
    return px;
}

}  // namespace

// One fixture under several aliases, so that the tests are grouped by suite name while sharing the
// same helpers. The helpers return a window pointer and therefore cannot use ASSERT themselves.
// They return nullptr when the start fails, and the test asserts on that.
class BrushCmdsTest : public MainWindowTest {
protected:
    // A project whose tiles differ in colour (tile i is grey 40 * i), so that previews show
    // which tiles a brush holds.
    TfrmMain* StartWithProject(bool keen = false)
    {
        TfrmMain* f = Start();
        if (!f)
            return nullptr;
        GiveProject(keen, 16, 0);
        for (int i = 1; i <= 4; ++i) {
            // All four bytes of each pixel get the same value: 40, 80, 120 and 160 for tiles 1 to
            // 4. Brushes with different tiles therefore have different preview pixels.
            std::vector<uint8_t> px(16 * 16 * 4, uint8_t(40 * i));
            // The qualified name calls the base list's Add. The info list and the image list have
            // to grow together, one entry each per tile.
            f->Tiles->TList::Add(new TTileInfo{0, 255});
            f->Tiles->Images->Add(new TGLBitmap(16, 16, px.data(), true, true));
        }
        f->TileRender->SetBitmapList(f->Tiles->Images, 16, 16);
        f->SelectTile(1);
        f->RefreshAll();
        return f;
    }
    // Leaves four brushes in three categories: brush 1 (2 x 2, tiles 1 2 3 4) in all brushes, 2 (3
    // x 1, tiles 2 3 4) and 3 (1 x 2, tiles 3 4) in trees, and 4 (2 x 1, tiles 4 1) in rocks. The
    // tests' brush numbers, sizes and category indexes rest on this order.
    void GiveBrushes(TfrmMain* f)
    {
        AddBrush(f, AllBrushesName, 2, 2, 1);
        AddBrush(f, "trees", 3, 1, 2);
        AddBrush(f, "trees", 1, 2, 3);
        AddBrush(f, "rocks", 2, 1, 4);
        // Brushes added straight to the list do not pass through the commands that fill the combo
        // and the list box, so the names are added here. The loop starts at 1 because both
        // controls already hold the entry for category 0; trees becomes index 1 and rocks index 2
        // in each.
        for (int c = 1; c < f->Brushes->Categories->Count(); ++c) {
            f->cbBrushCat->Items.Add(f->Brushes->GetCategoryName(c));
            f->lbBrushCat->Items.Add(f->Brushes->GetCategoryName(c));
        }
        f->RefreshBrushPalette();
        f->RefreshAll();
    }
    // GiveBrushes with a fourth category: all brushes (1), trees (2, 3), rocks (4), sky (5).
    TfrmMain* StartWithFourCategories()
    {
        TfrmMain* f = StartWithProject();
        if (!f)
            return nullptr;
        GiveBrushes(f);
        AddBrush(f, "sky", 2, 2, 2);
        // The loop in GiveBrushes has already run, so the new name has to be added to both
        // controls by hand. It becomes index 3, the same as its category number.
        f->cbBrushCat->Items.Add("sky");
        f->lbBrushCat->Items.Add("sky");
        f->RefreshBrushPalette();
        return f;
    }
};

using MainEditors = BrushCmdsTest;
using MainSelection = BrushCmdsTest;
using MainBrushes = BrushCmdsTest;

// An item value holds an x in its high byte and a y in its low byte. With the left four columns
// dropped, the cell (10, 2) moves to (6, 2) and its value 0x0A05 becomes 0x0605, as 10 - 4 = 6.
TEST_F(MainEditors, ResizeShiftsInfoValuesAndStartsAFreshHistory)
{
    TfrmMain* f = StartWithProject(true);
    ASSERT_NE(f, nullptr);
    // 20 columns to 16 keeping the right edge: dx = 4.
    f->Map->SetItem(10, 2, 0x0A05);
    // The x in this value is 3, and 3 - 4 is below 0. The cell itself still moves from column 11
    // to 7, but its value is left alone.
    f->Map->SetItem(11, 3, 0x0305);
    f->Map->SetItem(12, 4, 0x0003);
    // One recorded step gives the history something to lose: the cancelled resize has to keep it
    // and the accepted one has to drop it.
    UndoList->StartRecording(ukTileChange, 3);
    f->Map->SetTile(0, 1, 1, 2);
    UndoList->EndRecording();
    // Cleared after the setup, so that the flag read later tells what the resize command did.
    f->SetModified(false);

    // Cancel first: nothing changes.
    QueueModalSteps({[](TForm* form) {
        auto* d = static_cast<TfrmMapResize*>(form);
        d->edW->SetText("16");
        PressButton(d->BitBtn2);
    }});
    // The click returns once the dialog has closed, so its steps must be queued before it and the
    // results can be read right after it.
    f->miResizeMap->Click();
    EXPECT_EQ(f->Map->Width, 20);
    EXPECT_EQ(UndoList->StepCount, 1);
    EXPECT_FALSE(f->ProjectInfo.Modified);

    QueueModalSteps({[](TForm* form) {
        auto* d = static_cast<TfrmMapResize*>(form);
        // The width typed into the cancelled dialog has not been carried over; the new dialog
        // starts from the map's real width.
        EXPECT_EQ(d->edW->Text(), "20");
        d->edW->SetText("16");
        // The press, the release and the OK click are all posted and are taken in that order, so
        // the anchor is chosen before the dialog is accepted.
        PostMessageA(d->SpeedButton3->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));   // top right stays
        PostMessageA(d->SpeedButton3->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        PressButton(d->btnOk);
    }});
    f->miResizeMap->Click();
    // An unused step would mean that the dialog never opened, and the checks below would then
    // judge a map nobody resized.
    EXPECT_EQ(ModalStepsLeft(), 0u);
    ASSERT_EQ(f->Map->Width, 16);
    EXPECT_EQ(f->Map->Height, 15);
    EXPECT_EQ(f->Map->GetItem(6, 2), 0x0605);
    EXPECT_EQ(f->Map->GetItem(7, 3), 0x0305) << "a shifted cell outside 0..255 stays";
    EXPECT_EQ(f->Map->GetItem(8, 4), 0x0003) << "a value whose x falls below 0 stays";
    EXPECT_EQ(UndoList->StepCount, 0);
    EXPECT_FALSE(f->miUndo->Enabled());
    EXPECT_TRUE(f->ProjectInfo.Modified);
    // The cursor is put in the middle of the new map: 16 / 2 = 8, and 15 / 2 = 7 rounded down.
    EXPECT_EQ(f->MapRender->MapCursor.X, 8);
    EXPECT_EQ(f->MapRender->MapCursor.Y, 7);
}

// The same resize as above, but with the project made with the flag false. The cell still moves
// from (10, 2) to (6, 2), while its value stays 0x0A05 instead of becoming 0x0605.
TEST_F(MainEditors, ResizeOfAnOwnGameMapLeavesItems)
{
    TfrmMain* f = StartWithProject(false);
    ASSERT_NE(f, nullptr);
    f->Map->SetItem(10, 2, 0x0A05);
    QueueModalSteps({[](TForm* form) {
        auto* d = static_cast<TfrmMapResize*>(form);
        d->edW->SetText("16");
        PostMessageA(d->SpeedButton3->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageA(d->SpeedButton3->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        PressButton(d->btnOk);
    }});
    f->miResizeMap->Click();
    ASSERT_EQ(f->Map->Width, 16);
    EXPECT_EQ(f->Map->GetItem(6, 2), 0x0A05);
}

TEST_F(MainEditors, AboutAndSpriteEditorOpenAndTheWindowFollows)
{
    TfrmMain* f = StartWithProject();
    ASSERT_NE(f, nullptr);
    // Filled by the step while the dialog is open and compared after the command. If the step's
    // ASSERT fails, it leaves the lambda and not the test, and the string stays empty, so the
    // comparison fails as well.
    std::string version;
    QueueModalSteps({[&](TForm* form) {
        auto* about = dynamic_cast<TfrmAbout*>(form);
        ASSERT_NE(about, nullptr);
        version = about->lbVer->Caption();
        PressButton(about->BitBtn1);
    }});
    f->About2->Click();
    EXPECT_EQ(version, "0.99 b");

    // The sprite editor works on a copy: OK puts a new sprite into the project's list, and the
    // sprite palette and mode button follow.
    EXPECT_FALSE(f->sbSpriteMode->Enabled());
    QueueModalSteps({[&](TForm* form) {
        auto* d = dynamic_cast<TfrmSpriteEditor*>(form);
        ASSERT_NE(d, nullptr);
        std::vector<uint8_t> px(16 * 16 * 4, 90);
        // The sprite goes into the dialog's copy; the project's own list is expected to have it
        // after OK.
        d->SpriteCopy->AddNamed(new TGLBitmap(16, 16, px.data(), true, true), "ball");
        PressButton(d->BitBtn1);
    }});
    f->miSpriteEditor->Click();
    ASSERT_EQ(f->Sprites->Count(), 1);
    EXPECT_EQ(f->SpriteRender->Count, 1);
    EXPECT_TRUE(f->sbSpriteMode->Enabled());
}

TEST_F(MainEditors, TheSpritePaletteHighlightsTheCurrentSpriteAfterTheSpriteEditor)
{
    // Cancel keeps the sprites; OK after deleting the last two of three drops the current one.
    for (const bool deleteTwo : {false, true}) {
        SCOPED_TRACE(deleteTwo ? "OK after deleting two" : "Cancel");
        TfrmMain* f = StartWithProject();
        ASSERT_NE(f, nullptr);
        // The first visit to the editor creates the three sprites that the second visit then keeps
        // or deletes.
        QueueModalSteps({[&](TForm* form) {
            auto* d = dynamic_cast<TfrmSpriteEditor*>(form);
            ASSERT_NE(d, nullptr);
            std::vector<uint8_t> px(16 * 16 * 4, 90);
            for (const char* name : {"a", "b", "c"})
                d->SpriteCopy->AddNamed(new TGLBitmap(16, 16, px.data(), true, true), name);
            PressButton(d->BitBtn1);
        }});
        f->miSpriteEditor->Click();
        ASSERT_EQ(f->Sprites->Count(), 3);
        // The last of the three sprites is made current, because it is the one whose number stops
        // existing when two are deleted.
        f->SelectSprite(3);
        ASSERT_EQ(f->SpriteRender->Selected, 3);
        QueueModalSteps({[&](TForm* form) {
            auto* d = dynamic_cast<TfrmSpriteEditor*>(form);
            ASSERT_NE(d, nullptr);
            if (deleteTwo) {
                // The copy is indexed from 0, so 2 and 1 are the sprites "c" and "b". Deleting
                // from the back keeps the second index valid.
                d->SpriteCopy->Delete(2);
                d->SpriteCopy->Delete(1);
            }
            // BitBtn1 accepts and BitBtn2 cancels. The cancelled round deletes nothing and checks
            // that opening and closing the editor keeps the highlight on sprite 3.
            PressButton(deleteTwo ? d->BitBtn1 : d->BitBtn2);
        }});
        f->miSpriteEditor->Click();
        ASSERT_EQ(f->Sprites->Count(), deleteTwo ? 1 : 3);
        // Sprite numbers start at 1 and 0 means none. With one sprite left, number 3 is past the
        // end and the current sprite falls back to 0.
        const uint16_t current = deleteTwo ? 0 : 3;
        EXPECT_EQ(f->DrawState->Sprite, current);
        EXPECT_EQ(f->SpriteRender->Selected, current);
        // The next round calls Start again, so this round's window is freed first and the messages
        // still queued are dealt with.
        FreeEditorForms();
        Application->ProcessMessages();
    }
}

// Three animations are made and the second alone gets a frame. After the editor closes, the empty
// first and third are gone and the second has become number 1.
TEST_F(MainEditors, ClosingTheAnimationEditorDeletesAnimationsWithoutFrames)
{
    TfrmMain* f = StartWithProject();
    ASSERT_NE(f, nullptr);
    f->Anims->NewAnimation();
    f->Anims->NewAnimation();
    f->Anims->AddFrame(2, 1, 0, 3);
    f->Anims->NewAnimation();
    f->RefreshAll();
    bool shown = false;   // the dialog is freed once the command ends
    QueueModalSteps({[&](TForm* form) {
        // The form's type is recorded here and checked after the command, when the form itself can
        // no longer be looked at.
        shown = dynamic_cast<TfrmAnim*>(form) != nullptr;
        PostMessageA(static_cast<TfrmAnim*>(form)->BitBtn1->Handle(), BM_CLICK, 0, 0);
    }});
    f->miAnimEditor->Click();
    EXPECT_TRUE(shown);
    ASSERT_EQ(f->Anims->Count(), 1);
    EXPECT_EQ(f->Anims->Get(1)->FrameCount, 1);
    EXPECT_EQ(f->AnimRender->Count, 1);
    EXPECT_TRUE(f->sbAnimMode->Enabled());
    // The animation mode has become available, but closing the editor does not switch to it.
    EXPECT_EQ(f->DrawState->Mode, dmTile);
}

TEST_F(MainEditors, TheBlockEditorsChangesReachThePaletteAndModes)
{
    TfrmMain* f = StartWithProject();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->sbBlockMode->Enabled());
    bool shown = false;   // the dialog is freed once the command ends
    QueueModalSteps({[&](TForm* form) {
        shown = dynamic_cast<TfrmBlockEditor*>(form) != nullptr;
        // What the editor's Accept leaves: one more block in the project's list.
        f->Blocks->Add(NewBlock(16, 16));
        PostMessageA(static_cast<TfrmBlockEditor*>(form)->BitBtn1->Handle(), BM_CLICK, 0, 0);
    }});
    f->miBlockEditor->Click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(f->BlockRender->Count, 1);
    EXPECT_TRUE(f->sbBlockMode->Enabled());
    // The block mode button is enabled by the new block, yet the tile mode stays chosen.
    EXPECT_TRUE(f->sbTileMode->Down());
}

TEST_F(MainSelection, DeleteClearsTheSelectionInOneStep)
{
    // One row per combination of drawing mode and tool. Cleared says whether the delete command is
    // expected to act; with the draw tool it must leave the map, the history and the modified flag
    // alone, even though a selection is set.
    struct Case {
        const char* Name;
        uint8_t Mode;
        uint8_t Tool;
        bool Cleared;
    };
    const Case cases[] = {
        {"tile mode, select tool", dmTile, 10, true},
        {"block mode, select tool", dmBlock, 10, true},
        {"draw tool", dmTile, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TfrmMain* f = StartWithProject();
        ASSERT_NE(f, nullptr);
        f->Blocks->Add(NewBlock(16, 16));
        f->RefreshAll();
        f->SetLayer(1);
        // Fills 5 x 4 cells with tile 3 on layer 1 and with block 1, so that either mode has
        // something to clear. The block is larger than the selection, so cells outside it can show
        // that they were spared.
        for (uint16_t y = 0; y < 4; ++y)
            for (uint16_t x = 0; x < 5; ++x) {
                f->Map->SetTile(1, x, y, 3);
                f->Map->SetBlock(x, y, 1);
            }
        f->SetDrawMode(c.Mode);
        f->ToolState = c.Tool;
        f->MapRender->SetShowSelection(true);
        // Right and bottom are exclusive: columns 1 to 3 and rows 1 to 2, which makes 3 x 2 = 6
        // cells.
        f->MapRender->SetSelection(TRect{1, 1, 4, 3});
        // Reset after the map has been filled, so that the flag tells about the delete command
        // alone.
        f->SetModified(false);
        f->miDeleteSel->Click();
        // Counts the empty cells over the whole filled area, so a cell cleared outside the
        // selection would push the number past 6.
        int cleared = 0;
        for (uint16_t y = 0; y < 4; ++y)
            for (uint16_t x = 0; x < 5; ++x)
                cleared += (c.Mode == dmBlock ? f->Map->GetBlock(x, y) : f->Map->GetTile(1, x, y)) == 0;
        EXPECT_EQ(cleared, c.Cleared ? 6 : 0);
        EXPECT_EQ(f->Map->GetTile(1, 0, 0), 3);
        EXPECT_EQ(UndoList->StepCount, c.Cleared ? 1 : 0);
        EXPECT_EQ(f->ProjectInfo.Modified, c.Cleared);
        if (c.Cleared) {
            EXPECT_TRUE(f->miUndo->Enabled());
            // One record per cell, each with the old value that undo writes back.
            const TUndoStep* step = UndoList->Current();
            ASSERT_NE(step, nullptr);
            EXPECT_EQ(step->Count, 6u);
            EXPECT_EQ(step->ToolState, 10);
            // The records of both modes are read through the same type; OldValue then holds the
            // block number 1 or the tile number 3.
            const auto* r = step->RecordsAs<TUndoTileRecord>();
            for (uint32_t i = 0; i < step->Count; ++i)
                EXPECT_EQ(r[i].OldValue, c.Mode == dmBlock ? 1 : 3);
        }
        FreeEditorForms();
    }
}

TEST_F(MainSelection, SelectionToBrushMakesClipboardBrushes)
{
    TfrmMain* f = StartWithProject();
    ASSERT_NE(f, nullptr);
    GiveBrushes(f);
    f->SelectBrush(2);
    // The address is kept as well as the brush number. At the end both must be unchanged, which
    // shows that adding brushes did not replace the array the drawing state points to.
    const uint16_t* pattern = f->DrawState->Pattern;
    // Layer 0: 1 1, layer 1: 0 2, layer 2: 0 0 / 4 0 across two rows.
    f->Map->SetTile(0, 2, 2, 1);
    f->Map->SetTile(0, 3, 2, 1);
    f->Map->SetTile(1, 3, 2, 2);
    f->Map->SetTile(2, 2, 3, 4);
    f->SetLayer(0);
    f->MapRender->SetShowSelection(true);
    // The exclusive right and bottom edges give columns 2 and 3 and rows 2 and 3, so both brushes
    // made from it are 2 x 2.
    f->MapRender->SetSelection(TRect{2, 2, 4, 4});
    const int before = f->Brushes->Count();

    f->miSelToBrush->Click();
    ASSERT_EQ(f->Brushes->Count(), before + 1);
    // Index 0 is the entry for all brushes, 1 is trees and 2 is rocks, so a new category lands at
    // 3 in both controls.
    EXPECT_EQ(f->cbBrushCat->Items.IndexOf("clipboard"), 3);
    EXPECT_EQ(f->lbBrushCat->Items.IndexOf("clipboard"), 3);
    EXPECT_EQ(f->Brushes->Filter, 0) << "the first brush leaves the filter";
    TBrushItem* b = f->Brushes->GetBrush(before + 1);
    ASSERT_EQ(b->Width, 2);
    ASSERT_EQ(b->Height, 2);
    // The tiles are stored row by row from the current layer 0 alone: 1 1 in the upper row and 0 0
    // in the lower one. The 2 on layer 1 and the 4 on layer 2 are not taken.
    EXPECT_EQ(std::vector<uint16_t>(b->Tiles, b->Tiles + 4), (std::vector<uint16_t>{1, 1, 0, 0}));
    EXPECT_NE(f->Brushes->GetPreview(before + 1), nullptr);

    f->miSelToMulti->Click();
    ASSERT_EQ(f->Brushes->Count(), before + 2);
    EXPECT_EQ(f->cbBrushCat->Items.Count(), 4) << "the category is added once";
    // The second brush finds the category already there, and this time the palette turns to it.
    // Its two brushes are what the palette then counts.
    EXPECT_EQ(f->Brushes->Filter, 3);
    EXPECT_EQ(f->cbBrushCat->ItemIndex(), 3);
    EXPECT_EQ(f->BrushRender->Count, 2);
    b = f->Brushes->GetBrush(before + 2);
    // Each cell takes the highest layer that has a tile. The upper left has 1 on layer 0 alone,
    // the upper right has 2 on layer 1 above 1, the lower left has 4 on layer 2, and the lower
    // right is empty: 1 2 4 0.
    EXPECT_EQ(std::vector<uint16_t>(b->Tiles, b->Tiles + 4), (std::vector<uint16_t>{1, 2, 4, 0}));
    EXPECT_EQ(f->DrawState->Brush, 2) << "the current brush does not change";
    EXPECT_EQ(f->DrawState->Pattern, pattern);
}

TEST_F(MainSelection, ABrushWhosePreviewPassesTheBudgetIsRefused)
{
    // 255 x 255 cells of 64-pixel tiles fit the largest texture but ask for 1 GB of preview
    // pixels; 65 x 64 cells pass 64 MB by one column. Nothing may change: no brush, no
    // "clipboard" category, no error.
    const struct {
        const char* Name;
        int W, H;
    } cases[] = {{"255 x 255", 255, 255}, {"65 x 64", 65, 64}};
    // A preview needs 4 bytes per pixel. 65 x 64 cells make 4160 x 4096 pixels, or 68,157,440
    // bytes; 64 x 64 cells would make 67,108,864, which is exactly 64 MB. 255 x 255 cells make
    // 16320 x 16320 pixels, or 1,065,369,600 bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TfrmMain* f = Start();
        ASSERT_NE(f, nullptr);
        GiveProject(false, 64);
        int dx = 0, dy = 0;
        // The map has to be at least as large as the largest selection of the table.
        f->MapRender->ResizeMap(255, 255, &dx, &dy, 0);
        // A diagonal of tiles gives the selection some content without filling all 65,025 cells.
        for (uint16_t x = 0; x < 255; ++x)
            f->Map->SetTile(0, x, x, 2);
        const int brushes = f->Brushes->Count(), categories = f->cbBrushCat->Items.Count();
        f->MapRender->SetShowSelection(true);
        f->MapRender->SetSelection(TRect{0, 0, c.W, c.H});
        // The selection was set from code and not by a mouse stroke, so the menu items are brought
        // up to date by hand. The check that follows makes sure that the refusal comes from the
        // command and not from a disabled item.
        f->RefreshSelectionItems();
        ASSERT_TRUE(f->miSelToBrush->Enabled());
        // The answer has to be waiting before the click, because the message is asked while the
        // command runs.
        Dialogs.Dialogs.QueueMessageAnswer(IDOK);
        f->miSelToBrush->Click();
        ASSERT_EQ(Dialogs.Dialogs.Asked.size(), 1u);
        EXPECT_EQ(Dialogs.Dialogs.Asked[0].Text, "This brush is too large for a preview image.");
        EXPECT_EQ(f->Brushes->Count(), brushes);
        EXPECT_EQ(f->cbBrushCat->Items.Count(), categories);
        EXPECT_EQ(f->lbBrushCat->Items.Count(), categories);
        // The one category left is the built-in one for all brushes, so the refusal came before
        // "clipboard" was created.
        EXPECT_EQ(f->Brushes->Categories->Count(), 1);
        // The next round expects exactly one message again, so this one must not be left in the
        // record.
        Dialogs.Dialogs.Asked.clear();
        FreeEditorForms();
    }
}

TEST_F(MainBrushes, DeletingLeavesTheDrawingStateOnALiveBrush)
{
    struct Case {
        const char* Name;
        int Filter;     // the palette's category
        int Current;    // brush number before
        int Deleted;    // palette position
        int CurrentAfter;
    };
    // The palette selects the brush now at the deleted one's position; a filter left empty
    // selects tile 1, and the drawing state then holds no brush at all.
    const Case cases[] = {
        {"an earlier brush", 0, 3, 1, 1},
        {"the current brush", 0, 2, 2, 2},
        {"the last brush, current", 0, 4, 4, 3},
        {"the only brush of its category", 2, 4, 1, 0},
    };
    // Deleting position 1 while brush 3 is current leaves the former brush 2 selected as number 1.
    // Deleting position 2 leaves the former brush 3 as number 2, and deleting 4 of 4 leaves 3.
    // With the filter on rocks, position 1 is brush 4, and nothing is left to select there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TfrmMain* f = StartWithProject();
        ASSERT_NE(f, nullptr);
        GiveBrushes(f);
        f->SelectBrush(uint16_t(c.Current));
        // The combo's index and the list's filter are set separately, and then the palette is
        // refreshed. The three have to agree, or the position selected next would mean another
        // brush.
        f->cbBrushCat->SetItemIndex(c.Filter);
        f->Brushes->SetFilter(c.Filter);
        f->RefreshBrushPalette();
        // Select takes a position in the filtered palette and not a brush number: under the filter
        // rocks, position 1 is brush 4.
        f->BrushRender->Select(uint16_t(c.Deleted));
        f->pmiDeleteBrush->Click();
        ASSERT_EQ(f->Brushes->Count(), 3);
        EXPECT_EQ(f->DrawState->Brush, c.CurrentAfter);
        if (c.CurrentAfter == 0) {
            // With no brush left in the filter, a pointer that was kept would lead into the
            // deleted brush's tiles.
            EXPECT_EQ(f->DrawState->Pattern, nullptr);
            EXPECT_EQ(f->DrawState->Mode, dmTile);
        } else {
            ASSERT_NE(f->Brushes->GetBrush(c.CurrentAfter), nullptr);
            // Compares addresses, not contents: the pattern has to be the very array of the brush
            // that is current now.
            EXPECT_EQ(f->DrawState->Pattern, f->Brushes->GetBrush(c.CurrentAfter)->Tiles);
        }
        FreeEditorForms();
    }
}

TEST_F(MainBrushes, RightPressSelectsTheBrushItsPopupActsOn)
{
    TfrmMain* f = StartWithProject();
    ASSERT_NE(f, nullptr);
    GiveBrushes(f);
    // Finds a point on an item by probing every third pixel, so the test does not depend on how
    // the palette lays out its brushes. It gives (-1, -1) when the item is not on view.
    const auto pointOf = [f](int item) {
        for (int y = 1; y < f->xbBrushes->ClientHeight(); y += 3)
            for (int x = 1; x < f->xbBrushes->ClientWidth(); x += 3)
                if (f->BrushRender->ItemAt(x, y) == item)
                    return POINT{x, y};
        return POINT{-1, -1};
    };
    // The move comes first, as it would with a real mouse. The button's flag is held in the press
    // and already gone in the release. The queue is emptied at the end, so that whatever the click
    // posted has run before the checks.
    const auto press = [this, f](UINT down, UINT up, WPARAM held, POINT p) {
        Send(f->xbBrushes, WM_MOUSEMOVE, 0, Point(p.x, p.y));
        Send(f->xbBrushes, down, held, Point(p.x, p.y));
        Send(f->xbBrushes, up, 0, Point(p.x, p.y));
        Application->ProcessMessages();
    };
    const POINT first = pointOf(1), third = pointOf(3);
    ASSERT_GE(third.x, 0);
    press(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, first);
    ASSERT_EQ(f->CurrentBrush(), 1);
    // A right press on the third brush: it is the current one, stamped by the map, and the
    // popup's Edit opens it (the 1 x 2 brush).
    TPopupMenu* shown = nullptr;
    // The hook is called in place of the menu's display: it notes which menu was asked for and
    // returns the item to be chosen. The edit that starts afterwards shows that the returned item
    // was carried out.
    SetPopupHook([&shown, f](TPopupMenu* menu, int, int) {
        shown = menu;
        return f->pmiEditBrush;
    });
    press(WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, third);
    // Removed at once, because the hook refers to a local variable of this test.
    SetPopupHook(nullptr);
    EXPECT_EQ(shown, f->pmBrushes);
    EXPECT_EQ(f->CurrentBrush(), 3);
    EXPECT_EQ(f->DrawState->Pattern, f->Brushes->GetBrush(3)->Tiles);
    ASSERT_EQ(f->SubEditMode, 1);
    EXPECT_EQ(f->xbBrushes->Tag, 3);
    EXPECT_EQ(f->Map->Width, 1);
    EXPECT_EQ(f->Map->Height, 2);
    // Ends the edit, so the project's own map is back in place before the window is torn down.
    f->sbCancelBrush->Click();
}

TEST_F(MainBrushes, ANewCategoryPastThe256thIsRefused)
{
    // "All brushes" and 255 categories of one brush each: a brush filed under a new name
    // would go to "all brushes" while both category lists showed the name.
    const struct {
        const char* Name;
        // The route runs on a window that already has all its categories. Both routes try to bring
        // in one name more and differ in where the refusal leaves the user: the first stays in the
        // brush edit, the second never entered one.
        std::function<void(TfrmMain*)> Route;
        bool StaysInEdit;
    } routes[] = {
        {"a new brush accepted under a new name",
         [](TfrmMain* f) {
             f->miNewBrush->Click();
             f->cbEditBrushCat->SetText("one more");
             f->sbAcceptBrush->Click();
         },
         true},
        {"the selection made into a clipboard brush",
         [](TfrmMain* f) {
             f->MapRender->SetShowSelection(true);
             f->MapRender->SetSelection(TRect{1, 1, 3, 3});
             f->miSelToBrush->Click();
         },
         false},
    };
    for (const auto& r : routes) {
        SCOPED_TRACE(r.Name);
        TfrmMain* f = StartWithProject();
        ASSERT_NE(f, nullptr);
        // Runs from 1 to 255, which with category 0 makes 256. The name "c" plus the number gets
        // that same number as its category index, which the last check relies on for "c7".
        for (int c = 1; c < TBrushList::MaxCategories; ++c) {
            const std::string name = "c" + std::to_string(c);
            // These brushes exist to fill categories, so they are given no preview.
            f->Brushes->AddBrush(name, 1, 1, new uint16_t[1]{1}, nullptr);
            f->cbBrushCat->Items.Add(name);
            f->lbBrushCat->Items.Add(name);
        }
        f->RefreshBrushPalette();
        f->RefreshAll();
        ASSERT_EQ(f->Brushes->Categories->Count(), 256);
        const int brushes = f->Brushes->Count();
        // Queued before the route runs, since the message is asked in the middle of it.
        Dialogs.Dialogs.QueueMessageAnswer(IDOK);
        r.Route(f);
        ASSERT_EQ(Dialogs.Dialogs.Asked.size(), 1u);
        EXPECT_EQ(Dialogs.Dialogs.Asked[0].Text, "There can be no more than 256 brush categories! Choose one that exists.");
        Dialogs.Dialogs.Asked.clear();
        EXPECT_EQ(f->Brushes->Count(), brushes);
        EXPECT_EQ(f->Brushes->Categories->Count(), 256);
        EXPECT_EQ(f->cbBrushCat->Items.Count(), 256);
        EXPECT_EQ(f->lbBrushCat->Items.Count(), 256);
        if (r.StaysInEdit) {
            // The edit goes on; an existing category takes the brush.
            ASSERT_EQ(f->SubEditMode, 1);
            f->cbEditBrushCat->SetText("c7");
            f->sbAcceptBrush->Click();
            EXPECT_EQ(f->SubEditMode, 0);
            EXPECT_EQ(f->Brushes->Count(), brushes + 1);
            // The category already had its one brush from the loop above, so the accepted brush
            // makes two.
            EXPECT_EQ(f->Brushes->CategoryBrushCount(7), 2);
        }
        FreeEditorForms();
    }
}

TEST_F(MainBrushes, CategoryCommands)
{
    TfrmMain* f = StartWithProject();
    ASSERT_NE(f, nullptr);
    GiveBrushes(f);   // categories: all brushes, trees (2 brushes), rocks (1)
    f->pmiBrushCat->Click();
    EXPECT_TRUE(f->pBrushCat->Visible());
    // Opening the category list widens the panel by the list's width and leaves the brush view as
    // wide as it was.
    EXPECT_EQ(f->pBrushes->Width(), f->xbBrushes->Width() + f->pBrushCat->Width());

    // Rename: a used name is refused, a long one cut to 15 characters.
    f->lbBrushCat->SetItemIndex(1);
    // This differs from the existing "rocks" in its capital letter alone, so the refusal also
    // shows that case is ignored when names are compared.
    Dialogs.Dialogs.QueueInputAnswer(true, "Rocks");
    Dialogs.Dialogs.QueueMessageAnswer(IDOK);
    f->sbCatRename->Click();
    EXPECT_EQ(f->Brushes->GetCategoryName(1), "trees");
    Dialogs.Dialogs.QueueInputAnswer(true, "a very long category name");
    f->sbCatRename->Click();
    // The cut counts the spaces: "a very long cat" is exactly 15 characters.
    EXPECT_EQ(f->Brushes->GetCategoryName(1), "a very long cat");
    EXPECT_EQ(f->cbBrushCat->Items.Strings(1), "a very long cat");
    ASSERT_GE(Dialogs.Dialogs.Asked.size(), 2u);
    // The name prompt is recorded first and the refusal second, hence index 1.
    EXPECT_EQ(Dialogs.Dialogs.Asked[1].Text, "Please choose a name that is not used!");

    // Move category 2 up while the combo shows it: the combo follows.
    f->cbBrushCat->SetItemIndex(2);
    f->Brushes->SetFilter(2);
    f->lbBrushCat->SetItemIndex(2);
    f->sbCatUp->Click();
    // The two names have changed places: rocks is now 1 and "a very long cat" is 2, and the
    // brushes' category numbers have moved with them. The deletion further down relies on that.
    EXPECT_EQ(f->Brushes->GetCategoryName(1), "rocks");
    EXPECT_EQ(f->lbBrushCat->ItemIndex(), 1);
    EXPECT_EQ(f->cbBrushCat->ItemIndex(), 1);
    EXPECT_EQ(f->Brushes->Filter, 1);

    // Delete "a very long cat" (now 2) with its brushes while brush 2 of it is current: the
    // drawing state is left on no freed brush.
    f->cbBrushCat->SetItemIndex(0);
    f->Brushes->SetFilter(0);
    f->SelectBrush(2);
    ASSERT_EQ(f->Brushes->GetBrush(2)->Category, 2);
    f->lbBrushCat->SetItemIndex(2);
    Dialogs.Dialogs.QueueMessageAnswer(IDYES);
    f->sbCatDelete->Click();
    // Brushes 2 and 3 went with their category; the one in all brushes and the one in rocks
    // remain.
    EXPECT_EQ(f->Brushes->Count(), 2);
    EXPECT_EQ(f->lbBrushCat->Items.Count(), 2);
    EXPECT_EQ(f->cbBrushCat->Items.Count(), 2);
    // The outcome is not pinned to one brush. If the current number names a live brush, the
    // pattern must be its array, unless the drawing mode is not a brush mode. If it names none,
    // the pattern must be null.
    const TBrushItem* current = f->Brushes->GetBrush(f->DrawState->Brush);
    EXPECT_TRUE(current ? f->DrawState->Pattern == current->Tiles || !IsBrushMode(f->DrawState->Mode)
                        : f->DrawState->Pattern == nullptr);
}

TEST_F(MainBrushes, PickingACategoryInTheComboFiltersThePalette)
{
    TfrmMain* f = StartWithProject();
    ASSERT_NE(f, nullptr);
    GiveBrushes(f);   // all brushes (1), trees (2, 3), rocks (4)
    f->SelectBrush(4);
    ASSERT_TRUE(IsBrushMode(f->DrawState->Mode));
    SetForegroundWindow(f->Handle());
    f->cbBrushCat->SetFocus();
    Application->ProcessMessages();
    // Sends the arrow key to the combo as a user's key press would arrive, so that the combo's own
    // change handling runs. The other tests set the index and the filter from code instead.
    const auto down = [&] {
        PostMessageA(f->cbBrushCat->Handle(), WM_KEYDOWN, VK_DOWN, 1);
        // The set bits 30 and 31 mark a key that was down and is being released; the low 1 is the
        // repeat count.
        PostMessageA(f->cbBrushCat->Handle(), WM_KEYUP, VK_DOWN, 0xC0000001);
        Application->ProcessMessages();
    };
    down();   // "trees": its first brush becomes current
    EXPECT_EQ(f->cbBrushCat->ItemIndex(), 1);
    EXPECT_EQ(f->Brushes->Filter, 1);
    EXPECT_EQ(f->BrushRender->Count, 2);
    // Brush 4 was current and lies outside trees, so the first brush of the category takes its
    // place.
    EXPECT_EQ(f->DrawState->Brush, 2);
    EXPECT_EQ(f->DrawState->Pattern, f->Brushes->GetBrush(2)->Tiles);
    EXPECT_EQ(f->ActiveControl(), f->xbMap) << "the keys go back to the map";
    // Outside the brush modes the current tile stays.
    f->SelectTile(3);
    // The first pick gave the focus back to the map, so the combo needs it again for the second
    // one.
    f->cbBrushCat->SetFocus();
    Application->ProcessMessages();
    down();   // "rocks"
    EXPECT_EQ(f->Brushes->Filter, 2);
    EXPECT_EQ(f->BrushRender->Count, 1);
    EXPECT_EQ(f->DrawState->Mode, dmTile);
    EXPECT_EQ(f->CurrentTile(), 3);
}

TEST_F(MainBrushes, MovingACategoryDownTakesTheComboAndTheFilterAlong)
{
    // Categories: all brushes, trees (brushes 2, 3), rocks (4), sky (5). Category 2 moves down
    // past 3; the combo shows `shown` before.
    struct Case {
        int Shown, ShownAfter;
    };
    // Rocks moves from 2 to 3 and sky from 3 to 2. A combo on 2 therefore follows to 3, one on 3
    // follows to 2, and 1 and 0 are not touched by the swap.
    const Case cases[] = {{2, 3}, {3, 2}, {1, 1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("combo on " + std::to_string(c.Shown));
        TfrmMain* f = StartWithFourCategories();
        ASSERT_NE(f, nullptr);
        f->cbBrushCat->SetItemIndex(c.Shown);
        f->Brushes->SetFilter(c.Shown);
        f->RefreshBrushPalette();
        const int shownCount = f->Brushes->FilteredCount();
        // The list box decides which category moves, independently of the one the combo shows. Its
        // buttons are refreshed by hand because the index was set from code.
        f->lbBrushCat->SetItemIndex(2);
        f->RefreshCategoryButtons();
        ASSERT_TRUE(f->sbCatDown->Enabled());
        f->sbCatDown->Click();
        const std::vector<std::string> names{f->Brushes->GetCategoryName(1), f->Brushes->GetCategoryName(2),
                                             f->Brushes->GetCategoryName(3)};
        EXPECT_EQ(names, (std::vector<std::string>{"trees", "sky", "rocks"}));
        EXPECT_EQ(f->lbBrushCat->Items.Strings(3), "rocks");
        EXPECT_EQ(f->cbBrushCat->Items.Strings(2), "sky");
        EXPECT_EQ(f->Brushes->GetBrush(4)->Category, 3) << "the brushes are renumbered with it";
        EXPECT_EQ(f->Brushes->GetBrush(5)->Category, 2);
        EXPECT_EQ(f->lbBrushCat->ItemIndex(), 3);
        EXPECT_EQ(f->cbBrushCat->ItemIndex(), c.ShownAfter);
        EXPECT_EQ(f->Brushes->Filter, c.ShownAfter) << "the palette shows the category it showed";
        EXPECT_EQ(f->Brushes->FilteredCount(), shownCount);
        // Now the last category: Down is disabled and does nothing; so for "all brushes".
        EXPECT_FALSE(f->sbCatDown->Enabled());
        // Called directly, since a click on the disabled button would not show whether the command
        // itself also stops at the last category.
        f->MoveCategory(+1);
        EXPECT_EQ(f->Brushes->GetCategoryName(3), "rocks");
        f->lbBrushCat->SetItemIndex(0);
        f->RefreshCategoryButtons();
        EXPECT_FALSE(f->sbCatDown->Enabled());
        FreeEditorForms();
    }
}

TEST_F(MainBrushes, DeletingACategoryBeforeTheShownOneKeepsTheComboOnIt)
{
    // Categories: all brushes (1), trees (2, 3), rocks (4), sky (5). The deleted category is
    // asked about (Yes: its brushes go too; No: they move to "all brushes").
    struct Case {
        const char* Name;
        int Deleted, Shown, Answer, Current;
        int ShownAfter;
        std::vector<std::string> PaletteAfter;   // the filtered brushes' categories
    };
    // Deleting 2 or 1 while 3 is shown moves the shown category down to 2. Deleting the shown one
    // falls back to 0, where the palette lists every remaining brush. Deleting 3 while 1 is shown
    // changes nothing for the combo. The empty name in a palette list stands for category 0.
    const Case cases[] = {
        {"a category before the shown one, with its brushes", 2, 3, IDYES, 5, 2, {"sky"}},
        {"a category before the shown one, brushes kept", 1, 3, IDNO, 2, 2, {"sky"}},
        {"the shown category with its current brush", 3, 3, IDYES, 5, 0, {"", "trees", "trees", "rocks"}},
        {"a category after the shown one", 3, 1, IDYES, 2, 1, {"trees", "trees"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TfrmMain* f = StartWithFourCategories();
        ASSERT_NE(f, nullptr);
        f->SelectBrush(uint16_t(c.Current));
        ASSERT_TRUE(IsBrushMode(f->DrawState->Mode));
        const TBrushItem* current = f->Brushes->GetBrush(c.Current);
        // Worked out before the click, while the current brush can still be read. It is true when
        // the brush belongs to the deleted category and the answer is Yes.
        const bool currentGoes = c.Answer == IDYES && current->Category == c.Deleted;
        f->cbBrushCat->SetItemIndex(c.Shown);
        f->Brushes->SetFilter(c.Shown);
        f->RefreshBrushPalette();
        f->lbBrushCat->SetItemIndex(c.Deleted);
        Dialogs.Dialogs.QueueMessageAnswer(c.Answer);
        f->sbCatDelete->Click();
        EXPECT_EQ(f->cbBrushCat->Items.Count(), 3);
        EXPECT_EQ(f->lbBrushCat->Items.Count(), 3);
        // The list box steps to the entry before the deleted one. Entry 0 is never deleted here,
        // so the index cannot fall below 0.
        EXPECT_EQ(f->lbBrushCat->ItemIndex(), c.Deleted - 1);
        EXPECT_EQ(f->cbBrushCat->ItemIndex(), c.ShownAfter);
        EXPECT_EQ(f->Brushes->Filter, c.ShownAfter);
        std::vector<std::string> palette;
        // n is a position in the filtered palette; GlobalIndex turns it into the brush number that
        // GetBrush takes.
        for (int n = 1; n <= f->Brushes->FilteredCount(); ++n) {
            const TBrushItem* b = f->Brushes->GetBrush(f->Brushes->GlobalIndex(n));
            ASSERT_NE(b, nullptr);
            palette.push_back(b->Category ? f->Brushes->GetCategoryName(b->Category) : "");
        }
        EXPECT_EQ(palette, c.PaletteAfter);
        EXPECT_EQ(f->BrushRender->Count, int(c.PaletteAfter.size())) << "the palette shows the filter's brushes";
        // The combo's change ran: in brush mode the filter's first brush is current, a live
        // one whose tiles are the pattern.
        const TBrushItem* after = f->Brushes->GetBrush(f->DrawState->Brush);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(f->DrawState->Brush, f->Brushes->GlobalIndex(1));
        EXPECT_EQ(f->DrawState->Pattern, after->Tiles);
        if (currentGoes) {
            // The old pointer may lead to a deleted brush by now, so it is compared as an address
            // and never followed.
            EXPECT_NE(after, current);
        }
        FreeEditorForms();
    }
}

TEST_F(MainBrushes, FloatingAndDockingKeepPreviewsAndSelection)
{
    TfrmMain* f = StartWithProject();
    ASSERT_NE(f, nullptr);
    GiveBrushes(f);
    f->SelectBrush(3);
    std::vector<std::vector<uint8_t>> before;
    // Taken while the panel is docked, before anything has been moved. The check for emptiness
    // matters, because a preview missing both before and after would otherwise pass as equal.
    for (int i = 1; i <= 4; ++i) {
        before.push_back(PreviewPixels(f, i));
        ASSERT_FALSE(before.back().empty());
    }
    // Run after every change of place: previews pixel for pixel the same, brush 3 still selected,
    // and the palette enabled with all four brushes.
    const auto check = [&](const char* where) {
        SCOPED_TRACE(where);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(PreviewPixels(f, i), before[size_t(i - 1)]) << "brush " << i;
        EXPECT_EQ(f->BrushRender->SelStart(), 3);
        EXPECT_TRUE(f->BrushRender->Enabled);
        EXPECT_EQ(f->BrushRender->Count, 4);
    };

    f->pmiFloatBrush->Click();
    Application->ProcessMessages();
    ASSERT_TRUE(Floating(f->pBrushes));
    EXPECT_EQ(HostDockForm(f->pBrushes)->Caption(), "Brushes");
    EXPECT_TRUE(f->pmiDockBrush->Visible());
    EXPECT_FALSE(f->pmiFloatBrush->Visible());
    check("floating");

    f->pmiDockBrush->Click();
    Application->ProcessMessages();
    EXPECT_FALSE(Floating(f->pBrushes));
    EXPECT_EQ(f->pBrushes->Parent(), f);
    check("docked");

    // Closing the floating window docks the panel back, with a view of its own again.
    f->pmiFloatBrush->Click();
    Application->ProcessMessages();
    ASSERT_TRUE(Floating(f->pBrushes));
    // Sent to the floating window itself, as its close button would do, instead of going through
    // the Dock command.
    SendMessageA(HostDockForm(f->pBrushes)->Handle(), WM_CLOSE, 0, 0);
    Application->ProcessMessages();
    EXPECT_FALSE(Floating(f->pBrushes));
    EXPECT_TRUE(f->pmiFloatBrush->Visible());
    check("closed");

    // The filtered count is used.
    f->cbBrushCat->SetItemIndex(1);
    // With the filter on trees, a palette made again for the floating window must count two
    // brushes and not the list's four.
    f->Brushes->SetFilter(1);
    f->pmiFloatBrush->Click();
    Application->ProcessMessages();
    EXPECT_EQ(f->BrushRender->Count, 2);
    f->pmiDockBrush->Click();
    Application->ProcessMessages();
}

namespace {

// Mouse messages posted at a screen point, in the client coordinates of the window (as the
// capture delivers them); the dock drag's own loop takes them in order.
void PostAt(HWND wnd, UINT msg, WPARAM keys, POINT screen)
{
    // The point is a copy, so the caller's screen coordinates stay as they were and can be used
    // for the next message.
    ScreenToClient(wnd, &screen);
    // A drag leaves the window, so a coordinate can be negative. Going through int16_t keeps its
    // low 16 bits: -5 is packed as 0xFFFB, which the receiver reads as -5 again.
    PostMessageA(wnd, msg, keys, MAKELPARAM(WORD(int16_t(screen.x)), WORD(int16_t(screen.y))));
}

// A press on the brush panel's grabber, a move by (dx, dy) (in two steps), the key when given,
// and the release there.
void DragGrabber(TfrmMain* f, int dx, int dy, WPARAM key = 0)
{
    const HWND w = f->pBrushes->Handle();
    // Three pixels below the panel's top edge, on the grabber. It is turned into a screen point
    // because the offsets of the drag are meant on the screen.
    POINT from{40, 3};
    ClientToScreen(w, &from);
    const POINT to{from.x + dx, from.y + dy};
    // Everything is posted before the queue is run. The drag's loop starts within the press and
    // takes the rest from the queue, so a message posted later would come too late for it. A drag
    // by (300, 60) passes through (150, 30) on the way.
    PostAt(w, WM_LBUTTONDOWN, MK_LBUTTON, from);
    PostAt(w, WM_MOUSEMOVE, MK_LBUTTON, POINT{from.x + dx / 2, from.y + dy / 2});
    PostAt(w, WM_MOUSEMOVE, MK_LBUTTON, to);
    // The key lies between the last move and the release, so the drag loop meets it while the
    // button still counts as held.
    if (key)
        PostMessageA(w, WM_KEYDOWN, key, 1);
    PostAt(w, WM_LBUTTONUP, 0, to);
    Application->ProcessMessages();
}

}  // namespace

TEST_F(MainBrushes, DraggingThePanelOutFloatsItAndItsCaptionDocksItBack)
{
    TfrmMain* f = StartWithProject();
    ASSERT_NE(f, nullptr);
    GiveBrushes(f);
    f->SelectBrush(3);
    std::vector<std::vector<uint8_t>> before;
    for (int i = 1; i <= 4; ++i)
        before.push_back(PreviewPixels(f, i));
    const auto check = [&](const char* where) {
        SCOPED_TRACE(where);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(PreviewPixels(f, i), before[size_t(i - 1)]) << "brush " << i;
        EXPECT_EQ(f->BrushRender->SelStart(), 3);
        EXPECT_TRUE(f->BrushRender->Enabled);
        EXPECT_EQ(f->BrushRender->Count, 4);
    };
    // The number of forms before any dragging. It has to be the same after a click, after a
    // cancelled drag and at the end, so no floating window may stay behind.
    const int forms = Screen->FormCount();
    // The view object's address. If it is unchanged after a click or a cancelled drag, the view
    // was not made again.
    TTileRender* const docked = f->BrushRender.get();
    RECT panel;
    GetWindowRect(f->pBrushes->Handle(), &panel);

    // A press and release on the grabber is a click, and a drag cancelled by Escape drops
    // nothing: the panel and its view stay.
    for (const int move : {0, 200}) {
        SCOPED_TRACE(move);
        // The first round passes no offset and no key, so it is a plain click; the second drags by
        // (200, 100) and then presses Escape.
        DragGrabber(f, move, move / 2, move ? VK_ESCAPE : 0);
        EXPECT_FALSE(Floating(f->pBrushes));
        EXPECT_EQ(f->BrushRender.get(), docked);
        EXPECT_TRUE(f->pmiFloatBrush->Visible());
        EXPECT_EQ(Screen->FormCount(), forms);
    }

    // Dragged out by the grabber: it floats where it was dropped, as the Float command leaves it.
    DragGrabber(f, 300, 60);
    TToolDockForm* host = HostDockForm(f->pBrushes);
    // The cast of a null host is null too, so this one check covers both that the panel floats and
    // that it does so in the right kind of window.
    ASSERT_NE(dynamic_cast<TRenderDockForm*>(host), nullptr);
    RECT w;
    GetWindowRect(host->Handle(), &w);
    // The window's corner lies as far from the panel's old corner as the mouse travelled: 300 to
    // the right and 60 down.
    EXPECT_EQ(w.left, panel.left + 300);
    EXPECT_EQ(w.top, panel.top + 60);
    EXPECT_EQ(host->Caption(), "Brushes");
    EXPECT_TRUE(f->pmiDockBrush->Visible());
    EXPECT_FALSE(f->pmiFloatBrush->Visible());
    check("floating");

    // Its caption dragged onto the main window's left strip: docked on the left again.
    const POINT grab{w.left + 20, w.top + 4};
    // Makes sure that the chosen point really is on the caption; elsewhere the press would not
    // start a caption drag.
    ASSERT_EQ(SendMessageA(host->Handle(), WM_NCHITTEST, 0, MAKELPARAM(grab.x, grab.y)), HTCAPTION);
    // Twenty pixels inside the main window's left edge and 200 down, turned into a screen point
    // for the drag.
    POINT zone{20, 200};
    ClientToScreen(f->Handle(), &zone);
    // Posted directly because a non-client press carries screen coordinates, whereas PostAt would
    // convert them to client ones. The moves and the release that follow are client messages and
    // go through PostAt.
    PostMessageA(host->Handle(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(grab.x, grab.y));
    PostAt(host->Handle(), WM_MOUSEMOVE, MK_LBUTTON, POINT{(grab.x + zone.x) / 2, grab.y});
    PostAt(host->Handle(), WM_MOUSEMOVE, MK_LBUTTON, zone);
    PostAt(host->Handle(), WM_LBUTTONUP, 0, zone);
    Application->ProcessMessages();
    EXPECT_FALSE(Floating(f->pBrushes));
    EXPECT_EQ(f->pBrushes->Parent(), f);
    EXPECT_EQ(f->pBrushes->Align(), alLeft);
    EXPECT_EQ(f->pBrushes->Left(), 0);
    EXPECT_TRUE(f->pmiFloatBrush->Visible());
    EXPECT_FALSE(f->pmiDockBrush->Visible());
    check("docked");
    EXPECT_EQ(Screen->FormCount(), forms) << "the floating window is gone";
}

namespace {

// Every plane and place of a map, for before-and-after comparisons.
std::vector<uint32_t> Snapshot(const TMap* m)
{
    // The size comes first, so maps of different shape cannot compare equal by chance.
    std::vector<uint32_t> s{m->Width, m->Height};
    for (uint16_t y = 0; y < m->Height; ++y)
        for (uint16_t x = 0; x < m->Width; ++x) {
            for (uint8_t l = 0; l < 3; ++l)
                s.push_back(m->GetTile(l, x, y));
            s.push_back(m->GetBlock(x, y));
            s.push_back(m->GetItem(x, y));
            const TActionPlace* p = m->FindActionPlace(x, y);
            // The added 1 keeps a place whose two fields are both zero apart from no place at all,
            // which is 0. An Activation of 2 and a Group of 3 give 1 + 131072 + 3 = 131076.
            s.push_back(p ? 1u + p->Activation * 65536u + p->Group : 0u);
        }
    return s;
}

// Writes cells of the edited map as a tool stroke does: in one step of the sub-edit's history.
void Stroke(TfrmMain* f, std::initializer_list<std::array<uint16_t, 3>> cells)
{
    // UndoList is read at the moment of the call. During a brush edit it is the edit's own
    // history, so the stroke leaves the project's history alone. Each cell is given as x, y and
    // tile, on layer 0.
    UndoList->StartRecording(ukTileChange, 3);
    for (const auto& c : cells)
        f->Map->SetTile(0, c[0], c[1], c[2]);
    UndoList->EndRecording();
}

}  // namespace

using MainBrushEdit = BrushCmdsTest;

TEST_F(MainBrushEdit, NewBrushOnAMapOfItsOwn)
{
    TfrmMain* f = StartWithProject();
    ASSERT_NE(f, nullptr);
    GiveBrushes(f);
    f->Map->SetTile(1, 3, 3, 2);
    // A layer and a visibility setting other than the edit's own, so that their return after
    // Accept can be seen.
    f->SetLayer(2);
    f->SetLayerVisible(4, false);
    // One step in the project's history, which must still be there as its single step after the
    // edit.
    UndoList->StartRecording(ukTileChange, 3);
    f->Map->SetTile(0, 1, 1, 4);
    UndoList->EndRecording();
    TMap* real = f->Map;
    // The history is exchanged as a whole during the edit, so the pointer is kept to see that the
    // very same object comes back.
    TUndoList* history = UndoList;
    const auto before = Snapshot(real);
    f->SetModified(false);

    f->miNewBrush->Click();
    ASSERT_EQ(f->SubEditMode, 1);
    ASSERT_NE(f->Map, real);
    EXPECT_EQ(f->Map->Width, 4);
    EXPECT_EQ(f->Map->Height, 4);
    EXPECT_EQ(f->MapRender->Map, f->Map);
    EXPECT_NE(UndoList, history);
    EXPECT_EQ(FormMenu(f), f->mnuSub);
    EXPECT_TRUE(f->pBrushCreate->Visible());
    EXPECT_TRUE(f->cbEditBrushCat->Enabled());
    EXPECT_EQ(f->cbEditBrushCat->Text(), AllBrushesName);
    EXPECT_EQ(f->CurrentLayer, 0);
    // The two opposite corners of the 4 x 4 map. Stored row by row, (0, 0) is index 0 and (3, 3)
    // is index 3 * 4 + 3 = 15.
    Stroke(f, {{{0, 0, 1}}, {{3, 3, 2}}});
    f->sbAcceptBrush->Click();

    EXPECT_EQ(f->SubEditMode, 0);
    EXPECT_EQ(f->Map, real);
    EXPECT_EQ(f->MapRender->Map, real);
    EXPECT_EQ(UndoList, history);
    EXPECT_EQ(UndoList->StepCount, 1);
    EXPECT_EQ(Snapshot(real), before);
    // The stroke was drawn on the brush's map, and neither it nor the accepted brush marks the
    // project as modified.
    EXPECT_FALSE(f->ProjectInfo.Modified);
    EXPECT_EQ(FormMenu(f), f->mnuMain);
    EXPECT_FALSE(f->pBrushCreate->Visible());
    EXPECT_EQ(f->CurrentLayer, 2) << "the layers come back";
    EXPECT_FALSE(f->IsLayerVisible(4));
    ASSERT_EQ(f->Brushes->Count(), 5);
    const TBrushItem* b = f->Brushes->GetBrush(5);
    EXPECT_EQ(b->Category, 0);
    EXPECT_EQ(f->Brushes->Filter, 0);
    ASSERT_EQ(b->Width, 4);
    std::vector<uint16_t> tiles(16, 0);
    tiles[0] = 1;
    tiles[15] = 2;
    EXPECT_EQ(std::vector<uint16_t>(b->Tiles, b->Tiles + 16), tiles);
    EXPECT_NE(f->Brushes->GetPreview(5), nullptr);
    EXPECT_EQ(f->BrushRender->Count, 5);
}

TEST_F(MainBrushEdit, CancelLeavesEverythingAsItWas)
{
    TfrmMain* f = StartWithProject();
    ASSERT_NE(f, nullptr);
    GiveBrushes(f);
    f->SelectBrush(2);
    TMap* real = f->Map;
    const auto before = Snapshot(real);
    const uint16_t* pattern = f->DrawState->Pattern;
    // Brush 2 is 3 x 1. Its contents are copied next to the pointer, so the test can tell both a
    // replaced array and one that was written into.
    const std::vector<uint16_t> tiles(pattern, pattern + 3);
    f->BrushRender->Select(2);
    f->pmiEditBrush->Click();
    ASSERT_EQ(f->SubEditMode, 1);
    EXPECT_FALSE(f->cbEditBrushCat->Enabled()) << "an existing brush keeps its category";
    EXPECT_EQ(f->Map->Width, 3);
    // The edit's map starts with the brush's tiles on layer 0; index 1 is the middle cell.
    EXPECT_EQ(f->Map->GetTile(0, 1, 0), tiles[1]);
    // Changes the middle cell on the edit's map. Had the edit worked on the brush's own array, the
    // comparison after Cancel would show it.
    Stroke(f, {{{1, 0, 4}}});
    f->sbCancelBrush->Click();
    EXPECT_EQ(f->SubEditMode, 0);
    EXPECT_EQ(f->Map, real);
    EXPECT_EQ(Snapshot(real), before);
    EXPECT_EQ(f->DrawState->Pattern, pattern);
    EXPECT_EQ(std::vector<uint16_t>(pattern, pattern + 3), tiles);
    EXPECT_EQ(f->Brushes->Count(), 4);
}

TEST_F(MainBrushEdit, AcceptingAnEditedBrushRepointsTheDrawingState)
{
    // The rows differ in whether the edited brush is the current one and in whether a brush mode
    // is still on. Accepting replaces the brush's tiles, so a drawing state that pointed to the
    // old ones has to be moved to the new ones, even in tile mode.
    struct Case {
        const char* Name;
        int Current;   // current brush
        int Edited;    // palette position of the edited brush
        bool BrushMode;
    };
    const Case cases[] = {
        {"the current brush in brush mode", 2, 2, true},
        {"the current brush, tile mode since", 2, 2, false},
        {"another brush", 3, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TfrmMain* f = StartWithProject();
        ASSERT_NE(f, nullptr);
        GiveBrushes(f);
        f->SelectBrush(uint16_t(c.Current));
        const uint16_t* pattern = f->DrawState->Pattern;
        const uint8_t w = f->DrawState->Width;
        // Leaving the brush mode keeps the brush number and the pattern, so a stale pattern could
        // come back with the next brush mode if Accept passed it over.
        if (!c.BrushMode)
            f->SetDrawMode(dmTile);
        f->BrushRender->Select(uint16_t(c.Edited));
        f->pmiEditBrush->Click();
        ASSERT_EQ(f->SubEditMode, 1);
        // The brush grows to 5 x 1 through the size bar.
        f->edBrushW->SetText("5");
        // The size was set from code, so the check that enables the Resize button is run by hand.
        f->BrushSizeChange();
        EXPECT_TRUE(f->sbBrushResize->Enabled());
        f->sbBrushResize->Click();
        EXPECT_EQ(f->Map->Width, 5);
        // The entered size and the map's size agree again, so there is nothing left to resize.
        EXPECT_FALSE(f->sbBrushResize->Enabled());
        Stroke(f, {{{4, 0, 1}}});
        f->sbAcceptBrush->Click();
        ASSERT_EQ(f->SubEditMode, 0);
        const TBrushItem* edited = f->Brushes->GetBrush(c.Edited);
        ASSERT_EQ(edited->Width, 5);
        EXPECT_EQ(edited->Tiles[4], 1);
        const TBrushItem* current = f->Brushes->GetBrush(f->DrawState->Brush);
        ASSERT_NE(current, nullptr);
        if (c.Current == c.Edited) {
            EXPECT_EQ(f->DrawState->Pattern, edited->Tiles) << "never the freed tiles";
            // In brush mode the drawing state takes the brush's new width, 5; in tile mode it
            // stays at one tile.
            EXPECT_EQ(f->DrawState->Width, c.BrushMode ? 5 : 1);
        } else {
            EXPECT_EQ(f->DrawState->Pattern, pattern);
            EXPECT_EQ(f->DrawState->Width, w);
        }
        FreeEditorForms();
    }
}

TEST_F(MainBrushEdit, SizeEntryAndNewCategory)
{
    TfrmMain* f = StartWithProject();
    ASSERT_NE(f, nullptr);
    GiveBrushes(f);
    // The palette shows trees when the edit starts, and the new brush is offered that category.
    f->cbBrushCat->SetItemIndex(1);
    f->Brushes->SetFilter(1);
    f->miNewBrush->Click();
    ASSERT_EQ(f->SubEditMode, 1);
    EXPECT_EQ(f->cbEditBrushCat->Text(), "trees");

    // Enter with "40" puts the last valid width back and gives the map view the focus.
    f->edBrushW->SetFocus();
    f->edBrushW->SetText("");
    // The characters go through the edit's own key handling one by one, so the filter for digits
    // and the Enter key are both exercised.
    for (char ch : std::string("40\r"))
        SendMessageA(f->edBrushW->Handle(), WM_CHAR, WPARAM(uint8_t(ch)), 1);
    Application->ProcessMessages();
    EXPECT_EQ(f->edBrushW->Text(), "4");
    EXPECT_EQ(f->ActiveControl(), f->xbMap);
    // Letters never reach the edit; the same width as the map's disables Resize.
    f->edBrushH->SetFocus();
    f->edBrushH->SetText("");
    for (char ch : std::string("x6"))
        SendMessageA(f->edBrushH->Handle(), WM_CHAR, WPARAM(uint8_t(ch)), 1);
    EXPECT_EQ(f->edBrushH->Text(), "6");
    // The map is 4 high and the entry now says 6, so Resize has something to do.
    EXPECT_TRUE(f->sbBrushResize->Enabled());
    f->edBrushH->SetText("4");
    f->BrushSizeChange();
    EXPECT_FALSE(f->sbBrushResize->Enabled());

    // An empty category is refused; a new one joins both lists, the filter stays.
    f->cbEditBrushCat->SetText("");
    Dialogs.Dialogs.QueueMessageAnswer(IDOK);
    f->sbAcceptBrush->Click();
    // The refusal does not close the edit, so the next Accept works on the same brush without it
    // being opened again.
    EXPECT_EQ(f->SubEditMode, 1);
    ASSERT_EQ(Dialogs.Dialogs.Asked.size(), 1u);
    EXPECT_EQ(Dialogs.Dialogs.Asked[0].Text, "Enter a category for the brush!");
    f->cbEditBrushCat->SetText("walls");
    f->sbAcceptBrush->Click();
    EXPECT_EQ(f->SubEditMode, 0);
    // Trees and rocks hold 1 and 2, so the new category is 3 in the combo, in the list box and in
    // the brush list alike.
    EXPECT_EQ(f->cbBrushCat->Items.IndexOf("walls"), 3);
    EXPECT_EQ(f->lbBrushCat->Items.IndexOf("walls"), 3);
    EXPECT_EQ(f->Brushes->GetCategoryName(3), "walls");
    // The brush went to walls, while the palette goes on showing trees.
    EXPECT_EQ(f->Brushes->Filter, 1);
    EXPECT_EQ(f->cbBrushCat->ItemIndex(), 1);
}
