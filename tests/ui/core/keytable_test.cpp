// The key table: key x modifiers x tool and sub-edit state x focused control -> command.
#include <gtest/gtest.h>

#include <functional>

#include "keytable.h"

namespace {

using Set = std::function<void(TKeyState&)>;

// One row of a table. Prepare alters a fresh Base() state, LookupKey is asked about Event, Key and
// Shift in that state, and the answer must equal Want. The tables fill the rows by position, so a
// field added or moved here shifts the meaning of every row.
struct KeyCase {
    const char* Name;
    TKeyPhase Event;
    // For Press this is the typed character, so 'd' and 'D' are different keys; for Down and Up it
    // is a vk code.
    uint16_t Key;
    // The modifiers as they stand once the event has happened: Ctrl going down already carries
    // ksCtrl, and Shift going up with Ctrl held carries ksCtrl alone. The Press rows pass 0 even
    // for 'A' and '{', since the character itself tells them apart.
    uint16_t Shift;
    // May be nullptr, which gives an empty function and leaves the Base() state as it is.
    Set Prepare;
    TKeyCommand Want;
};

// The state each row starts from. Many expected values are worked out from these numbers, so
// changing one means recalculating the rows that lean on it.
TKeyState Base()
{
    TKeyState s;
    // The upper end for stepping: '}' from tile 8 stops at 10 instead of reaching 13, and ']' on
    // tile 10 goes on to block 1.
    s.Window.TileCount = 10;
    // The step of '{' and '}': from tile 2 down a row is 2 + 5 = 7, while from tile 3 up a row
    // would be -2 and is held at 1.
    s.Window.TilesPerLine = 5;
    // With 16 x 12 the cursor (15, 11) is still a place where an item can be edited; column 0 and
    // row 0 are refused.
    s.MapWidth = 16;
    s.MapHeight = 12;
    // The draw tool. Rows with no Prepare, such as "Alt from draw", rely on it.
    s.ToolState = 3;
    s.Mode = 0;
    // In the middle of the range, so '[' gives plain tile 4 without meeting either end.
    s.CurrentTile = 5;
    return s;
}

// Arguments left out are 0. The second one is used by the MoveMapCursor rows, where the pair is
// the target cell: Left from (2, 3) wants (1, 3).
TKeyCommand C(TKeyAction a, int arg = 0, int arg2 = 0)
{
    return TKeyCommand{a, arg, arg2};
}

// Expected where the key must cause no command, for instance a digit typed into an edit box.
const TKeyCommand None{};
// The space bar occurs in all three phases. At the map cursor its Press stamps, and its Down must
// then give None, or one keystroke would also start the temporary hand.
constexpr TKeyPhase Press = TKeyPhase::Press, Down = TKeyPhase::Down, Up = TKeyPhase::Up;

// The argument is captured by value because the returned function runs after this call has ended.
Set Tool(uint8_t s) { return [s](TKeyState& k) { k.ToolState = s; }; }
// Sets both button flags, as in a stroke with the left button. LeftHeld matters when Space goes
// up: tool 4 then becomes 5 instead of ending.
Set Held(uint8_t s) { return [s](TKeyState& k) { k.ToolState = s; k.ButtonHeld = k.LeftHeld = true; }; }
// Rows that need more than the cursor call the result inside their own lambda, as Cursor(3, 3)(k),
// and then change further fields.
Set Cursor(int x, int y)
{
    return [x, y](TKeyState& k) { k.MapCursorMode = true; k.MapCursor = TPoint{x, y}; };
}

// Runs one row on its own state, so nothing a Prepare changes reaches the next row and their order
// is free. A mismatch is a non-fatal failure that names the row, and the rest of the table still
// runs.
void Check(const KeyCase& c)
{
    TKeyState s = Base();
    // Calling an empty std::function would throw std::bad_function_call.
    if (c.Prepare)
        c.Prepare(s);
    const TKeyCommand got = LookupKey(c.Event, c.Key, c.Shift, s);
    EXPECT_TRUE(got == c.Want) << c.Name << ": got action " << int(got.Action) << " (" << got.Arg << ", "
                               << got.Arg2 << ")";
}

TEST(KeyTable, TypedCharacters)
{
    // Layer keys count from 1 and the command from 0, so '3' wants layer 2. In ToolButtonsEnabled
    // bit n stands for tool n: ~(1u << 9) turns off only fill, and 'f' then does nothing. Tiles
    // and blocks are stepped through as one ring, so '[' on tile 1 wants block 255. While tool
    // state 4, 5 or 8 is in force, a tool key wants ToolButtonOnly, not SetTool.
    const KeyCase cases[] = {
        {"layer key", Press, '3', 0, nullptr, C(TKeyAction::SetLayer, 2)},
        {"layer key in an edit box types the digit", Press, '3', 0,
         [](TKeyState& k) { k.Window.Focus = TFocusClass::Edit; }, None},
        {"tool key in a combo box", Press, 'd', 0, [](TKeyState& k) { k.Window.Focus = TFocusClass::ComboBox; }, None},
        {"tool key in a list box", Press, 'f', 0, [](TKeyState& k) { k.Window.Focus = TFocusClass::ListBox; }, None},
        {"layer key with the layer panel hidden", Press, '1', 0,
         [](TKeyState& k) { k.Window.LayersPanelVisible = false; }, None},
        {"case matters", Press, 'D', 0, nullptr, None},
        {"fill", Press, 'f', 0, nullptr, C(TKeyAction::SetTool, 9)},
        {"action", Press, 'i', 0, nullptr, C(TKeyAction::SetTool, 12)},
        {"hand", Press, 'g', 0, Held(3), C(TKeyAction::SetTool, 6)},
        {"draw while Space is held: only the button", Press, 'd', 0, Tool(4), C(TKeyAction::ToolButtonOnly, 3)},
        {"pick during the hand after Space", Press, 'p', 0, Held(5), C(TKeyAction::ToolButtonOnly, 7)},
        {"select while Alt is held", Press, 'e', 0, Tool(8), C(TKeyAction::ToolButtonOnly, 10)},
        {"sub-edit: a disabled tool's key does nothing", Press, 'f', 0,
         [](TKeyState& k) { k.SubEditMode = 3; k.Window.ToolButtonsEnabled = ~(1u << 9); }, None},
        {"sub-edit: an enabled tool's key acts", Press, 'e', 0,
         [](TKeyState& k) { k.SubEditMode = 4; k.Window.ToolButtonsEnabled = 1u << 10; }, C(TKeyAction::SetTool, 10)},

        {"t with the block toggle up", Press, 't', 0, nullptr, C(TKeyAction::SetDrawMode, 0)},
        {"t with the block toggle down", Press, 't', 0, [](TKeyState& k) { k.Window.TileBlockModeDown = true; },
         C(TKeyAction::SetDrawMode, 2)},
        {"t disabled", Press, 't', 0, [](TKeyState& k) { k.Window.TileModeEnabled = false; }, None},
        {"r", Press, 'r', 0, nullptr, C(TKeyAction::SetDrawMode, 3)},
        {"r with the block toggle down", Press, 'r', 0, [](TKeyState& k) { k.Window.TileBlockModeDown = true; },
         C(TKeyAction::SetDrawMode, 4)},
        {"m adds the block to tile mode", Press, 'm', 0, nullptr, C(TKeyAction::SetDrawMode, 2)},
        {"m adds the block to brush mode", Press, 'm', 0,
         [](TKeyState& k) { k.Window.TileModeDown = false; k.Window.BrushModeDown = true; }, C(TKeyAction::SetDrawMode, 4)},
        {"m in animation mode", Press, 'm', 0, [](TKeyState& k) { k.Window.TileModeDown = false; }, None},
        {"m disabled", Press, 'm', 0, [](TKeyState& k) { k.Window.TileBlockModeEnabled = false; }, None},
        {"b", Press, 'b', 0, nullptr, C(TKeyAction::SetDrawMode, 1)},
        {"b without blocks", Press, 'b', 0, [](TKeyState& k) { k.Window.BlockModeEnabled = false; }, None},
        {"n", Press, 'n', 0, nullptr, C(TKeyAction::SetDrawMode, 5)},
        {"s disabled", Press, 's', 0, [](TKeyState& k) { k.Window.SpriteModeEnabled = false; }, None},

        {"[ steps back a tile", Press, '[', 0, nullptr, C(TKeyAction::SelectTile, 4)},
        {"[ on tile 1 asks for block 255", Press, '[', 0, [](TKeyState& k) { k.CurrentTile = 1; },
         C(TKeyAction::SelectBlock, 255)},
        {"] on the last tile selects block 1", Press, ']', 0, [](TKeyState& k) { k.CurrentTile = 10; },
         C(TKeyAction::SelectBlock, 1)},
        {"] in block mode", Press, ']', 0, [](TKeyState& k) { k.Mode = 1; k.CurrentTile = 0; k.CurrentBlock = 2; },
         C(TKeyAction::SelectBlock, 3)},
        {"{ from tile 3, five per row", Press, '{', 0, [](TKeyState& k) { k.CurrentTile = 3; },
         C(TKeyAction::SelectTile, 1)},
        {"} from tile 8 of 10", Press, '}', 0, [](TKeyState& k) { k.CurrentTile = 8; }, C(TKeyAction::SelectTile, 10)},
        {"} from tile 2", Press, '}', 0, [](TKeyState& k) { k.CurrentTile = 2; }, C(TKeyAction::SelectTile, 7)},
        {"{ in brush mode", Press, '{', 0, [](TKeyState& k) { k.Mode = 3; }, None},

        {"Space stamps at the map cursor", Press, ' ', 0, Cursor(3, 3), C(TKeyAction::StampAtCursor, 0)},
        {"Backspace erases there", Press, vkBack, 0, Cursor(3, 3), C(TKeyAction::StampAtCursor, 1)},
        {"Space without the map cursor", Press, ' ', 0, nullptr, None},
        {"Space at the cursor with the fill tool", Press, ' ', 0,
         [](TKeyState& k) { Cursor(3, 3)(k); k.ToolState = 9; }, None},
        {"Space at the cursor while a button is held", Press, ' ', 0,
         [](TKeyState& k) { Cursor(3, 3)(k); k.ButtonHeld = true; }, None},
        {"a edits the item", Press, 'a', 0, Cursor(15, 11), C(TKeyAction::EditItemAtCursor)},
        {"a on column 0", Press, 'a', 0, Cursor(0, 3), None},
        {"A on row 0", Press, 'A', 0, Cursor(3, 0), None},
        {"A clears the item", Press, 'A', 0, Cursor(1, 1), C(TKeyAction::ClearItemAtCursor)},
        {"a while a button is held", Press, 'a', 0, [](TKeyState& k) { Cursor(3, 3)(k); k.ButtonHeld = true; }, None},
        {"a without the map cursor", Press, 'a', 0, nullptr, None},
        {"a in an action tile-list edit", Press, 'a', 0, [](TKeyState& k) { Cursor(3, 3)(k); k.SubEditMode = 2; }, None},
        {"A in a brush edit", Press, 'A', 0, [](TKeyState& k) { Cursor(3, 3)(k); k.SubEditMode = 1; }, None},
    };
    for (const KeyCase& c : cases)
        Check(c);
}

// Covers the tools borrowed while a key is down: Ctrl wants 1, Ctrl with Shift 2, Alt 8 and Space
// 4. Releasing the key normally wants EndTemporary, but only if the borrowed tool is the current
// one: Alt going up in tool 7 does nothing.
TEST(KeyTable, KeysDownAndUp)
{
    // The Space rows form a sequence. Down from tool 10 wants 4; up with the left button held
    // wants 5, so the drag goes on; down again in 5 returns to 4; up in 5 wants nothing. With a
    // current brush, Shift added to Ctrl stays at tool 1 instead of going to 2.
    const KeyCase cases[] = {
        {"Enter outside a sub-edit", Down, vkReturn, 0, nullptr, None},
        {"Enter in brush editing", Down, vkReturn, 0, [](TKeyState& k) { k.SubEditMode = 1; }, C(TKeyAction::Accept)},
        {"Enter in doorway editing", Down, vkReturn, 0, [](TKeyState& k) { k.SubEditMode = 4; }, C(TKeyAction::Accept)},
        {"Escape in action editing", Down, vkEscape, 0, [](TKeyState& k) { k.SubEditMode = 3; }, C(TKeyAction::Cancel)},
        {"Enter in an edit box", Down, vkReturn, 0,
         [](TKeyState& k) { k.SubEditMode = 1; k.Window.Focus = TFocusClass::Edit; }, None},

        {"Ctrl: the hotspot", Down, vkControl, ksCtrl, nullptr, C(TKeyAction::TemporaryTool, 1)},
        {"Ctrl with Shift already down: the size", Down, vkControl, ksCtrl | ksShift, nullptr,
         C(TKeyAction::TemporaryTool, 2)},
        {"Shift with Ctrl down: the size", Down, vkShift, ksCtrl | ksShift, Tool(1), C(TKeyAction::TemporaryTool, 2)},
        {"Shift with Ctrl down and a brush: the hotspot", Down, vkShift, ksCtrl | ksShift,
         [](TKeyState& k) { k.CurrentBrush = 2; }, C(TKeyAction::TemporaryTool, 1)},
        {"Shift alone", Down, vkShift, ksShift, nullptr, None},
        {"Ctrl with the fill tool", Down, vkControl, ksCtrl, Tool(9), None},
        {"Ctrl during a stroke", Down, vkControl, ksCtrl, Held(3), None},
        {"Ctrl in map-cursor mode", Down, vkControl, ksCtrl, Cursor(2, 2), None},
        {"Alt from draw", Down, vkMenu, ksAlt, nullptr, C(TKeyAction::TemporaryTool, 8)},
        {"Alt from fill", Down, vkMenu, ksAlt, Tool(9), C(TKeyAction::TemporaryTool, 8)},
        {"Alt from select", Down, vkMenu, ksAlt, Tool(10), None},
        {"Alt during a stroke", Down, vkMenu, ksAlt, Held(9), None},
        {"Space from select", Down, vkSpace, 0, Tool(10), C(TKeyAction::TemporaryTool, 4)},
        {"Space from the hand tool", Down, vkSpace, 0, Tool(6), None},
        {"Space from the hotspot", Down, vkSpace, 0, Tool(1), None},
        {"Space during a stroke", Down, vkSpace, 0, Held(3), None},
        {"Space again during the hand after Space", Down, vkSpace, 0, Held(5), C(TKeyAction::TemporaryTool, 4)},
        {"Space in map-cursor mode", Down, vkSpace, 0, Cursor(2, 2), None},
        {"Left arrow", Down, vkLeft, 0, Cursor(2, 3), C(TKeyAction::MoveMapCursor, 1, 3)},
        {"Down arrow", Down, vkDown, 0, Cursor(2, 3), C(TKeyAction::MoveMapCursor, 2, 4)},
        {"Delete during a drag", Down, vkDelete, 0, Held(10), C(TKeyAction::EndStroke)},
        {"Delete otherwise is the menu's", Down, vkDelete, 0, nullptr, None},

        {"Shift up with Ctrl still down: back to the hotspot", Up, vkShift, ksCtrl, Tool(2),
         C(TKeyAction::TemporaryTool, 1)},
        {"Ctrl up during the size drag", Up, vkControl, ksShift, Held(2), C(TKeyAction::EndTemporary)},
        {"Ctrl up during the hotspot", Up, vkControl, 0, Tool(1), C(TKeyAction::EndTemporary)},
        {"Shift up while drawing", Up, vkShift, 0, nullptr, None},
        {"Alt up while picking", Up, vkMenu, 0, Tool(8), C(TKeyAction::EndTemporary)},
        {"Alt up otherwise", Up, vkMenu, 0, Tool(7), None},
        {"Space up with the left button held", Up, vkSpace, 0, Held(4), C(TKeyAction::TemporaryTool, 5)},
        {"Space up", Up, vkSpace, 0, Tool(4), C(TKeyAction::EndTemporary)},
        {"Space up in the hand after Space", Up, vkSpace, 0, Held(5), None},
    };
    for (const KeyCase& c : cases)
        Check(c);
}

}  // namespace
