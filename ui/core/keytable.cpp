/*
 * Turns a key event and a snapshot of the editor's state into one command, through a fixed table
 * searched from the top. LookupKey drops every key while the focus is in a typing field, then
 * finds the row for the event and key, asks that row's condition and lets its maker build the
 * command. Conditions and makers only read the state they are given and keep nothing between
 * calls, so what a temporary tool does next depends on the ToolState passed with the next event. A
 * key without a row and a key whose condition fails both give an empty command.
 */
#include "keytable.h"

#include <initializer_list>
#include <iterator>

namespace {

using TWhen = bool (*)(const TKeyState& s, uint16_t key, uint16_t shift);
using TMake = TKeyCommand (*)(const TKeyState& s, uint16_t key, uint16_t shift);

// One key of one event. When decides whether the key acts and Make builds the command; both get
// the key and shift state as they arrived, so several rows can share one function.
struct TKeyRow {
    TKeyPhase Event;
    // For Press this is the typed character, so 'a' and 'A' are two rows; for Down and Up it is
    // the virtual key.
    uint16_t Key;
    TWhen When;    // null: always
    // Null hands the key to the row directly below, whose When and Make are then used, so such a
    // row can never be the last.
    TMake Make;
};

// The meaning of arg depends on the action: a layer, a tool state, a drawing mode, a tile or block
// number. Only the cursor move uses arg2, for its row.
TKeyCommand Cmd(TKeyAction a, int32_t arg = 0, int32_t arg2 = 0)
{
    return TKeyCommand{a, arg, arg2};
}

bool InTileModes(const TKeyState& s)
{
    return s.Mode == 0 || s.Mode == 2;
}

bool OneOf(uint8_t v, std::initializer_list<uint8_t> set)
{
    for (uint8_t x : set)
        if (v == x)
            return true;
    return false;
}

// The tool state of a tool key.
uint8_t ToolOfKey(uint16_t ch)
{
    // These numbers are also bit positions in ToolButtonsEnabled, so a change here moves the bit
    // that ToolKeyActs tests: 'e' gives 10 and so asks for bit 10.
    switch (ch) {
    case 'd': return 3;
    case 'e': return 10;
    case 'f': return 9;
    case 'g': return 6;
    case 'i': return 12;
    case 'p': return 7;
    default: return 0;
    }
}

bool ToolKeyActs(const TKeyState& s, uint16_t ch, uint16_t)
{
    // In a sub-edit a disabled tool button would let the key write past the preview.
    return s.SubEditMode == 0 || (s.Window.ToolButtonsEnabled >> ToolOfKey(ch) & 1u) != 0;
}

TKeyCommand ToolKey(const TKeyState& s, uint16_t ch, uint16_t)
{
    const uint8_t tool = ToolOfKey(ch);
    // During a temporary hand or pick only the button goes down: the end of the temporary
    // state then resolves to it.
    if (OneOf(s.ToolState, {4, 5, 8}))
        return Cmd(TKeyAction::ToolButtonOnly, tool);
    return Cmd(TKeyAction::SetTool, tool);
}

// On a map of 48 x 26 the cells from 1,1 to 47,25 pass; a map one cell wide or high has none. A
// held button also refuses, so an item is not edited in the middle of a stroke.
bool AtEditableCursor(const TKeyState& s)
{
    // Column 0 and row 0 are never edited (the game reserves them). No sub-edit's preview
    // holds the item plane: there the item keys do nothing.
    return s.SubEditMode == 0 && s.MapCursorMode && !s.ButtonHeld && s.MapCursor.X >= 1 && s.MapCursor.X <= s.MapWidth - 1 &&
           s.MapCursor.Y >= 1 && s.MapCursor.Y <= s.MapHeight - 1;
}

// Needs tool state 3, the one 'd' selects. Space also has a Down row, which demands that the map
// cursor is off, so one press never both stamps and takes the hand.
bool CursorStampActs(const TKeyState& s, uint16_t, uint16_t)
{
    return s.MapCursorMode && !s.ButtonHeld && s.ToolState == 3;
}

// Gives the target cell, not the step, and does not clamp it: left from column 0 asks for column
// -1.
TKeyCommand MoveCursor(const TKeyState& s, int dx, int dy)
{
    return Cmd(TKeyAction::MoveMapCursor, s.MapCursor.X + dx, s.MapCursor.Y + dy);
}

// Keep one row for each pair of event and key, since the first match decides and a second would
// never be reached. The order matters only for the Shift rows, which must stay directly above
// their Ctrl rows.
const TKeyRow KeyRows[] = {
    // Typed characters; case matters.
    {TKeyPhase::Press, '1', [](const TKeyState& s, uint16_t, uint16_t) { return s.Window.LayersPanelVisible; },
     [](const TKeyState&, uint16_t, uint16_t) { return Cmd(TKeyAction::SetLayer, 0); }},
    {TKeyPhase::Press, '2', [](const TKeyState& s, uint16_t, uint16_t) { return s.Window.LayersPanelVisible; },
     [](const TKeyState&, uint16_t, uint16_t) { return Cmd(TKeyAction::SetLayer, 1); }},
    {TKeyPhase::Press, '3', [](const TKeyState& s, uint16_t, uint16_t) { return s.Window.LayersPanelVisible; },
     [](const TKeyState&, uint16_t, uint16_t) { return Cmd(TKeyAction::SetLayer, 2); }},
    {TKeyPhase::Press, 'd', ToolKeyActs, ToolKey},
    {TKeyPhase::Press, 'e', ToolKeyActs, ToolKey},
    {TKeyPhase::Press, 'f', ToolKeyActs, ToolKey},
    {TKeyPhase::Press, 'g', ToolKeyActs, ToolKey},
    {TKeyPhase::Press, 'i', ToolKeyActs, ToolKey},
    {TKeyPhase::Press, 'p', ToolKeyActs, ToolKey},
    {TKeyPhase::Press, 'b', [](const TKeyState& s, uint16_t, uint16_t) { return s.Window.BlockModeEnabled; },
     [](const TKeyState&, uint16_t, uint16_t) { return Cmd(TKeyAction::SetDrawMode, 1); }},
    {TKeyPhase::Press, 'n', [](const TKeyState& s, uint16_t, uint16_t) { return s.Window.AnimModeEnabled; },
     [](const TKeyState&, uint16_t, uint16_t) { return Cmd(TKeyAction::SetDrawMode, 5); }},
    {TKeyPhase::Press, 's', [](const TKeyState& s, uint16_t, uint16_t) { return s.Window.SpriteModeEnabled; },
     [](const TKeyState&, uint16_t, uint16_t) { return Cmd(TKeyAction::SetDrawMode, 6); }},
    {TKeyPhase::Press, 't', [](const TKeyState& s, uint16_t, uint16_t) { return s.Window.TileModeEnabled; },
     [](const TKeyState& s, uint16_t, uint16_t) {
         // The tile-with-block button carries over: while it is down, "t" goes to mode 2 instead
         // of 0, as "r" below goes to 4 instead of 3.
         return Cmd(TKeyAction::SetDrawMode, s.Window.TileBlockModeDown ? 2 : 0);
     }},
    {TKeyPhase::Press, 'r', [](const TKeyState& s, uint16_t, uint16_t) { return s.Window.BrushModeEnabled; },
     [](const TKeyState& s, uint16_t, uint16_t) {
         return Cmd(TKeyAction::SetDrawMode, s.Window.TileBlockModeDown ? 4 : 3);
     }},
    // "m" only adds the block to the tile or brush mode; it never removes it.
    {TKeyPhase::Press, 'm', [](const TKeyState& s, uint16_t, uint16_t) { return s.Window.TileBlockModeEnabled; },
     [](const TKeyState& s, uint16_t, uint16_t) {
         if (s.Window.TileModeDown)
             return Cmd(TKeyAction::SetDrawMode, 2);
         if (s.Window.BrushModeDown && s.Window.BrushModeEnabled)
             return Cmd(TKeyAction::SetDrawMode, 4);
         // Neither a tile nor a usable brush mode is down, so there is nothing to add the block
         // to.
         return Cmd(TKeyAction::None);
     }},
    // The block number is taken as a byte: one below block 0 is 255.
    {TKeyPhase::Press, '[', nullptr,
     [](const TKeyState& s, uint16_t, uint16_t) {
         if (InTileModes(s) && s.CurrentTile > 1)
             return Cmd(TKeyAction::SelectTile, s.CurrentTile - 1);
         // Reached outside the tile modes, and also in them when the current tile is 1 or 0.
         return Cmd(TKeyAction::SelectBlock, uint8_t(s.CurrentBlock - 1));
     }},
    {TKeyPhase::Press, ']', nullptr,
     [](const TKeyState& s, uint16_t, uint16_t) {
         if (InTileModes(s) && s.CurrentTile < s.Window.TileCount)
             return Cmd(TKeyAction::SelectTile, s.CurrentTile + 1);
         // Also reached in a tile mode at the last tile. The byte wraps here too: one above block
         // 255 is 0.
         return Cmd(TKeyAction::SelectBlock, uint8_t(s.CurrentBlock + 1));
     }},
    {TKeyPhase::Press, '{', [](const TKeyState& s, uint16_t, uint16_t) { return InTileModes(s); },
     [](const TKeyState& s, uint16_t, uint16_t) {
         const int t = s.CurrentTile - s.Window.TilesPerLine;
         // A step past the top stops at the first tile and does not keep the column: with 16 a
         // line, tile 5 gives -11 and so selects 1.
         return Cmd(TKeyAction::SelectTile, t >= 1 ? t : 1);
     }},
    {TKeyPhase::Press, '}', [](const TKeyState& s, uint16_t, uint16_t) { return InTileModes(s); },
     [](const TKeyState& s, uint16_t, uint16_t) {
         const int t = s.CurrentTile + s.Window.TilesPerLine;
         // With 256 tiles, 16 a line, tile 250 gives 266 and so selects 256.
         return Cmd(TKeyAction::SelectTile, t <= s.Window.TileCount ? t : s.Window.TileCount);
     }},
    {TKeyPhase::Press, vkSpace, CursorStampActs,
     [](const TKeyState&, uint16_t, uint16_t) { return Cmd(TKeyAction::StampAtCursor, 0); }},
    {TKeyPhase::Press, vkBack, CursorStampActs,
     [](const TKeyState&, uint16_t, uint16_t) { return Cmd(TKeyAction::StampAtCursor, 1); }},
    {TKeyPhase::Press, 'a', [](const TKeyState& s, uint16_t, uint16_t) { return AtEditableCursor(s); },
     [](const TKeyState&, uint16_t, uint16_t) { return Cmd(TKeyAction::EditItemAtCursor); }},
    {TKeyPhase::Press, 'A', [](const TKeyState& s, uint16_t, uint16_t) { return AtEditableCursor(s); },
     [](const TKeyState&, uint16_t, uint16_t) { return Cmd(TKeyAction::ClearItemAtCursor); }},

    // Keys going down.
    {TKeyPhase::Down, vkReturn, [](const TKeyState& s, uint16_t, uint16_t) { return s.SubEditMode >= 1 && s.SubEditMode <= 4; },
     [](const TKeyState&, uint16_t, uint16_t) { return Cmd(TKeyAction::Accept); }},
    {TKeyPhase::Down, vkEscape, [](const TKeyState& s, uint16_t, uint16_t) { return s.SubEditMode >= 1 && s.SubEditMode <= 4; },
     [](const TKeyState&, uint16_t, uint16_t) { return Cmd(TKeyAction::Cancel); }},
    {TKeyPhase::Down, vkShift, nullptr, nullptr},   // shares the Ctrl row below
    {TKeyPhase::Down, vkControl,
     [](const TKeyState& s, uint16_t, uint16_t shift) {
         // The Ctrl test is needed because Shift comes through here as well, and Shift alone must
         // do nothing. States 1 and 2 are let in so that pressing Shift during the hotspot move
         // can switch to the size drag.
         return !s.MapCursorMode && (shift & ksCtrl) && !s.ButtonHeld && OneOf(s.ToolState, {1, 2, 3});
     },
     [](const TKeyState& s, uint16_t key, uint16_t shift) {
         // With a brush the size is the brush's: Ctrl+Shift then only moves the hotspot.
         if (key == vkShift || (shift & ksShift))
             return Cmd(TKeyAction::TemporaryTool, s.CurrentBrush == 0 ? 2 : 1);
         return Cmd(TKeyAction::TemporaryTool, 1);
     }},
    {TKeyPhase::Down, vkMenu,
     [](const TKeyState& s, uint16_t, uint16_t) { return !s.ButtonHeld && OneOf(s.ToolState, {3, 9}); },
     [](const TKeyState&, uint16_t, uint16_t) { return Cmd(TKeyAction::TemporaryTool, 8); }},
    {TKeyPhase::Down, vkSpace,
     [](const TKeyState& s, uint16_t, uint16_t) {
         // A held button normally refuses the hand, but in state 5, the drag that outlived Space,
         // pressing Space again returns to state 4. State 4 itself is not excluded, so a repeated
         // key down with no button held just asks for it again.
         return !s.MapCursorMode && (!s.ButtonHeld || s.ToolState == 5) && !OneOf(s.ToolState, {1, 2, 6, 8});
     },
     [](const TKeyState&, uint16_t, uint16_t) { return Cmd(TKeyAction::TemporaryTool, 4); }},
    {TKeyPhase::Down, vkLeft, nullptr, [](const TKeyState& s, uint16_t, uint16_t) { return MoveCursor(s, -1, 0); }},
    {TKeyPhase::Down, vkUp, nullptr, [](const TKeyState& s, uint16_t, uint16_t) { return MoveCursor(s, 0, -1); }},
    {TKeyPhase::Down, vkRight, nullptr, [](const TKeyState& s, uint16_t, uint16_t) { return MoveCursor(s, 1, 0); }},
    {TKeyPhase::Down, vkDown, nullptr, [](const TKeyState& s, uint16_t, uint16_t) { return MoveCursor(s, 0, 1); }},
    {TKeyPhase::Down, vkDelete, [](const TKeyState& s, uint16_t, uint16_t) { return s.ButtonHeld; },
     [](const TKeyState&, uint16_t, uint16_t) { return Cmd(TKeyAction::EndStroke); }},

    // Keys going up.
    {TKeyPhase::Up, vkShift, nullptr, nullptr},     // shares the Ctrl row below
    {TKeyPhase::Up, vkControl, [](const TKeyState& s, uint16_t, uint16_t) { return OneOf(s.ToolState, {1, 2}); },
     [](const TKeyState&, uint16_t key, uint16_t shift) {
         // From the size drag back to the hotspot move while Ctrl stays down.
         if ((shift & ksCtrl) && key == vkShift)
             return Cmd(TKeyAction::TemporaryTool, 1);
         // Releasing Ctrl ends the temporary state even while Shift is still down.
         return Cmd(TKeyAction::EndTemporary);
     }},
    {TKeyPhase::Up, vkMenu, [](const TKeyState& s, uint16_t, uint16_t) { return s.ToolState == 8; },
     [](const TKeyState&, uint16_t, uint16_t) { return Cmd(TKeyAction::EndTemporary); }},
    // The hand keeps dragging after Space while the left button is held. Any other held
    // button's stroke ends before the tool resolves.
    {TKeyPhase::Up, vkSpace, [](const TKeyState& s, uint16_t, uint16_t) { return s.ToolState == 4; },
     [](const TKeyState& s, uint16_t, uint16_t) {
         // No key-up row accepts state 5, so once the drag is in it, releasing a key does not end
         // it.
         return s.LeftHeld ? Cmd(TKeyAction::TemporaryTool, 5) : Cmd(TKeyAction::EndTemporary);
     }},
};

}  // namespace

TKeyCommand LookupKey(TKeyPhase event, uint16_t key, uint16_t shift, const TKeyState& s)
{
    // Typing a brush size or a category name never triggers a command.
    if (s.Window.Focus != TFocusClass::Other)
        return TKeyCommand{};
    for (size_t i = 0; i < std::size(KeyRows); ++i) {
        const TKeyRow& row = KeyRows[i];
        // Both must match, since Space has a row in each of the three events with a different
        // effect.
        if (row.Event != event || row.Key != key)
            continue;
        // Shift shares the Ctrl row of its event (the next row).
        const TKeyRow& act = row.Make ? row : KeyRows[i + 1];
        // A refusal ends the search instead of trying later rows. The condition comes from the
        // shared row but the key is still the one pressed, which is how the Ctrl row tells Shift
        // from Ctrl.
        if (act.When && !act.When(s, key, shift))
            return TKeyCommand{};
        return act.Make(s, key, shift);
    }
    return TKeyCommand{};
}
