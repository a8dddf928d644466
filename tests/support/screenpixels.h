// What the virtual screen shows: a rectangle of the screen copied with BitBlt from the screen's
// device context. Under Wine that DC draws on X's root window with its child windows included,
// so the copy is what X shows (what a person would see), not what a program drew into its own
// buffers: on the test run's Xvfb it equals `import -window root` pixel for pixel. For the
// tests that compare the screen with the frames the views drew.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

struct TScreenPixels {
    int X = 0, Y = 0, Width = 0, Height = 0;
    std::vector<uint32_t> Px;   // 0x00RRGGBB, the top row first
    // The pixel at screen point (x, y), which must lie in the rectangle.
    uint32_t At(int x, int y) const { return Px[size_t(y - Y) * size_t(Width) + size_t(x - X)]; }
};

// The screen's pixels in the rectangle. Empty (Width 0) when a step fails.
inline TScreenPixels ScreenPixels(const RECT& r)
{
    TScreenPixels out;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return out;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = -h;   // top-down
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(memory, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib && bits) {
        HGDIOBJ old = SelectObject(memory, dib);
        if (BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY)) {
            GdiFlush();
            const uint32_t* p = static_cast<const uint32_t*>(bits);
            out.Px.assign(p, p + size_t(w) * size_t(h));
            for (uint32_t& px : out.Px)
                px &= 0xFFFFFF;
            out.X = r.left;
            out.Y = r.top;
            out.Width = w;
            out.Height = h;
        }
        SelectObject(memory, old);
    }
    if (dib)
        DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return out;
}
