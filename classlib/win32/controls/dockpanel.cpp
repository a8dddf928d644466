/*
 * Shrinks the rectangle its children are aligned in to keep a strip free at the top, and paints
 * two grip lines there.
 */
#include "dockpanel.h"

TDockPanel::TDockPanel(TComponent* owner) : TPanel(owner)
{
    DragKind = dkDock;
    DragMode = dmAutomatic;
}

void TDockPanel::AlignControls(RECT& rect)
{
    rect.top += GrabberSize;
    if (rect.top > rect.bottom)
        rect.top = rect.bottom;
    TPanel::AlignControls(rect);
}

void TDockPanel::Paint()
{
    TPanel::Paint();
    // Two raised lines across the strip, as tool bars draw their grips.
    RECT r;
    GetClientRect(FHandle, &r);
    for (int line = 0; line < 2; ++line) {
        // The grips cover y 1 to 4 and 4 to 7, inside the 8-pixel strip.
        RECT grip{r.left + 2, r.top + 1 + 3 * line, r.right - 2, r.top + 4 + 3 * line};
        if (grip.right > grip.left)
            DrawEdge(PaintDC, &grip, BDR_RAISEDINNER, BF_RECT);
    }
}
