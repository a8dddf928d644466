// The flood fill: which region it takes, what each of its cells receives in each mode, erasing,
// the map's edges, and the undo step it leaves.
#include <gtest/gtest.h>

#include <queue>
#include <random>
#include <string>

#include "drawmodes.h"
#include "stampfixture.h"

namespace {

// Layer 0 (or the block plane) as rows of text: a digit per cell, '.' for 0, 'x' for 10 and more.
std::vector<std::string> Picture(const TMap& m, bool blocks = false, uint8_t layer = 0)
{
    std::vector<std::string> rows;
    for (uint16_t y = 0; y < m.Height; ++y) {
        std::string row;
        for (uint16_t x = 0; x < m.Width; ++x) {
            // The layer matters only for tiles; there is a single block plane.
            const int v = blocks ? m.GetBlock(x, y) : m.GetTile(layer, x, y);
            // Values from 10 up all become 'x', so a picture with an 'x' shows that the cell is
            // large but not its exact value.
            row += v == 0 ? '.' : v < 10 ? char('0' + v) : 'x';
        }
        rows.push_back(row);
    }
    return rows;
}

// One fill on a small map: Before is drawn, Prepare sets the drawing state, the fill starts at (X,
// Y), and the whole layer must then equal After. X and Y are signed so that a case can start
// outside the map.
struct FillCase {
    const char* Name;
    std::vector<const char*> Before;   // layer 0
    std::function<void(StampFixture&)> Prepare;
    int X, Y;
    bool Erase;
    std::vector<std::string> After;    // layer 0
};

TEST(FloodFill, TakesTheConnectedRegionOfEqualEmptiness)
{
    // Sets only the current tile; the mode stays the one the fixture starts with.
    const auto tile5 = [](StampFixture& f) { f.State.Tile = 5; };
    // A region is made of cells that are empty, or not empty, like the start cell; the values
    // themselves do not matter. In the second case the connected 3, 3, 4 and 3 all become 5, while
    // the 4s on the right are cut off by empty cells and stay. The maps are 5 x 4, so x = 5 is the
    // first column outside.
    const FillCase cases[] = {
        {"an empty region among filled cells", {"11111", "1..11", "11.11", "11111"}, tile5, 1, 1, false,
         {"11111", "15511", "11511", "11111"}},
        {"non-empty cells of any tile become 5", {"334..", "3....", "....4", "...44"}, tile5, 0, 0, false,
         {"555..", "5....", "....4", "...44"}},
        {"regions touching at a corner stay apart", {"11...", "11...", "..22.", "..22."}, tile5, 0, 0, false,
         {"55...", "55...", "..22.", "..22."}},
        {"from the far corner", {".....", ".111.", ".1.1.", ".111."}, tile5, 4, 3, false,
         {"55555", "51115", "51.15", "51115"}},
        {"an enclosed hole is not reached", {".....", ".111.", ".1.1.", ".111."}, tile5, 0, 0, false,
         {"55555", "51115", "51.15", "51115"}},
        {"erase takes the non-empty region", {"12...", "3..4.", "34444", "....."}, tile5, 1, 0, true,
         {".....", ".....", ".....", "....."}},
        {"erase on an empty cell does nothing", {"1....", ".....", ".....", "....."}, tile5, 3, 3, true,
         {"1....", ".....", ".....", "....."}},
        {"animation: tile count + animation",
         {"..1..", "..1..", "..1..", "..1.."}, [](auto& f) { f.State.Mode = dmAnim; f.State.Anim = 3; }, 4, 0, false,
         {"..1xx", "..1xx", "..1xx", "..1xx"}},
        {"sprite mode writes nothing", {"..1..", ".....", ".....", "....."},
         [](auto& f) { f.State.Mode = dmSprite; f.State.Sprite = 2; }, 0, 0, false,
         {"..1..", ".....", ".....", "....."}},
        {"tile and block mode fills only tiles", {".....", ".....", ".....", "....."},
         [](auto& f) { f.State.Mode = dmTileBlock; f.State.Tile = 6; f.Tiles[6].DefaultBlock = 2; }, 0, 0, false,
         {"66666", "66666", "66666", "66666"}},
        {"brush mode without a pattern does nothing", {".....", ".....", ".....", "....."},
         [](auto& f) { f.State.Mode = dmBrush; f.State.Brush = 1; }, 0, 0, false,
         {".....", ".....", ".....", "....."}},
        {"a cell outside the map does nothing", {".....", ".....", ".....", "....."}, tile5, 5, 0, false,
         {".....", ".....", ".....", "....."}},
        {"a cell above the map does nothing", {".....", ".....", ".....", "....."}, tile5, 0, -1, false,
         {".....", ".....", ".....", "....."}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new fixture for each case keeps the mode, tiles and map of one case out of the next.
        StampFixture f;
        f.Draw(0, c.Before);
        c.Prepare(f);
        FloodFill(f.Target(), c.X, c.Y, c.Erase);
        EXPECT_EQ(Picture(*f.Map), c.After);
    }
}

TEST(FloodFill, BlockModeFillsTheBlockPlaneAndLeavesTheTiles)
{
    StampFixture f;
    f.Draw(0, {"11111", "11111", "11111", "11111"});
    f.State.Mode = dmBlock;
    f.State.Block = 4;
    f.Map->Blocks[2] = 1;   // (2, 0) is not empty: the region goes round it
    // Starts in the bottom left corner and reaches 19 of the 20 cells; the tiles, all 1, play no
    // part in where the region ends.
    FloodFill(f.Target(), 0, 3, false);
    EXPECT_EQ(Picture(*f.Map, true), (std::vector<std::string>{"44144", "44444", "44444", "44444"}));
    EXPECT_EQ(Picture(*f.Map)[0], "11111");

    // The start cell holds 1 and the others 4, yet all are cleared, because only being non-empty
    // counts.
    FloodFill(f.Target(), 2, 0, true);   // erase: every non-empty block is one region
    EXPECT_EQ(Picture(*f.Map, true), (std::vector<std::string>{".....", ".....", ".....", "....."}));

    // Block 0 current (no blocks): nothing is written, and nothing erased by a left fill.
    f.Map->Blocks[0] = 7;
    // The start cell holds 7 and the fill is not an erase, so a current block of 0 must not act as
    // a way to clear blocks.
    f.State.Block = 0;
    FloodFill(f.Target(), 0, 0, false);
    EXPECT_EQ(f.Map->GetBlock(0, 0), 7);
}

TEST(FloodFill, BrushRepeatsFromTheMapCornerWhateverTheClickAndHotspot)
{
    StampFixture f;
    f.NewMap(5, 3);
    // Cell (x, y) receives the pattern cell (x mod 2, y mod 2): even rows read 1212 and odd rows
    // 3434. The click at (3, 2) and the hotspot would shift this if the fill took either as its
    // origin.
    f.UseBrush(dmBrush, 2, 2, {1, 2, 3, 4});
    f.State.HotspotX = 1;
    // The 9 at (4, 0) is not empty, so it lies outside the region and is kept where the pattern
    // would have put a 1.
    f.Draw(0, {"....9"});
    FloodFill(f.Target(), 3, 2, false);
    EXPECT_EQ(Picture(*f.Map), (std::vector<std::string>{"12129", "34343", "12121"}));
}

// Checks the fill against a plain 4-connected search on random maps of two densities: the
// region written is exactly the start cell's component, each cell recorded once.
TEST(FloodFill, MatchesAFourConnectedSearchOnRandomMaps)
{
    // The fixed seed gives the same maps in each run, so a failing round can be repeated.
    std::mt19937 rng(11);
    for (int round = 0; round < 60; ++round) {
        const int w = 1 + int(rng() % 23), h = 1 + int(rng() % 17);
        // The percentage of cells that get a tile, alternating so that both sparse and crowded
        // maps occur.
        const int density = round % 2 ? 35 : 60;
        StampFixture f;
        f.NewMap(w, h);
        // With no undo list the random tiles leave no records; otherwise they would add to the
        // RecordCount compared below.
        UndoList = nullptr;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (int(rng() % 100) < density)
                    f.Map->SetTile(0, uint16_t(x), uint16_t(y), uint16_t(1 + rng() % 3));
        UndoList = &f.History;
        const int sx = int(rng() % w), sy = int(rng() % h);
        // Every third round erases. As the density changes every second round, erasing meets both
        // densities.
        const bool erase = round % 3 == 0;
        SCOPED_TRACE(testing::Message() << w << " x " << h << " from " << sx << "," << sy);

        // One flag per cell, row by row, in the same order as the layer's cells.
        std::vector<char> inRegion(size_t(w * h), 0);
        const bool empty = f.Map->GetTile(0, uint16_t(sx), uint16_t(sy)) == 0;
        int regionSize = 0;
        // Erasing from an empty cell does nothing, so the expected region stays empty and no
        // records are expected.
        if (!(empty && erase)) {
            std::queue<std::pair<int, int>> q;
            q.push({sx, sy});
            // A cell is marked when it is queued, not when it is taken out, so it enters the queue
            // once and regionSize counts it once.
            inRegion[size_t(sy * w + sx)] = 1;
            while (!q.empty()) {
                auto [x, y] = q.front();
                q.pop();
                ++regionSize;
                // Left, right, up and down; leaving out the diagonals is what keeps regions that
                // touch at a corner apart.
                const int nx[] = {x - 1, x + 1, x, x}, ny[] = {y, y, y - 1, y + 1};
                // The bounds are tested before the tile is read, since a coordinate of -1 would
                // turn into 65535 in the cast to uint16_t.
                for (int k = 0; k < 4; ++k)
                    if (nx[k] >= 0 && ny[k] >= 0 && nx[k] < w && ny[k] < h && !inRegion[size_t(ny[k] * w + nx[k])] &&
                        (f.Map->GetTile(0, uint16_t(nx[k]), uint16_t(ny[k])) == 0) == empty) {
                        inRegion[size_t(ny[k] * w + nx[k])] = 1;
                        q.push({nx[k], ny[k]});
                    }
            }
        }
        // A copy is needed because the fill changes the layer in place, and cells outside the
        // region must still hold their old values.
        std::vector<uint16_t> before(f.Map->Layers[0], f.Map->Layers[0] + w * h);
        f.State.Tile = 9;
        FloodFill(f.Target(), sx, sy, erase);
        for (int i = 0; i < w * h; ++i)
            ASSERT_EQ(f.Map->Layers[0][i], inRegion[size_t(i)] ? (erase ? 0 : 9) : before[size_t(i)]) << "cell " << i;
        // Every cell of the region changes (no cell held 9), and each is recorded once.
        EXPECT_EQ(int(f.History.RecordCount), regionSize);
    }
}

TEST(FloodFill, EdgesOfThinAndSingleCellMaps)
{
    // On maps one cell wide or high some corners are the same cell, and the fill has to stop at
    // both edges at once.
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 6}, {6, 1}, {2, 2}};
    for (auto [w, h] : sizes)
        for (int corner = 0; corner < 4; ++corner) {
            // Bit 0 of corner picks the right column and bit 1 the bottom row: on the 6 x 1 map
            // corner 1 starts at (5, 0).
            SCOPED_TRACE(testing::Message() << w << " x " << h << " corner " << corner);
            StampFixture f;
            f.NewMap(w, h);
            f.State.Tile = 3;
            FloodFill(f.Target(), corner & 1 ? w - 1 : 0, corner & 2 ? h - 1 : 0, false);
            // The map starts empty, so each cell changes exactly once.
            EXPECT_EQ(int(f.History.RecordCount), w * h);
            for (int i = 0; i < w * h; ++i)
                EXPECT_EQ(f.Map->Layers[0][i], 3);
        }
}

TEST(FloodFill, SameValueAndNothingToWriteLeaveTheStepEmpty)
{
    StampFixture f;
    f.Draw(0, {"55555", "55555", "55555", "55555"});
    f.State.Tile = 5;
    // Writing 5 over 5 changes nothing and must not be recorded. The sprite fill after it writes
    // nothing either, so the step they share stays empty.
    FloodFill(f.Target(), 2, 2, false);
    f.State.Mode = dmSprite;
    f.State.Sprite = 1;
    FloodFill(f.Target(), 2, 2, false);
    EXPECT_EQ(f.History.RecordCount, 0u);
    // EndRecording returns false for a step without records, and no step is added to the history.
    EXPECT_FALSE(f.History.EndRecording());   // the window then drops the step
    EXPECT_EQ(f.History.StepCount, 0);
}

// The largest map the editor makes, filled and erased as one undo step each; undoing the fill
// through its records (last first, old values) gives the empty map back.
TEST(FloodFill, LargestMapIsOneStepAndUndoesExactly)
{
    StampFixture f;
    f.NewMap(512, 512);
    f.State.Tile = 2;
    FloodFill(f.Target(), 300, 100, false);
    ASSERT_TRUE(f.History.EndRecording());
    const TUndoStep* step = f.History.Current();
    ASSERT_NE(step, nullptr);
    // 512 x 512 is 262144 records in one step, more than a 16-bit count could hold.
    EXPECT_EQ(step->Count, 512u * 512u);
    // ASSERT stops at the first wrong cell, where EXPECT could report up to 262144 failures.
    for (int i = 0; i < 512 * 512; ++i)
        ASSERT_EQ(f.Map->Layers[0][i], 2);

    // The first step was closed by EndRecording above, so the erase needs a new one to be undone
    // separately.
    f.History.StartRecording(ukTileChange, 9);
    FloodFill(f.Target(), 0, 511, true);
    ASSERT_TRUE(f.History.EndRecording());
    EXPECT_EQ(f.History.Current()->Count, 512u * 512u);

    UndoList = nullptr;   // the replay writes without recording
    // Goes from the newest step back: the erase is undone first and brings the 2s back, then the
    // fill is undone and brings the zeros back. The other way round the map would end up full of
    // 2s.
    for (const TUndoStep* s = f.History.Current(); s; s = s->Prev) {
        const auto* r = s->RecordsAs<TUndoTileRecord>();
        // The test comes before the decrement takes effect in the body, so the unsigned index runs
        // from Count - 1 down to 0 and the loop ends without using a wrapped value.
        for (uint32_t i = s->Count; i-- > 0;)
            f.Map->SetTile(r[i].Plane, r[i].X, r[i].Y, r[i].OldValue);
    }
    for (int i = 0; i < 512 * 512; ++i)
        ASSERT_EQ(f.Map->Layers[0][i], 0);
}

}  // namespace
