// The main window's refresh tables for each project kind, sub-edit and drawing mode, the
// caption and the status bar texts.
#include "refresh.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "mapobject.h"

namespace {

// Flags as a string of 0 and 1 in the order given, so that a table row shows every control.
std::string Bits(std::initializer_list<bool> flags)
{
    std::string s;
    for (bool f : flags)
        s += f ? '1' : '0';
    return s;
}

// The sixteen fields follow the column heading in the menus test below, so the n-th character of
// an expectation belongs to the n-th control. A field added in the middle shifts the rest of each
// row.
std::string Bits(const TMenusAndTools& r)
{
    return Bits({r.EditMenu, r.ViewMenu, r.SelectionMenu, r.Zoom50, r.EditorsMenu, r.DragSelect,
                 r.DrawPickFill, r.Area, r.LayerButtons, r.PutAutoLayerDown,
                 r.ThirdLayerAndBlockVisibility, r.LayersPanel, r.ModePanel, r.MapView, r.Import,
                 r.Export});
}

TEST(Refresh, MenusAndToolsByProjectKindAndSubEdit)
{
    // Rows that differ in one input isolate its effect: 32 x 16 tiles against 32 x 32 changes the
    // 50 % zoom flag alone. With no project, 0001000000111000 leaves on that zoom, the third layer
    // and block visibility, the layers panel and the mode panel.
    struct Case {
        const char* Name;
        TProjectShape Shape;   // map, Keen, sub-edit, tile size
        const char* Expect;
    };
    // Edit View Sel 50% Editors Drag/Select Draw/Pick/Fill Area Layers AutoDown L3V/LBV
    // pLayers pTileBlock MapView Import Export
    const Case cases[] = {
        {"no project", {false, false, seNone, 32, 32}, "0001000000111000"},
        {"own game", {true, false, seNone, 32, 32}, "1111111110111110"},
        {"own game, 16-pixel tiles", {true, false, seNone, 16, 16}, "1110111110111110"},
        {"own game, 32 x 16 tiles", {true, false, seNone, 32, 16}, "1110111110111110"},
        {"episode", {true, true, seNone, 16, 16}, "1110011111001111"},
        {"episode, 32-pixel tiles", {true, true, seNone, 32, 32}, "1111011111001111"},
        {"brush editing", {true, false, seBrush, 32, 32}, "1111111010100110"},
        {"action tile list", {true, false, seActionTiles, 32, 32}, "1111111010111110"},
        {"episode, action tile list", {true, true, seActionTiles, 32, 32}, "1111011011011111"},
        {"action place list: only hand, select and action", {true, false, seActionPlaces, 32, 32}, "1111110010100110"},
        {"doorway: no drawing tool at all", {true, false, seDoorway, 32, 32}, "1111100010100110"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bits(MenusAndTools(c.Shape)), c.Expect) << c.Name;
}

TEST(Refresh, ModeButtonsAndPalettesFollowTheListsAndTheSubEdit)
{
    // The expectation is one string of 14 characters, written as three adjacent literals that the
    // language joins: eight buttons, five palettes and the release flag.
    struct Case {
        const char* Name;
        TProjectCounts Counts;   // tiles, blocks, brushes, anims, sprites, action groups
        bool Keen;
        uint8_t SubEdit;
        bool TileBlockDown;
        const char* Expect;
    };
    const TProjectCounts all{4, 3, 2, 1, 5, 1};
    // Tile Block Anim Sprite Brush cbBrushCat TileBlock Action | palettes: tile brush block
    // anim sprite | release sbTileBlockMode
    const Case cases[] = {
        {"everything", all, false, seNone, true, "11111111" "11111" "0"},
        {"empty project", {}, false, seNone, false, "00000000" "00000" "0"},
        {"episode without action groups: the info tool", {}, true, seNone, false, "00000001" "00000" "0"},
        {"brush editing", all, false, seBrush, true, "10001100" "11011" "1"},
        {"action tile list", all, false, seActionTiles, true, "11101110" "11111" "0"},
        {"action place list", all, false, seActionPlaces, false, "10000101" "11011" "0"},
        {"doorway", all, false, seDoorway, true, "10000100" "11011" "1"},
        {"episode, action tile list: no info values past the preview", all, true, seActionTiles, true, "11101110" "11111" "0"},
        {"episode, brush editing", all, true, seBrush, true, "10001100" "11011" "1"},
        {"episode, action place list", all, true, seActionPlaces, false, "10000101" "11011" "0"},
        {"tiles but no blocks", {4, 0, 0, 0, 0, 0}, false, seNone, true, "10000000" "10000" "1"},
        {"blocks but no tiles", {0, 3, 0, 0, 0, 0}, false, seNone, false, "01000000" "00100" "0"},
    };
    for (const auto& c : cases) {
        // The last flag is 1 in exactly the rows where the tile-and-block button is down on entry
        // but comes out disabled: 4 tiles without blocks and the button down give 1, the empty
        // project with it up gives 0.
        const TModeButtons r = ModeButtons(c.Counts, c.Keen, c.SubEdit, c.TileBlockDown);
        EXPECT_EQ(Bits({r.TileMode, r.BlockMode, r.AnimMode, r.SpriteMode, r.BrushMode, r.BrushCategory,
                        r.TileBlockMode, r.Action, r.TilePalette, r.BrushPalette, r.BlockPalette,
                        r.AnimPalette, r.SpritePalette, r.ReleaseTileBlockMode}),
                  c.Expect)
            << c.Name;
    }
}

TEST(Refresh, ModeDownAndPalettePanePerDrawingMode)
{
    // Tile Block Brush Anim Sprite | put TileBlock down | panes: tiles sprite anim
    const char* const expect[] = {
        "10000" "0" "100",   // tile
        "01000" "0" "100",   // block
        "10000" "1" "100",   // tile and block
        "00100" "0" "100",   // brush
        "00100" "1" "100",   // brush and block
        "00010" "0" "001",   // animation
        "00001" "0" "010",   // sprite
        "00000" "0" "100",   // no such mode
    };
    // The mode number indexes the table, so its rows must stay in the order of the dm constants.
    // Mode 7 lies past the last drawing mode and checks the fallback: no button down, tiles pane
    // shown.
    for (uint8_t m = 0; m < 8; ++m) {
        const TModeDown r = ModeDown(m);
        EXPECT_EQ(Bits({r.TileMode, r.BlockMode, r.BrushMode, r.AnimMode, r.SpriteMode,
                        r.PutTileBlockModeDown, r.TilesPane, r.SpritePane, r.AnimPane}),
                  expect[m])
            << "mode " << int(m);
    }
    // The tile-and-block toggle: down adds the blocks to tile and brush, up takes them away.
    const uint8_t down[] = {dmTileBlock, dmBlock, dmTileBlock, dmBrushBlock, dmBrushBlock, dmAnim, dmSprite};
    // Both tables are indexed by the mode before the toggle: mode 0 goes to dmTileBlock when down,
    // mode 2 back to dmTile when up. They have seven entries, so the loop below stops short of the
    // unknown mode tested above.
    const uint8_t up[] = {dmTile, dmBlock, dmTile, dmBrush, dmBrush, dmAnim, dmSprite};
    for (uint8_t m = 0; m < 7; ++m) {
        EXPECT_EQ(ModeAfterTileBlockToggle(m, true), down[m]) << int(m);
        EXPECT_EQ(ModeAfterTileBlockToggle(m, false), up[m]) << int(m);
    }
}

TEST(Refresh, FileUndoSelectionAreaAndCategoryItems)
{
    EXPECT_EQ(Bits({FileItems(false, false).Save, FileItems(false, false).SaveAs, FileItems(false, false).ExportMap}), "000");
    EXPECT_EQ(Bits({FileItems(true, false).Save, FileItems(true, false).SaveAs, FileItems(true, false).ExportMap}), "111");
    EXPECT_EQ(Bits({FileItems(true, true).Save, FileItems(true, true).SaveAs, FileItems(true, true).ExportMap}), "110");

    // Position is the index of the last step still applied, -1 when none is. Undo needs Position
    // >= 0, Redo needs Position + 1 < Steps: with 2 steps, 0 gives both and 1 gives Undo alone.
    struct UndoCase {
        int32_t Position, Steps;
        const char* Expect;   // Undo Redo
    };
    const UndoCase undo[] = {{-1, 0, "00"}, {0, 1, "10"}, {-1, 2, "01"}, {0, 2, "11"}, {1, 2, "10"}};
    for (const auto& c : undo) {
        const TUndoItems r = UndoItems(c.Position, c.Steps);
        EXPECT_EQ(Bits({r.Undo, r.Redo}), c.Expect) << c.Position << " of " << c.Steps;
    }

    for (bool s : {false, true}) {
        const TSelectionItems r = SelectionItems(s);
        // The parentheses matter: they pick the constructor that repeats one character five times,
        // whereas braces would build a two-character string from the list.
        const std::string all(5, s ? '1' : '0');
        EXPECT_EQ(Bits({r.DeleteSel, r.SelToBrush, r.SelToMulti, r.DeleteSelShortcut, r.SubDeleteSel}), all);
    }

    // RemoveArea needs a current area (index 0 or above) and a tool from 15 to 17. Tools 14 and 18
    // test the neighbours on both sides of that range.
    struct AreaCase {
        int32_t Current;
        uint8_t Tool;
        bool Expect;
    };
    const AreaCase area[] = {{-1, 15, false}, {0, 15, true}, {2, 16, true}, {0, 17, true}, {0, 3, false}, {0, 14, false}, {0, 18, false}};
    for (const auto& c : area)
        EXPECT_EQ(AreaItem(c.Current, c.Tool).RemoveArea, c.Expect) << c.Current << " in tool " << int(c.Tool);

    // Index 0 is the fixed "all brushes" entry, so Rename and Delete start at index 1 and Up at
    // index 2, which keeps that entry on top. Move needs a current brush (not 0) whose own
    // category differs from the chosen one. With Count 2, index 1 gets neither Up nor Down.
    struct CatCase {
        int Index, Count, Brush, BrushCategory;
        const char* Expect;   // Move Rename Delete Up Down
    };
    const CatCase cat[] = {
        {-1, 3, 1, 0, "00000"},  // no category chosen
        {0, 3, 1, 1, "10000"},   // "all brushes": only moving a brush there
        {0, 3, 1, 0, "00000"},   // the brush is there already
        {1, 3, 0, 0, "01101"},   // no current brush
        {1, 3, 2, 1, "01101"},
        {2, 3, 2, 1, "11110"},   // the last category moves only up
        {1, 2, 2, 0, "11100"},
    };
    for (const auto& c : cat) {
        const TCategoryButtons r = CategoryButtons(c.Index, c.Count, c.Brush, c.BrushCategory);
        EXPECT_EQ(Bits({r.Move, r.Rename, r.Delete, r.Up, r.Down}), c.Expect) << "category " << c.Index;
    }
}

TEST(Refresh, Caption)
{
    EXPECT_EQ(CaptionText("castle.kdp", "Castle", true), "K: Drav - The Editor - castle.kdp [Castle]*");
    EXPECT_EQ(CaptionText("castle.kdp", "Castle", false), "K: Drav - The Editor - castle.kdp [Castle]");
    // Without a project name the caption drops the file name as well, but a modified project still
    // gets its asterisk, as the next check shows.
    EXPECT_EQ(CaptionText("castle.kdp", "", false), "K: Drav - The Editor");
    EXPECT_EQ(CaptionText("", "", true), "K: Drav - The Editor*");
}

TEST(Refresh, StatusBarShowsTheCellAndItsContentsByProjectKind)
{
    TMap map(6, 5);
    map.SetTile(0, 3, 4, 12);
    map.SetBlock(3, 4, 3);
    map.SetTile(0, 1, 1, 12);
    map.SetTile(1, 1, 1, 7);
    // 0x0A05 is 2565, or 10 * 256 + 5. With Keen set it is expected split as "10 5", otherwise as
    // the whole number.
    map.SetItem(1, 1, 0x0A05);
    map.SetItem(2, 2, 9);

    // Keen selects the layout of Info: two tile layers and the item with it; three layers, the
    // block and the item without. The positions x = 6 and y = 5 are the first past the edges of
    // the 6 x 5 map and give empty texts.
    struct Case {
        int X, Y;
        bool Keen;
        const char *ExpectX, *ExpectY, *Info;
    };
    const Case cases[] = {
        {3, 4, false, "3", "4", "12 : 0 : 0 : 3 : 0"},
        {1, 1, true, "1", "1", "12 : 7 : 10 5"},
        {1, 1, false, "1", "1", "12 : 7 : 0 : 0 : 2565"},
        {2, 2, true, "2", "2", "0 : 0 : 9"},     // a sprite, not an info value
        {2, 2, false, "2", "2", "0 : 0 : 0 : 0 : 9"},
        {-1, 2, false, "", "", ""},
        {6, 0, false, "", "", ""},
        {0, 5, true, "", "", ""},
    };
    for (const auto& c : cases) {
        // The 20 lies between the two items on the map: 9 is below it and stays a plain number
        // with Keen set, 2565 is above it and is split.
        const TStatusTexts t = StatusTexts(&map, c.X, c.Y, c.Keen, 20);
        EXPECT_EQ(t.X, c.ExpectX);
        EXPECT_EQ(t.Y, c.ExpectY);
        EXPECT_EQ(t.Info, c.Info) << c.X << "," << c.Y;
    }
    EXPECT_EQ(StatusTexts(nullptr, 0, 0, false, 0).Info, "");
}

TEST(Refresh, TilePanelWidthAndMapCursorHotspot)
{
    // Cells of 34 pixels: 100 client pixels need three of them, plus 17 of scroll bar and border.
    EXPECT_EQ(TilePanelWidth(32, 100, 117), 119);
    // 102 pixels are exactly three cells, so the panel keeps its 119. The frame is the difference
    // between the two widths passed: 17 here, 0 in the next call, where two cells of 18 fill 36.
    EXPECT_EQ(TilePanelWidth(32, 102, 119), 119);
    EXPECT_EQ(TilePanelWidth(16, 36, 36), 36);

    TDrawState s;
    s.Width = 5;
    s.Height = 3;
    CentreHotspot(s);
    EXPECT_EQ(s.HotspotX, 2);
    EXPECT_EQ(s.HotspotY, 1);
    // Height is still 3, so the vertical hotspot stays 1, while a width of 0 must give column 0
    // and not a negative one.
    s.Width = 0;
    s.HotspotX = 0;
    CentreHotspot(s);
    EXPECT_EQ(s.HotspotX, 0);
    EXPECT_EQ(s.HotspotY, 1);
}

}  // namespace
