/*
 * Draws every picture through one shared routine: Glyph sets up an off-screen 16 x 16 surface,
 * runs the caller's drawing function on it and hands back the bitmap, so the shape functions
 * supply only coordinates.
 */
#include "glyphs.h"

HBITMAP Glyph(const std::function<void(HDC)>& draw, COLORREF background)
{
    constexpr int size = 16;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's context: a new memory context holds a monochrome bitmap, and one
    // compatible with that would lose the background colour.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    RECT all{0, 0, size, size};
    HBRUSH back = CreateSolidBrush(background);
    FillRect(dc, &all, back);
    DeleteObject(back);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    draw(dc);
    // The old pen goes back first, because GDI cannot properly delete an object still selected
    // into a context.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    return bitmap;
}

HBITMAP ArrowGlyph(bool up)
{
    return Glyph([up](HDC dc) {
        const POINT head[3] = {{8, up ? 2 : 13}, {2, up ? 8 : 7}, {14, up ? 8 : 7}};
        Polygon(dc, head, 3);
        Rectangle(dc, 6, up ? 8 : 2, 11, up ? 14 : 8);
    });
}

HBITMAP PlusGlyph()
{
    return Glyph([](HDC dc) {
        Rectangle(dc, 7, 2, 10, 14);
        Rectangle(dc, 2, 7, 14, 10);
    });
}

HBITMAP CrossGlyph()
{
    return Glyph([](HDC dc) {
        MoveToEx(dc, 3, 3, nullptr);
        LineTo(dc, 13, 13);
        MoveToEx(dc, 12, 3, nullptr);
        LineTo(dc, 2, 13);
    });
}

