// The colours the views share: the grid lines of the tile grid, the background every view
// clears to, and the map view's cursor box. Windows colour values (0xBBGGRR).
#pragma once

#include "colors.h"

inline TColor ColorGridDark = 0x1A1A1A;
inline TColor ColorGridLight = 0x5C5C5C;
inline TColor ColorBackground = 0x3C3C3C;
inline TColor ColorCursor = 0x80FFFF;
