// The map view's coordinate arithmetic, without a window: cell sizes at the three zoom levels,
// the margin of eight tile widths round the map, pixel to tile and back, the visible cells and
// the visible part of the map, scroll ranges, the scroll positions that a zoom or a centring
// asks for, and the scrolling that brings the keyboard cursor into view.
// The map view builds a TMapGeometry from its fields whenever it needs one (cell sizes and the
// margin are computed on demand) and a TViewport from its paint box; results that are scroll
// positions are what the view hands to the paint box, which clamps them to its bars.
// Nothing here raises. No tile size or zoom leads to a division by zero: a cell is at least one
// pixel wide and high.
#pragma once

#include <cstdint>

#include "classes.h"
#include "viewport.h"

// What UpdateScrollRanges gives the two bars.
struct TMapScrollSetup {
    bool Enabled = false;      // both bars
    int32_t HRange = 0;
    int32_t VRange = 0;
    int32_t HSmallChange = 0;  // only set with a map (the unzoomed tile sizes)
    int32_t VSmallChange = 0;
};

// What Resize gives the two bars.
struct TMapBarSteps {
    int32_t HLargeChange = 0;
    int32_t HThumbSize = 0;
    int32_t VLargeChange = 0;
    int32_t VThumbSize = 0;
};

// The visible cells, in the order the layer passes visit them: rows FirstRow .. EndRow - 1 from
// y = Y0 on, and in each row columns FirstColumn .. EndColumn - 1 from x = X0 on, one cell size
// apart. The first cell of a row is visited even when it lies beyond the map or the client area
// (EndColumn is then FirstColumn + 1); rows are only visited inside the map and the client area.
struct TVisibleCells {
    int32_t FirstColumn = 0;
    int32_t FirstRow = 0;
    int32_t EndColumn = 0;
    int32_t EndRow = 0;
    int32_t X0 = 0;
    int32_t Y0 = 0;
    bool Empty() const { return EndRow <= FirstRow || EndColumn <= FirstColumn; }
};

// Zoom levels of SetZoom and GetZoom.
enum : int { zlHalf = 0, zlNormal = 1, zlDouble = 2 };

struct TMapGeometry {
    uint8_t TileWidth = 32;    // tile size in pixels at 100 %
    uint8_t TileHeight = 32;
    float Zoom = 1.0f;         // 0.5, 1.0 or 2.0
    uint16_t MapWidth = 0;     // the map's size in cells; 0 x 0 while no map is shown
    uint16_t MapHeight = 0;

    bool HasMap() const { return MapWidth != 0 && MapHeight != 0; }

    // The tile size times the zoom, truncated, kept within 1..255.
    uint8_t CellWidth() const;
    uint8_t CellHeight() const;
    // Eight tile widths times the zoom, truncated; the same on all four sides.
    uint16_t Margin() const;
    // The level of Zoom: 0 for 0.5, 2 for 2.0, 1 for anything else.
    int GetZoom() const;
    // The zoom factor of a level; another level leaves the current factor.
    static float ZoomOfLevel(int level, float current);

    // The scroll extents with a map: the map's cells and a margin on either side.
    int32_t HRange() const { return int32_t(CellWidth()) * MapWidth + 2 * Margin(); }
    int32_t VRange() const { return int32_t(CellHeight()) * MapHeight + 2 * Margin(); }
    // Without a map ten screens each way and both bars disabled; with one the extents above.
    TMapScrollSetup ScrollSetup(int32_t screenWidth, int32_t screenHeight) const;
    TMapBarSteps BarSteps(const TViewport& vp) const;

    // The tile under a client pixel; pixels in the margin give negative tiles or tiles beyond
    // the map (a pixel one cell left of the map's first column gives -2, the pixel just left of
    // it -1).
    TPoint PixelToTile(const TViewport& vp, int32_t x, int32_t y) const;
    // The client rectangle of a cell, right and bottom one past it.
    TRect TileRect(const TViewport& vp, int32_t x, int32_t y) const;
    bool Inside(TPoint tile) const
    {
        return tile.X >= 0 && tile.Y >= 0 && tile.X < MapWidth && tile.Y < MapHeight;
    }

    // The visible part of the map in client pixels, within the client area and never of
    // negative size: an empty rectangle when the view is scrolled entirely into a margin.
    TRect VisibleMapRect(const TViewport& vp) const;
    TVisibleCells VisibleCells(const TViewport& vp) const;

    // The tile rectangle s cut to the map.
    TRect ClampSelection(TRect s) const;

    // CenterView: the middle cell (the map cursor's new place) and the scroll positions that
    // put the middle of the extent in the middle of the client area.
    TPoint CenterCell() const { return TPoint{MapWidth / 2, MapHeight / 2}; }
    TPoint CenterPosition(const TViewport& vp) const;
};

// SetZoom: the scroll positions after the geometry changed from before to after, keeping the
// relative position in each direction (0 where the scrollable extent before was 0 or less).
TPoint ZoomPosition(const TMapGeometry& before, const TMapGeometry& after, const TViewport& vp);

// What SetZoom of a level does: nothing at all (no repaint either) when the level is the
// current one; otherwise the new zoom factor (unchanged for a level other than 0, 1 and 2, which
// still rescrolls) and the scroll positions that keep the relative position.
struct TMapZoomChange {
    bool Changed = false;
    float Zoom = 1.0f;
    TPoint Position{0, 0};
};
TMapZoomChange PlanZoom(const TMapGeometry& g, const TViewport& vp, int level);

// SetMapCursor in map-cursor mode: the scroll positions that show the cell (the least
// scrolling; where a cell is larger than the client area its right or bottom edge wins).
TPoint CursorScrollPosition(const TMapGeometry& g, const TViewport& vp, TPoint tile);

// SetMapCursor: false, changing nothing, without a map, for a tile outside it or on the cursor
// itself. Otherwise the cursor becomes the tile, and in map-cursor mode scroll receives the
// positions that show its cell (the view hands them to its bars; it does not repaint).
bool MoveMapCursor(const TMapGeometry& g, const TViewport& vp, bool cursorMode, TPoint& cursor, TPoint tile,
                   TPoint& scroll);

// The marching ants: once more than 100 ms have passed since lastTick (unsigned, so the
// counter may wrap), the pattern turns left by one bit within 16 bits and lastTick becomes
// now. True when it turned.
bool TickStipple(uint16_t& stipple, uint32_t& lastTick, uint32_t now);
