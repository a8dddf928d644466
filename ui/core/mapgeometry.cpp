#include "mapgeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// size x zoom, truncated, within lo..hi. A zoom that is not a number gives lo.
int32_t Scaled(int32_t size, float zoom, int32_t lo, int32_t hi)
{
    double v = std::trunc(double(size) * double(zoom));
    if (!(v >= lo))
        return lo;
    if (v > hi)
        return hi;
    return int32_t(v);
}

}  // namespace

// The cell sides feed every division of the view, so they never reach 0 (a tile size of 0, or
// 1 at 50 %); sides above 255 are cut rather than wrapped, so a large tile at 200 % cannot turn
// into a tiny cell.
uint8_t TMapGeometry::CellWidth() const { return uint8_t(Scaled(TileWidth, Zoom, 1, 255)); }
uint8_t TMapGeometry::CellHeight() const { return uint8_t(Scaled(TileHeight, Zoom, 1, 255)); }
uint16_t TMapGeometry::Margin() const { return uint16_t(Scaled(int32_t(TileWidth) * 8, Zoom, 0, 65535)); }

int TMapGeometry::GetZoom() const
{
    double tenths = std::trunc(double(Zoom) * 10.0);
    if (tenths == 5)
        return zlHalf;
    if (tenths == 20)
        return zlDouble;
    return zlNormal;
}

float TMapGeometry::ZoomOfLevel(int level, float current)
{
    switch (level) {
    case zlHalf: return 0.5f;
    case zlNormal: return 1.0f;
    case zlDouble: return 2.0f;
    default: return current;
    }
}

TMapScrollSetup TMapGeometry::ScrollSetup(int32_t screenWidth, int32_t screenHeight) const
{
    TMapScrollSetup s;
    if (!HasMap()) {
        s.Enabled = false;
        s.HRange = 10 * screenWidth;
        s.VRange = 10 * screenHeight;
        return s;
    }
    s.Enabled = true;
    s.HRange = HRange();
    s.VRange = VRange();
    s.HSmallChange = TileWidth;
    s.VSmallChange = TileHeight;
    return s;
}

TMapBarSteps TMapGeometry::BarSteps(const TViewport& vp) const
{
    TMapBarSteps s;
    s.VLargeChange = vp.ClientHeight - CellHeight();
    s.VThumbSize = vp.ClientHeight;
    s.HLargeChange = vp.ClientWidth - CellWidth();
    s.HThumbSize = vp.ClientWidth;
    return s;
}

TPoint TMapGeometry::PixelToTile(const TViewport& vp, int32_t x, int32_t y) const
{
    const int32_t cw = CellWidth(), ch = CellHeight(), m = Margin();
    int32_t px = x + vp.H - m;
    int32_t py = y + vp.V - m;
    // Division truncates toward zero; one cell less first puts pixels left of or above the
    // map on negative tiles rather than on tile 0.
    if (px < 0)
        px -= cw;
    if (py < 0)
        py -= ch;
    return TPoint{px / cw, py / ch};
}

TRect TMapGeometry::TileRect(const TViewport& vp, int32_t x, int32_t y) const
{
    const int32_t cw = CellWidth(), ch = CellHeight(), m = Margin();
    int32_t left = x * cw + m - vp.H;
    int32_t top = y * ch + m - vp.V;
    return Rect(left, top, left + cw, top + ch);
}

TRect TMapGeometry::VisibleMapRect(const TViewport& vp) const
{
    const int32_t m = Margin();
    TRect r;
    r.Left = std::clamp(m - vp.H, 0, std::max(0, vp.ClientWidth));
    r.Top = std::clamp(m - vp.V, 0, std::max(0, vp.ClientHeight));
    r.Right = std::min(int32_t(CellWidth()) * MapWidth + m - vp.H, vp.ClientWidth);
    r.Bottom = std::min(int32_t(CellHeight()) * MapHeight + m - vp.V, vp.ClientHeight);
    // Scrolled past the map's far edge the right or bottom side would lie before the left or
    // top one; the clip made from this rectangle must then be empty, not negative.
    r.Right = std::max(r.Right, r.Left);
    r.Bottom = std::max(r.Bottom, r.Top);
    return r;
}

TVisibleCells TMapGeometry::VisibleCells(const TViewport& vp) const
{
    const int32_t cw = CellWidth(), ch = CellHeight(), m = Margin();
    TVisibleCells c;
    c.FirstColumn = std::max(0, vp.H - m) / cw;
    c.FirstRow = std::max(0, vp.V - m) / ch;
    // Measured from the map's edge, so the cells line up with TileRect for any cell size, also
    // where the margin is no whole number of cells.
    c.X0 = vp.H < m ? m - vp.H : -((vp.H - m) % cw);
    c.Y0 = vp.V < m ? m - vp.V : -((vp.V - m) % ch);
    // The first cell of a row is always visited; the row then ends at the map's last column or
    // at the client area's right edge.
    c.EndColumn = c.FirstColumn + 1;
    for (int32_t x = c.X0 + cw; c.EndColumn < MapWidth && x < vp.ClientWidth; x += cw)
        ++c.EndColumn;
    c.EndRow = c.FirstRow;
    for (int32_t y = c.Y0; c.EndRow < MapHeight && y < vp.ClientHeight; y += ch)
        ++c.EndRow;
    return c;
}

TRect TMapGeometry::ClampSelection(TRect s) const
{
    s.Left = std::max(0, s.Left);
    s.Top = std::max(0, s.Top);
    s.Right = std::min(s.Right, int32_t(MapWidth));
    s.Bottom = std::min(s.Bottom, int32_t(MapHeight));
    return s;
}

TPoint TMapGeometry::CenterPosition(const TViewport& vp) const
{
    return TPoint{(HRange() - vp.ClientWidth) / 2, (VRange() - vp.ClientHeight) / 2};
}

TPoint ZoomPosition(const TMapGeometry& before, const TMapGeometry& after, const TViewport& vp)
{
    auto keep = [](int32_t pos, int32_t oldExtent, int32_t newExtent) -> int32_t {
        if (oldExtent <= 0)
            return 0;
        double rel = double(pos) / double(oldExtent);
        return int32_t(std::trunc(double(newExtent) * rel));
    };
    return TPoint{keep(vp.H, before.HRange() - vp.ClientWidth, after.HRange() - vp.ClientWidth),
                  keep(vp.V, before.VRange() - vp.ClientHeight, after.VRange() - vp.ClientHeight)};
}

TPoint CursorScrollPosition(const TMapGeometry& g, const TViewport& vp, TPoint tile)
{
    TRect r = g.TileRect(vp, tile.X, tile.Y);
    TPoint pos{vp.H, vp.V};
    if (r.Left < 0)
        pos.X = vp.H + r.Left;
    if (r.Top < 0)
        pos.Y = vp.V + r.Top;
    if (vp.ClientWidth <= r.Right)
        pos.X = r.Right - vp.ClientWidth + vp.H;
    if (vp.ClientHeight <= r.Bottom)
        pos.Y = r.Bottom - vp.ClientHeight + vp.V;
    return pos;
}

TMapZoomChange PlanZoom(const TMapGeometry& g, const TViewport& vp, int level)
{
    TMapZoomChange z;
    z.Zoom = g.Zoom;
    z.Position = TPoint{vp.H, vp.V};
    if (level == g.GetZoom())
        return z;
    TMapGeometry after = g;
    after.Zoom = TMapGeometry::ZoomOfLevel(level, g.Zoom);
    z.Changed = true;
    z.Zoom = after.Zoom;
    z.Position = ZoomPosition(g, after, vp);
    return z;
}

bool MoveMapCursor(const TMapGeometry& g, const TViewport& vp, bool cursorMode, TPoint& cursor, TPoint tile,
                   TPoint& scroll)
{
    if (tile == cursor || !g.HasMap() || !g.Inside(tile))
        return false;
    cursor = tile;
    scroll = cursorMode ? CursorScrollPosition(g, vp, tile) : TPoint{vp.H, vp.V};
    return true;
}

bool TickStipple(uint16_t& stipple, uint32_t& lastTick, uint32_t now)
{
    if (uint32_t(now - lastTick) <= 100)
        return false;
    stipple = uint16_t((stipple << 1) | (stipple >> 15));
    lastTick = now;
    return true;
}
