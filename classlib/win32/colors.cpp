/*
 * Turns a system colour's index into its current colour value.
 */
#include "colors.h"

#include <windows.h>

TColor ColorToRGB(TColor color)
{
    if ((color & clSystemColor) == clSystemColor)
        return TColor(GetSysColor(color & 0xFF));
    return color;
}
