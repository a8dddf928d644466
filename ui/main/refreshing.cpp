// The main window's refresh: the tables of refresh.h (what is enabled, visible or down for the
// project, the drawing mode and the sub-edit) applied to the controls, the caption with the map's
// title and the modified mark, the status bar and the keyboard map cursor.
#include "mainwin.h"

#include "actiongroups.h"
#include "anim.h"
#include "arealist.h"
#include "bitmaplist.h"
#include "blocklist.h"
#include "brushlist.h"
#include "mapobject.h"
#include "refresh.h"
#include "tiles.h"
#include "undolist.h"

// Most refreshes here work in one way: they gather plain facts about the project, such as whether
// a map is loaded, how many items each list holds and where the undo position stands, pass them to
// a table function, and copy the flags it returns to menus, buttons and views. RefreshAll runs the
// whole series, while narrower changes call single steps. The title and modified setters rebuild
// the caption only when their value really changes. The status bar takes its cell from the
// keyboard cursor or from the pointer cell mirrored from the tools.
void TfrmMain::SetMapTitle(const std::string& title)
{
    if (!Map || title == Map->Name)
        return;
    Map->Name = title;
    UpdateCaption();
}

std::string TfrmMain::GetMapTitle() const
{
    return Map ? Map->Name : std::string();
}

void TfrmMain::SetModified(bool modified)
{
    // Repeated calls with the same value stop here, so edit after edit can report a change without
    // rebuilding the caption.
    if (modified == ProjectInfo.Modified)
        return;
    ProjectInfo.Modified = modified;
    UpdateCaption();
}

void TfrmMain::UpdateCaption()
{
    SetCaption(CaptionText(ProjectInfo.FileName, GetMapTitle(), ProjectInfo.Modified));
}

TPoint TfrmMain::GetMapCursor() const
{
    return MapRender ? MapRender->MapCursor : TPoint{0, 0};
}

void TfrmMain::MoveMapCursor(TPoint p)
{
    // The cursor moves only while its mode is on. It is set before the paint and the status bar
    // update, since the latter reads it back through GetMapCursor.
    if (!Map || !MapRender || !MapRender->MapCursorMode)
        return;
    MapRender->SetMapCursor(p);
    MapRender->Paint();
    UpdateStatusBar();
}

void TfrmMain::UpdateStatusBar()
{
    const bool cursorMode = MapRender && MapRender->MapCursorMode;
    const TPoint cell = cursorMode ? GetMapCursor() : TPoint{LastTileX, LastTileY};
    const TStatusTexts t = StatusTexts(Map, cell.X, cell.Y, KeenProject(), SpriteCount());
    lbX->SetCaption(t.X);
    lbY->SetCaption(t.Y);
    lbInfo->SetCaption(t.Info);
}

void TfrmMain::miShowMapcursorClick(TObject*)
{
    if (!MapRender)
        return;
    MapRender->SetMapCursorMode(miShowMapcursor->Checked());
    if (DrawState)
        CentreHotspot(*DrawState);
}

void TfrmMain::RefreshAll()
{
    UpdateTilePanelWidth();
    RefreshMenusAndTools();
    RefreshModeButtons();
    RefreshModeDown();
    RefreshFileItems();
    UpdateUndoMenu();
    RefreshSelectionItems();
    RefreshCategoryButtons();
    RefreshAreaItem();
}

void TfrmMain::UpdateTilePanelWidth()
{
    xbBlocks->SetClientHeight(TileHeight() + 2);
    TXPaintBox* pane = xbTiles->Visible() ? xbTiles : xbSprite->Visible() ? xbSprite : xbAnim;
    pTiles->SetWidth(TilePanelWidth(TileWidth(), pane->ClientWidth(), pane->Width()));
}

void TfrmMain::RefreshMenusAndTools()
{
    TProjectShape p;
    p.HasMap = Map != nullptr;
    p.KeenProject = KeenProject();
    p.SubEditMode = SubEditMode;
    p.TileWidth = TileWidth();
    p.TileHeight = TileHeight();
    const TMenusAndTools r = MenusAndTools(p);
    mmiEdit->SetEnabled(r.EditMenu);
    mmiView->SetEnabled(r.ViewMenu);
    mmiSelection->SetEnabled(r.SelectionMenu);
    mi50->SetEnabled(r.Zoom50);
    mmiEditors->SetEnabled(r.EditorsMenu);
    sbDrag->SetEnabled(r.DragSelect);
    sbSelect->SetEnabled(r.DragSelect);
    sbDraw->SetEnabled(r.DrawPickFill);
    sbPick->SetEnabled(r.DrawPickFill);
    sbFill->SetEnabled(r.DrawPickFill);
    sbArea->SetEnabled(r.Area);
    for (TSpeedButton* b : {sbL1, sbL2, sbL3, sbLAuto})
        b->SetEnabled(r.LayerButtons);
    if (r.PutAutoLayerDown) {
        sbLAuto->SetDown(true);
        if (sbLAuto->OnClick)
            sbLAuto->OnClick(sbLAuto);
    }
    sbL3V->SetVisible(r.ThirdLayerAndBlockVisibility);
    sbLBV->SetVisible(r.ThirdLayerAndBlockVisibility);
    pLayers->SetVisible(r.LayersPanel);
    pTileBlock->SetVisible(r.ModePanel);
    lbHint->SetCaption("");
    if (MapRender)
        MapRender->SetEnabled(r.MapView);
    miImport->SetEnabled(r.Import);
    miExport->SetEnabled(r.Export);
}

void TfrmMain::RefreshModeButtons()
{
    TProjectCounts n;
    n.Tiles = TileCount();
    n.Blocks = BlockCount();
    n.Brushes = Brushes ? Brushes->Count() : 0;
    n.Anims = AnimCount();
    n.Sprites = SpriteCount();
    n.ActionGroups = ActionGroups ? ActionGroups->Count() : 0;
    const TModeButtons r = ModeButtons(n, KeenProject(), SubEditMode, sbTileBlockMode->Down());
    sbTileMode->SetEnabled(r.TileMode);
    sbBlockMode->SetEnabled(r.BlockMode);
    sbAnimMode->SetEnabled(r.AnimMode);
    sbSpriteMode->SetEnabled(r.SpriteMode);
    sbBrushMode->SetEnabled(r.BrushMode);
    cbBrushCat->SetEnabled(r.BrushCategory);
    sbTileBlockMode->SetEnabled(r.TileBlockMode);
    sbAction->SetEnabled(r.Action);
    if (r.ReleaseTileBlockMode) {
        sbTileBlockMode->SetDown(false);
        sbTileBlockModeClick(sbTileBlockMode);
    }
    if (TileRender)
        TileRender->SetEnabled(r.TilePalette);
    if (BrushRender)
        BrushRender->SetEnabled(r.BrushPalette);
    if (BlockRender)
        BlockRender->SetEnabled(r.BlockPalette);
    if (AnimRender)
        AnimRender->SetEnabled(r.AnimPalette);
    if (SpriteRender)
        SpriteRender->SetEnabled(r.SpritePalette);
}

void TfrmMain::RefreshFileItems()
{
    const TFileItems r = FileItems(Map != nullptr, KeenProject());
    miSave->SetEnabled(r.Save);
    miSaveAs->SetEnabled(r.SaveAs);
    miExportMap->SetEnabled(r.ExportMap);
}

void TfrmMain::UpdateUndoMenu()
{
    // Without an undo list, position -1 with no steps stands for an empty history.
    const TUndoItems r = UndoList ? UndoItems(UndoList->Position, UndoList->StepCount) : UndoItems(-1, 0);
    miUndo->SetEnabled(r.Undo);
    bmiUndo->SetEnabled(r.Undo);
    miRedo->SetEnabled(r.Redo);
    bmiRedo->SetEnabled(r.Redo);
}

void TfrmMain::RefreshSelectionItems()
{
    const TSelectionItems r = SelectionItems(MapRender && MapRender->HasSelection());
    // Only the items of the menu now attached to the form are updated. The other menu's items keep
    // their old state, so this has to run again after the menus are exchanged.
    if (FormMenu(this) == mnuMain) {
        miDeleteSel->SetEnabled(r.DeleteSel);
        miSelToBrush->SetEnabled(r.SelToBrush);
        miSelToMulti->SetEnabled(r.SelToMulti);
        // Del is bound only while the table grants it; 0 takes the shortcut off. RefreshAreaItem
        // binds the same key to area removal, so each item has to give it up when it does not
        // apply.
        miDeleteSel->SetShortCut(r.DeleteSelShortcut ? TextToShortCut("Del") : 0);
    } else {
        bmiDeleteSel->SetEnabled(r.SubDeleteSel);
    }
}

void TfrmMain::RefreshAreaItem()
{
    // Without an area list, -1 is passed as the current area.
    const TAreaItem r = AreaItem(Areas ? Areas->Current : -1, ToolState);
    miRemoveArea->SetEnabled(r.RemoveArea);
    miRemoveArea->SetShortCut(r.RemoveArea ? TextToShortCut("Del") : 0);
}
