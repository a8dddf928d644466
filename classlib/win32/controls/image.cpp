/*
 * Owns at most one picture, an icon or a bitmap, and paints it over the background colour. Both
 * setters go through Clear first, so no more than one of the two handles is set, and PictureSize
 * and Paint can simply test them in turn.
 */
#include "image.h"

#include "controlpaint.h"

TImage::TImage(TComponent* owner) : TCustomControl(owner)
{
    FWidth = 105;
    FHeight = 105;
}

TImage::~TImage()
{
    Clear();
}

void TImage::Clear()
{
    if (FIcon)
        DestroyIcon(FIcon);
    if (FBitmap)
        DeleteObject(FBitmap);
    FIcon = nullptr;
    FBitmap = nullptr;
}

void TImage::SetIcon(HICON icon)
{
    Clear();
    FIcon = icon;
    Invalidate();
}

void TImage::SetBitmap(HBITMAP bitmap)
{
    Clear();
    FBitmap = bitmap;
    Invalidate();
}

SIZE TImage::PictureSize() const
{
    SIZE s{0, 0};
    if (FBitmap) {
        BITMAP bm;
        if (GetObjectA(FBitmap, sizeof(bm), &bm)) {
            s.cx = bm.bmWidth;
            s.cy = bm.bmHeight;
        }
    } else if (FIcon) {
        ICONINFO info;
        // GetIconInfo makes new bitmaps that belong to the caller, so both are deleted below.
        if (GetIconInfo(FIcon, &info)) {
            BITMAP bm;
            // The mask is measured because a monochrome icon has no colour bitmap; a 32 x 32 one
            // has a mask of 32 x 64, halved to 32.
            if (GetObjectA(info.hbmMask, sizeof(bm), &bm)) {
                s.cx = bm.bmWidth;
                // A monochrome icon's mask holds the AND and the XOR halves.
                s.cy = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
            }
            if (info.hbmMask)
                DeleteObject(info.hbmMask);
            if (info.hbmColor)
                DeleteObject(info.hbmColor);
        }
    }
    return s;
}

void TImage::Dispatch(TMessage& msg)
{
    if (msg.Msg == WM_ERASEBKGND) {
        msg.Result = 1;
        return;
    }
    TCustomControl::Dispatch(msg);
}

void TImage::Paint()
{
    RECT r;
    GetClientRect(FHandle, &r);
    FillSolid(PaintDC, r, DisplayColor(this));
    const SIZE s = PictureSize();
    int x = 0, y = 0, w = s.cx, h = s.cy;
    if (Stretch) {
        w = r.right;
        h = r.bottom;
    } else if (Center) {
        // A picture larger than the control gets a negative offset and is cropped on both sides:
        // 125 wide in 105 starts at -10.
        x = (r.right - w) / 2;
        y = (r.bottom - h) / 2;
    }
    if (FIcon) {
        DrawIconEx(PaintDC, x, y, FIcon, w, h, 0, nullptr, DI_NORMAL);
    } else if (FBitmap) {
        HDC mem = CreateCompatibleDC(PaintDC);
        HGDIOBJ old = SelectObject(mem, FBitmap);
        StretchBlt(PaintDC, x, y, w, h, mem, 0, 0, s.cx, s.cy, SRCCOPY);
        // Puts the DC's own bitmap back, since a bitmap can be selected into only one DC at a
        // time.
        SelectObject(mem, old);
        DeleteDC(mem);
    }
}
