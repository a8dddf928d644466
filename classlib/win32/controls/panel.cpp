/*
 * Draws a bevelled container as nested frames and keeps its children inside them. The setters
 * store a value, then either lay out the children and repaint, or only repaint when the frame's
 * width cannot change. AlignControls and Paint take the same widths off the client rectangle, one
 * in a single step and the other ring by ring, so a change to either must be matched in the other.
 */
#include "panel.h"

#include "controlpaint.h"
#include "hints.h"

TPanel::TPanel(TComponent* owner) : TCustomControl(owner)
{
    FWidth = 185;
    FHeight = 41;
    ControlStyle = csAcceptsControls;
    Font.OnChange = [this] { Invalidate(); };
}

void TPanel::Changed()
{
    // The children move first, since a new bevel or border width changes the room they have.
    Realign();
    Invalidate();
}

void TPanel::SetBevelOuter(TBevelCut cut) { FBevelOuter = cut; Changed(); }
void TPanel::SetBevelInner(TBevelCut cut) { FBevelInner = cut; Changed(); }
void TPanel::SetBevelWidth(int width) { FBevelWidth = width < 1 ? 1 : width; Changed(); }
void TPanel::SetBorderWidth(int width) { FBorderWidth = width < 0 ? 0 : width; Changed(); }
void TPanel::SetAlignment(TAlignment alignment) { FAlignment = alignment; Invalidate(); }

void TPanel::SetCaption(const std::string& caption)
{
    TCustomControl::SetCaption(caption);
    Invalidate();
}

int TPanel::FrameWidth() const
{
    // With both bevels shown, a bevel width of 2 and a border of 3, each side loses 2 + 3 + 2 = 7
    // pixels. A bvSpace bevel counts like a drawn one.
    return (FBevelOuter != bvNone ? FBevelWidth : 0) + FBorderWidth + (FBevelInner != bvNone ? FBevelWidth : 0);
}

void TPanel::AlignControls(RECT& rect)
{
    const int f = FrameWidth();
    InflateRect(&rect, -f, -f);
    TCustomControl::AlignControls(rect);
}

void TPanel::Dispatch(TMessage& msg)
{
    if (DispatchHint(this, msg))
        return;
    switch (msg.Msg) {
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing first would only add flicker.
        msg.Result = 1;
        return;
    default:
        TCustomControl::Dispatch(msg);
    }
}

namespace {
void DrawBevel(HDC dc, RECT& r, TBevelCut cut, int width)
{
    if (cut == bvNone)
        return;
    // Each pass handles a ring one pixel wide and shrinks r by it, so the next ring, the border
    // and the caption fall inside.
    for (int i = 0; i < width; ++i) {
        if (cut == bvRaised)
            DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
        else if (cut == bvLowered)
            DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        else
            InflateRect(&r, -1, -1);
    }
}
} // namespace

void TPanel::Paint()
{
    RECT r;
    GetClientRect(FHandle, &r);
    FillSolid(PaintDC, r, DisplayColor(this));
    DrawBevel(PaintDC, r, FBevelOuter, FBevelWidth);
    InflateRect(&r, -FBorderWidth, -FBorderWidth);
    DrawBevel(PaintDC, r, FBevelInner, FBevelWidth);
    if (!FCaption.empty()) {
        const UINT align = FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
        DrawTextLine(PaintDC, Font, FCaption, r, align | DT_VCENTER, ParentsEnabled());
    }
}
