// The map view's arithmetic: cell sizes and margin at each zoom, pixel to tile and back, the
// visible cells and the visible part of the map, scroll ranges, zoom and cursor scrolling, and
// the marching ants' clock.
#include "mapgeometry.h"

#include <gtest/gtest.h>

namespace {

TMapGeometry Geometry(uint8_t tw, uint8_t th, float zoom, uint16_t w = 10, uint16_t h = 10)
{
    TMapGeometry g;
    g.TileWidth = tw;
    g.TileHeight = th;
    g.Zoom = zoom;
    g.MapWidth = w;
    g.MapHeight = h;
    return g;
}

TViewport View(int h, int v, int cw, int ch) { return TViewport{h, v, cw, ch}; }

}  // namespace

TEST(MapGeometry, CellSizesMarginAndLevelAtEachZoom)
{
    struct Case { uint8_t tw, th; float zoom; int cw, ch, margin, level; };
    const Case cases[] = {
        {16, 16, 0.5f, 8, 8, 64, zlHalf},
        {16, 16, 1.0f, 16, 16, 128, zlNormal},
        {16, 16, 2.0f, 32, 32, 256, zlDouble},
        {32, 16, 2.0f, 64, 32, 512, zlDouble},   // the margin follows the width on all sides
        {64, 64, 2.0f, 128, 128, 1024, zlDouble},
        {8, 8, 0.5f, 4, 4, 32, zlHalf},
        {16, 16, 1.5f, 24, 24, 192, zlNormal},   // an unknown factor counts as level 1
        // Guards: no cell side reaches 0, none wraps past 255.
        {0, 0, 1.0f, 1, 1, 0, zlNormal},
        {1, 1, 0.5f, 1, 1, 4, zlHalf},
        {200, 255, 2.0f, 255, 255, 3200, zlDouble},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.tw) << "x" << int(c.th) << " at " << c.zoom);
        TMapGeometry g = Geometry(c.tw, c.th, c.zoom);
        EXPECT_EQ(g.CellWidth(), c.cw);
        EXPECT_EQ(g.CellHeight(), c.ch);
        EXPECT_EQ(g.Margin(), c.margin);
        EXPECT_EQ(g.GetZoom(), c.level);
    }
    EXPECT_EQ(TMapGeometry::ZoomOfLevel(zlHalf, 1.0f), 0.5f);
    EXPECT_EQ(TMapGeometry::ZoomOfLevel(zlDouble, 1.0f), 2.0f);
    EXPECT_EQ(TMapGeometry::ZoomOfLevel(7, 2.0f), 2.0f);
}

TEST(MapGeometry, PixelToTileRoundsTheMarginDownAndTileRectInvertsIt)
{
    // 16-pixel tiles at 100 %: margin 128.
    TMapGeometry g = Geometry(16, 16, 1.0f);
    struct Case { int h, v, x, y, tx, ty; };
    const Case cases[] = {
        {0, 0, 128, 128, 0, 0},
        {0, 0, 127, 127, -1, -1},      // px = -1
        {0, 0, 112, 112, -2, -2},      // px = -CW
        {0, 0, 111, 128, -2, 0},
        {0, 0, 143, 144, 0, 1},
        {128, 128, 0, 0, 0, 0},        // scrolled to the map's corner
        {200, 100, 5, 5, 4, -2},       // px = 77, py = -23
        {0, 0, 128 + 160, 128, 10, 0}, // one past the map's last column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pixel " << c.x << "," << c.y << " at " << c.h << "," << c.v);
        TViewport vp = View(c.h, c.v, 640, 480);
        TPoint t = g.PixelToTile(vp, c.x, c.y);
        EXPECT_EQ(t, (TPoint{c.tx, c.ty}));
        // Left of and above the map a pixel on a cell's first column or row counts to the
        // cell before (px = -CW gives -2); elsewhere TileRect holds the pixel.
        TRect r = g.TileRect(vp, t.X, t.Y);
        bool onNegativeEdge = (t.X < 0 && (c.x - r.Left) == 16) || (t.Y < 0 && (c.y - r.Top) == 16);
        if (!onNegativeEdge) {
            EXPECT_TRUE(r.Left <= c.x && c.x < r.Right && r.Top <= c.y && c.y < r.Bottom);
        }
        EXPECT_EQ(r.Right - r.Left, 16);
    }
    // At 200 % and 50 % the cell size changes, the margin stays eight cells.
    EXPECT_EQ(Geometry(16, 16, 2.0f).PixelToTile(View(0, 0, 640, 480), 256 + 31, 256 + 32), (TPoint{0, 1}));
    EXPECT_EQ(Geometry(32, 32, 0.5f).PixelToTile(View(0, 0, 640, 480), 128 + 16, 127), (TPoint{1, -1}));
}

TEST(MapGeometry, VisibleMapRectAndCellsAcrossMarginsAndNeverNegative)
{
    // 16-pixel tiles, a 10 x 10 map (160 pixels), margin 128, extent 416.
    TMapGeometry g = Geometry(16, 16, 1.0f);
    struct Case {
        int h, v, cw, ch;
        TRect rect;
        int firstCol, endCol, firstRow, endRow, x0, y0;
    };
    const Case cases[] = {
        // The whole map inside the client area with the margins round it.
        {0, 0, 416, 416, {128, 128, 288, 288}, 0, 10, 0, 10, 128, 128},
        // Scrolled into the map by a part of a cell: the first cell starts left of the client.
        {133, 150, 100, 60, {0, 0, 100, 60}, 0, 7, 1, 6, -5, -6},
        // The client area ends inside a row: the row runs to the last cell that starts inside.
        {128, 128, 33, 17, {0, 0, 33, 17}, 0, 3, 0, 2, 0, 0},
        // Scrolled entirely into the right margin (the client narrower than the margin): the
        // rectangle is empty, not negative, and the first cell of a row is still beyond the map.
        {300, 128, 100, 100, {0, 0, 0, 100}, 10, 11, 0, 7, -12, 0},
        // Entirely into the bottom margin: no row is inside the map.
        {128, 300, 100, 100, {0, 0, 100, 0}, 0, 7, 10, 10, 0, -12},
        // Client area larger than everything, scrolled to 0: the margin shows left and top.
        {0, 0, 1000, 1000, {128, 128, 288, 288}, 0, 10, 0, 10, 128, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.h << "," << c.v << " client " << c.cw << "x" << c.ch);
        TViewport vp = View(c.h, c.v, c.cw, c.ch);
        TRect r = g.VisibleMapRect(vp);
        EXPECT_EQ(r, c.rect);
        EXPECT_GE(r.Right - r.Left, 0);
        EXPECT_GE(r.Bottom - r.Top, 0);
        TVisibleCells cells = g.VisibleCells(vp);
        EXPECT_EQ(cells.FirstColumn, c.firstCol);
        EXPECT_EQ(cells.EndColumn, c.endCol);
        EXPECT_EQ(cells.FirstRow, c.firstRow);
        EXPECT_EQ(cells.EndRow, c.endRow);
        EXPECT_EQ(cells.X0, c.x0);
        EXPECT_EQ(cells.Y0, c.y0);
        // Every visited cell lies where TileRect puts it.
        if (!cells.Empty()) {
            TRect first = g.TileRect(vp, cells.FirstColumn, cells.FirstRow);
            EXPECT_EQ(first.Left, cells.X0);
            EXPECT_EQ(first.Top, cells.Y0);
        }
    }
}

TEST(MapGeometry, VisibleCellsLineUpWithTileRectWhenTheMarginIsNoWholeNumberOfCells)
{
    // 15-pixel tiles at 50 %: cells of 7, margin 60 (not a multiple of 7); 10 x 20 tiles (not
    // square) at 100 %: the vertical margin of 80 is no multiple of 20 either.
    const TMapGeometry geometries[] = {Geometry(15, 15, 0.5f, 40, 40), Geometry(10, 20, 1.0f, 40, 40)};
    for (const TMapGeometry& g : geometries) {
        for (int pos : {61, 67, 99, 123}) {
            TViewport vp = View(pos, pos + 3, 50, 50);
            TVisibleCells cells = g.VisibleCells(vp);
            TRect first = g.TileRect(vp, cells.FirstColumn, cells.FirstRow);
            EXPECT_EQ(first.Left, cells.X0) << "at " << pos;
            EXPECT_EQ(first.Top, cells.Y0) << "at " << pos;
            EXPECT_GT(first.Right, 0);
            EXPECT_GT(first.Bottom, 0);
        }
    }
}

TEST(MapGeometry, ScrollSetupWithAndWithoutMap)
{
    TMapGeometry none = Geometry(16, 16, 1.0f, 0, 0);
    TMapScrollSetup s = none.ScrollSetup(1280, 1024);
    EXPECT_FALSE(s.Enabled);
    EXPECT_EQ(s.HRange, 12800);
    EXPECT_EQ(s.VRange, 10240);

    TMapGeometry g = Geometry(16, 32, 2.0f, 100, 50);
    s = g.ScrollSetup(1280, 1024);
    EXPECT_TRUE(s.Enabled);
    EXPECT_EQ(s.HRange, 32 * 100 + 2 * 256);
    EXPECT_EQ(s.VRange, 64 * 50 + 2 * 256);   // the vertical margin too comes from the width
    EXPECT_EQ(s.HSmallChange, 16);            // unzoomed tile sizes
    EXPECT_EQ(s.VSmallChange, 32);

    TMapBarSteps steps = g.BarSteps(View(0, 0, 300, 200));
    EXPECT_EQ(steps.HLargeChange, 300 - 32);
    EXPECT_EQ(steps.HThumbSize, 300);
    EXPECT_EQ(steps.VLargeChange, 200 - 64);
    EXPECT_EQ(steps.VThumbSize, 200);
}

TEST(MapGeometry, CenterViewAndZoomKeepTheRelativePosition)
{
    TMapGeometry g100 = Geometry(16, 16, 1.0f, 64, 32);   // extent 1280 x 768
    TViewport vp = View(0, 0, 400, 300);
    EXPECT_EQ(g100.CenterCell(), (TPoint{32, 16}));
    EXPECT_EQ(g100.CenterPosition(vp), (TPoint{440, 234}));
    // Truncation toward zero: a client wider than the extent gives a negative request, which
    // the paint box clamps.
    EXPECT_EQ(g100.CenterPosition(View(0, 0, 1281, 769)), (TPoint{0, 0}));
    EXPECT_EQ(g100.CenterPosition(View(0, 0, 1283, 771)), (TPoint{-1, -1}));

    TMapGeometry g200 = g100;
    g200.Zoom = 2.0f;                                     // extent 2560 x 1536
    // Halfway stays halfway.
    EXPECT_EQ(ZoomPosition(g100, g200, View(440, 234, 400, 300)), (TPoint{1080, 618}));
    // The ends stay the ends.
    EXPECT_EQ(ZoomPosition(g100, g200, View(880, 0, 400, 300)), (TPoint{2160, 0}));
    // Nothing to scroll before (extent equal to or smaller than the client): position 0.
    EXPECT_EQ(ZoomPosition(g100, g200, View(0, 5, 1280, 900)), (TPoint{0, 0}));
    // Back to 50 % from 100 %.
    TMapGeometry g50 = g100;
    g50.Zoom = 0.5f;                                      // extent 640 x 384
    EXPECT_EQ(ZoomPosition(g100, g50, View(440, 234, 400, 300)), (TPoint{120, 42}));
}

TEST(MapGeometry, ZoomToTheCurrentLevelDoesNothing)
{
    TMapGeometry g = Geometry(16, 16, 1.0f, 64, 32);
    TViewport vp = View(440, 234, 400, 300);
    TMapZoomChange z = PlanZoom(g, vp, zlNormal);
    EXPECT_FALSE(z.Changed);
    z = PlanZoom(g, vp, zlDouble);
    EXPECT_TRUE(z.Changed);
    EXPECT_EQ(z.Zoom, 2.0f);
    EXPECT_EQ(z.Position, (TPoint{1080, 618}));
    // A level other than 0..2 keeps the factor but still rescrolls (here to the same place).
    g.Zoom = 2.0f;
    z = PlanZoom(g, View(1080, 618, 400, 300), 5);
    EXPECT_TRUE(z.Changed);
    EXPECT_EQ(z.Zoom, 2.0f);
    EXPECT_EQ(z.Position, (TPoint{1080, 618}));
}

TEST(MapGeometry, MapCursorMovesOnlyInsideTheMapAndScrollsOnlyInCursorMode)
{
    TMapGeometry g = Geometry(16, 16, 1.0f, 64, 64);
    TViewport vp = View(128, 128, 196, 100);
    struct Case { const char* what; bool mode; TPoint tile; bool moves; TPoint scroll; };
    const Case cases[] = {
        {"the cursor itself", true, {3, 3}, false, {0, 0}},
        {"left of the map", true, {-1, 3}, false, {0, 0}},
        {"below the map", true, {3, 64}, false, {0, 0}},
        {"beyond the client, cursor mode", true, {12, 2}, true, {140, 128}},
        {"beyond the client, mouse mode", false, {12, 2}, true, {128, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPoint cursor{3, 3}, scroll{0, 0};
        EXPECT_EQ(MoveMapCursor(g, vp, c.mode, cursor, c.tile, scroll), c.moves);
        EXPECT_EQ(cursor, c.moves ? c.tile : (TPoint{3, 3}));
        EXPECT_EQ(scroll, c.scroll);
    }
    TMapGeometry none = Geometry(16, 16, 1.0f, 0, 0);
    TPoint cursor{0, 0}, scroll{0, 0};
    EXPECT_FALSE(MoveMapCursor(none, vp, true, cursor, TPoint{1, 1}, scroll));
}

TEST(MapGeometry, CursorScrollingShowsTheCellWithTheLeastMovement)
{
    TMapGeometry g = Geometry(16, 16, 1.0f, 64, 64);   // margin 128
    struct Case { int h, v, tx, ty, nh, nv; };
    const Case cases[] = {
        {128, 128, 2, 2, 128, 128},     // already in view
        {200, 200, 2, 1, 160, 144},     // left and above: its left and top edges come to 0
        {128, 128, 12, 2, 140, 128},    // right: its right edge comes to the client's
        {128, 128, 0, 6, 128, 140},     // below: its bottom edge comes to the client's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.tx << "," << c.ty);
        EXPECT_EQ(CursorScrollPosition(g, View(c.h, c.v, 196, 100), TPoint{c.tx, c.ty}), (TPoint{c.nh, c.nv}));
    }
    // A cell larger than the client area: the right and bottom edges win.
    TMapGeometry big = Geometry(64, 64, 2.0f, 8, 8);   // cells of 128, margin 1024
    EXPECT_EQ(CursorScrollPosition(big, View(1040, 1040, 100, 100), TPoint{0, 0}), (TPoint{1052, 1052}));
}

TEST(MapGeometry, SelectionIsCutToTheMapAndInsideTestsTheBounds)
{
    TMapGeometry g = Geometry(16, 16, 1.0f, 10, 8);
    EXPECT_EQ(g.ClampSelection(Rect(-3, -1, 12, 9)), Rect(0, 0, 10, 8));
    EXPECT_EQ(g.ClampSelection(Rect(2, 3, 4, 5)), Rect(2, 3, 4, 5));
    EXPECT_TRUE(g.Inside(TPoint{9, 7}));
    EXPECT_FALSE(g.Inside(TPoint{10, 7}));
    EXPECT_FALSE(g.Inside(TPoint{0, -1}));
}

TEST(MapGeometry, StippleTurnsOncePerTickAfterMoreThan100Ms)
{
    uint16_t stipple = 0xF0F0;
    uint32_t last = 1000;
    EXPECT_FALSE(TickStipple(stipple, last, 1100));   // exactly 100 ms: not yet
    EXPECT_EQ(stipple, 0xF0F0);
    EXPECT_TRUE(TickStipple(stipple, last, 1101));
    EXPECT_EQ(stipple, 0xE1E1);                       // bit 15 comes round to bit 0
    EXPECT_EQ(last, 1101u);
    EXPECT_FALSE(TickStipple(stipple, last, 1150));   // two ticks within 100 ms turn it once
    EXPECT_EQ(stipple, 0xE1E1);
    // The tick counter wraps after 49 days; the difference is taken unsigned.
    last = 0xFFFFFFF0u;
    EXPECT_FALSE(TickStipple(stipple, last, 0x40));
    EXPECT_TRUE(TickStipple(stipple, last, 0x80));
    EXPECT_EQ(stipple, 0xC3C3);
}
