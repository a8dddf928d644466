// The small value types the views' window-free arithmetic shares: a point of tiles or pixels
// and what a paint box shows (its scroll positions and client size).
#pragma once

#include <cstdint>

// A tile or a pixel; -999 in either coordinate of the map view's mouse tile means none.
struct TPoint {
    int32_t X;
    int32_t Y;
    bool operator==(const TPoint& o) const { return X == o.X && Y == o.Y; }
    bool operator!=(const TPoint& o) const { return !(*this == o); }
};

// What a view's paint box shows, in pixels. A bar that is hidden reads as position 0.
struct TViewport {
    int32_t H = 0;             // horizontal scroll position
    int32_t V = 0;             // vertical scroll position
    int32_t ClientWidth = 0;
    int32_t ClientHeight = 0;
};
