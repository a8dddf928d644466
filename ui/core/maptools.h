// The map tools: one state machine (the tool state) that turns the map view's presses, moves
// and releases into drawing, erasing, filling, picking, selecting, dragging the view, moving the
// stamp's hotspot, dragging its size, placing actions, setting doorway cells and drawing areas;
// the map view's input handlers that feed it; the keyboard's commands (looked up in the key
// table); and the undo replay with the tool that made each step and the sub-edit history swap.
// Nothing here touches a window: what the main window must do (repaint, scroll, show a dialog,
// refresh a menu) goes through TMapToolHost, which the window implements.
//
// Every undo step that a tool opens is closed before its button's release returns, and no step
// is ever left open: a press outside the map does nothing for the tools that write cells; a
// tool change, Enter, Escape or Delete during a drag ends the stroke first; Undo, Redo and the
// item keys do nothing while a map button is held; a middle button whose release was lost when
// the pointer left ends its stroke at the leave; a second press of a held button ends the first
// stroke before the new one starts.
//
// Errors: none of its own. The undo list's errors ("Already recording undo! (start)" and the
// like) would mark a broken closing rule; they are not caught here. An error raised by the
// info-value dialog closes the step it was opened in and goes on to the caller.
#pragma once

#include <cstdint>

#include "classes.h"
#include "drawstate.h"
#include "keytable.h"
#include "stamping.h"
#include "undoreplay.h"
#include "viewport.h"

class TAreaList;
class TMap;

// Tool states (TMapTools::ToolState).
enum : uint8_t {
    tsResolve = 0,          // take the state of the tool button that is down
    tsHotspot = 1,          // move the stamp's hotspot (Ctrl held)
    tsStampSize = 2,        // drag the stamp's size (Ctrl and Shift held, no brush)
    tsDraw = 3,             // left paints, right erases
    tsHandSpace = 4,        // hand while Space is held
    tsHandAfterSpace = 5,   // hand after Space went up with the left button held
    tsHand = 6,
    tsPick = 7,
    tsPickAlt = 8,          // pick while Alt is held
    tsFill = 9,
    tsSelect = 10,
    tsMoveSelection = 11,   // a left press inside the selection
    tsAction = 12,          // action place, or info value in a project for a game episode
    tsDoorwayEnter = 13,
    tsDoorwayLeave = 14,
    tsArea = 15,
    tsMoveArea = 16,        // a left press inside an area
    tsSizeArea = 17,        // a left press on an area's border or outside every area
    tsLast = 17,
};

// Events of the machine.
enum : uint8_t { teDown = 0, teMove = 1, teUp = 2 };

// Mouse buttons, numbered as the class library numbers them (scoped: the class library's
// own names are the plain ones).
struct TToolButton {
    enum : uint8_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };
};

// The mouse cursors of the map view, numbered as the main window's screen cursor table.
enum : int {
    crDraw = 1,
    crDrag = 2,
    crHand = 3,
    crPick = 4,
    crFill = 5,
    crSelect = 6,
    crAction = 7,
};

// States entered only while a key or a button is held; the tool buttons keep showing the
// lasting state they came from.
bool IsTemporaryTool(uint8_t s);
// The map view's cursor in state s (hand states: dragging while the left button is held), or 0
// where the state leaves the cursor as it is.
int CursorOfTool(uint8_t s, bool leftHeld);
// The auto-scroll step in pixels for a pointer d pixels outside the view: one quarter tile, one
// more quarter for every further 20 pixels.
int32_t AutoScrollStep(int32_t d, uint8_t tileSize);

// The map view's paint box as the auto-scroll sees it: scroll positions, maxima, client size.
struct TScrollBox {
    int32_t H = 0;
    int32_t V = 0;
    int32_t HMax = 0;
    int32_t VMax = 0;
    int32_t ClientWidth = 0;
    int32_t ClientHeight = 0;
};

// What the tools ask of the main window, its map view and its dialogs.
class TMapToolHost {
public:
    virtual ~TMapToolHost() = default;

    // The map view.
    virtual TPoint PixelToTile(int32_t x, int32_t y) = 0;   // may lie outside the map
    virtual void PaintMap() = 0;
    virtual TScrollBox Scroll() = 0;
    virtual void SetScroll(int32_t h, int32_t v) = 0;        // the paint box clamps
    virtual void SetMapCursorShape(int cursor) = 0;          // crDraw .. crAction
    // No selection is (-1, -1, -1, -1). SetSelection records the change into the open undo
    // step, cuts the rectangle to the map and empties the frame; the frame is only drawn.
    virtual TRect Selection() = 0;
    virtual void SetSelection(TRect r) = 0;
    virtual TRect SelectionFrame() = 0;
    virtual void SetSelectionFrame(TRect r) = 0;
    virtual void SetShowSelection(bool on) = 0;
    virtual void SetShowAreas(bool on) = 0;
    // The hover cell and its repaint after a move; a leave forgets it and empties the status
    // bar's x and y labels at once.
    virtual void ViewMouseMove(uint16_t shift, int32_t x, int32_t y) = 0;
    virtual void ViewMouseLeave() = 0;
    // The keyboard map cursor (acts only in map-cursor mode with a map; the view keeps it
    // inside the map and the window keeps TToolDocument::MapCursor in step), and the status bar.
    virtual void MoveMapCursor(int32_t x, int32_t y) = 0;
    virtual void UpdateStatusBar() = 0;

    // The main window.
    // Puts down the tool buttons of those states (the doorway bar's button: 13 or 14).
    virtual void ShowToolButtons(uint8_t toolDown, uint8_t doorwayDown) = 0;
    virtual void SelectTile(uint16_t tile) = 0;      // these may change the drawing mode
    virtual void SelectBlock(uint8_t block) = 0;
    virtual void SelectAnim(uint16_t anim) = 0;
    virtual void SetDrawMode(uint8_t mode) = 0;
    virtual void SetLayer(uint8_t layer) = 0;        // keeps TToolDocument::CurrentLayer in step
    virtual void SetModified() = 0;
    virtual void UpdateUndoMenu() = 0;
    virtual void RefreshSelectionItems() = 0;
    virtual void RefreshAreaItem() = 0;
    // Presses the accept or the cancel button of the sub-edit bar of that mode.
    virtual void PressSubEditButton(uint8_t subEditMode, bool accept) = 0;

    // Modal dialogs. While one is shown the main window loses the keyboard and the pointer
    // leaves the map view, so the window calls Deactivate and MouseLeave in between.
    // The info-plane value dialog: the new value, or the old one on Cancel. May raise (no
    // dialog): the step it was opened in is closed and the error passed on.
    virtual uint16_t EditInfoValue(uint16_t value) = 0;
    // The activation select dialog, opened on an activation and a group: true on OK, with the
    // chosen activation and group (combo box indexes; a group of 65535 when none is selected).
    virtual bool SelectAction(uint16_t& activation, uint16_t& group) = 0;
};

// The main window's fields that the tools read; the window keeps them current.
struct TToolDocument {
    TMap* Map = nullptr;               // nothing acts without a map
    TDrawState* DrawState = nullptr;   // required
    TTileSheetFacts* Tiles = nullptr;  // null: no tiles
    TAreaList* Areas = nullptr;        // null: the area tool does nothing
    bool KeenProject = false;          // bound to one of the game's episodes
    int SpriteCount = 0;
    uint8_t CurrentLayer = 0;
    uint8_t SubEditMode = 0;           // seNone .. seDoorway
    bool AutoLayer = false;            // sbLAuto down and visible
    bool MapCursorMode = false;
    TPoint MapCursor{0, 0};
    bool MapEnabled = true;            // the map view is enabled (a map exists)
    uint8_t TileWidth = 32;            // tile size in pixels, for the auto-scroll step
    uint8_t TileHeight = 32;
};

class TMapTools {
public:
    // No undo history yet: StartFreshHistory makes the first one.
    explicit TMapTools(TMapToolHost& host);
    // Frees the histories; UndoList no longer names one of them.
    ~TMapTools();
    TMapTools(const TMapTools&) = delete;
    TMapTools& operator=(const TMapTools&) = delete;

    // --- The map view's input ------------------------------------------------------------
    // Press, move and release of a button at a client pixel, with the shift state (ksShift ..).
    // A press while the view is disabled, or of another button while one is held, is ignored.
    void MouseDown(uint8_t button, uint16_t shift, int32_t x, int32_t y);
    void MouseMove(uint16_t shift, int32_t x, int32_t y);
    // Ends the held button's stroke, whatever button the message names.
    void MouseUp(uint8_t button, uint16_t shift, int32_t x, int32_t y);
    void MouseEnter() { PointerInside = true; }
    void MouseLeave();
    // The timer's auto-scroll: while a button is held outside the view (not with the hand or
    // the fill tool) scrolls toward the pointer and replays the move. keyShift: Shift, Alt,
    // Ctrl as the keyboard reports them now.
    void AutoScroll(uint16_t keyShift);
    // Ends the held button's stroke at the last pointer position; nothing while none is held.
    void EndStroke();
    bool ButtonHeld() const { return LeftHeld || RightHeld || MiddleHeld; }

    // --- The machine -------------------------------------------------------------------
    // One event (teDown, teMove, teUp) with the buttons it concerns, at LastTileX/Y,
    // LastMouseX/Y and LastShift. Nothing while all three flags are clear.
    void MapToolEvent(uint8_t event, bool left, bool right, bool middle);
    // Changes the tool state (0: the state of the tool button that is down) and keeps the
    // buttons, the selection and area display, the drawing state's draw-tool flag and the
    // cursor in step. A state above tsLast is ignored.
    void SetTool(uint8_t s);
    // A tool button's click: a held stroke is ended first, then SetTool.
    void ChooseTool(uint8_t s)
    {
        EndStroke();
        SetTool(s);
    }

    // --- The keyboard ------------------------------------------------------------------
    // The form's key handlers: look the key up (see keytable.h) and carry the command out.
    void KeyPress(uint16_t ch, const TKeyWindowState& w);
    void KeyDown(uint16_t key, uint16_t shift, const TKeyWindowState& w);
    void KeyUp(uint16_t key, uint16_t shift, const TKeyWindowState& w = TKeyWindowState());
    // What the key table sees of the tools in the window's state w.
    TKeyState KeyState(const TKeyWindowState& w) const;
    void RunKeyCommand(const TKeyCommand& c);
    // The window lost the keyboard: the modifiers reported down go up (Alt, Shift, Ctrl), then
    // each held button is released at the last pointer position.
    void Deactivate(bool altDown, bool shiftDown, bool ctrlDown);

    // --- Undo and sub-edits -------------------------------------------------------------
    // Reverts the last done step, or re-applies the next one, then makes the tool the one that
    // the last done step remembers. Nothing while a map button is held or a step is open.
    // Neither marks the project modified.
    void Undo();
    void Redo();
    void RestoreStepTool();
    // Puts the map, the view settings and the undo history aside and installs a fresh, empty
    // history; a held stroke is ended first. Sub-edits do not nest: a second call is ignored.
    // The caller then installs what the sub-edit works on and sets Doc.SubEditMode.
    void EnterSubEdit(TSubEditView& view);
    // Deletes the sub-edit's history and brings back what EnterSubEdit put aside, then resolves
    // the tool. Nothing outside a sub-edit.
    void LeaveSubEdit(TSubEditView& view);
    bool InSubEdit() const { return SubEditSave.Undo != nullptr; }
    // After a successful Open, New, import or resize: the project's history starts empty (in a
    // sub-edit the one put aside is replaced; the sub-edit's own stays).
    void StartFreshHistory();

    TToolDocument Doc;

    uint8_t ToolState = tsDraw;
    int32_t AnchorX = -1;      // per state: grab point, stamp origin, start cell, ... (-1 unused)
    int32_t AnchorY = -1;
    int32_t LastMouseX = 0;    // client pixel of the last press, move or release
    int32_t LastMouseY = 0;
    int32_t LastTileX = -1;    // its cell; -1, -1 after the pointer left
    int32_t LastTileY = -1;
    uint16_t LastShift = 0;
    bool LeftHeld = false;     // a button that went down on the map view; at most one is set
    bool RightHeld = false;
    bool MiddleHeld = false;
    bool PointerInside = false;
    // The edited doorway: enter x1, enter x2, enter y, leave x1, leave x2, leave y.
    uint16_t DoorwayCopy[6] = {0, 0, 0, 0, 0, 0};
    // The lasting state whose button is down in the tool group, and in the doorway bar.
    uint8_t ToolButton = tsDraw;
    uint8_t DoorwayButton = tsDoorwayEnter;
    // The undo history in use, owned here and nowhere else (the project's is in SubEditSave
    // while a sub-edit has its own); once there is one, the global UndoList through which the
    // maps record names it.
    std::unique_ptr<TUndoList> History;
    TSubEditSave SubEditSave;

private:
    bool Inside(int32_t x, int32_t y) const;
    bool CellInside() const { return Inside(LastTileX, LastTileY); }
    TStampTarget StampTarget() const;
    void OpenStep(uint8_t kind);
    // Closes the open step; a kept step marks the project modified (outside brush editing)
    // unless markModified is false; the undo menu is refreshed in every case.
    void CloseStep(bool markModified = true);
    void PutToolButtonDown(uint8_t s);
    // The info-plane value dialog, inside an open step.
    uint16_t InfoValue(uint16_t v);
    void EndStrokeForKeyUp();

    void Draw(uint8_t event, bool left, bool middle);
    void Hand(uint8_t event, bool left);
    void Pick(uint8_t event, bool left);
    void Hotspot(uint8_t event, bool left);
    void StampSize(uint8_t event, bool left);
    void Fill(uint8_t event, bool left, bool right);
    void Select(uint8_t event, bool left, bool right);
    void MoveSelection(uint8_t event, bool left);
    void Action(uint8_t event, bool left, bool right, bool middle);
    void Doorway(uint8_t event, bool left, bool right, bool middle);
    void Area(uint8_t event, bool left, bool right, bool middle);
    void AreaDrag(uint8_t event, bool left);
    void FinishArea();

    TMapToolHost& Host;
    bool StrokeStep = false;   // the draw or select stroke opened the step that is open now
};
