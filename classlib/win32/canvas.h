// TCanvas: drawing on a device context that its owner lends for the time of one paint (an
// owner-drawn list item, a control's WM_PAINT): a brush that fills, a pen that draws lines, a
// font for text, and the current pen position. The canvas owns none of the context; every GDI
// object it makes lives only inside the call that uses it, so nothing is left selected in the
// borrowed context. Drawing without a context does nothing; nothing here raises.
#pragma once

#include <windows.h>

#include <string>

#include "colors.h"
#include "font.h"

struct TBrush {
    TColor Color = clWhite;
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
};

class TCanvas {
public:
    // The borrowed device context; null outside a paint.
    HDC Handle = nullptr;
    TBrush Brush;
    TPen Pen;
    TFont Font;

    // Fills the rectangle (right and bottom edges excluded) with the brush.
    void FillRect(const RECT& rect);
    // The text at (x, y) in the font's colour on the brush's colour.
    void TextOut(int x, int y, const std::string& text);
    // The text at (x, y), clipped to the rectangle, whose whole area is first filled with the
    // brush (as a list item's cell is).
    void TextRect(const RECT& rect, int x, int y, const std::string& text);
    // Moves the pen; LineTo draws from the pen position to the point (the point itself is not
    // drawn, as the system draws lines) and leaves the pen there.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    POINT PenPos() const { return FPenPos; }

private:
    POINT FPenPos{0, 0};
};
