// Stamping in every drawing mode, erasing, the automatic layer, and the line constraint of a
// Shift stroke: which cells are written and what the open undo step records.
#include <gtest/gtest.h>

#include <functional>

#include "drawmodes.h"
#include "stampfixture.h"

namespace {

using Setup = std::function<void(StampFixture&)>;

// Prepare runs on a fresh fixture before the stamp at (X, Y). Expect does double duty: it is
// compared with the undo records and then used to look up the map cells, so an empty list checks
// that nothing was recorded but reads no cell.
struct StampCase {
    const char* Name;
    Setup Prepare;
    int X, Y;
    bool Erase;
    std::vector<TRec> Expect;   // the undo records, in the order they were made
};

// Each case gets its own fixture, so tiles, default layers and undo records from one case cannot
// leak into the next.
void Check(const StampCase& c)
{
    SCOPED_TRACE(c.Name);
    StampFixture f;
    // Writing straight into the arrays bypasses the setters, so these starting values leave no
    // record in the open undo step. The old values 9 and 4 in the cases for (0, 0) come from here.
    f.Map->Blocks[0] = 9;      // (0, 0) holds block 9 and item 4 before the stamp
    f.Map->Items[0] = 4;
    c.Prepare(f);
    // Target() copies the layer, sub-edit and automatic-layer values, so it has to be built after
    // Prepare has changed them.
    StampBrush(f.Target(), c.X, c.Y, c.Erase);
    EXPECT_EQ(f.Records(), c.Expect);
    // What was recorded is what the map holds now.
    for (const TRec& r : c.Expect) {
        // Record planes 0 to 2 are tile layers, 3 is the block plane and 4 the item plane.
        // Comparing with New works as long as a case records a given cell of a plane once; with
        // two records, the earlier one would no longer match the map.
        const uint16_t now = r.Plane < 3 ? f.Map->GetTile(uint8_t(r.Plane), uint16_t(r.X), uint16_t(r.Y))
                           : r.Plane == 3 ? f.Map->GetBlock(uint16_t(r.X), uint16_t(r.Y))
                                          : f.Map->GetItem(uint16_t(r.X), uint16_t(r.Y));
        EXPECT_EQ(now, r.New) << r;
    }
}

// Gives each kind of content a different value, so that a mode drawing the wrong kind shows up in
// the record. The lambda captures by copy because it is run after this call has returned.
Setup Mode(uint8_t mode, std::function<void(StampFixture&)> more = nullptr)
{
    return [=](StampFixture& f) {
        f.State.Mode = mode;
        f.State.Tile = 7;
        f.State.Block = 3;
        f.State.Anim = 2;
        f.State.Sprite = 5;
        // Runs last so that a case can override the values above. The test is needed because
        // calling an empty std::function throws.
        if (more)
            more(f);
    };
}

TEST(Stamp, EachModePaintsAndErasesWhatItDraws)
{
    // The fixture's map is 5 x 4, so x = 5 and y = 4 are the first cells outside. Animation 2 is
    // stored as 10 tiles + 2 = 12. In the last case, width 3 with hotspot 2 at x = 5 would cover
    // columns 3 to 5, yet nothing is written because the stamped cell itself is off the map.
    const StampCase cases[] = {
        {"tile", Mode(dmTile), 1, 1, false, {{0, 1, 1, 0, 7}}},
        {"tile on layer 2", Mode(dmTile, [](auto& f) { f.Layer = 2; }), 1, 1, false, {{2, 1, 1, 0, 7}}},
        {"tile over itself records nothing", Mode(dmTile, [](auto& f) { f.Draw(0, {"7"}); }), 0, 0, false, {}},
        {"block", Mode(dmBlock), 2, 1, false, {{3, 2, 1, 0, 3}}},
        {"tile and block: the tile's default block",
         Mode(dmTileBlock, [](auto& f) { f.Tiles[7].DefaultBlock = 2; }), 1, 1, false,
         {{0, 1, 1, 0, 7}, {3, 1, 1, 0, 2}}},
        {"tile and block: default block 0 leaves the block", Mode(dmTileBlock), 0, 0, false, {{0, 0, 0, 0, 7}}},
        {"animation: tile count + animation", Mode(dmAnim), 3, 2, false, {{0, 3, 2, 0, 12}}},
        {"animation 0 writes nothing (not the last tile)",
         Mode(dmAnim, [](auto& f) { f.State.Anim = 0; }), 3, 2, false, {}},
        {"sprite on the item plane", Mode(dmSprite), 4, 3, false, {{4, 4, 3, 0, 5}}},
        {"sprite over the item", Mode(dmSprite), 0, 0, false, {{4, 0, 0, 4, 5}}},
        {"nothing current writes nothing",
         Mode(dmTile, [](auto& f) { f.State.Tile = 0; }), 1, 1, false, {}},

        {"erase tile", Mode(dmTile, [](auto& f) { f.Draw(0, {"6"}); }), 0, 0, true, {{0, 0, 0, 6, 0}}},
        {"erase block", Mode(dmBlock), 0, 0, true, {{3, 0, 0, 9, 0}}},
        {"erase tile and block clears both",
         Mode(dmTileBlock, [](auto& f) { f.Draw(0, {"6"}); }), 0, 0, true, {{0, 0, 0, 6, 0}, {3, 0, 0, 9, 0}}},
        {"erase animation clears the current layer's tile",
         Mode(dmAnim, [](auto& f) { f.Layer = 1; f.Draw(1, {"8"}); }), 0, 0, true, {{1, 0, 0, 8, 0}}},
        {"erase sprite clears the item", Mode(dmSprite), 0, 0, true, {{4, 0, 0, 4, 0}}},
        {"erase an empty cell records nothing", Mode(dmTile), 2, 2, true, {}},

        {"draw tool inactive", Mode(dmTile, [](auto& f) { f.State.DrawToolActive = 0; }), 1, 1, false, {}},
        {"cell left of the map", Mode(dmTile), -1, 0, false, {}},
        {"cell below the map", Mode(dmTile), 0, 4, false, {}},
        {"cell right of the map with a stamp reaching in",
         Mode(dmTile, [](auto& f) { f.State.Width = 3; f.State.HotspotX = 2; }), 5, 0, false, {}},
    };
    for (const auto& c : cases)
        Check(c);
}

TEST(Stamp, BrushesWriteTheirNonEmptyCellsAroundTheHotspot)
{
    // The 0 is the middle cell, row 1 and column 1. Stamped at (2, 1) the brush starts at (1, 0),
    // so the 0 falls on (2, 1), which has no record.
    const std::vector<uint16_t> b3 = {1, 2, 3, 4, 0, 6, 7, 8, 9};
    // A brush starts at the stamped cell minus the hotspot, which UseBrush puts at half the size.
    // At (0, 0) a 3 x 3 brush starts at (-1, -1), leaving its tiles 5, 6, 8 and 9 on the map.
    // Records are expected row by row from the top. Cases that set the hotspot to 0 make the brush
    // start at the stamped cell instead.
    const StampCase cases[] = {
        {"3 x 3 at the corner: only the four cells inside",
         [&](auto& f) { f.UseBrush(dmBrush, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}); }, 0, 0, false,
         {{0, 0, 0, 0, 5}, {0, 1, 0, 0, 6}, {0, 0, 1, 0, 8}, {0, 1, 1, 0, 9}}},
        {"3 x 3 in the middle skips its empty cell",
         [&](auto& f) { f.UseBrush(dmBrush, 3, 3, b3); }, 2, 1, false,
         {{0, 1, 0, 0, 1}, {0, 2, 0, 0, 2}, {0, 3, 0, 0, 3}, {0, 1, 1, 0, 4}, {0, 3, 1, 0, 6},
          {0, 1, 2, 0, 7}, {0, 2, 2, 0, 8}, {0, 3, 2, 0, 9}}},
        {"brush and block: default blocks of the non-empty cells",
         [&](auto& f) { f.UseBrush(dmBrushBlock, 2, 1, {0, 4}); f.State.HotspotX = 0; f.Tiles[4].DefaultBlock = 6; },
         1, 1, false, {{0, 2, 1, 0, 4}, {3, 2, 1, 0, 6}}},
        {"an animation in a brush",
         [&](auto& f) { f.UseBrush(dmBrush, 1, 1, {13}); }, 0, 1, false, {{0, 0, 1, 0, 13}}},
        {"erase with a brush clears its whole rectangle on the layer",
         [&](auto& f) { f.Draw(0, {"12", "34"}); f.UseBrush(dmBrush, 2, 2, {0, 0, 0, 0}); f.State.HotspotX = f.State.HotspotY = 0; },
         0, 0, true, {{0, 0, 0, 1, 0}, {0, 1, 0, 2, 0}, {0, 0, 1, 3, 0}, {0, 1, 1, 4, 0}}},
        {"erase with brush and block clears blocks too",
         [&](auto& f) { f.UseBrush(dmBrushBlock, 1, 1, {5}); }, 0, 0, true, {{3, 0, 0, 9, 0}}},
        {"brush mode without a pattern: no stamp",
         [&](auto& f) { f.UseBrush(dmBrush, 2, 2, {1, 1, 1, 1}); f.State.Pattern = nullptr; }, 1, 1, false, {}},
        {"brush mode without a pattern: no erase either",
         [&](auto& f) { f.Draw(0, {"1"}); f.State.Mode = dmBrush; f.State.Pattern = nullptr; }, 0, 0, true, {}},
    };
    for (const auto& c : cases)
        Check(c);
}

TEST(Stamp, AutomaticLayerSendsTilesToTheirDefaultLayerAndLearnsUnsetOnes)
{
    // The sheet has 10 tiles, so 14 in a brush is animation 4 and has no default layer of its own.
    // With automatic layers, brush {2, 3, 14} spreads over three layers: tile 2 goes to its
    // default 2, unset tile 3 to the current layer 1, and the animation to layer 0. While a brush
    // is edited, the default of tile 2 is ignored.
    const StampCase cases[] = {
        {"tile 7 unset, current layer 1: learnt and drawn on layer 1",
         Mode(dmTile, [](auto& f) { f.Auto = true; f.Layer = 1; }), 0, 1, false, {{1, 0, 1, 0, 7}}},
        {"tile 7 on layer 2 while layer 0 is current",
         Mode(dmTileBlock, [](auto& f) { f.Auto = true; f.Tiles[7].DefaultLayer = 2; }), 0, 1, false, {{2, 0, 1, 0, 7}}},
        {"automatic layer off: the current layer",
         Mode(dmTile, [](auto& f) { f.Tiles[7].DefaultLayer = 2; }), 0, 1, false, {{0, 0, 1, 0, 7}}},
        {"brush: each tile on its own layer, an animation on layer 0",
         [](auto& f) {
             f.Auto = true;
             f.Layer = 1;
             f.UseBrush(dmBrush, 3, 1, {2, 3, 14});
             f.State.HotspotX = 0;
             f.Tiles[2].DefaultLayer = 2;
         },
         0, 0, false, {{2, 0, 0, 0, 2}, {1, 1, 0, 0, 3}, {0, 2, 0, 0, 14}}},
        {"brush while a brush is edited: all on the current layer",
         [](auto& f) {
             f.Auto = true;
             f.Layer = 1;
             f.SubEdit = 1;
             f.UseBrush(dmBrush, 2, 1, {2, 14});
             f.State.HotspotX = 0;
             f.Tiles[2].DefaultLayer = 2;
         },
         0, 0, false, {{1, 0, 0, 0, 2}, {1, 1, 0, 0, 14}}},
    };
    for (const auto& c : cases)
        Check(c);

    // Only tile modes teach the sheet; a brush tile whose layer is unset stays unset.
    StampFixture f;
    f.Auto = true;
    f.Layer = 2;
    f.State.Tile = 4;
    // The mode is left at the fixture's default, which has to be a tile mode for this stamp to
    // teach tile 4 its layer.
    StampBrush(f.Target(), 0, 0, false);
    EXPECT_EQ(f.Tiles[4].DefaultLayer, 2);
    f.UseBrush(dmBrush, 1, 1, {5});
    StampBrush(f.Target(), 1, 0, false);
    // The brush tile is drawn on the current layer 2, as the next line shows, but its entry in the
    // sheet is unchanged.
    EXPECT_EQ(f.Tiles[5].DefaultLayer, LayerNotSet);
    EXPECT_EQ(f.Map->GetTile(2, 1, 0), 5);
}

// The draw tool's stroke as the map tool machine runs it: the anchor is cleared at the press,
// and every point of the stroke is constrained by Shift and then stamped.
struct StrokeCase {
    const char* Name;
    bool Shift;
    // Points are not joined up: a move from cell 10 to cell 13 stamps those two cells and none
    // between them.
    std::vector<std::pair<int, int>> Pixels;   // press, then moves
    std::vector<std::pair<int, int>> Cells;    // the cells that end up with the tile
};

TEST(Stamp, ShiftStrokeKeepsToTheAnchorsRowOrColumn)
{
    // Cells are 10 pixels square; the map is 20 x 20.
    const TPixelToTile pixelToTile = [](int x, int y) { return TPoint{x / 10, y / 10}; };
    // Distances are measured from the press, not from the previous point. From (100, 100), the
    // move to (130, 110) is 30 across and 10 down, so y returns to 100 and cell (13, 10) is drawn.
    // Then (105, 160) is 5 across and 60 down, so x returns to 100, giving (10, 16).
    const StrokeCase cases[] = {
        {"without Shift every cell is drawn", false, {{100, 100}, {130, 110}, {105, 160}},
         {{10, 10}, {13, 11}, {10, 16}}},
        {"row, then the column when the vertical distance wins", true,
         {{100, 100}, {130, 110}, {105, 160}}, {{10, 10}, {13, 10}, {10, 16}}},
        {"a tie keeps the row", true, {{100, 100}, {120, 120}}, {{10, 10}, {12, 10}}},
        {"column from the first move", true, {{55, 55}, {58, 95}, {40, 120}}, {{5, 5}, {5, 9}, {5, 12}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StampFixture f;
        // The strokes reach cell 16, beyond the default map. The new map must be in place before
        // Target() takes its raw pointer.
        f.NewMap(20, 20);
        f.State.Tile = 7;
        // The last two values are the anchor, with -1 for not set. The point lives outside the
        // loop so that the anchor taken at the press lasts through the moves.
        TStrokePoint p{-1, -1, -1, -1, -1, -1};
        for (auto [px, py] : c.Pixels) {
            p.LastMouseX = px;
            p.LastMouseY = py;
            // Without Shift the constraint changes nothing, so the cell must already match the raw
            // pixel here.
            p.LastTileX = px / 10;
            p.LastTileY = py / 10;
            ConstrainToLine(p, c.Shift, pixelToTile);
            StampBrush(f.Target(), p.LastTileX, p.LastTileY, false);
        }
        std::vector<TRec> expect;
        // The old value is 0 because the map starts empty. A cell listed twice would fail, since
        // stamping a tile over itself records nothing.
        for (auto [x, y] : c.Cells)
            expect.push_back({0, x, y, 0, 7});
        EXPECT_EQ(f.Records(), expect);
        }
}

TEST(Stamp, ConstrainToLineAnchorsAtThePixelWhereShiftIsFirstSeen)
{
    const TPixelToTile pixelToTile = [](int x, int y) { return TPoint{x / 10, y / 10}; };
    TStrokePoint p{100, 100, 10, 10, -1, -1};
    ConstrainToLine(p, false, pixelToTile);
    EXPECT_EQ(p.AnchorX, -1);   // off: nothing at all
    // The first call with Shift takes the current pixel as the anchor, so the point is at distance
    // 0 and stays where it is.
    ConstrainToLine(p, true, pixelToTile);
    EXPECT_EQ(p.AnchorX, 100);
    EXPECT_EQ(p.AnchorY, 100);
    EXPECT_EQ(p.LastTileX, 10);
    // 30 pixels across against 10 down keeps the row. The mouse position is pulled back to y = 100
    // along with the cell, so pixel and cell still agree afterwards.
    p = {130, 110, 13, 11, 100, 100};
    ConstrainToLine(p, true, pixelToTile);
    EXPECT_EQ(p.LastMouseX, 130);
    EXPECT_EQ(p.LastMouseY, 100);
    EXPECT_EQ(p.LastTileX, 13);
    EXPECT_EQ(p.LastTileY, 10);
}

}  // namespace
