// The main window's keyboard commands as data: typed characters, keys going down and keys going
// up, each with the condition under which it acts, and the lookup that turns a key, its
// modifiers and the window's state into one command. The tools carry the command out
// (TMapTools::RunKeyCommand); the lookup itself changes nothing and never fails.
//
// Nothing acts while an edit box, a combo box or a list box has the focus. In a sub-edit the
// tool keys act only where their tool button is enabled, so nothing writes past the sub-edit's
// preview (the mode keys always test their button). The item keys "a" and "A" do nothing while
// a map button is held, nor in a sub-edit.
#pragma once

#include <cstdint>

#include "viewport.h"

// Modifier and button bits of a shift state, as the class library numbers them.
enum : uint16_t { ksShift = 1, ksAlt = 2, ksCtrl = 4, ksLeft = 8, ksRight = 16, ksMiddle = 32 };

// The virtual-key codes the commands use.
enum : uint16_t {
    vkBack = 8,
    vkReturn = 13,
    vkShift = 16,
    vkControl = 17,
    vkMenu = 18,   // Alt
    vkEscape = 27,
    vkSpace = 32,
    vkLeft = 37,
    vkUp = 38,
    vkRight = 39,
    vkDown = 40,
    vkDelete = 46,
};

enum class TKeyPhase : uint8_t { Press, Down, Up };

// The class of the main window's active control.
enum class TFocusClass : uint8_t { Other, Edit, ComboBox, ListBox };

// What the window's controls show, as the refresh left them.
struct TKeyWindowState {
    TFocusClass Focus = TFocusClass::Other;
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
    // Bit s is set while the tool button of lasting state s is enabled (sbDraw 3, sbDrag 6,
    // sbPick 7, sbFill 9, sbSelect 10, sbAction 12).
    uint32_t ToolButtonsEnabled = 0xFFFFFFFFu;
    int TileCount = 0;
    int TilesPerLine = 1;   // the tile palette's items per row
};

// Everything a key's condition reads.
struct TKeyState {
    TKeyWindowState Window;
    uint8_t ToolState = 3;
    uint8_t SubEditMode = 0;
    bool MapCursorMode = false;
    bool LeftHeld = false;
    bool ButtonHeld = false;     // any map button
    TPoint MapCursor{0, 0};
    int MapWidth = 0;
    int MapHeight = 0;
    uint8_t Mode = 0;            // the drawing mode
    uint16_t CurrentTile = 0;    // 0 outside the modes that have them
    uint8_t CurrentBlock = 0;
    uint16_t CurrentBrush = 0;
};

enum class TKeyAction : uint8_t {
    None,
    SetLayer,           // Arg: layer 0..2
    SetTool,            // Arg: lasting tool state; a held stroke is ended first
    ToolButtonOnly,     // Arg: lasting tool state; only its button goes down
    TemporaryTool,      // Arg: state (0 resolves); entered or left without a release
    EndTemporary,       // a held stroke is ended, then the tool resolved
    SetDrawMode,        // Arg: mode
    SelectTile,         // Arg: tile
    SelectBlock,        // Arg: block (8-bit)
    StampAtCursor,      // Arg: 1 erases
    EditItemAtCursor,
    ClearItemAtCursor,
    Accept,             // the sub-edit bar's accept button; a held stroke is ended first
    Cancel,             // the sub-edit bar's cancel button; likewise
    MoveMapCursor,      // Arg, Arg2: the new cell
    EndStroke,          // Delete during a drag: the stroke ends before the menu command runs
};

struct TKeyCommand {
    TKeyAction Action = TKeyAction::None;
    int32_t Arg = 0;
    int32_t Arg2 = 0;
    bool operator==(const TKeyCommand& o) const
    {
        return Action == o.Action && Arg == o.Arg && Arg2 == o.Arg2;
    }
};

// The command of a typed character (Press, key = the character), a key going down or up (Down,
// Up, key = the virtual-key code) with the shift state of the event; None when nothing acts.
TKeyCommand LookupKey(TKeyPhase event, uint16_t key, uint16_t shift, const TKeyState& s);
