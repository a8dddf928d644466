/*
 * Cuts the control's window down to the strips it paints and then paints those same strips.
 * Creating the window, resizing it and changing the shape all lead to UpdateRegion, while a new
 * style only repaints, because it swaps colours and moves no pixel. UpdateRegion and Paint must
 * agree on a thickness of two pixels for each shape: anything painted outside the region is
 * clipped away.
 */
#include "bevel.h"

TBevel::TBevel(TComponent* owner) : TCustomControl(owner)
{
    FWidth = 50;
    FHeight = 50;
}

void TBevel::SetShape(TBevelShape shape)
{
    FShape = shape;
    UpdateRegion();
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle style)
{
    FStyle = style;
    Invalidate();
}

void TBevel::CreateWindowHandle(const TCreateParams& params)
{
    TCustomControl::CreateWindowHandle(params);
    UpdateRegion();
}

void TBevel::BoundsChanged()
{
    TCustomControl::BoundsChanged();
    UpdateRegion();
}

void TBevel::UpdateRegion()
{
    // Shape and size can be set before there is a window. CreateWindowHandle calls again once the
    // handle exists.
    if (!FHandle)
        return;
    const int w = FWidth, h = FHeight;
    HRGN rgn = nullptr;
    switch (FShape) {
    case bsBox:
    case bsFrame: {
        rgn = CreateRectRgn(0, 0, w, h);
        // At the initial 50 by 50 size the inner rectangle runs from 2 to 48, which leaves a rim
        // two pixels wide on each side.
        HRGN inner = CreateRectRgn(2, 2, w - 2, h - 2);
        CombineRgn(rgn, rgn, inner, RGN_DIFF);
        DeleteObject(inner);
        break;
    }
    case bsTopLine: rgn = CreateRectRgn(0, 0, w, 2); break;
    case bsBottomLine: rgn = CreateRectRgn(0, h - 2, w, h); break;
    case bsLeftLine: rgn = CreateRectRgn(0, 0, 2, h); break;
    case bsRightLine: rgn = CreateRectRgn(w - 2, 0, w, h); break;
    // An empty region hides the window completely. A null one would remove the region and show the
    // whole rectangle.
    case bsSpacer: rgn = CreateRectRgn(0, 0, 0, 0); break;
    }
    // The window owns the region from here on.
    if (rgn && !SetWindowRgn(FHandle, rgn, TRUE))
        DeleteObject(rgn);
}

void TBevel::Dispatch(TMessage& msg)
{
    if (msg.Msg == WM_ERASEBKGND) {
        // A nonzero result reports the background as erased, so no fill is done before Paint.
        msg.Result = 1;
        return;
    }
    TCustomControl::Dispatch(msg);
}

void TBevel::Paint()
{
    RECT r{0, 0, FWidth, FHeight};
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    // The top or left line of a lowered bevel is dark, of a raised one light.
    const COLORREF first = FStyle == bsLowered ? dark : light, second = FStyle == bsLowered ? light : dark;
    // LineTo leaves out its end point, so an end of FWidth colours pixels up to FWidth - 1. The
    // old pen goes back first because a selected pen must not be deleted.
    auto line = [&](int x0, int y0, int x1, int y1, COLORREF c) {
        HPEN pen = CreatePen(PS_SOLID, 1, c);
        HGDIOBJ old = SelectObject(PaintDC, pen);
        MoveToEx(PaintDC, x0, y0, nullptr);
        LineTo(PaintDC, x1, y1);
        SelectObject(PaintDC, old);
        DeleteObject(pen);
    };
    switch (FShape) {
    case bsBox:
        DrawEdge(PaintDC, &r, FStyle == bsLowered ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        break;
    case bsFrame:
        DrawEdge(PaintDC, &r, FStyle == bsLowered ? EDGE_ETCHED : EDGE_BUMP, BF_RECT);
        break;
    case bsTopLine:
        line(0, 0, FWidth, 0, first);
        line(0, 1, FWidth, 1, second);
        break;
    case bsBottomLine:
        line(0, FHeight - 2, FWidth, FHeight - 2, first);
        line(0, FHeight - 1, FWidth, FHeight - 1, second);
        break;
    case bsLeftLine:
        line(0, 0, 0, FHeight, first);
        line(1, 0, 1, FHeight, second);
        break;
    case bsRightLine:
        line(FWidth - 2, 0, FWidth - 2, FHeight, first);
        line(FWidth - 1, 0, FWidth - 1, FHeight, second);
        break;
    case bsSpacer:
        break;
    }
}
