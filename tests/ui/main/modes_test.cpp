// The drawing selection and modes on the window: the speed-button groups under real clicks, the
// selections and SetDrawMode with the palettes, labels and stamp they keep in step, and the
// palette pane that follows the mode.
#include "mainfixture.h"

#include <functional>

#include "brushlist.h"
#include "drawmodes.h"

using MainModes = MainWindowTest;

namespace {

// A brush of w x h cells, all tile 1, in "all brushes".
void AddBrush(TfrmMain* f, uint8_t w, uint8_t h)
{
    auto* tiles = new uint16_t[size_t(w) * h];
    for (int i = 0; i < w * h; ++i)
        tiles[i] = 1;
    f->Brushes->AddBrush(AllBrushesName, w, h, tiles, nullptr);
}

}  // namespace

TEST_F(MainModes, SpeedButtonGroupsUnderClicks)
{
    TfrmMain* f = Start();
    ASSERT_NE(f, nullptr);
    // Before a project every tool, mode and layer button is disabled: clicks do nothing.
    Click(f->sbPick);
    EXPECT_TRUE(f->sbDraw->Down());
    EXPECT_FALSE(f->sbPick->Down());

    GiveProject(false, 32);
    f->Blocks->Add(NewBlock(32, 32));
    AddBrush(f, 2, 2);
    f->RefreshAll();
    // One tool down at a time; the down one cannot be put up.
    Click(f->sbPick);
    EXPECT_TRUE(f->sbPick->Down());
    EXPECT_FALSE(f->sbDraw->Down());
    Click(f->sbPick);
    EXPECT_TRUE(f->sbPick->Down());
    // Mode buttons: one group, and their handlers set the mode.
    Click(f->sbBlockMode);
    EXPECT_EQ(f->DrawState->Mode, dmBlock);
    EXPECT_FALSE(f->sbTileMode->Down());
    Click(f->sbBrushMode);
    EXPECT_EQ(f->DrawState->Mode, dmBrush);
    // The tile-and-block toggle goes down and up on its own.
    Click(f->sbTileBlockMode);
    EXPECT_TRUE(f->sbTileBlockMode->Down());
    EXPECT_EQ(f->DrawState->Mode, dmBrushBlock);
    EXPECT_TRUE(f->sbBrushMode->Down());
    Click(f->sbTileMode);
    EXPECT_EQ(f->DrawState->Mode, dmTileBlock);
    Click(f->sbTileBlockMode);
    EXPECT_FALSE(f->sbTileBlockMode->Down());
    EXPECT_EQ(f->DrawState->Mode, dmTile);
    EXPECT_TRUE(f->sbTileMode->Down());
}

TEST_F(MainModes, SelectionsKeepModeStampPalettesAndLabels)
{
    TfrmMain* f = Start();
    ASSERT_NE(f, nullptr);
    GiveProject(false, 32, 8);
    f->Blocks->Add(NewBlock(32, 32));
    f->Blocks->Add(NewBlock(32, 32));
    f->Blocks->Add(NewBlock(32, 32));
    AddBrush(f, 5, 3);
    // The palettes' items, as the project commands bind them.
    f->BlockRender->SetItemCallback(3, 32, 32, [](TGLRender*, int, int, int, int, int) {});
    f->BrushRender->SetItemCallback(1, 64, 64, [](TGLRender*, int, int, int, int, int) {});
    f->RefreshAll();
    const TDrawState& s = *f->DrawState;

    // A 5 x 3 brush: hotspot (2, 1), brush mode, the tile palette without selection.
    f->SelectBrush(1);
    EXPECT_EQ(s.Mode, dmBrush);
    EXPECT_EQ(s.Width, 5);
    EXPECT_EQ(s.HotspotX, 2);
    EXPECT_EQ(s.HotspotY, 1);
    EXPECT_NE(s.Pattern, nullptr);
    EXPECT_EQ(f->BrushRender->Selected, 1);
    EXPECT_EQ(f->TileRender->Selected, 0);
    EXPECT_EQ(f->lbTile->Caption(), "");

    // A tile from brush mode: tile mode, 1 x 1, the brush palette without selection.
    f->SelectTile(5);
    EXPECT_EQ(s.Mode, dmTile);
    EXPECT_EQ(s.Width, 1);
    EXPECT_EQ(s.HotspotX, 0);
    EXPECT_EQ(f->BrushRender->Selected, 0);
    EXPECT_EQ(f->TileRender->Selected, 5);
    EXPECT_EQ(f->lbTile->Caption(), "5");
    // Out of range or unchanged: nothing.
    f->SelectTile(9);
    EXPECT_EQ(s.Tile, 5);
    f->SelectTile(0);
    EXPECT_EQ(s.Mode, dmTile);
    EXPECT_EQ(f->lbTile->Caption(), "");
    f->SelectTile(7);

    // A block in tile mode goes to block mode; in tile-and-block mode it teaches the tile.
    f->SelectBlock(3);
    EXPECT_EQ(s.Mode, dmBlock);
    EXPECT_EQ(f->lbBlock->Caption(), "3");
    f->sbTileBlockMode->SetDown(true);
    f->SelectTile(7);
    EXPECT_EQ(s.Mode, dmTileBlock);
    f->SelectBlock(2);
    EXPECT_EQ(f->Tiles->GetDefaultBlock(7), 2);
    EXPECT_FALSE(f->BlockRender->RightClickDeselects == 0);
    f->sbTileBlockMode->SetDown(false);
    f->sbTileBlockModeClick(f->sbTileBlockMode);
    EXPECT_EQ(s.Mode, dmTile);
    EXPECT_TRUE(f->BlockRender->RightClickDeselects == 0);

    // A size made by the size drag survives a switch between tile and tile-and-block mode.
    f->DrawState->Width = 4;
    f->DrawState->Height = 2;
    f->SetDrawMode(dmTileBlock);
    EXPECT_EQ(s.Width, 4);
    EXPECT_EQ(s.Height, 2);
}

TEST_F(MainModes, BrushModeWithoutBrushesAndThePalettePane)
{
    TfrmMain* f = Start();
    ASSERT_NE(f, nullptr);
    GiveProject(false, 32);
    const TDrawState& s = *f->DrawState;
    f->DrawState->Width = 3;
    f->SetDrawMode(dmBrush);
    EXPECT_EQ(s.Mode, dmBrush);
    EXPECT_EQ(s.Brush, 0);
    EXPECT_EQ(s.Pattern, nullptr);
    EXPECT_EQ(s.Width, 3);
    EXPECT_TRUE(f->xbTiles->Visible());

    f->Anims->NewAnimation();
    f->Anims->AddFrame(1, 1, 0, 4);
    f->SelectAnim(1);
    EXPECT_EQ(s.Mode, dmAnim);
    EXPECT_TRUE(f->xbAnim->Visible());
    EXPECT_FALSE(f->xbTiles->Visible());
    EXPECT_TRUE(f->sbAnimMode->Down());

    std::vector<uint8_t> px(32 * 32 * 4, 90);
    f->Sprites->AddNamed(new TGLBitmap(32, 32, px.data(), true, true), "s");
    f->SelectSprite(1);
    EXPECT_EQ(s.Mode, dmSprite);
    EXPECT_TRUE(f->xbSprite->Visible());
    EXPECT_FALSE(f->xbAnim->Visible());
    EXPECT_EQ(f->AnimRender->Selected, 0);
}

TEST_F(MainModes, BackToBrushModeStampsTheBrushAgain)
{
    // Picking an animation from the map drops the stamp's pattern; every way back to the
    // brush takes the current brush's tiles again, or stamping does nothing.
    struct Case {
        const char* Name;
        std::function<void(TfrmMain*)> Back;
        bool BrushEdit;   // the stamp lands on a brush edit's own map
    };
    const auto key = [](char c) {
        PostMessageA(frmMain->Handle(), WM_CHAR, WPARAM(uint8_t(c)), 1);
        Application->ProcessMessages();
    };
    const auto clickCell = [](TfrmMain* f, uint16_t x, uint16_t y) {
        const TRect r = f->MapRender->TileRect(x, y);
        const int px = (r.Left + r.Right) / 2, py = (r.Top + r.Bottom) / 2;
        PointerAt(f->xbMap, px, py);
        Send(f->xbMap, WM_MOUSEMOVE, 0, Point(px, py));
        Send(f->xbMap, WM_LBUTTONDOWN, MK_LBUTTON, Point(px, py));
        Send(f->xbMap, WM_LBUTTONUP, 0, Point(px, py));
        Application->ProcessMessages();
    };
    const Case cases[] = {
        {"the brush mode button", [this](TfrmMain* f) { Click(f->sbBrushMode); }, false},
        {"the key r", [key](TfrmMain*) { key('r'); }, false},
        {"a new brush edited", [](TfrmMain* f) { f->miNewBrush->Click(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TfrmMain* f = Start();
        ASSERT_NE(f, nullptr);
        GiveProject(false, 32);
        auto* tiles = new uint16_t[2]{3, 4};
        f->Brushes->AddBrush(AllBrushesName, 2, 1, tiles, nullptr);
        f->Anims->NewAnimation();
        f->Anims->AddFrame(1, 1, 0, 4);
        f->Map->SetTile(0, 3, 3, uint16_t(f->TileCount() + 1));   // animation 1
        f->RefreshAll();
        f->SelectBrush(1);
        key('p');
        clickCell(f, 3, 3);
        ASSERT_EQ(f->DrawState->Mode, dmAnim);
        key('d');
        c.Back(f);
        ASSERT_EQ(f->DrawState->Mode, dmBrush);
        EXPECT_EQ(f->DrawState->Pattern, tiles);
        // A click on the map view stamps the brush round its hotspot (1, 0).
        const uint16_t x = c.BrushEdit ? 2 : 10, y = c.BrushEdit ? 1 : 7;
        clickCell(f, x, y);
        EXPECT_EQ(f->Map->GetTile(0, x - 1, y), 3);
        EXPECT_EQ(f->Map->GetTile(0, x, y), 4);
        if (c.BrushEdit)
            f->sbCancelBrush->Click();
        FreeEditorForms();
    }
}
