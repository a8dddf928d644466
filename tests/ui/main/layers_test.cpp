// Layers, zoom and brushes from map cells: the current tile layer and the layer visibility with
// their buttons, menu checks and the moves off a hidden layer; the zoom levels by every route
// and their radio items; brushes and previews made from cells.
#include "mainfixture.h"

#include "refresh.h"

using MainLayers = MainWindowTest;

TEST_F(MainLayers, HidingTheCurrentLayerMovesTheWork)
{
    struct Case {
        const char* Name;
        uint8_t Current;
        std::vector<int> HiddenFirst;
        int Hide;
        uint8_t CurrentAfter;
    };
    const Case cases[] = {
        {"layer 0, layer 1 shown", 0, {}, 0, 1},
        {"layer 0, layer 1 hidden", 0, {1}, 0, 2},
        {"layer 0 the only one shown", 0, {1, 2}, 0, 1},
        {"layer 1", 1, {}, 1, 2},
        {"layer 1, layer 2 hidden", 1, {2}, 1, 0},
        {"layer 2", 2, {}, 2, 1},
        {"layer 2 the only one shown", 2, {0, 1}, 2, 1},
        {"not the current one", 0, {}, 2, 0},
    };
    TfrmMain* f = Start();
    ASSERT_NE(f, nullptr);
    GiveProject(false, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (int l = 0; l < 6; ++l)
            f->SetLayerVisible(l, true);
        f->SetLayer(c.Current);
        for (int l : c.HiddenFirst)
            f->SetLayerVisible(l, false);
        f->SetLayerVisible(c.Hide, false);
        EXPECT_FALSE(f->IsLayerVisible(c.Hide));
        EXPECT_EQ(f->CurrentLayer, c.CurrentAfter);
        EXPECT_TRUE(f->IsLayerVisible(c.CurrentAfter));
        EXPECT_EQ(f->MapRender->ActiveLayer, c.CurrentAfter);
        EXPECT_EQ(f->sbL1->Down(), c.CurrentAfter == 0);
        EXPECT_EQ(f->sbL2->Down(), c.CurrentAfter == 1);
        EXPECT_EQ(f->sbL3->Down(), c.CurrentAfter == 2);
    }
}

TEST_F(MainLayers, VisibilityByMenuShortcutAndStatusButtons)
{
    TfrmMain* f = Start();
    ASSERT_NE(f, nullptr);
    GiveProject(false, 32);
    // Ctrl+2 toggles the View menu's check item and the layer with it.
    CtrlKey('2');
    EXPECT_FALSE(f->miL2V->Checked());
    EXPECT_FALSE(f->IsLayerVisible(1));
    EXPECT_FALSE(f->sbL2V->Font.Bold());
    EXPECT_EQ(f->sbL2V->Font.Color(), clBtnShadow);
    // The status-bar button shows it again.
    Click(f->sbL2V);
    EXPECT_TRUE(f->IsLayerVisible(1));
    EXPECT_TRUE(f->miL2V->Checked());
    EXPECT_TRUE(f->sbL2V->Font.Bold());
    EXPECT_EQ(f->sbL2V->Font.Color(), clBtnText);
    // The items, info layer included.
    Click(f->sbLIV);
    EXPECT_FALSE(f->IsLayerVisible(5));
    EXPECT_FALSE(f->miL6V->Checked());
    // A layer button makes its layer current.
    Click(f->sbL3);
    EXPECT_EQ(f->CurrentLayer, 2);
    EXPECT_TRUE(f->sbL3->Down());
    EXPECT_FALSE(f->sbL1->Down());
    // Fade by its shortcut, both check marks following.
    CtrlKey('F');
    EXPECT_FALSE(f->GetFadeLayers());
    EXPECT_FALSE(f->miFadeLayer->Checked());
    EXPECT_FALSE(f->bmiFadeLayer->Checked());
}

TEST_F(MainLayers, BlockLayerHiddenInBlockModeAndLayersDuringBrushEditing)
{
    TfrmMain* f = Start();
    ASSERT_NE(f, nullptr);
    GiveProject(false, 32);
    f->Blocks->Add(NewBlock(32, 32));
    f->RefreshAll();
    f->SetLayerVisible(3, false);
    // Block mode shows the block layer again; hiding it there goes back to tiles.
    f->SetDrawMode(dmBlock);
    EXPECT_TRUE(f->IsLayerVisible(3));
    EXPECT_TRUE(f->miL4V->Checked());
    f->SetLayerVisible(3, false);
    EXPECT_EQ(f->DrawState->Mode, dmTile);

    // While a brush is edited neither the layer nor its visibility changes.
    f->SubEditMode = seBrush;
    f->SetLayer(1);
    f->SetLayerVisible(0, false);
    EXPECT_EQ(f->CurrentLayer, 0);
    EXPECT_TRUE(f->IsLayerVisible(0));
    f->SubEditMode = seNone;
}

TEST_F(MainLayers, AutomaticLayerTeachesAndFollowsTheTile)
{
    TfrmMain* f = Start();
    ASSERT_NE(f, nullptr);
    GiveProject(false, 32, 9);
    f->SelectTile(9);
    Click(f->sbLAuto);
    ASSERT_TRUE(f->sbLAuto->Down());
    f->SetLayer(2);
    EXPECT_EQ(f->Tiles->GetDefaultLayer(9), 2);
    // A tile with a layer brings it; one whose layer is unset keeps the current layer.
    f->SetLayer(0);
    f->Tiles->SetDefaultLayer(3, 1);
    f->SelectTile(3);
    EXPECT_EQ(f->CurrentLayer, 1);
    f->SelectTile(4);
    EXPECT_EQ(f->CurrentLayer, 1);
}

TEST_F(MainLayers, ZoomRoutesAndTheirRadioItems)
{
    struct Case {
        const char* Name;
        bool Keen;
        uint8_t Tile;
        bool HalfAllowed;
    };
    const Case cases[] = {
        {"32-pixel tiles", false, 32, true},
        {"16-pixel tiles", false, 16, false},
        {"8-pixel tiles", false, 8, false},
        {"episode project", true, 32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TfrmMain* f = Start();
        ASSERT_NE(f, nullptr);
        GiveProject(c.Keen, c.Tile);
        ASSERT_EQ(f->GetZoom(), 1);
        // Every route to 50 %: the operation, the menu item, the zoom-out command.
        f->SetZoom(0);
        EXPECT_EQ(f->GetZoom() == 0, c.HalfAllowed);
        f->SetZoom(1);
        f->mi50->Click();
        EXPECT_EQ(f->GetZoom() == 0, c.HalfAllowed);
        f->SetZoom(1);
        f->miZoomOut->Click();
        EXPECT_EQ(f->GetZoom() == 0, c.HalfAllowed);
        EXPECT_EQ(f->mi50->Checked(), c.HalfAllowed);
        EXPECT_EQ(f->mi100->Checked(), !c.HalfAllowed);
        // 200 % always works, also by the menu shortcut of Zoom in.
        f->SetZoom(1);
        f->miZoomIn->Click();
        EXPECT_EQ(f->GetZoom(), 2);
        EXPECT_TRUE(f->mi200->Checked());
        EXPECT_FALSE(f->mi100->Checked());
        f->miZoomIn->Click();
        EXPECT_EQ(f->GetZoom(), 2);
        FreeEditorForms();
        Application->Restart();
    }
}

TEST_F(MainLayers, ZoomChecksShowTheViewsLevelInEveryMenu)
{
    // A brush edit sets 100 % while the main menu is still attached and brings the level back
    // after the main menu is attached again: each menu must still show the view's level.
    TfrmMain* f = Start();
    ASSERT_NE(f, nullptr);
    GiveProject(false, 32);
    const auto expectChecks = [f](const char* when) {
        const uint8_t z = f->GetZoom();
        EXPECT_EQ(f->mi50->Checked(), z == 0) << when;
        EXPECT_EQ(f->mi100->Checked(), z == 1) << when;
        EXPECT_EQ(f->mi200->Checked(), z == 2) << when;
        EXPECT_EQ(f->bmi50->Checked(), z == 0) << when;
        EXPECT_EQ(f->bmi100->Checked(), z == 1) << when;
        EXPECT_EQ(f->bmi200->Checked(), z == 2) << when;
    };
    f->mi200->Click();
    ASSERT_EQ(f->GetZoom(), 2);
    expectChecks("200 % from the main menu");
    f->miNewBrush->Click();
    ASSERT_EQ(f->SubEditMode, 1);
    EXPECT_EQ(f->GetZoom(), 1);
    expectChecks("in a brush edit");
    f->bmi200->Click();
    EXPECT_EQ(f->GetZoom(), 2);
    expectChecks("200 % from the brush edit's menu");
    f->sbCancelBrush->Click();
    expectChecks("after the brush edit");
    f->miNewBrush->Click();
    expectChecks("in the next brush edit");
    f->sbCancelBrush->Click();
    EXPECT_EQ(f->GetZoom(), 2);
    expectChecks("after it");
}

TEST_F(MainLayers, BrushesFromMapCells)
{
    TfrmMain* f = Start();
    ASSERT_NE(f, nullptr);
    GiveProject(false, 16);
    // (layer 0, 1, 2) = (5, 0, 7) and (5, 6, 0): merged gives 7 and 6.
    f->Map->SetTile(0, 2, 3, 5);
    f->Map->SetTile(2, 2, 3, 7);
    f->Map->SetTile(0, 3, 3, 5);
    f->Map->SetTile(1, 3, 3, 6);
    TBrushItem b{};
    f->MakeBrushFromMap(b, -1, 2, 3, 4, 4);
    ASSERT_EQ(b.Width, 2);
    ASSERT_EQ(b.Height, 1);
    EXPECT_EQ(b.Tiles[0], 7);
    EXPECT_EQ(b.Tiles[1], 6);
    delete[] b.Tiles;
    f->MakeBrushFromMap(b, 0, 2, 3, 4, 4);
    EXPECT_EQ(b.Tiles[0], 5);
    EXPECT_EQ(b.Tiles[1], 5);
    delete[] b.Tiles;
    // An empty rectangle at (0, 0) covers the whole map.
    f->MakeBrushFromMap(b, 0, 0, 0, 0, 0);
    EXPECT_EQ(b.Width, 20);
    EXPECT_EQ(b.Height, 15);
    EXPECT_EQ(b.Tiles[3 * 20 + 2], 5);
    delete[] b.Tiles;
    // A brush record holds at most 255 cells a side: a wider rectangle keeps its first 255.
    TMap* small = f->Map;
    f->Map = new TMap(300, 2);
    f->Map->SetTile(0, 254, 0, 9);
    f->MakeBrushFromMap(b, 0, 0, 0, 300, 1);
    EXPECT_EQ(b.Width, 255);
    EXPECT_EQ(b.Height, 1);
    EXPECT_EQ(b.Tiles[254], 9);
    delete[] b.Tiles;
    delete f->Map;
    f->Map = small;

    // A 2 x 1 preview of tile 0 and tile 3: 32 x 16, its left half transparent.
    uint16_t tiles[2] = {0, 3};
    TBrushItem two{2, 1, tiles, 1, 0};
    TGLBitmap* preview = f->MakeBrushPreview(two);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Width, 32);
    EXPECT_EQ(preview->Height, 16);
    std::vector<uint8_t> px(size_t(preview->ByteSize()));
    preview->GetPixels(px.data());
    EXPECT_EQ(px[(8 * 32 + 4) * 4 + 3], 0);      // left half: transparent
    EXPECT_EQ(px[(8 * 32 + 20) * 4 + 3], 200);   // right half: the tile's pixels
    EXPECT_EQ(px[(8 * 32 + 20) * 4 + 0], 200);
    delete preview;
}
