// The editor's main window, TfrmMain: the one owner of the open project (the map and every
// resource list), of the six views on its paint boxes and of the drawing state. Its form is built
// in code (layout.cpp, mainmenu.cpp); the operations are spread over one file per concern:
// mainwin.cpp the construction, creation, closing, destruction and the settings file; modes.cpp
// the drawing selection and modes; layers.cpp the layers, zoom and brush previews; refreshing.cpp
// the refresh of menus, buttons, caption and status bar from the window-free tables of refresh.h.
// startup.cpp holds the program's start, callable by the tests without WinMain.
//
// Errors: FormCreate passes on what the views raise when OpenGL cannot be had (ETextError "Bad
// format!", ECodeError); the program's start then shows the message and ends without touching the
// settings. A settings file that cannot be written is reported once and the window still closes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "XPaintBox.h"
#include "XSplitter.h"
#include "combobox.h"
#include "drawstate.h"
#include "edit.h"
#include "filedialogs.h"
#include "forms.h"
#include "imagelist.h"
#include "keenimport.h"
#include "label.h"
#include "listbox.h"
#include "maprender.h"
#include "menus.h"
#include "panel.h"
#include "speedbutton.h"
#include "statusbar.h"
#include "tilerender.h"
#include "timer.h"
#include "updown.h"

class TActionGroupList;
class TAnimList;
class TAreaList;
class TBlockList;
class TBrushList;
class TGLBitmapStringList;
class TMap;
class TTileChangeList;
class TTileList;
class TUndoList;
struct TBrushItem;
struct TProject;

// The open project's file.
struct TProjectInfo {
    std::string FileName;   // without its folder; empty until saved under a name or opened
    std::string Folder;     // with its trailing separator
    bool Modified = false;  // shown as "*" in the caption
};

// The settings file's name beside the program.
extern const char* const SettingsFileName;
// The tile panel's width when the settings hold none, or one that does not fit the screen.
constexpr int DefaultTilePanelWidth = 157;

class TfrmMain : public TForm {
public:
    // The form's components, field defaults, the OpenGL layer and the seven cursors. Raises
    // ECodeError when a cursor resource is missing from the program.
    explicit TfrmMain(TComponent* owner);
    // FormDestroy: frees what FormCreate and the project commands made.
    ~TfrmMain() override;

    // --- Lifecycle ---------------------------------------------------------------------------
    // The lists, the views and the drawing state in their fixed order, then the settings. A
    // view that cannot get an OpenGL context raises; the steps after it are not carried out.
    void FormCreate(TObject* sender);
    // Writes the settings (a failed write is reported once and does not stop the close).
    void FormClose(TObject* sender, TCloseAction& action);
    // Frees everything in its fixed order; safe after a FormCreate that failed part-way.
    void FormDestroy(TObject* sender);
    void SetFadeLayers(bool fade);
    bool GetFadeLayers() const;
    void miExitClick(TObject* sender);
    // FormCreate ran to its end (the settings were read): only then does a close write them.
    bool Created() const { return FCreated; }

    // --- Drawing selection and modes ---------------------------------------------------------
    uint16_t CurrentTile() const;
    uint8_t CurrentBlock() const;
    uint16_t CurrentBrush() const;
    uint16_t CurrentAnim() const;
    uint16_t CurrentSprite() const;
    void SelectTile(uint16_t tile);
    void SelectBlock(uint8_t block);
    void SelectBrush(uint16_t position);
    void SelectAnim(uint16_t anim);
    void SelectSprite(uint16_t sprite);
    void SetDrawMode(uint8_t mode);
    int TileCount() const;
    uint8_t BlockCount() const;
    int BrushCount() const;
    int AnimCount() const;
    int SpriteCount() const;
    void sbTileModeClick(TObject* sender);
    void sbBrushModeClick(TObject* sender);
    void sbTileBlockModeClick(TObject* sender);
    void RefreshModeDown();
    void RefreshCategoryButtons();

    // --- Layers, zoom and brush previews ----------------------------------------------------
    void SetLayer(uint8_t layer);
    void SetLayerVisible(int layer, bool visible);
    bool IsLayerVisible(int layer) const;
    // Zoom levels 0 (50 %), 1 (100 %), 2 (200 %). 50 % is refused in an episode project and
    // for tiles of 16 pixels or less, by every route.
    void SetZoom(uint8_t level);
    uint8_t GetZoom() const;
    // Fills the record's size and a new tile array (the caller's) from the map's cells; right
    // = left (bottom = top) takes the map's width (height). Sides are limited to 255, the most
    // a brush record holds.
    void MakeBrushFromMap(TBrushItem& brush, int16_t layer, uint16_t left, uint16_t top, uint16_t right,
                          uint16_t bottom);
    // A new texture of the brush palette's context showing the brush's tiles; null when the
    // brush is empty, or larger than the largest texture or than 64 MB of pixels (a message
    // says so then, before anything is allocated).
    TGLBitmap* MakeBrushPreview(const TBrushItem& brush);

    // --- Refresh -----------------------------------------------------------------------------
    void SetMapTitle(const std::string& title);
    std::string GetMapTitle() const;
    void SetModified(bool modified);
    void UpdateCaption();
    TPoint GetMapCursor() const;
    void MoveMapCursor(TPoint p);
    void UpdateStatusBar();
    void miShowMapcursorClick(TObject* sender);
    void RefreshAll();
    void UpdateTilePanelWidth();
    void RefreshMenusAndTools();
    void RefreshModeButtons();
    void RefreshFileItems();
    void UpdateUndoMenu();
    void RefreshSelectionItems();
    void RefreshAreaItem();

    // --- Brushes, selection commands, editor dialogs (brushcmds) -------------------------------
    // Editors and resize (editors.cpp). The resize refreshes the map view and status bar; a
    // changed size starts a fresh undo history and marks the project modified.
    void BindEditorCommands();
    void miResizeMapClick(TObject* sender);
    void miBlockEditorClick(TObject* sender);
    void miAnimEditorClick(TObject* sender);
    void miSpriteEditorClick(TObject* sender);
    void About2Click(TObject* sender);
    // Info values (x * 256 + y) of an episode project moved by the resize's offsets.
    void ShiftInfoValues(int dx, int dy);
    void StartFreshUndoHistory();
    // Selection (selection.cpp).
    void BindSelectionCommands();
    TRect GetSelection() const;
    void miDeleteSelClick(TObject* sender);
    void DeleteSelection();
    void SelectionToBrush(bool merged);
    // Brush palette and categories (brushes.cpp).
    void BindBrushCommands();
    // The brush palette gets the filtered count (its draw handler kept, or the preview drawer).
    void RefreshBrushPalette();
    // True when a brush may be filed under the category name: it exists, or the list has room
    // for one more (256 at most); otherwise a message says so.
    bool CanMakeBrushCategory(const std::string& name);
    void BrushPreviewDrawItem(TGLRender* render, int item, int x, int y, int width, int height);
    // After brushes were deleted: the drawing state's brush is `before` where it now stands,
    // or none (with no pattern) when it is gone.
    void KeepCurrentBrushLive(const TBrushItem* before);
    // The brush at palette position min(position, count), or tile 1 when the filter is empty.
    void SelectBrushOrTile(int position);
    void pmiDeleteBrushClick(TObject* sender);
    void pmiBrushCatClick(TObject* sender);
    void sbCatMoveClick(TObject* sender);
    void sbCatRenameClick(TObject* sender);
    void sbCatDeleteClick(TObject* sender);
    // sbCatUp (-1) and sbCatDown (+1).
    void MoveCategory(int step);
    // Floating and docking: the palette's view made again on xbBrushes in its new context,
    // previews with it, selection and enabled state kept.
    void RemakeBrushView();
    void pmiFloatBrushClick(TObject* sender);
    void pmiDockBrushClick(TObject* sender);
    // Dragging the brush panel out to float it and back to dock it: the drag object (into a
    // TRenderDockForm), and the window following the drop as after the commands above.
    void pBrushesStartDock(TObject* sender, std::unique_ptr<TToolDockObject>& dragObject);
    void pBrushesEndDock(TObject* sender, TObject* target, int x, int y);
    // The menu items, the floating window's caption and close handler and the palette's view
    // follow where the panel is now; nothing changes when it stayed floating or docked.
    void BrushPanelMoved();
    // Brush editing and the sub-edit swap (brushesedit.cpp).
    void BindBrushEditCommands();
    // The brush palette's category filter: the combo's category is the palette's, and in a
    // brush mode its first brush becomes current (tile 1 when it holds none).
    void cbBrushCatChange(TObject* sender);
    // Puts the map, zoom, layer, layer visibility, automatic layer and undo history aside (the
    // tools keep them) and installs a fresh history; sub-edits do not nest (a second call is
    // ignored).
    void EnterSubEdit();
    // Deletes the sub-edit's history and brings back what EnterSubEdit put aside (the layers
    // too after brush editing), then the tool of the tool button that is down.
    void LeaveSubEdit();
    void ResolveTool();
    // Brush editing of a copy of the brush (null: a new 4 x 4 brush) on a map of its own.
    void StartBrushEdit(TBrushItem* brush);
    void EndBrushEdit();
    void sbAcceptBrushClick(TObject* sender);
    void sbCancelBrushClick(TObject* sender);
    void sbBrushResizeClick(TObject* sender);
    void BrushSizeKeyPress(TEdit* edit, char& key);
    void BrushSizeExit(TEdit* edit);
    void BrushSizeChange();
    // The question before the window closes during a sub-edit: false keeps the window open;
    // true after the sub-edit was left as cancelled (or when none runs).
    bool QuerySubEditClose();
    // Action and doorway editing on the map, the cell overlay, area removal (actions.cpp).
    void BindActionCommands();
    // The map view's overlay callback; bound when the map view is made.
    void BindMapDrawCell();
    void miEditActionClick(TObject* sender);
    // The action group editor, new (Setup) or on EditedGroup and EditedAction (Reopen).
    void OpenActionEditor(bool reopen);
    void StartActionEdit(uint32_t group, uint32_t action, TTileChangeList* changes);
    void StartDoorwayEdit(uint32_t group, uint32_t action, struct TActionNode* doorway);
    // Accept rebuilds the edited list from the preview backup; both end the preview, leave the
    // sub-edit and, with reopen, open the action editor again on the same action.
    void EndActionEdit(bool accept, bool reopen = true);
    void EndDoorwayEdit(bool accept, bool reopen = true);
    void RebuildEditedList();
    // Either map sub-edit ended as cancelled, without reopening the editor (closing the window).
    void CancelMapSubEdit();
    void UseToolButton(TSpeedButton* button);
    void MapDrawCell(TGLRender* render, uint16_t x, uint16_t y, int px, int py, uint8_t width, uint8_t height);
    void miRemoveAreaClick(TObject* sender);
    // The edited doorway: enter x1, enter x2, enter y, leave x1, leave x2, leave y.
    uint16_t DoorwayCopy[6] = {0, 0, 0, 0, 0, 0};

    // --- Files: save, open, new, imports (files*.cpp) -----------------------------------------
    // Binds the File menu's commands and the close question; makes dlgOpen and dlgSave.
    void BindFileCommands();
    void miSaveClick(TObject* sender);
    void miSaveAsClick(TObject* sender);
    void Open1Click(TObject* sender);
    void miNewClick(TObject* sender);
    void miExportMapClick(TObject* sender);
    void miImportMapClick(TObject* sender);
    void miImportClick(TObject* sender);
    void miExportClick(TObject* sender);
    void miCreateKeenFilesClick(TObject* sender);
    // Writes the project to ProjectInfo's folder + file name. True when the file is in place;
    // otherwise the message has been shown and the file, its backup and the window are as before.
    bool SaveProject();
    // Save, or Save as... when the project has no file name yet; true when it was saved.
    bool SaveOrSaveAs();
    // Replaces the open project by the file's. False (the message shown, nothing changed: caption,
    // lists, file name, undo history) when the file cannot be read whole.
    bool LoadProject(const std::string& path);
    // Builds a new project; false (the message shown, the open project kept) when the tile image
    // cannot be cut.
    bool NewProject(const std::string& title, const std::string& imageFile, uint16_t mapWidth, uint16_t mapHeight,
                    uint8_t tileWidth, uint8_t tileHeight, bool keen, uint8_t episode);
    // Before the modified project is replaced or the program closes: asks whether to save it.
    // True when the caller may go on (Yes and a save that succeeded, or No); false on Cancel or a
    // failed save.
    bool QuerySaveModified();
    void FormCloseQuery(TObject* sender, bool& canClose);
    TOpenDialog* dlgOpen = nullptr;
    TSaveDialog* dlgSave = nullptr;

    // --- Tools, map view input, timer, keys and palettes (tools.cpp, palettes.cpp) --------------
    // The window is the map tools' host (toolhost.h) and mirrors their state in ToolState,
    // LeftHeld, ... after each call. Bound from BindHandlers; freed by the destructor.
    void BindToolCommands();
    void BindPaletteCommands();
    void FreeTools();
    // A tool button's click: a held stroke ends first.
    void ChooseTool(uint8_t state);
    // Ends a held map stroke at the last pointer position (the Delete command runs it first).
    void EndToolStroke();
    void miUndoClick(TObject* sender);
    void miRedoClick(TObject* sender);
    // The window or the program lost the keyboard: temporary states and strokes end.
    void FormDeactivate(TObject* sender);
    void Timer1Timer(TObject* sender);
    // The brush of a rectangle of the tile palette from tile `from` (0: none) to tile `to`.
    void BrushFromTileRect(uint16_t from, uint16_t to);
    void ShowBrushPopup(int x, int y);
    // The block and animation palettes' item drawing, set once their views exist (FormCreate).
    void BindPaletteDrawing();
    void AnimDrawItem(TGLRender* render, int item, int x, int y, int width, int height);
    void BindSplitter();
    void MirrorToolState();
    // The window as the tools' host, with the tools it owns (toolhost.h).
    std::unique_ptr<class TWindowToolHost> Tools;

    // --- Components (the form) ---------------------------------------------------------------
    TPanel* pToolbar;
    TPanel* pDrawTools;
    TSpeedButton *sbDraw, *sbPick, *sbFill, *sbSelect, *sbDrag, *sbAction, *sbArea;
    TPanel* pTileBlock;
    TSpeedButton *sbAnimMode, *sbTileMode, *sbBlockMode, *sbSpriteMode, *sbBrushMode, *sbTileBlockMode;
    TPanel* pLayers;
    TSpeedButton *sbL1, *sbL2, *sbL3, *sbLAuto;
    TPanel* pBrushCreate;
    TEdit *edBrushW, *edBrushH;
    TUpDown *udBrushW, *udBrushH;
    TSpeedButton* sbBrushResize;
    TComboBox* cbEditBrushCat;
    TSpeedButton *sbAcceptBrush, *sbCancelBrush;
    TPanel* pActionChange;
    TSpeedButton *sbAcceptAction, *sbCancelAction;
    TPanel* pDoorway;
    TSpeedButton *sbDoorwayEnter, *sbDoorwayLeave, *sbAcceptDoorway, *sbCancelDoorway;

    TPanel* pBrushes;
    TComboBox* cbBrushCat;
    TXPaintBox* xbBrushes;
    TPanel* pBrushCat;
    TListBox* lbBrushCat;
    TSpeedButton *sbCatMove, *sbCatRename, *sbCatDelete, *sbCatUp, *sbCatDown;

    TPanel* pTiles;
    TXPaintBox *xbTiles, *xbAnim, *xbSprite;
    TXSplitter* xsResize;

    TPanel* Panel1;
    TStatusBar* sbStatus;
    TLabel *lbHint, *lbTileBlockCaption, *lbTile, *lbBlock, *lbInfoCaption, *lbInfo, *lbX, *lbY;
    TSpeedButton *sbL1V, *sbL2V, *sbL3V, *sbLBV, *sbLSV, *sbLIV;
    TXPaintBox* xbBlocks;
    TXPaintBox* xbMap;

    TMainMenu* mnuMain;
    TMenuItem *mmiFile, *miNew, *miOpen, *miSave, *miSaveAs, *miImportMap, *miExportMap, *miImport, *miExport,
        *miCreateKeenFiles, *miExit;
    TMenuItem *mmiEdit, *miUndo, *miRedo, *miNewBrush, *miEditAction, *miRemoveArea, *miResizeMap;
    TMenuItem *mmiView, *miL1V, *miL2V, *miL3V, *miL4V, *miL5V, *miL6V, *miFadeLayer, *miShowMapcursor, *miZoomIn,
        *miZoomOut, *mi200, *mi100, *mi50;
    TMenuItem *mmiSelection, *miDeleteSel, *miSelToBrush, *miSelToMulti;
    TMenuItem *mmiEditors, *miBlockEditor, *miAnimEditor, *miSpriteEditor;
    TMenuItem *mmiInfo, *About2;
    TMainMenu* mnuSub;
    TMenuItem *bmmiEdit, *bmiUndo, *bmiRedo, *bmiDeleteSel;
    TMenuItem *bmmiView, *bmiFadeLayer, *bmiZoomIn, *bmiZoomOut, *bmi200, *bmi100, *bmi50;
    TPopupMenu* pmBrushes;
    TMenuItem *pmiBrushCat, *pmiEditBrush, *pmiDeleteBrush, *pmiNewBrush, *pmiFloatBrush, *pmiDockBrush;
    TTimer* Timer1;
    TImageList* il_actions;

    // --- Fields ------------------------------------------------------------------------------
    TProjectInfo ProjectInfo;
    // The views and the drawing state, made in FormCreate and freed in FormDestroy.
    std::unique_ptr<TTileRender> TileRender;
    std::unique_ptr<TTileRender> BlockRender;
    std::unique_ptr<TTileRender> BrushRender;
    std::unique_ptr<TTileRender> AnimRender;
    std::unique_ptr<TTileRender> SpriteRender;
    std::unique_ptr<TMapRender> MapRender;
    std::unique_ptr<TDrawState> DrawState;
    int32_t AnchorX = -1, AnchorY = -1;
    int32_t LastMouseX = -1, LastMouseY = -1;
    int32_t LastTileX = -1, LastTileY = -1;
    uint8_t LeftHeld = 0, MiddleHeld = 0, RightHeld = 0;
    TShiftState LastShift = 0;
    uint8_t ToolState = 3;
    // The open project, owned here and nowhere else; a project change replaces it whole
    // (TakeProject). The list pointers below are views of it for the window's code (Map is the
    // brush's own map, BrushMap, while a brush is edited); none of them owns.
    std::unique_ptr<TProject> Project;
    // The open project's kind and tile size, read from the project: it is their one place.
    bool KeenProject() const;
    uint8_t TileWidth() const;
    uint8_t TileHeight() const;
    std::unique_ptr<TMap> BrushMap;
    TMap* Map = nullptr;
    TTileList* Tiles = nullptr;
    TBlockList* Blocks = nullptr;
    TBrushList* Brushes = nullptr;
    TAnimList* Anims = nullptr;
    TGLBitmapStringList* Sprites = nullptr;
    TAreaList* Areas = nullptr;
    TActionGroupList* ActionGroups = nullptr;
    uint32_t EditedGroup = 0, EditedAction = 0;
    TTileChangeList* EditedChangeList = nullptr;
    void* EditedDoorway = nullptr;
    uint8_t CurrentLayer = 0;
    uint8_t SubEditMode = 0;
    TKeenLevelData LevelData{};

protected:
    // WM_ERASEBKGND answered with 1: the window's background is never erased.
    void Dispatch(TMessage& msg) override;

private:
    void BuildLayout();
    void BuildMenus();
    void BindHandlers();
    void ApplySettings();
    void WriteSettings();
    // The action icons of il_actions as the map view takes them.
    TActionImages ActionImages();
    // The button of a layer's visibility in the status bar, and its View menu item.
    TSpeedButton* LayerButton(int layer) const;
    TMenuItem* LayerItem(int layer) const;
    bool FCreated = false;
};

extern TfrmMain* frmMain;

// The program's start without WinMain's arguments: ProgramFolder set (the program's folder,
// with its trailing separator), the application initialised, the main window, the notice window
// and the info-plane dialog made in that order. False when the main window could not be made:
// its error has been shown and what was made is freed again (no settings are written then).
bool CreateEditorForms(const std::string& programFolder);
// Deletes the three forms, whichever exist, and forgets them (the main form too).
void FreeEditorForms();
// CreateEditorForms for the program file's folder, then the message loop until the main window closes, then the forms freed.
// Every exception is shown; returns the program's exit code, 0.
int RunEditor();
