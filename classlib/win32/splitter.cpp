/*
 * Draws a bar that resizes the control beside it while the left button drags it. MouseDown finds
 * that neighbour and records its size, the pointer position and an upper limit; MouseMove works
 * out each new size from these, applies it and has the parent lay out again; MouseUp ends the
 * drag. FControl is set only during a drag, and the move and release handlers do nothing without
 * it.
 */
#include "splitter.h"

// --- TSplitter ---------------------------------------------------------------------------

TSplitter::TSplitter(TComponent* owner) : TCustomControl(owner)
{
    FAlign = alLeft;
    FWidth = 3;
    FHeight = 100;
    FCursor = crHSplit;
}

void TSplitter::RequestAlign()
{
    FCursor = Horizontal() ? crHSplit : crVSplit;
    TCustomControl::RequestAlign();
}

TControl* TSplitter::FindControl() const
{
    if (!FParent || FAlign == alNone || FAlign == alClient)
        return nullptr;
    // The probe lies one pixel past the splitter's edge: with alLeft and FLeft 100 it is x = 99,
    // inside a neighbour spanning 0 to 100, as PtInRect leaves out the right edge.
    POINT p{FLeft, FTop};
    switch (FAlign) {
    case alLeft: p.x = FLeft - 1; break;
    case alRight: p.x = FLeft + FWidth; break;
    case alTop: p.y = FTop - 1; break;
    default: p.y = FTop + FHeight; break;
    }
    for (int i = 0; i < FParent->ControlCount(); ++i) {
        TControl* c = FParent->Controls(i);
        if (c == this || !c->Visible() || c->Align() != FAlign)
            continue;
        RECT r = c->BoundsRect();
        // A control shrunk to nothing still counts when it touches the splitter.
        if (r.right - r.left == 0) {
            if (FAlign == alRight) --r.left; else ++r.right;
        }
        if (r.bottom - r.top == 0) {
            if (FAlign == alBottom) --r.top; else ++r.bottom;
        }
        if (PtInRect(&r, p))
            return c;
    }
    return nullptr;
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    FControl = FindControl();
    if (!FControl)
        return;
    // Capture keeps the moves and the release coming here once the pointer leaves the narrow bar.
    SetCapture(Handle());
    FDownPos = ParentPos(x, y);
    FOldSize = Horizontal() ? FControl->Width() : FControl->Height();
    // The room the neighbour may take: the parent's extent less what the other controls of
    // the two sides hold and the minimum left for the rest.
    FMaxSize = (Horizontal() ? FParent->ClientWidth() : FParent->ClientHeight()) - MinSize;
    // The splitter is not skipped, so its own thickness comes off too: client width 400, MinSize
    // 30, splitter 3 and a right panel of 100 leave 267.
    for (int i = 0; i < FParent->ControlCount(); ++i) {
        TControl* c = FParent->Controls(i);
        if (c == FControl || !c->Visible())
            continue;
        if (Horizontal() && (c->Align() == alLeft || c->Align() == alRight))
            FMaxSize -= c->Width();
        if (!Horizontal() && (c->Align() == alTop || c->Align() == alBottom))
            FMaxSize -= c->Height();
    }
}

void TSplitter::MouseMove(TShiftState shift, int x, int y)
{
    TCustomControl::MouseMove(shift, x, y);
    if (!FControl)
        return;
    const int delta = ParentPos(x, y) - FDownPos;
    // Counted from the start of the drag, not from the last move, so clamped or refused moves add
    // no drift. From 150, a delta of 20 gives 170 on the left, 130 on the right.
    int size = (FAlign == alLeft || FAlign == alTop) ? FOldSize + delta : FOldSize - delta;
    if (size > FMaxSize)
        size = FMaxSize;
    // Tested after the upper limit, so the minimum wins if the two cross. With MinSize 30, a size
    // of 20 becomes 0 under AutoSnap, else 30.
    if (size < MinSize)
        size = AutoSnap ? 0 : MinSize;
    if (size < 0)
        size = 0;
    bool accept = true;
    if (OnCanResize)
        OnCanResize(this, size, accept);
    const int current = Horizontal() ? FControl->Width() : FControl->Height();
    if (!accept || size == current)
        return;
    // The edge away from the splitter must stay put: an alRight control at left 300, width 100,
    // given size 120, moves to left 280 and still ends at 400.
    switch (FAlign) {
    case alLeft: FControl->SetWidth(size); break;
    case alTop: FControl->SetHeight(size); break;
    // Controls on the right and bottom grow towards the splitter.
    case alRight: FControl->SetBounds(FControl->Left() + FControl->Width() - size, FControl->Top(), size, FControl->Height()); break;
    default: FControl->SetBounds(FControl->Left(), FControl->Top() + FControl->Height() - size, FControl->Width(), size); break;
    }
    if (FParent)
        FParent->Realign();
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    if (button != mbLeft || !FControl)
        return;
    // Cleared before the capture goes and OnMoved runs, so a mouse move handled during either no
    // longer resizes anything.
    FControl = nullptr;
    if (GetCapture() == FHandle)
        ReleaseCapture();
    if (OnMoved)
        OnMoved(this);
}

void TSplitter::Paint()
{
    RECT r;
    GetClientRect(FHandle, &r);
    HBRUSH brush = CreateSolidBrush(COLORREF(ColorToRGB(FColor)));
    FillRect(PaintDC, &r, brush);
    DeleteObject(brush);
    if (Beveled)
        DrawEdge(PaintDC, &r, BDR_RAISEDINNER, Horizontal() ? (BF_LEFT | BF_RIGHT) : (BF_TOP | BF_BOTTOM));
    // Runs last, so the handler draws over the background and bevel.
    if (OnPaint)
        OnPaint(this);
}
