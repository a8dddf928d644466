/*
 * Draws on a borrowed device context with GDI objects made from the canvas's own brush, pen and
 * font settings. Each call selects what it needs and puts the previous object back before it
 * returns.
 */
#include "canvas.h"

namespace {
COLORREF Rgb(TColor c) { return COLORREF(ColorToRGB(c)); }
}

void TCanvas::FillRect(const RECT& rect)
{
    if (!Handle)
        return;
    HBRUSH brush = CreateSolidBrush(Rgb(Brush.Color));
    ::FillRect(Handle, &rect, brush);
    DeleteObject(brush);
}

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    if (!Handle)
        return;
    HGDIOBJ old = SelectObject(Handle, Font.Handle());
    SetTextColor(Handle, Rgb(Font.Color()));
    SetBkColor(Handle, Rgb(Brush.Color));
    SetBkMode(Handle, OPAQUE);
    ExtTextOutA(Handle, x, y, 0, nullptr, text.c_str(), UINT(text.size()), nullptr);
    SelectObject(Handle, old);
}

void TCanvas::TextRect(const RECT& rect, int x, int y, const std::string& text)
{
    if (!Handle)
        return;
    HGDIOBJ old = SelectObject(Handle, Font.Handle());
    SetTextColor(Handle, Rgb(Font.Color()));
    SetBkColor(Handle, Rgb(Brush.Color));
    SetBkMode(Handle, OPAQUE);
    ExtTextOutA(Handle, x, y, ETO_CLIPPED | ETO_OPAQUE, &rect, text.c_str(), UINT(text.size()), nullptr);
    SelectObject(Handle, old);
}

void TCanvas::MoveTo(int x, int y)
{
    // Recorded even without a context, so PenPos stays right.
    FPenPos = POINT{x, y};
    if (Handle)
        MoveToEx(Handle, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y)
{
    if (Handle) {
        HPEN pen = CreatePen(PS_SOLID, Pen.Width, Rgb(Pen.Color));
        HGDIOBJ old = SelectObject(Handle, pen);
        // Starts from the canvas's own position, since the context may have been lent anew or
        // moved by other code.
        MoveToEx(Handle, FPenPos.x, FPenPos.y, nullptr);
        ::LineTo(Handle, x, y);
        // The pen must be out of the context before it can be deleted.
        SelectObject(Handle, old);
        DeleteObject(pen);
    }
    FPenPos = POINT{x, y};
}
