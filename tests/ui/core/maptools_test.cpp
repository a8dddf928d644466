// The map tool state machine: for each tool, what a stroke of presses, moves and releases
// writes into the map, which undo steps it leaves, the tool state and cursor it ends in; the
// map view's held-button rules and auto-scroll; and the keyboard commands carried out on the
// tools (temporary states, strokes ended by keys, sub-edit limits).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "refresh.h"
#include "toolfixture.h"

namespace {

using Step = std::function<void(TToolHost&)>;

// A changed cell: plane 0..2 tiles, 3 blocks, 4 items.
struct TCell {
    int Plane, X, Y, Value;
    bool operator==(const TCell& o) const { return Plane == o.Plane && X == o.X && Y == o.Y && Value == o.Value; }
};

// It sits in the same unnamed namespace as TCell, so gtest finds it by argument-dependent lookup.
// A failed comparison of cell lists then prints entries such as {0: 3,1 = 7} instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const TCell& c)
{
    return os << "{" << c.Plane << ": " << c.X << "," << c.Y << " = " << c.Value << "}";
}

// Both shots must come from a map of w by h cells. The result is ordered by plane, then row, then
// column, and the vectors are compared element by element, so an expected list has to follow that
// order: the brush case names (3,3), then (3,4), then (4,4). The value kept is the one from b.
// Action places and areas are not compared here; cases that touch them read the shot in Check.
std::vector<TCell> Changed(const TMapShot& a, const TMapShot& b, int w, int h)
{
    std::vector<TCell> out;
    const int n = w * h;
    for (int p = 0; p < 5; ++p)
        for (int i = 0; i < n; ++i) {
            // Tiles holds the three planes one after another, while Blocks and Items have one
            // entry per cell. With w = 16 and h = 12, n is 192, so cell (2, 1) of plane 1 is at
            // 192 + 16 + 2 = 210.
            const int va = p < 3 ? a.Tiles[size_t(p * n + i)] : p == 3 ? a.Blocks[size_t(i)] : a.Items[size_t(i)];
            const int vb = p < 3 ? b.Tiles[size_t(p * n + i)] : p == 3 ? b.Blocks[size_t(i)] : b.Items[size_t(i)];
            if (va != vb)
                out.push_back({p, i % w, i / w, vb});
        }
    return out;
}

// Sets cells without recording them.
void Put(TToolHost& h, int plane, int x, int y, int v)
{
    // The global list is set to null for the one write and put back afterwards. Setup cells
    // therefore stay out of the step counts that RunCase checks, and the stroke that follows still
    // records into the same list.
    TUndoList* keep = UndoList;
    UndoList = nullptr;
    if (plane < 3)
        h.Map->SetTile(uint8_t(plane), uint16_t(x), uint16_t(y), uint16_t(v));
    else if (plane == 3)
        h.Map->SetBlock(uint16_t(x), uint16_t(y), uint16_t(v));
    else
        h.Map->SetItem(uint16_t(x), uint16_t(y), uint16_t(v));
    UndoList = keep;
}

// The list must hold at least one cell, since front() and back() are undefined on an empty vector.
// One cell gives a press and a release with no move between. Cells are not filled in between
// entries: {5, 5}, {305, 6} is a single jump.
void Stroke(TToolHost& h, uint8_t b, std::vector<TPoint> cells, uint16_t shift = 0)
{
    h.Down(b, cells.front().X, cells.front().Y, shift);
    for (size_t i = 1; i < cells.size(); ++i)
        h.Move(cells[i].X, cells[i].Y, shift);
    h.Up(b, cells.back().X, cells.back().Y, shift);
}

// The cases are written as positional aggregates, so the order of the fields is part of every
// table below. Check comes last with a default, which lets a case without further expectations
// leave it out.
struct ToolCase {
    const char* Name;
    // May be null, in which case the stroke runs on the host just as it was constructed.
    Step Setup;                 // before the stroke (not recorded)
    Step Act;
    std::vector<TCell> Cells;   // what the map holds afterwards that it did not before
    // The total of the history, not a difference from before the stroke, so a setup must not leave
    // steps of its own.
    int Steps;                  // steps in the history afterwards
    uint8_t Tool;               // tool state afterwards
    int Modified;               // times the project was marked modified
    Step Check = nullptr;       // further expectations
};

// Builds a new host for each case, so nothing carries over from one table row to the next and rows
// can be reordered. The trace adds the case name to any failure, because the failing line is the
// same for the whole table.
void RunCase(const ToolCase& c)
{
    SCOPED_TRACE(c.Name);
    TToolHost h;
    if (c.Setup)
        c.Setup(h);
    // Cleared after the setup, and the shot is taken after it too, so tool changes and prepared
    // cells count neither as modifications nor as changed cells.
    h.Modified = 0;
    const TMapShot before = h.Shot();
    c.Act(h);
    EXPECT_EQ(Changed(before, h.Shot(), h.Map->Width, h.Map->Height), c.Cells);
    EXPECT_EQ(h.History().StepCount, c.Steps);
    // Checked apart from the step count because a stroke could produce the right cells and still
    // fail to close its step.
    EXPECT_FALSE(h.History().Recording) << "an undo step was left open";
    EXPECT_EQ(h.Tools.ToolState, c.Tool);
    EXPECT_EQ(h.Modified, c.Modified);
    if (c.Check)
        c.Check(h);
}

// Makes a setup that selects the tool first and then runs the extra preparation. The order matters
// where the preparation depends on the active tool, as when a brush is chosen while tsStampSize is
// already in force. The captures are copies because the returned function is called long after
// this one has returned.
Step Tool(uint8_t s, Step more = nullptr)
{
    return [=](TToolHost& h) {
        h.Tools.SetTool(s);
        if (more)
            more(h);
    };
}

TEST(MapTools, DrawStrokes)
{
    // Most rows need no tool setup: a new host is in tsDraw and paints value 7 on plane 0. An undo
    // step and the modified mark go together here. Repainting cells that already hold 7 gives
    // neither, and neither does a stroke whose press was outside the map, even after it moves
    // inside.
    const ToolCase cases[] = {
        {"left paints each cell it passes, one step", nullptr,
         [](TToolHost& h) { Stroke(h, TToolButton::mbLeft, {{1, 1}, {2, 1}, {3, 1}}); },
         {{0, 1, 1, 7}, {0, 2, 1, 7}, {0, 3, 1, 7}}, 1, tsDraw, 1},
        {"the same cells again: the empty step is dropped, nothing marked",
         [](TToolHost& h) { for (int x = 1; x <= 3; ++x) Put(h, 0, x, 1, 7); },
         [](TToolHost& h) { Stroke(h, TToolButton::mbLeft, {{1, 1}, {2, 1}, {3, 1}}); }, {}, 0, tsDraw, 0},
        {"right erases", [](TToolHost& h) { Put(h, 0, 2, 2, 5); },
         [](TToolHost& h) { Stroke(h, TToolButton::mbRight, {{2, 2}}); }, {{0, 2, 2, 0}}, 1, tsDraw, 1},
        {"middle does nothing", nullptr, [](TToolHost& h) { Stroke(h, TToolButton::mbMiddle, {{1, 1}, {2, 1}}); }, {}, 0, tsDraw, 0},
        {"map-cursor mode: the mouse does not stamp", [](TToolHost& h) { h.Tools.Doc.MapCursorMode = true; },
         [](TToolHost& h) { Stroke(h, TToolButton::mbLeft, {{1, 1}, {2, 1}}); }, {}, 0, tsDraw, 0,
         [](TToolHost& h) { EXPECT_EQ(h.Tools.Doc.MapCursor, (TPoint{2, 1})) << "the map cursor follows"; }},
        {"a press in the margin opens no step; moving in draws nothing", nullptr,
         [](TToolHost& h) { Stroke(h, TToolButton::mbLeft, {{-1, 1}, {0, 1}, {1, 1}}); }, {}, 0, tsDraw, 0},
        {"a stroke leaving the map changes only the cells inside", nullptr,
         [](TToolHost& h) { Stroke(h, TToolButton::mbLeft, {{14, 1}, {15, 1}, {16, 1}, {17, 1}}); },
         {{0, 14, 1, 7}, {0, 15, 1, 7}}, 1, tsDraw, 1},
        {"Shift keeps the stroke on the row of its first pixel", nullptr,
         [](TToolHost& h) { Stroke(h, TToolButton::mbLeft, {{2, 2}, {5, 3}}, ksShift); },
         {{0, 2, 2, 7}, {0, 5, 2, 7}}, 1, tsDraw, 1},
        {"brush mode stamps the pattern at the hotspot", [](TToolHost& h) { h.SetDrawMode(dmBrush); },
         [](TToolHost& h) { Stroke(h, TToolButton::mbLeft, {{3, 3}}); },
         {{0, 3, 3, 4}, {0, 3, 4, 5}, {0, 4, 4, 6}}, 1, tsDraw, 1},
    };
    for (const ToolCase& c : cases)
        RunCase(c);
}

TEST(MapTools, FillPickAndStampTools)
{
    // The first fill row joins cells holding 5 and 3, so a right fill spreads over neighbouring
    // non-empty cells, not just equal ones. In the animation row the picked 13 is ten tiles plus
    // 3, hence animation 3. A hotspot drag of (+200, -200) is held at 127 and -128, and a size
    // drag across 301 columns is held at 128, with the hotspot at its half, 64.
    const ToolCase cases[] = {
        {"fill right clears the connected region", Tool(tsFill, [](TToolHost& h) { Put(h, 0, 1, 1, 5); Put(h, 0, 2, 1, 3); }),
         [](TToolHost& h) { h.Click(TToolButton::mbRight, 1, 1); }, {{0, 1, 1, 0}, {0, 2, 1, 0}}, 1, tsFill, 1},
        {"fill right on an empty cell leaves no step", Tool(tsFill),
         [](TToolHost& h) { h.Click(TToolButton::mbRight, 1, 1); }, {}, 0, tsFill, 0},
        {"fill in the margin does nothing", Tool(tsFill),
         [](TToolHost& h) { h.Click(TToolButton::mbLeft, 3, -1); h.Click(TToolButton::mbLeft, 16, 3); }, {}, 0, tsFill, 0},
        {"fill with the middle button does nothing", Tool(tsFill),
         [](TToolHost& h) { h.Click(TToolButton::mbMiddle, 1, 1); }, {}, 0, tsFill, 0},
        {"pick a tile count + 3: animation 3 in animation mode", Tool(tsPick, [](TToolHost& h) { Put(h, 0, 4, 4, 13); }),
         [](TToolHost& h) { h.Click(TToolButton::mbLeft, 4, 4); }, {}, 0, tsPick, 0,
         [](TToolHost& h) { EXPECT_EQ(h.State.Mode, dmAnim); EXPECT_EQ(h.State.Anim, 3); }},
        {"pick keeps picking while dragging; the layer is the current one",
         Tool(tsPick, [](TToolHost& h) { Put(h, 1, 1, 1, 2); Put(h, 1, 2, 1, 9); h.SetLayer(1); }),
         [](TToolHost& h) { Stroke(h, TToolButton::mbLeft, {{1, 1}, {2, 1}, {3, 1}}); }, {}, 0, tsPick, 0,
         [](TToolHost& h) { EXPECT_EQ(h.State.Tile, 9) << "an empty cell picks nothing"; }},
        {"pick in block mode", Tool(tsPick, [](TToolHost& h) { Put(h, 3, 2, 2, 4); h.SetDrawMode(dmBlock); }),
         [](TToolHost& h) { h.Click(TToolButton::mbLeft, 2, 2); }, {}, 0, tsPick, 0,
         [](TToolHost& h) { EXPECT_EQ(h.State.Block, 4); }},
        {"Ctrl drag from the hotspot cell two cells right: the hotspot moves, the stamp stays",
         Tool(tsHotspot), [](TToolHost& h) { Stroke(h, TToolButton::mbLeft, {{5, 5}, {6, 5}, {7, 5}}); }, {}, 0, tsHotspot, 0,
         [](TToolHost& h) { EXPECT_EQ(h.State.HotspotX, 2); EXPECT_EQ(h.State.HotspotY, 0); }},
        {"a hotspot dragged 200 cells stays at the end of its range", Tool(tsHotspot),
         [](TToolHost& h) { Stroke(h, TToolButton::mbLeft, {{5, 5}, {205, -195}}); }, {}, 0, tsHotspot, 0,
         [](TToolHost& h) { EXPECT_EQ(h.State.HotspotX, 127); EXPECT_EQ(h.State.HotspotY, -128); }},
        {"a size drag stops at 128 cells", Tool(tsStampSize),
         [](TToolHost& h) { Stroke(h, TToolButton::mbLeft, {{5, 5}, {305, 6}}); }, {}, 0, tsStampSize, 0,
         [](TToolHost& h) { EXPECT_EQ(h.State.Width, 128); EXPECT_EQ(h.State.HotspotX, 64); }},
        {"Ctrl+Shift drag from (10, 10) to (7, 11): 4 x 2, hotspot (0, 1) while dragging, (2, 1) after",
         Tool(tsStampSize),
         [](TToolHost& h) {
             // The press and the release are made by hand instead of through Stroke so the values
             // can be read in mid-drag. Both end cells count: the width is 10 - 7 + 1 = 4 and the
             // height 11 - 10 + 1 = 2.
             h.Down(TToolButton::mbLeft, 10, 10);
             h.Move(7, 11);
             EXPECT_EQ(h.State.Width, 4);
             EXPECT_EQ(h.State.Height, 2);
             // During the drag the hotspot is the pointer's cell inside the rectangle. Its corner
             // is (7, 10) and the pointer is at (7, 11), which gives (0, 1). The release then
             // centres it at half the size, 4 / 2 and 2 / 2, which is (2, 1).
             EXPECT_EQ(h.State.HotspotX, 0);
             EXPECT_EQ(h.State.HotspotY, 1);
             h.Up(TToolButton::mbLeft, 7, 11);
         },
         {}, 0, tsStampSize, 0, [](TToolHost& h) { EXPECT_EQ(h.State.HotspotX, 2); EXPECT_EQ(h.State.HotspotY, 1); }},
        {"a brush chosen while Ctrl+Shift are held keeps its size: the drag moves the hotspot",
         Tool(tsStampSize, [](TToolHost& h) { h.SetDrawMode(dmBrush); }),
         [](TToolHost& h) { Stroke(h, TToolButton::mbLeft, {{5, 5}, {9, 8}}); }, {}, 0, tsStampSize, 0,
         [](TToolHost& h) {
             // The size remains that of the brush, 2 x 2, and the drag from (5, 5) to (9, 8) goes
             // into the hotspot as (+4, +3). The hotspot may thus lie outside the stamp.
             EXPECT_EQ(h.State.Width, 2);
             EXPECT_EQ(h.State.Height, 2);
             EXPECT_EQ(h.State.HotspotX, 4);
             EXPECT_EQ(h.State.HotspotY, 3);
         }},
    };
    for (const ToolCase& c : cases)
        RunCase(c);
}

TEST(MapTools, SelectActionAndDoorwayTools)
{
    // What the selection holds when there is none. A selection really starting at the top left
    // cell has 0 there, so the two can be told apart.
    const TRect none{-1, -1, -1, -1};
    // Rectangles exclude their right and bottom edges. A drag between (5, 5) and (2, 8) covers
    // columns 2 to 5 and rows 5 to 8, hence (2, 5, 6, 9). Selection changes can be undone but do
    // not mark the project, so those rows expect one step and a modified count of 0.
    const ToolCase cases[] = {
        {"select: a left drag from (5, 5) to (2, 8) selects (2, 5, 6, 9), unmarked", Tool(tsSelect),
         [](TToolHost& h) { Stroke(h, TToolButton::mbLeft, {{5, 5}, {3, 7}, {2, 8}}); }, {}, 1, tsSelect, 0,
         [](TToolHost& h) { EXPECT_EQ(h.Sel, (TRect{2, 5, 6, 9})); }},
        {"select: a press inside and a drag by (+3, 0) moves only the rectangle",
         Tool(tsSelect, [](TToolHost& h) { h.Sel = TRect{2, 5, 6, 9}; Put(h, 0, 2, 5, 1); }),
         [](TToolHost& h) {
             // The press at (3, 6) lies inside (2, 5, 6, 9), so the tool enters tsMoveSelection
             // for this stroke and is back in tsSelect after the release. The shift is taken from
             // the press: 6 - 3 = 3 columns, giving (5, 5, 9, 9). The tile put at (2, 5) stays,
             // which the empty cell list confirms.
             h.Down(TToolButton::mbLeft, 3, 6);
             EXPECT_EQ(h.Tools.ToolState, tsMoveSelection);
             h.Move(5, 6);
             h.Move(6, 6);
             h.Up(TToolButton::mbLeft, 6, 6);
         },
         {}, 1, tsSelect, 0, [](TToolHost& h) { EXPECT_EQ(h.Sel, (TRect{5, 5, 9, 9})); }},
        {"select: right removes the selection; a second right click leaves no step",
         Tool(tsSelect, [](TToolHost& h) { h.Sel = TRect{1, 1, 3, 3}; }),
         [](TToolHost& h) { h.Click(TToolButton::mbRight, 7, 7); h.Click(TToolButton::mbRight, 7, 7); }, {}, 1, tsSelect, 0,
         [none](TToolHost& h) { EXPECT_EQ(h.Sel, none); }},
        {"select from the margin is cut to the map", Tool(tsSelect),
         [](TToolHost& h) { Stroke(h, TToolButton::mbLeft, {{-2, -1}, {1, 1}}); }, {}, 1, tsSelect, 0,
         [](TToolHost& h) { EXPECT_EQ(h.Sel, (TRect{0, 0, 2, 2})); }},

        {"episode project: a sprite cell is left alone",
         Tool(tsAction, [](TToolHost& h) { h.Tools.Doc.KeenProject = true; Put(h, 4, 3, 3, 2); }),
         [](TToolHost& h) { h.Click(TToolButton::mbLeft, 3, 3); }, {}, 0, tsAction, 0,
         [](TToolHost& h) { EXPECT_TRUE(h.Log.empty()) << "no dialog"; }},
        {"episode project: an info value is edited in the dialog and written where the press was",
         Tool(tsAction, [](TToolHost& h) { h.Tools.Doc.KeenProject = true; Put(h, 4, 4, 4, 40); h.InfoAnswer = 77; }),
         [](TToolHost& h) { h.Down(TToolButton::mbLeft, 4, 4); h.Up(TToolButton::mbLeft, 4, 4); }, {{4, 4, 4, 77}}, 1, tsAction, 1,
         [](TToolHost& h) { EXPECT_EQ(h.Log, (std::vector<std::string>{"leave", "info 40"})); }},
        {"episode project: right clears an info value",
         Tool(tsAction, [](TToolHost& h) { h.Tools.Doc.KeenProject = true; Put(h, 4, 4, 4, 40); }),
         [](TToolHost& h) { h.Click(TToolButton::mbRight, 4, 4); }, {{4, 4, 4, 0}}, 1, tsAction, 1},
        {"episode project, place-list edit: the tool places actions, the item stays",
         Tool(tsAction, [](TToolHost& h) { h.Tools.Doc.KeenProject = true; h.Tools.Doc.SubEditMode = seActionPlaces; Put(h, 4, 3, 2, 40); }),
         [](TToolHost& h) { h.Click(TToolButton::mbLeft, 3, 2); }, {}, 1, tsAction, 1,
         [](TToolHost& h) {
             // A place is listed as column, row and the pair that names the action. The cell had
             // no action, so the dialog opened on 0 0, and the host's answer 2, 1 was stored. The
             // changed-cell list does not cover places, so they are read from the shot.
             EXPECT_EQ(h.Shot().Places, (std::vector<std::tuple<int, int, int, int>>{{3, 2, 2, 1}}));
             EXPECT_EQ(h.Log.back(), "action 0 0");
         }},
        {"episode project, tile-list edit: no info value is edited or cleared",
         Tool(tsAction, [](TToolHost& h) { h.Tools.Doc.KeenProject = true; h.Tools.Doc.SubEditMode = seActionTiles; Put(h, 4, 4, 4, 40); h.InfoAnswer = 77; }),
         [](TToolHost& h) { h.Click(TToolButton::mbLeft, 4, 4); h.Click(TToolButton::mbRight, 4, 4); }, {}, 0, tsAction, 0,
         [](TToolHost& h) { EXPECT_TRUE(h.Log.empty()) << "no dialog"; }},
        {"column 0 and row 0 are never edited", Tool(tsAction),
         [](TToolHost& h) { h.Click(TToolButton::mbLeft, 0, 3); h.Click(TToolButton::mbLeft, 3, 0); h.Click(TToolButton::mbLeft, 16, 3); }, {}, 0, tsAction, 0,
         [](TToolHost& h) { EXPECT_TRUE(h.Log.empty()); }},
        {"own game: OK places the chosen action at the anchored cell", Tool(tsAction),
         [](TToolHost& h) { h.Down(TToolButton::mbLeft, 3, 2); h.Up(TToolButton::mbLeft, 3, 2); }, {}, 1, tsAction, 1,
         [](TToolHost& h) {
             EXPECT_EQ(h.Shot().Places, (std::vector<std::tuple<int, int, int, int>>{{3, 2, 2, 1}}));
             EXPECT_EQ(h.Log.back(), "action 0 0");
         }},
        {"own game: Cancel writes nothing", Tool(tsAction, [](TToolHost& h) { h.ActionOk = false; }),
         [](TToolHost& h) { h.Click(TToolButton::mbLeft, 3, 2); }, {}, 0, tsAction, 0},
        {"own game: the dialog opens on the placed action; right removes it",
         Tool(tsAction, [](TToolHost& h) { h.Map->Places->Add(5, 5, 4, 2); h.ActionOk = false; }),
         [](TToolHost& h) { h.Click(TToolButton::mbLeft, 5, 5); h.Click(TToolButton::mbRight, 5, 5); }, {}, 1, tsAction, 1,
         [](TToolHost& h) {
             // The place was added as (5, 5) with the pair 4, 2, and the left click hands that
             // pair to the dialog. The cancelled dialog leaves no step; the one expected step
             // comes from the right click, which removes the place without a new log entry.
             EXPECT_EQ(h.Log.back(), "action 4 2");
             EXPECT_TRUE(h.Shot().Places.empty());
         }},

        {"doorway entrance 5..9: left 7, left 12, right 15, right 3; no step",
         Tool(tsDoorwayEnter, [](TToolHost& h) { h.Tools.DoorwayCopy[0] = 5; h.Tools.DoorwayCopy[1] = 9; }),
         [](TToolHost& h) {
             // Points into the host's own array, so each expectation below reads the value left by
             // the click just before it.
             const uint16_t* d = h.Tools.DoorwayCopy;
             // Left sets the first column and right the last one. If that would put them out of
             // order, the other end is pulled along: left at 12 passes 9 and makes both 12, and
             // right at 3 is before 12 and makes both 3.
             h.Click(TToolButton::mbLeft, 7, 4);
             EXPECT_EQ(d[0], 7); EXPECT_EQ(d[1], 9);
             h.Click(TToolButton::mbLeft, 12, 4);
             EXPECT_EQ(d[0], 12); EXPECT_EQ(d[1], 12);
             h.Click(TToolButton::mbRight, 15, 4);
             EXPECT_EQ(d[0], 12); EXPECT_EQ(d[1], 15);
             h.Click(TToolButton::mbRight, 3, 6);
             EXPECT_EQ(d[0], 3); EXPECT_EQ(d[1], 3);
             // The row comes from the latest click, whichever button made it: the earlier clicks
             // were on row 4, this one on row 6.
             EXPECT_EQ(d[2], 6);
             h.Click(TToolButton::mbLeft, -1, 2);   // the margin
             EXPECT_EQ(d[0], 3); EXPECT_EQ(d[2], 6);
         },
         {}, 0, tsDoorwayEnter, 0,
         [](TToolHost& h) { for (int i = 3; i < 6; ++i) EXPECT_EQ(h.Tools.DoorwayCopy[i], 0) << "the exit stays"; }},
    };
    for (const ToolCase& c : cases)
        RunCase(c);
}

TEST(MapTools, AreaTool)
{
    using Areas = std::vector<std::tuple<int, int, int, int>>;
    // Gives a setup that selects the area tool and adds one area. The rectangle is captured by
    // value because the parameter is gone when the setup runs.
    auto with = [](TRect r) { return Tool(tsArea, [r](TToolHost& h) { h.Areas.Add(r); }); };
    // The right and bottom edges are exclusive here too. Moving (10, 2, 14, 6) by 4 gives (14, 2,
    // 18, 6), cut to 16 on a map 16 cells wide. Moving it by 10 would leave columns 20 to 23, none
    // of them on the map, so the last column, 15, is kept and the area does not become empty.
    // Unlike a selection, an area change marks the project.
    const ToolCase cases[] = {
        {"a left drag on empty map from (4, 4) to (1, 6) draws (1, 4, 5, 7)", Tool(tsArea),
         [](TToolHost& h) { Stroke(h, TToolButton::mbLeft, {{4, 4}, {2, 5}, {1, 6}}); }, {}, 1, tsArea, 1,
         [](TToolHost& h) { EXPECT_EQ(h.Shot().Areas, (Areas{{1, 4, 5, 7}})); EXPECT_EQ(h.Areas.Current, 0); }},
        {"a press inside an area and a move by (2, 1) moves it", with({2, 2, 7, 7}),
         [](TToolHost& h) {
             // (4, 4) is inside (2, 2, 7, 7) and away from its edge cells, so the press starts a
             // move, not a resize. Adding (2, 1) to both corners gives (4, 3, 9, 8).
             h.Down(TToolButton::mbLeft, 4, 4);
             EXPECT_EQ(h.Tools.ToolState, tsMoveArea);
             h.Move(6, 5);
             h.Up(TToolButton::mbLeft, 6, 5);
         },
         {}, 1, tsArea, 1, [](TToolHost& h) { EXPECT_EQ(h.Shot().Areas, (Areas{{4, 3, 9, 8}})); }},
        {"its left border dragged past the right one turns it over", with({2, 2, 7, 7}),
         [](TToolHost& h) {
             // Column 2 is the area's first column, so the press takes hold of the left border.
             // The last covered column is 6, as 7 is exclusive. Dragging the border to 9 makes the
             // area span columns 6 to 9, stored as 6 and 10, so left stays below right.
             h.Down(TToolButton::mbLeft, 2, 4);
             EXPECT_EQ(h.Tools.ToolState, tsSizeArea);
             h.Move(9, 4);
             h.Up(TToolButton::mbLeft, 9, 4);
         },
         {}, 1, tsArea, 1, [](TToolHost& h) { EXPECT_EQ(h.Shot().Areas, (Areas{{6, 2, 10, 7}})); }},
        {"an area dragged partly off the map is cut at the edge", with({10, 2, 14, 6}),
         [](TToolHost& h) { Stroke(h, TToolButton::mbLeft, {{12, 4}, {16, 4}}); }, {}, 1, tsArea, 1,
         [](TToolHost& h) { EXPECT_EQ(h.Shot().Areas, (Areas{{14, 2, 16, 6}})); }},
        {"an area dragged wholly off the map keeps the column at the edge", with({10, 2, 14, 6}),
         [](TToolHost& h) { Stroke(h, TToolButton::mbLeft, {{12, 4}, {22, 4}}); }, {}, 1, tsArea, 1,
         [](TToolHost& h) { EXPECT_EQ(h.Shot().Areas, (Areas{{15, 2, 16, 6}})); }},
        {"a press in the margin does nothing", Tool(tsArea),
         [](TToolHost& h) { h.Click(TToolButton::mbLeft, -1, 3); h.Click(TToolButton::mbRight, 3, 12); }, {}, 0, tsArea, 0,
         [](TToolHost& h) { EXPECT_EQ(h.Areas.Count(), 0); }},
        {"right picks the next area under the cell, then none", Tool(tsArea, [](TToolHost& h) {
             // The two areas overlap at (3, 3), so a right click there has a next one to go to. A
             // change of the current area is recorded and marks the project: the clicks to area 1
             // and to none account for the two steps and the two marks.
             h.Areas.Add(TRect{0, 0, 5, 5});
             h.Areas.Add(TRect{2, 2, 8, 8});
             h.Areas.SetCurrent(0);
         }),
         [](TToolHost& h) {
             h.Click(TToolButton::mbRight, 3, 3);
             EXPECT_EQ(h.Areas.Current, 1);
             h.Click(TToolButton::mbRight, 7, 7);   // only area 1 holds it: no change, no step
             h.Click(TToolButton::mbRight, 10, 10);
             EXPECT_EQ(h.Areas.Current, -1);
         },
         {}, 2, tsArea, 2},
    };
    for (const ToolCase& c : cases)
        RunCase(c);
}

TEST(MapTools, AreaListFullRefusesANewAreaAndChangesNothing)
{
    TToolHost h;
    // Set up before the stroke, because the refusal is checked through the message collected here.
    TRecordingSink sink;
    h.Tools.SetTool(tsArea);
    // The filler areas cover just cell (0, 0). The press at (5, 5) therefore falls on empty map
    // and asks for a new area instead of moving one.
    for (int i = 0; i < TAreaList::MaxAreas; ++i)
        h.Areas.Add(TRect{0, 0, 1, 1});
    // Neither the first, the last nor no area, so a stroke that resets or advances the current
    // area would show.
    h.Areas.SetCurrent(3);
    Stroke(h, TToolButton::mbLeft, {{5, 5}, {7, 7}});
    EXPECT_EQ(h.Areas.Count(), TAreaList::MaxAreas);
    EXPECT_EQ(h.Areas.Current, 3);
    EXPECT_EQ(h.History().StepCount, 0);
    EXPECT_FALSE(h.History().Recording);
    EXPECT_EQ(h.Tools.ToolState, tsArea);
    // One message for the whole stroke: the move and the release after the refused press do not
    // report again.
    EXPECT_EQ(sink.Messages.size(), 1u);
}

TEST(MapTools, AnInfoDialogThatRaisesLeavesNoStepOpen)
{
    TToolHost h;
    h.Tools.Doc.KeenProject = true;
    h.InfoRaises = true;
    h.Tools.SetTool(tsAction);
    // The exception from the dialog passes through the tool to the caller, and the undo step must
    // be closed on the way out. A step left open would take in whatever is edited next.
    EXPECT_THROW(h.Down(TToolButton::mbLeft, 4, 4), Exception);
    EXPECT_FALSE(h.History().Recording);
    h.Tools.Doc.MapCursorMode = true;
    h.Tools.Doc.MapCursor = TPoint{4, 4};
    // The item keys do nothing while a button is held, so the press is released before the same
    // failure is tried from the keyboard.
    h.Up(TToolButton::mbLeft, 4, 4);
    EXPECT_THROW(h.Key('a'), Exception);
    EXPECT_FALSE(h.History().Recording);
    h.InfoRaises = false;
    h.InfoAnswer = 9;
    // After two failed dialogs an ordinary edit must work again, which shows that no blocking
    // state was left behind.
    h.Key('a');
    EXPECT_EQ(h.Map->GetItem(4, 4), 9);
}

TEST(MapTools, HandFollowsThePointerPixelByPixel)
{
    TToolHost h;
    h.Tools.SetTool(tsHand);
    EXPECT_EQ(h.Cursor, crHand);
    // Uses the tool's own pixel entry point, as the cell-based helper could not express a movement
    // of a few pixels within a cell.
    h.Tools.MouseDown(TToolButton::mbLeft, 0, 100, 50);
    EXPECT_EQ(h.Cursor, crDrag);
    h.Tools.MouseMove(0, 95, 50);   // same cell: the hand still moves
    EXPECT_EQ(h.Box.H, 5);
    h.Tools.MouseMove(0, 90, 40);
    // The scroll runs against the pointer: from x 100 to 90 gives 10, and from y 50 to 40 gives
    // 10. Scrolling belongs to the view, so no undo step is expected at the end.
    EXPECT_EQ(h.Box.H, 10);
    EXPECT_EQ(h.Box.V, 10);
    h.Tools.MouseUp(TToolButton::mbLeft, 0, 90, 40);
    EXPECT_EQ(h.Cursor, crHand);
    EXPECT_EQ(h.History().StepCount, 0);
}

TEST(MapTools, SetToolKeepsButtonsDisplaysAndCursorInStep)
{
    // Button is the tool button expected to be down, which differs from State where a state has no
    // button of its own, as for tsDoorwayEnter and the temporary states.
    struct Case { uint8_t State; int Cursor; uint8_t Button; bool Selection, Areas, DrawTool; };
    const Case cases[] = {
        {tsHand, crHand, tsHand, false, false, false},     {tsPick, crPick, tsPick, false, false, false},
        {tsFill, crFill, tsFill, false, false, false},     {tsSelect, crSelect, tsSelect, true, false, false},
        {tsAction, crAction, tsAction, false, false, false}, {tsArea, crSelect, tsArea, false, true, false},
        {tsDoorwayEnter, crAction, tsDraw, false, false, false}, {tsDraw, crDraw, tsDraw, false, false, true},
        // Temporary states keep the buttons, the displays and (1, 2) the cursor.
        {tsHotspot, crDraw, tsDraw, false, false, true},   {tsPickAlt, crPick, tsDraw, false, false, false},
        {tsHandSpace, crHand, tsDraw, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.State));
        TToolHost h;
        // Passing through tsSelect and back to tsDraw turns the selection display on and off
        // first. The flags are then checked after real transitions, not in a host that has never
        // shown them.
        h.Tools.SetTool(tsSelect);   // from a state that shows the selection
        h.Tools.SetTool(tsDraw);
        h.Tools.SetTool(c.State);
        EXPECT_EQ(h.Tools.ToolState, c.State);
        EXPECT_EQ(h.Cursor, c.Cursor);
        EXPECT_EQ(h.ToolDown, c.Button);
        EXPECT_EQ(h.ShowSelection, c.Selection);
        EXPECT_EQ(h.ShowAreas, c.Areas);
        EXPECT_EQ(h.State.DrawToolActive, c.DrawTool ? 1 : 0);
        // tsResolve is a request, not a state to stay in: the tool ends in the state of the button
        // that is down, so tsHotspot, tsPickAlt and tsHandSpace lead back to tsDraw here.
        h.Tools.SetTool(tsResolve);
        EXPECT_EQ(h.Tools.ToolState, c.Button) << "resolving goes to the button that is down";
    }
}

// --- The map view's input --------------------------------------------------------------------

TEST(MapViewInput, OneButtonAtATime)
{
    TToolHost h;
    h.Down(TToolButton::mbLeft, 1, 1);
    h.Down(TToolButton::mbRight, 2, 1);   // ignored: no flag, no tool event
    EXPECT_FALSE(h.Tools.RightHeld);
    EXPECT_EQ(h.Map->GetTile(0, 2, 1), 0);
    // The left stroke jumps from (1, 1) to (3, 1), so (2, 1) stays empty and (3, 1) is painted.
    h.Move(3, 1);
    h.Up(TToolButton::mbRight, 3, 1);     // names the right button, ends the left stroke
    EXPECT_FALSE(h.Tools.LeftHeld);
    EXPECT_FALSE(h.History().Recording);
    EXPECT_EQ(h.Map->GetTile(0, 3, 1), 7) << "painted, so it was a left stroke";
    h.Up(TToolButton::mbLeft, 9, 9);      // nothing held: only the position is kept
    EXPECT_EQ(h.Tools.LastTileX, 9);
    EXPECT_EQ(h.History().StepCount, 1);
}

TEST(MapViewInput, CellToolsSeeOneMovePerCell)
{
    TToolHost h;
    h.Down(TToolButton::mbLeft, 1, 1);
    // Read after the press, so that repaints caused by the press are not counted as those of the
    // moves.
    const int paints = h.Paints;
    h.Tools.MouseMove(ksLeft, P(1) + 3, P(1) - 2);
    EXPECT_EQ(h.Paints, paints);
    h.Tools.MouseMove(ksLeft, P(2), P(1));
    EXPECT_EQ(h.Paints, paints + 1);
    h.Up(TToolButton::mbLeft, 2, 1);
}

TEST(MapViewInput, ASecondPressOfTheHeldButtonEndsTheFirstStroke)
{
    TToolHost h;
    h.Down(TToolButton::mbLeft, 1, 1);
    // The second press closes the first stroke as its own step and opens another, which is why two
    // steps are expected. The assertion is fatal because the rest means nothing if the press
    // throws.
    ASSERT_NO_THROW(h.Down(TToolButton::mbLeft, 3, 3));   // the first release was lost
    h.Up(TToolButton::mbLeft, 3, 3);
    EXPECT_EQ(h.History().StepCount, 2);
    EXPECT_FALSE(h.History().Recording);
}

TEST(MapViewInput, AMiddleStrokeEndsWhenThePointerLeaves)
{
    TToolHost h;
    h.Tools.SetTool(tsFill);
    h.Down(TToolButton::mbMiddle, 1, 1);
    h.Tools.MouseLeave();
    EXPECT_FALSE(h.Tools.MiddleHeld);
    // -1 stands for no cell, so the next move is not taken for one within the same cell.
    EXPECT_EQ(h.Tools.LastTileX, -1);
    // With one button at a time, a middle flag left set would make this left press be ignored and
    // no fill step would appear.
    h.Click(TToolButton::mbLeft, 1, 1);   // a press of another button works again
    EXPECT_EQ(h.History().StepCount, 1);
}

TEST(MapViewInput, AutoScrollTowardThePointer)
{
    TToolHost h;   // 16-pixel tiles
    // Gives the view room to scroll left. The pointer then goes 25 pixels past the left edge,
    // which moves it by 8 per call: 10 to 2, then to 0, where it is held and does not go negative.
    h.Box.H = 10;
    h.Down(TToolButton::mbLeft, 1, 1);
    h.Tools.MouseMove(ksLeft, -25, 40);
    h.Tools.AutoScroll(0);
    EXPECT_EQ(h.Box.H, 2);
    h.Tools.AutoScroll(0);
    EXPECT_EQ(h.Box.H, 0);
    h.Tools.AutoScroll(0);
    EXPECT_EQ(h.Box.H, 0);
    // Right and bottom count from the client size: 19 pixels past is one step, 20 two.
    h.Tools.MouseMove(ksLeft, h.Box.ClientWidth + 19, h.Box.ClientHeight + 20);
    h.Tools.AutoScroll(0);
    // With 16-pixel tiles one step is 4 pixels. Starting from 0, 19 pixels past the right edge
    // gives 4, and 20 past the bottom gives 8.
    EXPECT_EQ(h.Box.H, 4);
    EXPECT_EQ(h.Box.V, 8);
    h.Up(TToolButton::mbLeft, 1, 1);
    h.Tools.MouseMove(0, -25, 40);
    h.Tools.AutoScroll(0);
    EXPECT_EQ(h.Box.H, 4) << "no button held";

    for (uint8_t s : {tsHand, tsFill}) {
        h.Tools.SetTool(s);
        h.Tools.MouseDown(TToolButton::mbLeft, 0, 20, 20);
        h.Tools.MouseMove(ksLeft, -25, 40);
        h.Tools.AutoScroll(0);
        // The hand moves by its drag, 20 - (-25) = 45 pixels, so H becomes 49. If auto-scroll
        // acted as well, the total would differ. With the fill tool nothing moves and H stays 4.
        EXPECT_EQ(h.Box.H, 4 + (s == tsHand ? 45 : 0)) << int(s);   // only the hand's own drag
        h.Tools.MouseUp(TToolButton::mbLeft, 0, -25, 40);
        // Put back so that both passes start from the same offset.
        h.Box.H = 4;
    }
    // The step is a quarter of the tile and grows by another quarter per 20 pixels of distance:
    // for 32-pixel tiles 1 pixel gives 8, 20 gives 16 and 59 still gives 24.
    EXPECT_EQ(AutoScrollStep(1, 32), 8);
    EXPECT_EQ(AutoScrollStep(20, 32), 16);
    EXPECT_EQ(AutoScrollStep(59, 32), 24);
}

// --- Keys carried out on the tools ------------------------------------------------------------

TEST(ToolKeys, ToolKeysEndAStrokeFirst)
{
    for (uint16_t key : {uint16_t('f'), uint16_t('e'), uint16_t('g')}) {
        SCOPED_TRACE(char(key));
        TToolHost h;
        h.Down(TToolButton::mbLeft, 1, 1);
        h.Move(2, 1);
        h.Key(key);
        // The key has to finish the stroke under the old tool before it changes the tool.
        // Otherwise the open step and the held flag would pass to a tool that did not start them.
        EXPECT_FALSE(h.Tools.LeftHeld);
        EXPECT_FALSE(h.History().Recording);
        EXPECT_EQ(h.History().StepCount, 1);
        EXPECT_NE(h.Tools.ToolState, tsDraw);
        h.Move(3, 1);
        EXPECT_EQ(h.Map->GetTile(0, 3, 1), 0) << "the stroke is over";
    }
}

TEST(ToolKeys, EnterEscapeAndDeleteEndTheStrokeFirst)
{
    TToolHost h;
    h.Tools.Doc.SubEditMode = seActionTiles;
    h.Down(TToolButton::mbLeft, 1, 1);
    h.Tools.KeyDown(vkReturn, 0, h.Window);
    EXPECT_FALSE(h.History().Recording);
    // The stroke is ended before the sub-edit is accepted, so nothing is still being recorded when
    // the command runs. The entry is compared as the whole log, so nothing else may have been
    // reported.
    EXPECT_EQ(h.Log, (std::vector<std::string>{"accept 2"}));
    h.Tools.Doc.SubEditMode = seBrush;
    h.Down(TToolButton::mbRight, 1, 1);
    h.Tools.KeyDown(vkEscape, 0, h.Window);
    EXPECT_FALSE(h.History().Recording);
    EXPECT_EQ(h.Log.back(), "cancel 1");
    h.Tools.SetTool(tsSelect);
    h.Down(TToolButton::mbLeft, 1, 1);
    h.Move(3, 3);
    h.Tools.KeyDown(vkDelete, 0, h.Window);
    EXPECT_FALSE(h.History().Recording);
    // A key carries no pointer position, so the last one seen, (3, 3), serves as the release
    // point. Columns and rows 1 to 3 give (1, 1, 4, 4).
    EXPECT_EQ(h.Sel, (TRect{1, 1, 4, 4})) << "ended at the last pointer position";
}

TEST(ToolKeys, TemporaryStates)
{
    // "d" while Space is held puts only sbDraw down; Space up then returns to it.
    TToolHost h;
    // Starting from fill makes the later return to tsDraw meaningful: it can only come from the
    // button that "d" put down.
    h.Tools.SetTool(tsFill);
    h.Tools.KeyDown(vkSpace, 0, h.Window);
    EXPECT_EQ(h.Tools.ToolState, tsHandSpace);
    h.Key('d');
    EXPECT_EQ(h.Tools.ToolState, tsHandSpace);
    EXPECT_EQ(h.ToolDown, tsDraw);
    h.Tools.KeyUp(vkSpace, 0);
    EXPECT_EQ(h.Tools.ToolState, tsDraw);

    // Space released during a hand drag: the hand drags on until the button goes up.
    h.Tools.KeyDown(vkSpace, 0, h.Window);
    // A held button changes what releasing Space does. With the left button dragging the hand, the
    // state becomes tsHandAfterSpace, and the return to the tool waits for MouseUp.
    h.Tools.MouseDown(TToolButton::mbLeft, 0, 100, 50);
    h.Tools.KeyUp(vkSpace, 0);
    EXPECT_EQ(h.Tools.ToolState, tsHandAfterSpace);
    h.Tools.MouseMove(ksLeft, 80, 50);
    EXPECT_EQ(h.Box.H, 20);
    h.Tools.MouseUp(TToolButton::mbLeft, 0, 80, 50);
    EXPECT_EQ(h.Tools.ToolState, tsDraw);

    // Releasing Ctrl during a Ctrl+Shift size drag ends it as a left release, back to drawing.
    h.Tools.KeyDown(vkControl, ksCtrl, h.Window);
    h.Tools.KeyDown(vkShift, ksCtrl | ksShift, h.Window);
    EXPECT_EQ(h.Tools.ToolState, tsStampSize);
    h.Down(TToolButton::mbLeft, 5, 5);
    h.Move(8, 7);
    // The modifiers passed are those still held, so Shift remains. Ending the drag at once keeps a
    // size drag from continuing after its key combination is gone.
    h.Tools.KeyUp(vkControl, ksShift);
    EXPECT_FALSE(h.Tools.LeftHeld);
    EXPECT_EQ(h.Tools.ToolState, tsDraw);
    EXPECT_EQ(h.State.Width, 4);
    // In mid-drag the hotspot would be at the pointer, 8 - 5 = 3. The value 2, half of the width
    // 4, appears when the release centres it.
    EXPECT_EQ(h.State.HotspotX, 2) << "the size drag's release ran";
    EXPECT_EQ(h.History().StepCount, 0);

    // Alt picks from the fill tool and goes back; a right stroke held over Space's release
    // ends before the tool resolves.
    h.Tools.SetTool(tsFill);
    h.Tools.KeyDown(vkMenu, ksAlt, h.Window);
    EXPECT_EQ(h.Tools.ToolState, tsPickAlt);
    h.Tools.KeyUp(vkMenu, 0);
    EXPECT_EQ(h.Tools.ToolState, tsFill);
    h.Tools.KeyDown(vkSpace, 0, h.Window);
    // A right press while Space is held is not a hand drag. Releasing Space therefore ends it
    // straight away, with no waiting state as in the left drag above.
    h.Down(TToolButton::mbRight, 2, 2);
    h.Tools.KeyUp(vkSpace, 0);
    EXPECT_FALSE(h.Tools.RightHeld);
    EXPECT_EQ(h.Tools.ToolState, tsFill);
}

TEST(ToolKeys, NothingUndoesOrEditsItemsWhileAButtonIsHeld)
{
    TToolHost h;
    h.Click(TToolButton::mbLeft, 1, 1);
    h.Tools.SetTool(tsHand);
    h.Tools.MouseDown(TToolButton::mbLeft, 0, 50, 50);
    h.Tools.Undo();
    // Position is the index of the last step in effect: 0 after one step, -1 when nothing is left
    // to undo. The refused undo must leave it at 0.
    EXPECT_EQ(h.History().Position, 0);
    EXPECT_EQ(h.Tools.ToolState, tsHand);
    h.Tools.Doc.MapCursorMode = true;
    h.Tools.Doc.MapCursor = TPoint{2, 2};
    // Both item keys are tried, and the empty log shows that no dialog was opened during the drag.
    h.Key('A');
    h.Key('a');
    EXPECT_TRUE(h.Log.empty());
    h.Tools.MouseUp(TToolButton::mbLeft, 0, 50, 50);
    h.Tools.Undo();
    EXPECT_EQ(h.History().Position, -1);
    EXPECT_EQ(h.Map->GetTile(0, 1, 1), 0);
    h.Tools.MouseDown(TToolButton::mbLeft, 0, 50, 50);
    h.Tools.Redo();
    // The undone step is still there to redo, so it is the held button that keeps the position at
    // -1.
    EXPECT_EQ(h.History().Position, -1);
    h.Tools.MouseUp(TToolButton::mbLeft, 0, 50, 50);
}

TEST(ToolKeys, MapCursorKeys)
{
    TToolHost h;
    h.Tools.Doc.MapCursorMode = true;
    h.Tools.Doc.MapCursor = TPoint{2, 2};
    h.Tools.KeyDown(vkSpace, 0, h.Window);   // no hand in map-cursor mode
    // Stamps at the map cursor (2, 2). The right arrow moves the cursor to (3, 2), the second
    // space stamps there and Backspace erases that same cell, so (2, 2) keeps 7 and (3, 2) ends at
    // 0.
    h.Key(' ');
    h.Tools.KeyDown(vkRight, 0, h.Window);
    h.Key(' ');
    h.Key(vkBack);
    EXPECT_EQ(h.Tools.ToolState, tsDraw);
    EXPECT_EQ(h.History().StepCount, 3) << "one step per key press";
    EXPECT_EQ(h.Map->GetTile(0, 2, 2), 7);
    EXPECT_EQ(h.Map->GetTile(0, 3, 2), 0);

    h.InfoAnswer = 33;
    h.Key('a');
    EXPECT_EQ(h.Map->GetItem(3, 2), 33);
    h.Key('A');
    EXPECT_EQ(h.Map->GetItem(3, 2), 0);
    h.Tools.Doc.MapCursor = TPoint{0, 2};
    h.Key('a');
    // The three stamping keys, the item edit and its clearing make five. The key at column 0 adds
    // none, by the same rule the action tool follows for column 0 and row 0.
    EXPECT_EQ(h.History().StepCount, 5);
    EXPECT_FALSE(h.History().Recording);
}

TEST(ToolKeys, DeactivationEndsStrokesAndTemporaryStates)
{
    TToolHost h;
    h.Tools.SetTool(tsSelect);
    h.Down(TToolButton::mbLeft, 2, 2);
    h.Move(4, 5);
    h.Tools.Deactivate(false, false, false);
    EXPECT_FALSE(h.History().Recording);
    // Losing activation finishes the drag at its last cell (4, 5) and does not discard it, so the
    // selection becomes (2, 2, 5, 6).
    EXPECT_EQ(h.Sel, (TRect{2, 2, 5, 6}));

    h.Tools.SetTool(tsDraw);
    h.Tools.KeyDown(vkControl, ksCtrl, h.Window);
    h.Down(TToolButton::mbLeft, 3, 3);
    h.Tools.Deactivate(false, false, true);
    // The stroke began in the temporary state that Ctrl brings. Both the button and that state
    // must be gone, since their releases may go to another window.
    EXPECT_EQ(h.Tools.ToolState, tsDraw);
    EXPECT_FALSE(h.Tools.ButtonHeld());
}

TEST(ToolKeys, DoorwayEditingNeverFallsBackToADrawingTool)
{
    TToolHost h;
    h.Tools.Doc.SubEditMode = seDoorway;
    // One bit per tool state. Just select and hand may be chosen by key, so "d" and "f" below are
    // refused while "e" is accepted.
    h.Window.ToolButtonsEnabled = 1u << tsSelect | 1u << tsHand;   // as the refresh leaves them
    h.Tools.SetTool(tsDoorwayLeave);
    h.Key('d');
    h.Key('f');
    EXPECT_EQ(h.Tools.ToolState, tsDoorwayLeave);
    h.Tools.KeyDown(vkSpace, 0, h.Window);
    h.Tools.KeyUp(vkSpace, 0);
    // Resolving after Space leads back to the doorway state during this sub-edit, although the
    // same request goes to the tool button outside it. A return to tsDraw would let the next click
    // paint on the map.
    EXPECT_EQ(h.Tools.ToolState, tsDoorwayLeave);
    h.Key('e');
    EXPECT_EQ(h.Tools.ToolState, tsSelect);
}

}  // namespace
