// Flood fill speed on the largest map the editor makes (512 x 512 cells): the fill as one undo
// step, and undoing it by writing every record's old value back, last record first, as the
// main window's undo does. Three maps: an empty one (every cell is filled), a serpentine of
// one-cell corridors (the longest path, many short row walks), and a scatter of random blocks
// (a ragged border around the one large region). Goal: under 50 ms for each fill and each undo.
// Run: bash bench/run.sh (an optimised build without sanitizers).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "drawstate.h"
#include "mapobject.h"
#include "stamping.h"
#include "undolist.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Side = 512;
constexpr int Runs = 7;

class TNoTiles : public TTileSheetFacts {
public:
    int TileCount() const override { return 100; }
    uint8_t GetDefaultBlock(int) const override { return 0; }
    uint8_t GetDefaultLayer(int) const override { return 255; }
    void SetDefaultLayer(int, uint8_t) override {}
};

double Ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void Undo(TMap& map, TUndoList& history)
{
    TUndoStep* step = history.Undo();
    const auto* r = step->RecordsAs<TUndoTileRecord>();
    for (uint32_t i = step->Count; i-- > 0;)
        map.SetTile(r[i].Plane, r[i].X, r[i].Y, r[i].OldValue);
}

struct TFigures {
    std::vector<double> Fill, Undo;
    uint32_t Cells = 0;
};

// Fills from (sx, sy) with tile 7 on a fresh copy of the map made by draw, then undoes it.
TFigures Measure(const std::function<void(TMap&)>& draw, int sx, int sy)
{
    TFigures f;
    TNoTiles tiles;
    for (int run = 0; run < Runs; ++run) {
        TMap map(Side, Side);
        draw(map);
        TUndoList history;
        UndoList = &history;
        TDrawState state;
        state.Tile = 7;
        TStampTarget t;
        t.Map = &map;
        t.DrawState = &state;
        t.Tiles = &tiles;

        const auto a = Clock::now();
        history.StartRecording(ukTileChange, 9);
        FloodFill(t, sx, sy, false);
        history.EndRecording();
        const auto b = Clock::now();
        Undo(map, history);
        const auto c = Clock::now();

        f.Cells = history.Cursor ? history.Cursor->Count : 0;
        f.Fill.push_back(Ms(a, b));
        f.Undo.push_back(Ms(b, c));
        UndoList = nullptr;
    }
    return f;
}

void Report(const char* name, TFigures f)
{
    std::sort(f.Fill.begin(), f.Fill.end());
    std::sort(f.Undo.begin(), f.Undo.end());
    std::printf("%-34s %7u cells   fill %6.2f ms (best %6.2f)   undo %6.2f ms (best %6.2f)\n", name,
                f.Cells, f.Fill[Runs / 2], f.Fill[0], f.Undo[Runs / 2], f.Undo[0]);
}

}  // namespace

int main()
{
    std::printf("flood fill of a %d x %d map, median of %d runs\n", Side, Side, Runs);
    Report("empty map", Measure([](TMap&) {}, Side / 2, Side / 2));
    // Walls on every odd column, each with one gap, alternately at the top and the bottom.
    Report("serpentine corridors", Measure([](TMap& m) {
               for (int x = 1; x < Side; x += 2)
                   for (int y = 0; y < Side; ++y)
                       if (y != ((x / 2) % 2 ? Side - 1 : 0))
                           m.Layers[0][size_t(y) * Side + x] = 3;
           },
           0, 0));
    Report("random blocks, 30 % of the cells", Measure([](TMap& m) {
               std::mt19937 rng(5);
               for (int i = 0; i < Side * Side; ++i)
                   if (rng() % 100 < 30)
                       m.Layers[0][i] = 3;
               m.Layers[0][size_t(Side / 2) * Side + Side / 2] = 0;
           },
           Side / 2, Side / 2));
    return 0;
}
