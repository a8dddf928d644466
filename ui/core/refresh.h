// The main window's refresh as data: from the state of the project, the drawing mode and the
// sub-edit, which menus, buttons and palettes are enabled, visible or down, and the texts of
// the caption and the status bar. The document sends no change notices, so the window
// recomputes these after every change and only applies them to its controls; nothing here
// touches a window, and nothing here fails.
#pragma once

#include <cstdint>
#include <string>

#include "drawstate.h"

class TMap;

// Sub-edit modes of the main window (SubEditMode).
enum : uint8_t {
    seNone = 0,
    seBrush = 1,        // a brush is edited on a map of its own
    seActionTiles = 2,  // an action's tile list
    seActionPlaces = 3, // an action's place list
    seDoorway = 4,
};

// The window caption's fixed part.
extern const char* const MainCaption;

// "K: Drav - The Editor", then " - file [title]" when the map has a title, then "*" when the
// project is modified.
std::string CaptionText(const std::string& fileName, const std::string& mapTitle, bool modified);

// --- Menus and tools --------------------------------------------------------------------------

struct TProjectShape {
    bool HasMap = false;          // a project exists
    bool KeenProject = false;     // bound to one of the game's episodes
    uint8_t SubEditMode = seNone;
    uint8_t TileWidth = 32;
    uint8_t TileHeight = 32;
};

struct TMenusAndTools {
    bool EditMenu, ViewMenu, SelectionMenu;   // mmiEdit, mmiView, mmiSelection enabled
    bool Zoom50;                              // mi50 enabled
    bool EditorsMenu;                         // mmiEditors enabled
    bool DragSelect;                          // sbDrag, sbSelect enabled
    bool DrawPickFill;                        // sbDraw, sbPick, sbFill enabled
    bool Area;                                // sbArea enabled
    bool LayerButtons;                        // sbL1, sbL2, sbL3, sbLAuto enabled
    bool PutAutoLayerDown;                    // sbLAuto put down and its click run; else unchanged
    bool ThirdLayerAndBlockVisibility;        // sbL3V, sbLBV visible
    bool LayersPanel;                         // pLayers visible
    bool ModePanel;                           // pTileBlock visible
    bool MapView;                             // the map view enabled
    bool Import;                              // miImport enabled
    bool Export;                              // miExport enabled
};
// lbHint is emptied by every run of this refresh.
TMenusAndTools MenusAndTools(const TProjectShape& p);

// --- Mode buttons and palettes ----------------------------------------------------------------

// Item counts of the open project; 0 for a list that does not exist.
struct TProjectCounts {
    int Tiles = 0;
    int Blocks = 0;
    int Brushes = 0;        // the whole brush list
    int Anims = 0;
    int Sprites = 0;
    int ActionGroups = 0;
};

struct TModeButtons {
    bool TileMode, BlockMode, AnimMode, SpriteMode, BrushMode;   // sb...Mode enabled
    bool BrushCategory;                                           // cbBrushCat enabled
    bool TileBlockMode;                                           // sbTileBlockMode enabled
    bool Action;                                                  // sbAction enabled
    bool TilePalette, BrushPalette, BlockPalette, AnimPalette, SpritePalette;   // views enabled
    // sbTileBlockMode is down but now disabled: the window puts it up and runs its click
    // handler (tile and brush-and-block modes fall back to tile and brush), after the buttons
    // and before the views.
    bool ReleaseTileBlockMode;
};
TModeButtons ModeButtons(const TProjectCounts& n, bool keenProject, uint8_t subEditMode,
                         bool tileBlockModeDown);

// --- Mode down state and palette pane ----------------------------------------------------------

struct TModeDown {
    bool TileMode, BlockMode, BrushMode, AnimMode, SpriteMode;   // down
    bool PutTileBlockModeDown;   // sbTileBlockMode put down (never put up by this refresh)
    bool TilesPane, SpritePane, AnimPane;   // xbTiles, xbSprite, xbAnim visible
};
TModeDown ModeDown(uint8_t mode);

// The drawing mode after the tile-and-block toggle changed to down: tile becomes tile and
// block, brush becomes brush and block, and up the other way; other modes stay.
uint8_t ModeAfterTileBlockToggle(uint8_t mode, bool down);

// --- File, undo, selection and area items ------------------------------------------------------

struct TFileItems {
    bool Save, SaveAs;    // miSave, miSaveAs enabled
    bool ExportMap;       // miExportMap enabled
};
TFileItems FileItems(bool hasMap, bool keenProject);

struct TUndoItems {
    bool Undo;   // miUndo and bmiUndo enabled
    bool Redo;   // miRedo and bmiRedo enabled
};
// position: the undo list's Position (-1 when nothing is done); stepCount: its StepCount.
TUndoItems UndoItems(int32_t position, int32_t stepCount);

struct TSelectionItems {
    // While the main menu (mnuMain) is attached:
    bool DeleteSel, SelToBrush, SelToMulti;   // enabled
    bool DeleteSelShortcut;                   // miDeleteSel carries "Del"; none otherwise
    // While the sub-edit menu (mnuSub) is attached:
    bool SubDeleteSel;                        // bmiDeleteSel enabled
};
TSelectionItems SelectionItems(bool hasSelection);

struct TAreaItem {
    bool RemoveArea;   // miRemoveArea enabled, and then it carries "Del"; no shortcut otherwise
};
TAreaItem AreaItem(int32_t currentArea, uint8_t toolState);

// --- Brush category buttons --------------------------------------------------------------------

struct TCategoryButtons {
    bool Move, Rename, Delete, Up, Down;   // sbCatMove ... sbCatDown enabled
};
// itemIndex, itemCount: lbBrushCat's; currentBrush: CurrentBrush (0 none); brushCategory: that
// brush's category.
TCategoryButtons CategoryButtons(int itemIndex, int itemCount, int currentBrush, int brushCategory);

// --- Tile panel width --------------------------------------------------------------------------

// pTiles' width for the visible palette pane: its client width rounded up to whole cells of
// tileWidth + 2 pixels, plus what the pane adds beyond its client area (scroll bar, border).
int TilePanelWidth(int tileWidth, int paneClientWidth, int paneWidth);

// --- Status bar --------------------------------------------------------------------------------

struct TStatusTexts {
    std::string X, Y, Info;   // lbX, lbY, lbInfo; all empty for a cell outside the map
};
// The status bar for cell (x, y): the cell's coordinates and its contents separated by " : "
// (the tiles of layers 0 and 1; in an own-game project also layer 2 and the block; last the
// item, which in an episode project is shown as its two coordinate bytes when it is above the
// sprite count). No map gives empty texts.
TStatusTexts StatusTexts(const TMap* map, int x, int y, bool keenProject, int spriteCount);

// The stamp's hotspot when map-cursor mode is switched: put at the stamp's middle, unless the
// stamp has no width.
void CentreHotspot(TDrawState& s);
