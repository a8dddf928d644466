// The main window's handle on the map tools (maptools.h). The tools' headers and the window
// classes cannot meet in one unit (both name the mouse buttons and the key event), so the
// window talks to the tools through this bridge: TToolWindow is what the window answers (the
// tools' host, with plain types), TToolBridge owns the tools and passes the window's input on.
// The sub-edit record and the view settings it restores (undoreplay.h) are the tools' own and
// meet the window's headers freely. Before every call the window's fields are read into the tools (FillDoc);
// after it the tools' state can be read back through State().
//
// Errors: the bridge adds none; what the tools or the window raise passes through.
#pragma once

#include <cstdint>

#include "classes.h"
#include "viewport.h"

class TAreaList;
class TMap;
class TSubEditView;
class TTileSheetFacts;
struct TDrawState;

// The window's side, one for one with the tools' host.
class TToolWindow {
public:
    virtual ~TToolWindow() = default;
    virtual TPoint PixelToTile(int32_t x, int32_t y) = 0;
    virtual void PaintMap() = 0;
    virtual void GetScroll(int32_t& h, int32_t& v, int32_t& hMax, int32_t& vMax, int32_t& clientWidth,
                           int32_t& clientHeight) = 0;
    virtual void SetScroll(int32_t h, int32_t v) = 0;
    virtual void SetMapCursorShape(int cursor) = 0;
    virtual TRect Selection() = 0;
    virtual void SetSelection(TRect r) = 0;
    virtual TRect SelectionFrame() = 0;
    virtual void SetSelectionFrame(TRect r) = 0;
    virtual void SetShowSelection(bool on) = 0;
    virtual void SetShowAreas(bool on) = 0;
    virtual void ViewMouseMove(uint16_t shift, int32_t x, int32_t y) = 0;
    virtual void ViewMouseLeave() = 0;
    virtual void MoveMapCursor(int32_t x, int32_t y) = 0;
    virtual void UpdateStatusBar() = 0;
    virtual void ShowToolButtons(uint8_t toolDown, uint8_t doorwayDown) = 0;
    virtual void SelectTile(uint16_t tile) = 0;
    virtual void SelectBlock(uint8_t block) = 0;
    virtual void SelectAnim(uint16_t anim) = 0;
    virtual void SetDrawMode(uint8_t mode) = 0;
    virtual void SetLayer(uint8_t layer) = 0;
    virtual void SetModified() = 0;
    virtual void UpdateUndoMenu() = 0;
    virtual void RefreshSelectionItems() = 0;
    virtual void RefreshAreaItem() = 0;
    virtual void PressSubEditButton(uint8_t subEditMode, bool accept) = 0;
    virtual uint16_t EditInfoValue(uint16_t value) = 0;
    virtual bool SelectAction(uint16_t& activation, uint16_t& group) = 0;
    // The window's fields as they stand now; read before every call and again after each
    // host call that may change them (layer, map cursor, mode, sub-edit buttons).
    virtual void FillDoc(struct TToolDocFields& doc) = 0;
};

// The window's fields the tools read (TToolDocument's).
struct TToolDocFields {
    TMap* Map = nullptr;
    TDrawState* DrawState = nullptr;
    TTileSheetFacts* Tiles = nullptr;
    TAreaList* Areas = nullptr;
    bool KeenProject = false;
    int SpriteCount = 0;
    uint8_t CurrentLayer = 0;
    uint8_t SubEditMode = 0;
    bool AutoLayer = false;
    bool MapCursorMode = false;
    TPoint MapCursor{0, 0};
    bool MapEnabled = true;
    uint8_t TileWidth = 32;
    uint8_t TileHeight = 32;
    // The edited doorway (enter x1, x2, y, leave x1, x2, y); the doorway tool works on it.
    uint16_t Doorway[6] = {0, 0, 0, 0, 0, 0};
};

// What the key table reads of the window's controls (TKeyWindowState's); Focus: 0 another
// control, 1 an edit, 2 a combo box, 3 a list box.
struct TToolKeyWindow {
    uint8_t Focus = 0;
    bool LayersPanelVisible = true;
    bool TileModeEnabled = true;
    bool BlockModeEnabled = true;
    bool AnimModeEnabled = true;
    bool SpriteModeEnabled = true;
    bool BrushModeEnabled = true;
    bool TileBlockModeEnabled = true;
    bool TileModeDown = true;
    bool BrushModeDown = false;
    bool TileBlockModeDown = false;
    uint32_t ToolButtonsEnabled = 0xFFFFFFFFu;
    int TileCount = 0;
    int TilesPerLine = 1;
};

// The tools' state as the window mirrors it in its own fields.
struct TToolStateFields {
    uint8_t ToolState = 3;
    int32_t AnchorX = -1, AnchorY = -1;
    int32_t LastMouseX = 0, LastMouseY = 0;
    int32_t LastTileX = -1, LastTileY = -1;
    uint16_t LastShift = 0;
    bool LeftHeld = false, RightHeld = false, MiddleHeld = false;
    bool PointerInside = false;
    uint16_t Doorway[6] = {0, 0, 0, 0, 0, 0};
};

class TToolBridge {
public:
    explicit TToolBridge(TToolWindow& window);
    ~TToolBridge();
    TToolBridge(const TToolBridge&) = delete;
    TToolBridge& operator=(const TToolBridge&) = delete;

    // Buttons 0 left, 1 right, 2 middle; shift as the class library's shift state.
    void MouseDown(uint8_t button, uint16_t shift, int32_t x, int32_t y);
    void MouseMove(uint16_t shift, int32_t x, int32_t y);
    void MouseUp(uint8_t button, uint16_t shift, int32_t x, int32_t y);
    void MouseEnter();
    void MouseLeave();
    void AutoScroll(uint16_t keyShift);
    void EndStroke();
    bool ButtonHeld() const;
    void ChooseTool(uint8_t s);
    void SetTool(uint8_t s);
    void KeyPress(uint16_t ch, const TToolKeyWindow& w);
    void KeyDown(uint16_t key, uint16_t shift, const TToolKeyWindow& w);
    void KeyUp(uint16_t key, uint16_t shift, const TToolKeyWindow& w);
    void Deactivate(bool altDown, bool shiftDown, bool ctrlDown);
    void Undo();
    void Redo();
    void StartFreshHistory();
    // The sub-edit swap of the tools (map, view settings and history put aside and brought
    // back), with the window's view settings; a held stroke ends first.
    void EnterSubEdit(TSubEditView& view);
    void LeaveSubEdit(TSubEditView& view);
    bool InSubEdit() const;
    // A step is being recorded in the global undo list.
    bool StepOpen() const;
    TToolStateFields State() const;

private:
    struct TImpl;
    TImpl* P;
};
