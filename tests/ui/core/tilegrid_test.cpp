// The tile grid view's logic: layout and scroll bar setup, hit test and item cells, the
// selection by mouse and by code, scrolling into view, and the planned frame.
#include "tilegrid.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TViewport View(int h, int v, int cw, int ch) { return TViewport{h, v, cw, ch}; }

// A grid of count 32 x 32 items from a bitmap list (cells of 34), laid out for the client.
TTileGrid Grid(uint16_t count, const TViewport& vp, bool vertical = true)
{
    TTileGrid g;
    g.Vertical = vertical;
    g.SetBitmapList(true, count, 32, 32);
    g.UpdateLayout(vp, 1280, 1024);
    return g;
}

std::vector<int> DrawnSources(const TDrawList& list)
{
    std::vector<int> out;
    for (const TDrawOp& op : list.Ops)
        if (op.Kind == TDrawOpKind::DrawBitmap && op.Bitmap == TBitmapKind::Source)
            out.push_back(op.Index);
    return out;
}

int CountOps(const TDrawList& list, TDrawOpKind kind)
{
    int n = 0;
    for (const TDrawOp& op : list.Ops)
        n += op.Kind == kind;
    return n;
}

}  // namespace

TEST(TileGrid, LayoutAndScrollBarSetup)
{
    struct Case {
        const char* what;
        bool vertical;
        uint16_t count;
        int clientW, clientH;
        int perLine;
        bool enabled, reset;
        int range, small, large;
    };
    const Case cases[] = {
        // Without items the scrolling bar is disabled at the screen size + 1.
        {"no items", true, 0, 100, 100, 2, false, false, 1025, 0, 0},
        {"no items, horizontal", false, 0, 100, 100, 2, false, false, 1281, 0, 0},
        // 9 items, 3 per line: 3 lines of 34 = 102 fit in 102, not in 101.
        {"all lines fit", true, 9, 110, 102, 3, false, true, 1025, 17, 85},
        {"one pixel short", true, 9, 110, 101, 3, true, false, 102, 17, 84},
        {"one line more", true, 10, 110, 102, 3, true, false, 136, 17, 85},
        // Horizontal: columns of 2 items, 5 columns of 34 = 170 in a width of 100.
        {"horizontal scrolls", false, 10, 100, 70, 2, true, false, 170, 17, 83},
        // A client narrower than one cell still lays out one item per line.
        {"narrow client", true, 4, 20, 50, 1, true, false, 136, 17, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTileGrid g;
        g.Vertical = c.vertical;
        if (c.count)
            g.SetBitmapList(true, c.count, 32, 32);
        TTileGridLayout l = g.UpdateLayout(View(0, 0, c.clientW, c.clientH), 1280, 1024);
        EXPECT_EQ(g.PerLine, c.perLine);
        EXPECT_EQ(l.BarEnabled, c.enabled);
        EXPECT_EQ(l.ResetPosition, c.reset);
        EXPECT_EQ(l.Range, c.range);
        EXPECT_EQ(l.EnableOtherBar, c.count == 0);
        EXPECT_EQ(l.SetSteps, c.count != 0);
        if (c.count) {
            EXPECT_EQ(l.SmallChange, c.small);
            EXPECT_EQ(l.LargeChange, c.large);
        }
    }
}

TEST(TileGrid, ItemAtAndItemRectInBothLayouts)
{
    // 7 items, client 110 x 80: vertical 3 per line (a strip of 8 pixels right of the last
    // whole column), horizontal 2 per column.
    TViewport vp = View(0, 0, 110, 80);
    TTileGrid v = Grid(7, vp, true);
    TTileGrid h = Grid(7, vp, false);
    struct Case { int x, y, vertical, horizontal; };
    const Case cases[] = {
        {0, 0, 1, 1},
        {34, 0, 2, 3},
        {0, 34, 4, 2},
        {33, 33, 1, 1},
        {102, 0, 4, 7},    // the strip: column index = PerLine names the next row's first item
        {34, 68, 0, 5},    // vertical: past the last item; horizontal: the strip below the
                           // last whole row names the next column's first item
        {-1, 0, -1, -1},
        {0, 80, -1, -1},
        {110, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(v.ItemAt(vp, c.x, c.y), c.vertical);
        EXPECT_EQ(h.ItemAt(vp, c.x, c.y), c.horizontal);
    }
    // Scrolled by a part of a cell the hit test adds the position.
    EXPECT_EQ(v.ItemAt(View(0, 30, 110, 80), 0, 4), 4);
    // Without a list or a callback nothing is hit.
    TTileGrid none;
    none.UpdateLayout(vp, 1280, 1024);
    EXPECT_EQ(none.ItemAt(vp, 5, 5), -1);

    EXPECT_EQ(v.ItemRect(5), Rect(34, 34, 67, 67));
    EXPECT_EQ(h.ItemRect(5), Rect(68, 0, 101, 33));
    EXPECT_EQ(v.ItemRect(0), Rect(-1, -1, -1, -1));
    EXPECT_EQ(v.ItemRect(8), Rect(-1, -1, -1, -1));
}

TEST(TileGrid, OversizedItemsGiveTheLargestCellInsteadOfWrapping)
{
    TTileGrid g;
    g.SetBitmapList(true, 3, 254, 255);
    EXPECT_EQ(g.CellWidth, 255);
    EXPECT_EQ(g.CellHeight, 255);
    g.SetItemCallback(3, 253, 0, true);
    EXPECT_EQ(g.CellWidth, 255);
    EXPECT_EQ(g.CellHeight, 2);
    g.UpdateLayout(View(0, 0, 100, 100), 1280, 1024);
    EXPECT_EQ(g.ItemAt(View(0, 0, 100, 100), 99, 3), 2);
}

TEST(TileGrid, SelectAndMouseDown)
{
    TViewport vp = View(0, 0, 110, 80);
    TTileGrid g = Grid(7, vp);
    EXPECT_EQ(g.Select(8), TGridAction::None);                  // above Count
    EXPECT_EQ(g.Selected, 0);
    EXPECT_EQ(g.Select(3), TGridAction::ScrollAndPaint);
    EXPECT_EQ(g.Select(3), TGridAction::None);                  // already the start of one
    EXPECT_EQ(g.Select(0), TGridAction::ScrollAndPaint);
    EXPECT_FALSE(g.IsSelected(3));
    EXPECT_EQ(g.SelStart(), 0);

    // A click past the last item sets Hover to 0 and nothing else.
    g.Select(2);
    EXPECT_EQ(g.MouseDown(vp, TGridButton::Left, false, 40, 70), TGridAction::None);
    EXPECT_EQ(g.Hover, 0);
    EXPECT_EQ(g.Selected, 2);
    // Without RightClickDeselects the right button selects like the left one.
    EXPECT_EQ(g.MouseDown(vp, TGridButton::Right, false, 0, 34), TGridAction::ScrollAndPaint);
    EXPECT_EQ(g.Selected, 4);
    // With it, a right click clears everything.
    g.RightClickDeselects = 1;
    EXPECT_EQ(g.MouseDown(vp, TGridButton::Right, false, 0, 0), TGridAction::ScrollAndPaint);
    EXPECT_EQ(g.Selected + g.SelLength + g.Anchor, 0);
    // The pointer leaving the client area marks Hover 0xFFFF.
    g.MouseMove(vp, 200, 5);
    EXPECT_EQ(g.Hover, 0xFFFF);
}

TEST(TileGrid, ShiftClickRunsAndSelectionLength)
{
    TViewport vp = View(0, 0, 110, 200);
    TTileGrid g = Grid(7, vp);
    EXPECT_TRUE(g.SetMultiSelect(true));
    EXPECT_FALSE(g.SetMultiSelect(true));
    // Nothing selected yet: Shift-click selects the item alone.
    g.MouseDown(vp, TGridButton::Left, true, 34, 0);     // item 2
    EXPECT_EQ(g.Selected, 2);
    EXPECT_EQ(g.SelLength, 1);
    EXPECT_EQ(g.Anchor, 2);
    // Spans from the anchor forwards, then backwards.
    g.MouseDown(vp, TGridButton::Left, true, 34, 34);    // item 5
    EXPECT_EQ(g.SelStart(), 2);
    EXPECT_EQ(g.SelLength, 4);
    EXPECT_TRUE(g.IsSelected(5));
    EXPECT_FALSE(g.IsSelected(6));
    g.Select(5);
    g.MouseDown(vp, TGridButton::Left, true, 0, 0);      // item 1
    EXPECT_EQ(g.Selected, 1);
    EXPECT_EQ(g.Anchor, 5);
    EXPECT_EQ(g.SelStart(), 1);
    EXPECT_EQ(g.SelLength, 5);
    // Selecting the start of a longer run collapses it to that item.
    EXPECT_EQ(g.Select(1), TGridAction::ScrollAndPaint);
    EXPECT_EQ(g.SelLength, 1);

    // SetSelLength moves the upper end and cuts at the last item.
    g.Select(3);
    g.SetSelLength(10);
    EXPECT_EQ(g.SelLength, 5);     // items 3..7
    EXPECT_EQ(g.Selected, 7);
    EXPECT_EQ(g.Anchor, 3);
    g.Select(4);
    g.MouseDown(vp, TGridButton::Left, true, 34, 0);     // Selected 2 below Anchor 4
    g.SetSelLength(2);
    EXPECT_EQ(g.Selected, 2);
    EXPECT_EQ(g.Anchor, 3);

    // A new callback content keeps the selected item (cut to the count) but no run: with
    // MultiSelect nothing shows as selected until the next selection.
    g.Select(6);
    g.SetItemCallback(4, 32, 32, true);
    EXPECT_EQ(g.Selected, 4);
    EXPECT_EQ(g.SelLength, 0);
    EXPECT_FALSE(g.IsSelected(4));
    g.MultiSelect = 0;
    EXPECT_TRUE(g.IsSelected(4));
}

TEST(TileGrid, ScrollIntoViewMovesTheLeast)
{
    // 30 items, 3 per line, cells of 34, client height 100.
    struct Case { bool vertical; int pos; uint16_t item; bool moves; int to; };
    const Case cases[] = {
        {true, 0, 2, false, 0},
        {true, 0, 4, false, 0},      // the whole cell (34..67) already shows
        {true, 0, 10, true, 36},     // line 3 ends at 135: 136 - 100
        {true, 200, 4, true, 34},    // above: its top comes to the top
        {false, 0, 16, true, 70},    // horizontal, 2 per column (height 70): column 7 ends 271
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " from " << c.pos);
        TViewport vp = c.vertical ? View(0, c.pos, 110, 100) : View(c.pos, 0, 202, 70);
        TTileGrid g = Grid(30, vp, c.vertical);
        g.Select(c.item);
        int32_t to = -1;
        EXPECT_EQ(g.ScrollIntoView(vp, to), c.moves);
        if (c.moves) {
            EXPECT_EQ(to, c.to);
        }
    }
    TTileGrid empty = Grid(30, View(0, 0, 110, 100));
    int32_t to = 0;
    EXPECT_FALSE(empty.ScrollIntoView(View(0, 500, 110, 100), to));   // nothing selected
}

TEST(TileGrid, PaintPlansGridLinesOnEachCellsEdges)
{
    // Cells of 12 x 7 (not square), scrolled by 5 and 3: light lines on each cell's first
    // column and row, dark ones on its last, over the whole client area.
    TTileGrid g;
    g.UpdateLayout(View(5, 3, 30, 20), 1280, 1024);
    g.CellWidth = 12;
    g.CellHeight = 7;
    TDrawList list;
    g.PlanPaint(View(5, 3, 30, 20), 0, list);
    std::vector<int> lightX, lightY, darkX, darkY;
    bool dark = false;
    for (const TDrawOp& op : list.Ops) {
        if (op.Kind == TDrawOpKind::SetColor)
            dark = op.Color == g.GridDark;
        if (op.Kind != TDrawOpKind::DrawLine)
            continue;
        bool vertical = op.X1 == op.X2;
        (vertical ? (dark ? darkX : lightX) : (dark ? darkY : lightY)).push_back(vertical ? op.X1 : op.Y1);
        if (vertical)
            EXPECT_EQ(op.Y2, 19);
        else
            EXPECT_EQ(op.X2, 29);
    }
    EXPECT_EQ(lightX, (std::vector<int>{-5, 7, 19}));
    EXPECT_EQ(darkX, (std::vector<int>{6, 18}));
    EXPECT_EQ(lightY, (std::vector<int>{-3, 4, 11, 18}));
    EXPECT_EQ(darkY, (std::vector<int>{3, 10, 17}));
    // Without items: the grid and the present, nothing else.
    EXPECT_EQ(list.Ops.front().Kind, TDrawOpKind::Clear);
    EXPECT_EQ(list.Ops.back().Kind, TDrawOpKind::Flush);
    EXPECT_EQ(CountOps(list, TDrawOpKind::BeginTexturing), 0);
}

TEST(TileGrid, PaintPlansOnlyTheVisibleLinesOfItems)
{
    // 30 items, 3 per line, client height 100 scrolled to 40: lines 1 to 4 show.
    TViewport vp = View(0, 40, 110, 100);
    TTileGrid g = Grid(30, vp);
    TDrawList list;
    g.PlanPaint(vp, 30, list);
    std::vector<int> expected;
    for (int i = 3; i < 15; ++i)
        expected.push_back(i);
    EXPECT_EQ(DrawnSources(list), expected);
    EXPECT_EQ(CountOps(list, TDrawOpKind::BeginTexturing), 1);   // once for the batch
    // The first visible item sits at its cell's corner + 1, scrolled.
    for (const TDrawOp& op : list.Ops) {
        if (op.Kind == TDrawOpKind::DrawBitmap && op.Index == 3) {
            EXPECT_EQ((TPoint{op.X1, op.Y1}), (TPoint{1, 34 - 40 + 1}));
        }
    }

    // The list lost items since it was set (a dialog deleted some): those are not drawn.
    TDrawList shorter;
    g.PlanPaint(vp, 5, shorter);
    EXPECT_EQ(DrawnSources(shorter), (std::vector<int>{3, 4}));

    // Horizontal: columns instead of rows.
    TViewport hv = View(40, 0, 100, 70);
    TTileGrid h = Grid(30, hv, false);
    TDrawList hl;
    h.PlanPaint(hv, 30, hl);
    EXPECT_EQ(DrawnSources(hl), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(TileGrid, PaintPlansHighlightsAndTheDisabledLook)
{
    TViewport vp = View(0, 0, 110, 100);
    TTileGrid g = Grid(6, vp);
    g.Select(2);
    g.Hover = 5;
    TDrawList list;
    g.PlanPaint(vp, 6, list);
    // Highlight fills in order: item 2 selected, item 5 under the pointer.
    std::vector<TDrawOp> fills;
    for (const TDrawOp& op : list.Ops)
        if (op.Kind == TDrawOpKind::FillRect)
            fills.push_back(op);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ((TRect{fills[0].X1, fills[0].Y1, fills[0].X2, fills[0].Y2}), Rect(35, 1, 67, 33));
    EXPECT_EQ((TRect{fills[1].X1, fills[1].Y1, fills[1].X2, fills[1].Y2}), Rect(35, 35, 67, 67));
    // The selected single item: three shadows then two border rectangles, in the yellow look.
    int rects = 0;
    bool yellow = false;
    for (const TDrawOp& op : list.Ops) {
        if (op.Kind == TDrawOpKind::SetColor && op.Color == (TDrawColor{1, 1, 0.4f, 1}))
            yellow = true;
        rects += op.Kind == TDrawOpKind::DrawRect;
    }
    EXPECT_TRUE(yellow);
    EXPECT_EQ(rects, 3 + 2 + 3 + 1);
    // Texturing goes off around each fill and on again after the highlighted cell.
    EXPECT_EQ(CountOps(list, TDrawOpKind::BeginTexturing), 1 + 2 * 2);
    EXPECT_EQ(CountOps(list, TDrawOpKind::EndTexturing), 1 + 2 * 2);

    // Selected and under the pointer: the light look; a run: one border each.
    g.Hover = 2;
    TDrawList both;
    g.PlanPaint(vp, 6, both);
    bool light = false;
    for (const TDrawOp& op : both.Ops)
        light |= op.Kind == TDrawOpKind::SetColor && op.Color == (TDrawColor{0.65f, 0.65f, 0.65f, 1});
    EXPECT_TRUE(light);

    // Disabled: no highlight at all, images at 30 %.
    g.Enabled = 0;
    TDrawList off;
    g.PlanPaint(vp, 6, off);
    EXPECT_EQ(CountOps(off, TDrawOpKind::FillRect), 0);
    EXPECT_EQ(CountOps(off, TDrawOpKind::DrawRect), 0);
    bool faded = false;
    for (const TDrawOp& op : off.Ops)
        faded |= op.Kind == TDrawOpKind::SetColorAlpha && op.Color == (TDrawColor{1, 1, 1, 0.3f});
    EXPECT_TRUE(faded);
    EXPECT_EQ(DrawnSources(off).size(), 6u);
}

TEST(TileGrid, PaintCallsTheItemCallbackWithTheItemArea)
{
    TViewport vp = View(0, 0, 60, 60);
    TTileGrid g;
    g.SetItemCallback(3, 16, 10, true);     // cells of 18 x 12
    g.UpdateLayout(vp, 1280, 1024);
    g.Select(3);
    TDrawList list;
    g.PlanPaint(vp, 0, list);
    std::vector<TDrawOp> items;
    for (const TDrawOp& op : list.Ops)
        if (op.Kind == TDrawOpKind::DrawItem)
            items.push_back(op);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2].Index, 3);
    EXPECT_EQ((TRect{items[2].X1, items[2].Y1, items[2].X2, items[2].Y2}), Rect(37, 1, 16, 10));
    EXPECT_EQ(CountOps(list, TDrawOpKind::BeginTexturing), 0);   // the callback textures itself
}
