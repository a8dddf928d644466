// TBitmap: a picture in memory with pixel access: a 32-bit device-independent bitmap, top row
// first, selected into a memory device context of its own so that GDI and the image list can
// draw into it (DC) while Pixel reads and writes single pixels as colours 0x00BBGGRR. It is
// what an image list's image is read through, pixel by pixel.
//
// Errors: SetSize raises EInvalidGraphic for a negative side or more than 2^26 pixels, and
// ECodeError when the system cannot make the bitmap (the old picture is kept then). Pixel
// outside the picture answers -1, as the system's GetPixel does; SetPixel there does nothing.
#pragma once

#include <windows.h>

#include <cstdint>

#include "colors.h"
#include "component.h"

class TBitmap : public TObject {
public:
    TBitmap() = default;
    TBitmap(int width, int height) { SetSize(width, height); }
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // A new picture of that size, every pixel black; 0 x 0 frees it.
    void SetSize(int width, int height);
    bool Empty() const { return FWidth == 0 || FHeight == 0; }

    // The memory device context the bitmap is selected into (null while empty). What is drawn
    // there is seen by Pixel.
    HDC DC() const { return FDC; }
    HBITMAP Handle() const { return FBitmap; }

    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);
    // Every pixel in the colour (system colours resolved).
    void Fill(TColor color);

private:
    void Free();
    int FWidth = 0, FHeight = 0;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FOldBitmap = nullptr;
    HDC FDC = nullptr;
    uint32_t* FBits = nullptr;   // 0x00RRGGBB, rows top first, no gaps
};
