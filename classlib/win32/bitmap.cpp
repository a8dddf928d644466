/*
 * Keeps a 32-bit picture that both GDI and direct pixel access work on. SetSize makes the bitmap
 * and its device context, and FBits points into the same memory, so GDI's pending drawing is
 * flushed before the pixels are touched. Free returns the object to the empty state and serves
 * both SetSize and the destructor.
 */
#include "bitmap.h"

#include "sysutils.h"

namespace {
// Large enough for any picture the editor reads into one (an image strip, a texture).
constexpr int64_t MaxPixels = int64_t(1) << 26;

// Swaps red and blue between the colour value and the stored pixel: clMaroon 0x000080 is stored as
// 0x800000.
uint32_t ToBits(TColor c)
{
    const uint32_t rgb = uint32_t(ColorToRGB(c));
    return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}
} // namespace

TBitmap::~TBitmap()
{
    Free();
}

void TBitmap::Free()
{
    if (FDC) {
        // A bitmap still selected into a context cannot be deleted, so the original one goes back
        // in first.
        SelectObject(FDC, FOldBitmap);
        DeleteDC(FDC);
    }
    if (FBitmap)
        DeleteObject(FBitmap);
    FDC = nullptr;
    FBitmap = nullptr;
    FOldBitmap = nullptr;
    FBits = nullptr;
    FWidth = FHeight = 0;
}

void TBitmap::SetSize(int width, int height)
{
    // The product is taken in 64 bits: 65536 x 65536 would overflow an int and slip past the
    // limit.
    if (width < 0 || height < 0 || int64_t(width) * height > MaxPixels)
        throw EInvalidGraphic(Format("Invalid bitmap size %d x %d", width, height));
    if (width == 0 || height == 0) {
        Free();
        // The sides are kept even when only one is 0, so 0 x 5 still reports a height of 5.
        FWidth = width;
        FHeight = height;
        return;
    }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;   // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = bitmap ? CreateCompatibleDC(nullptr) : nullptr;
    if (!dc) {
        // Read before DeleteObject, which could change the last error.
        const DWORD error = GetLastError();
        if (bitmap)
            DeleteObject(bitmap);
        throw ECodeError(int32_t(error ? error : ERROR_NOT_ENOUGH_MEMORY));
    }
    // The old picture goes only now that both new objects exist; a failure above leaves it intact.
    Free();
    FBitmap = bitmap;
    FDC = dc;
    FOldBitmap = SelectObject(FDC, FBitmap);
    FBits = static_cast<uint32_t*>(bits);
    FWidth = width;
    FHeight = height;
}

TColor TBitmap::Pixel(int x, int y) const
{
    if (!FBits || x < 0 || y < 0 || x >= FWidth || y >= FHeight)
        return TColor(-1);
    GdiFlush();   // what GDI drew is in the bits
    const uint32_t p = FBits[size_t(y) * FWidth + x];
    return TColor((p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF));
}

void TBitmap::SetPixel(int x, int y, TColor color)
{
    if (!FBits || x < 0 || y < 0 || x >= FWidth || y >= FHeight)
        return;
    GdiFlush();
    FBits[size_t(y) * FWidth + x] = ToBits(color);
}

void TBitmap::Fill(TColor color)
{
    if (!FBits)
        return;
    GdiFlush();
    const uint32_t v = ToBits(color);
    for (size_t i = 0, n = size_t(FWidth) * FHeight; i < n; ++i)
        FBits[i] = v;
}
