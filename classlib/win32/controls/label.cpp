/*
 * Draws one line of text and, while FAutoSize is set, fits the label's bounds to it. Changes that
 * can affect the size go through AdjustBounds before Repaint, so the text is drawn at once in its
 * final place.
 */
#include "label.h"

#include "controlpaint.h"
#include "hints.h"

TLabel::TLabel(TComponent* owner) : TCustomControl(owner)
{
    FWidth = 65;
    FHeight = 13;
    Font.OnChange = [this] {
        AdjustBounds();
        Repaint();
    };
    AdjustBounds();
}

void TLabel::SetCaption(const std::string& caption)
{
    TCustomControl::SetCaption(caption);
    AdjustBounds();
    Repaint();
}

void TLabel::SetAutoSize(bool autoSize)
{
    FAutoSize = autoSize;
    AdjustBounds();
    Repaint();
}

void TLabel::SetAlignment(TAlignment alignment)
{
    FAlignment = alignment;
    AdjustBounds();
    Repaint();
}

void TLabel::SetEnabled(bool enabled)
{
    TCustomControl::SetEnabled(enabled);
    Repaint();
}

void TLabel::AdjustBounds()
{
    if (!FAutoSize)
        return;
    const SIZE size = TextExtent(Font, FCaption);
    // The edge or centre to keep is worked out from the old width: a label at 100, 65 wide, whose
    // text needs 45, moves to 120 when right-justified and to 110 when centred.
    int left = FLeft;
    if (FAlignment == taRightJustify)
        left = FLeft + FWidth - size.cx;
    else if (FAlignment == taCenter)
        left = FLeft + (FWidth - size.cx) / 2;
    if (left != FLeft || size.cx != FWidth || size.cy != FHeight)
        SetBounds(left, FTop, size.cx, size.cy);
}

void TLabel::Dispatch(TMessage& msg)
{
    if (DispatchHint(this, msg))
        return;
    switch (msg.Msg) {
    case WM_ERASEBKGND:
        msg.Result = 1;   // Paint fills the whole label
        return;
    default:
        TCustomControl::Dispatch(msg);
    }
}

void TLabel::Paint()
{
    RECT r;
    GetClientRect(FHandle, &r);
    FillSolid(PaintDC, r, DisplayColor(this));
    // This matters mainly without AutoSize, as a fitted label is just as wide as its text.
    const UINT align = FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
    DrawTextLine(PaintDC, Font, FCaption, r, align | DT_TOP, ParentsEnabled());
}
