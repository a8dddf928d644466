// The refresh tables applied to the main window's controls: for each project kind and sub-edit
// the menus, tool buttons, panels and views that are enabled, visible or down; the caption; the
// undo, selection and area items; the status bar.
#include "mainfixture.h"

#include "refresh.h"
#include "undolist.h"

using MainRefresh = MainWindowTest;

// Each row gets a window of its own: state is set by hand, RefreshAll runs once, and the controls
// are compared with the row. Nothing carries over, so rows can be added or reordered freely.
TEST_F(MainRefresh, MenusAndToolsFollowTheProjectKindAndTheSubEdit)
{
    // One expected flag often stands for several controls: EditMenu also covers the View and
    // Selection menus, Draw covers draw, pick and fill, Drag covers select, L3V covers sbLBV, and
    // Save covers Save As. Project and Keen are inputs that double as expectations further down.
    struct Case {
        const char* Name;
        bool Project, Keen;
        uint8_t SubEdit;
        uint8_t Tile;
        // Expected:
        bool EditMenu, EditorsMenu, Zoom50, Draw, Drag, Area, L3V, LayersPanel, ModePanel, AutoDown, Export,
            ExportMap, Save, MapView;
    };
    // The flags are positional, in the order the struct declares them, so a new field needs a
    // value at the same place in every row. The second and third rows differ just in tile size, 32
    // against 16, and in Zoom50, which pins that item to the tile size.
    const Case cases[] = {
        {"no project", false, false, seNone, 32, false, false, true, false, false, false, true, true, true, false,
         false, false, false, false},
        {"own game", true, false, seNone, 32, true, true, true, true, true, true, true, true, true, false, false, true,
         true, true},
        {"own game, 16-pixel tiles", true, false, seNone, 16, true, true, false, true, true, true, true, true, true,
         false, false, true, true, true},
        {"episode", true, true, seNone, 16, true, false, false, true, true, true, false, false, true, true, true,
         false, true, true},
        {"doorway", true, false, seDoorway, 32, true, true, true, false, false, false, true, false, false, false,
         false, true, true, true},
        {"action places", true, false, seActionPlaces, 32, true, true, true, false, true, false, true, false, false,
         false, false, true, true, true},
        {"action tiles", true, false, seActionTiles, 32, true, true, true, true, true, false, true, true, true, false,
         false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TfrmMain* f = Start();
        ASSERT_NE(f, nullptr);
        // The row without a project still needs a tile size, because its Zoom50 value is expected
        // from it. The Project object exists even then and is written directly.
        if (c.Project)
            GiveProject(c.Keen, c.Tile);
        else
            f->Project->TileWidth = f->Project->TileHeight = c.Tile;
        f->SubEditMode = c.SubEdit;
        // The hint gets text first, so that finding it empty later proves the refresh cleared it.
        f->lbHint->SetCaption("left over");
        f->RefreshAll();
        EXPECT_EQ(f->mmiEdit->Enabled(), c.EditMenu);
        EXPECT_EQ(f->mmiView->Enabled(), c.EditMenu);
        EXPECT_EQ(f->mmiSelection->Enabled(), c.EditMenu);
        EXPECT_EQ(f->mmiEditors->Enabled(), c.EditorsMenu);
        EXPECT_EQ(f->mi50->Enabled(), c.Zoom50);
        for (TSpeedButton* b : {f->sbDraw, f->sbPick, f->sbFill})
            EXPECT_EQ(b->Enabled(), c.Draw) << b->Name;
        EXPECT_EQ(f->sbDrag->Enabled(), c.Drag);
        EXPECT_EQ(f->sbSelect->Enabled(), c.Drag);
        EXPECT_EQ(f->sbArea->Enabled(), c.Area);
        EXPECT_EQ(f->sbL1->Enabled(), c.Project);
        EXPECT_EQ(f->sbL3V->Visible(), c.L3V);
        EXPECT_EQ(f->sbLBV->Visible(), c.L3V);
        EXPECT_EQ(f->pLayers->Visible(), c.LayersPanel);
        EXPECT_EQ(f->pTileBlock->Visible(), c.ModePanel);
        EXPECT_EQ(f->sbLAuto->Down(), c.AutoDown);
        EXPECT_EQ(f->miImport->Enabled(), c.Project);
        EXPECT_EQ(f->miExport->Enabled(), c.Export);
        EXPECT_EQ(f->miExportMap->Enabled(), c.ExportMap);
        EXPECT_EQ(f->miSave->Enabled(), c.Save);
        EXPECT_EQ(f->miSaveAs->Enabled(), c.Save);
        EXPECT_EQ(f->MapRender->Enabled != 0, c.MapView);
        EXPECT_EQ(f->lbHint->Caption(), "");
        // Tiles exist in every project here: the tile mode and palette are usable.
        EXPECT_EQ(f->sbTileMode->Enabled(), c.Project);
        EXPECT_EQ(f->TileRender->Enabled != 0, c.Project);
        // Block and brush mode stay off in all rows, including those with a project and tiles: an
        // open project alone does not enable them.
        EXPECT_FALSE(f->sbBlockMode->Enabled());
        EXPECT_FALSE(f->sbBrushMode->Enabled());
        // Among these rows just the episode has the action tool enabled; the action places
        // sub-edit does not switch it on by itself.
        EXPECT_EQ(f->sbAction->Enabled(), c.Keen);
        // The next row calls Start again, so this row's forms go first. The pointer f must not be
        // used after this.
        FreeEditorForms();
        Application->Restart();
    }
}

TEST_F(MainRefresh, TheTileBlockToggleFallsBackWhenItCannotBeUsed)
{
    TfrmMain* f = Start();
    ASSERT_NE(f, nullptr);
    GiveProject(false, 16);
    f->sbTileBlockMode->SetDown(true);
    f->SetDrawMode(dmTileBlock);
    // Proves that the mode was really taken, since the later check for dmTile would otherwise pass
    // without any fallback.
    ASSERT_EQ(f->DrawState->Mode, dmTileBlock);
    // No blocks: the toggle is disabled, put up, and the mode falls back to plain tiles.
    f->RefreshModeButtons();
    EXPECT_FALSE(f->sbTileBlockMode->Enabled());
    EXPECT_FALSE(f->sbTileBlockMode->Down());
    EXPECT_EQ(f->DrawState->Mode, dmTile);
}

TEST_F(MainRefresh, CaptionShowsFileTitleAndModifiedMark)
{
    TfrmMain* f = Start();
    ASSERT_NE(f, nullptr);
    GiveProject(false, 32);
    f->ProjectInfo.FileName = "castle.kdp";
    // Writing FileName directly needs this explicit update. A file name without a map title still
    // gives the bare program name; SetMapTitle and SetModified below refresh the caption
    // themselves.
    f->UpdateCaption();
    EXPECT_EQ(f->Caption(), "K: Drav - The Editor");
    f->SetMapTitle("Castle");
    EXPECT_EQ(f->Caption(), "K: Drav - The Editor - castle.kdp [Castle]");
    f->SetModified(true);
    EXPECT_EQ(f->Caption(), "K: Drav - The Editor - castle.kdp [Castle]*");
    // The native window text is read as well, so a caption that changed in the form object but not
    // in the window would fail.
    char text[128] = {};
    GetWindowTextA(f->Handle(), text, sizeof text);
    EXPECT_STREQ(text, "K: Drav - The Editor - castle.kdp [Castle]*");
    f->SetModified(false);
    EXPECT_EQ(f->Caption(), "K: Drav - The Editor - castle.kdp [Castle]");
}

TEST_F(MainRefresh, UndoSelectionAndAreaItems)
{
    TfrmMain* f = Start();
    ASSERT_NE(f, nullptr);
    GiveProject(false, 32);
    EXPECT_FALSE(f->miUndo->Enabled());
    EXPECT_FALSE(f->miRedo->Enabled());
    // The tile change becomes an undo step because it is made between StartRecording and
    // EndRecording. One step done and none undone means Undo on, Redo off.
    UndoList->StartRecording(ukTileChange, 3);
    f->Map->SetTile(0, 1, 1, 2);
    UndoList->EndRecording();
    f->UpdateUndoMenu();
    EXPECT_TRUE(f->miUndo->Enabled());
    EXPECT_TRUE(f->bmiUndo->Enabled());
    EXPECT_FALSE(f->miRedo->Enabled());

    // Del belongs to "Delete tiles" while a selection exists, else to "Remove Area" while the
    // area tool has a current area.
    EXPECT_EQ(f->miDeleteSel->ShortCut(), 0);
    // Right and bottom lie one past the last cell, so this selects columns 1 to 2 of rows 1 to 2,
    // four cells.
    f->MapRender->Selection = TRect{1, 1, 3, 3};
    f->MapRender->ShowSelection = 1;
    f->RefreshSelectionItems();
    EXPECT_TRUE(f->miDeleteSel->Enabled());
    EXPECT_TRUE(f->miSelToBrush->Enabled());
    EXPECT_EQ(f->miDeleteSel->ShortCut(), TextToShortCut("Del"));
    // ShowSelection stays 1 here: the rectangle of -1 alone must count as no selection and give up
    // the Del key.
    f->MapRender->Selection = TRect{-1, -1, -1, -1};
    f->RefreshSelectionItems();
    EXPECT_FALSE(f->miDeleteSel->Enabled());
    EXPECT_EQ(f->miDeleteSel->ShortCut(), 0);
    // Index 0 is a valid current area, not a mark for none.
    f->Areas->Current = 0;
    f->ToolState = 15;
    f->RefreshAreaItem();
    EXPECT_TRUE(f->miRemoveArea->Enabled());
    EXPECT_EQ(f->miRemoveArea->ShortCut(), TextToShortCut("Del"));
    // The current area is still set, so the change of tool alone has to disable the item and
    // release Del.
    f->ToolState = 3;
    f->RefreshAreaItem();
    EXPECT_FALSE(f->miRemoveArea->Enabled());
    EXPECT_EQ(f->miRemoveArea->ShortCut(), 0);
}

TEST_F(MainRefresh, StatusBarShowsTheCellUnderThePointerOrTheMapCursor)
{
    TfrmMain* f = Start();
    ASSERT_NE(f, nullptr);
    GiveProject(false, 32);
    f->Map->SetTile(0, 3, 4, 12);
    f->Map->SetBlock(3, 4, 3);
    f->LastTileX = 3;
    f->LastTileY = 4;
    f->UpdateStatusBar();
    EXPECT_EQ(f->lbX->Caption(), "3");
    EXPECT_EQ(f->lbY->Caption(), "4");
    // The first number is the tile on layer 0 and the fourth is the block; the rest are 0 because
    // nothing else was written to the cell.
    EXPECT_EQ(f->lbInfo->Caption(), "12 : 0 : 0 : 3 : 0");
    // An X of -1 is enough to mean no cell; LastTileY still holds 4.
    f->LastTileX = -1;
    f->UpdateStatusBar();
    EXPECT_EQ(f->lbX->Caption(), "");
    EXPECT_EQ(f->lbInfo->Caption(), "");

    // In map-cursor mode the keyboard cursor is the cell; switching it on centres the stamp.
    f->DrawState->Width = 5;
    f->DrawState->Height = 3;
    f->miShowMapcursor->Click();
    EXPECT_TRUE(f->MapRender->MapCursorMode);
    // Half the stamp size, rounded down: width 5 gives 2 and height 3 gives 1.
    EXPECT_EQ(f->DrawState->HotspotX, 2);
    EXPECT_EQ(f->DrawState->HotspotY, 1);
    // The test left LastTileX at -1 and does not call UpdateStatusBar here, so the move has to
    // refresh the bar itself.
    f->MoveMapCursor(TPoint{3, 4});
    EXPECT_EQ(f->lbX->Caption(), "3");
    EXPECT_EQ(f->lbInfo->Caption(), "12 : 0 : 0 : 3 : 0");
}

TEST_F(MainRefresh, ModeButtonsDownAndThePalettePaneForEachMode)
{
    struct Case {
        uint8_t Mode;
        // Pointers to members let the table name controls before a window exists; f->*c.Down picks
        // the real button later.
        TSpeedButton* TfrmMain::*Down;
        bool TileBlockDown;
        TXPaintBox* TfrmMain::*Pane;
    };
    const Case cases[] = {
        {dmTile, &TfrmMain::sbTileMode, false, &TfrmMain::xbTiles},
        {dmBlock, &TfrmMain::sbBlockMode, false, &TfrmMain::xbTiles},
        {dmTileBlock, &TfrmMain::sbTileMode, true, &TfrmMain::xbTiles},
        {dmBrush, &TfrmMain::sbBrushMode, false, &TfrmMain::xbTiles},
        {dmBrushBlock, &TfrmMain::sbBrushMode, true, &TfrmMain::xbTiles},
        {dmAnim, &TfrmMain::sbAnimMode, false, &TfrmMain::xbAnim},
        {dmSprite, &TfrmMain::sbSpriteMode, false, &TfrmMain::xbSprite},
    };
    TfrmMain* f = Start();
    ASSERT_NE(f, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Mode));
        // Put up before each row, so a toggle found down was set by this row's refresh and not
        // left by the previous one.
        f->sbTileBlockMode->SetDown(false);
        f->DrawState->Mode = c.Mode;
        f->RefreshModeDown();
        // The comparison demands that the named button is down and the other four are up.
        for (TSpeedButton* b : {f->sbTileMode, f->sbBlockMode, f->sbBrushMode, f->sbAnimMode, f->sbSpriteMode})
            EXPECT_EQ(b->Down(), b == f->*c.Down) << b->Name;
        EXPECT_EQ(f->sbTileBlockMode->Down(), c.TileBlockDown);
        for (TXPaintBox* p : {f->xbTiles, f->xbAnim, f->xbSprite})
            EXPECT_EQ(p->Visible(), p == f->*c.Pane) << p->Name;
    }
    // The tile panel's width snaps to whole cells of the visible pane (a part cell counts whole).
    f->Project->TileWidth = f->Project->TileHeight = 16;
    f->DrawState->Mode = dmTile;
    f->RefreshModeDown();
    f->pTiles->SetWidth(60);
    Application->ProcessMessages();
    // The border is the part of the pane outside its client area; it is taken off before counting
    // cells, which are 18 pixels wide for 16-pixel tiles.
    const int border = f->xbTiles->Width() - f->xbTiles->ClientWidth();
    f->UpdateTilePanelWidth();
    EXPECT_EQ((f->pTiles->Width() - border) % 18, 0) << f->pTiles->Width();
    // Rules out rounding down. Without a border, 60 pixels hold three cells and a part, so the
    // width becomes 4 * 18 = 72; 54 would pass the remainder check but fail here.
    EXPECT_GE(f->pTiles->Width() - border, 60 - border);
    // The block strip is one such cell high.
    EXPECT_EQ(f->xbBlocks->ClientHeight(), 18);
}
