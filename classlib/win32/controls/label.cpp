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
    case CM_DIALOGCHAR:
        msg.Result = 0;
        if (IsAccel(WORD(msg.WParam), FCaption))
            if (TWinControl* next = ControlAfter()) {
                next->FocusFromKeyboard();
                msg.Result = 1;
            }
        return;
    default:
        TCustomControl::Dispatch(msg);
    }
}

TWinControl* TLabel::ControlAfter() const
{
    if (!FParent)
        return nullptr;
    bool after = false;
    for (int i = 0; i < FParent->ControlCount(); ++i) {
        TControl* c = FParent->Controls(i);
        if (c == this) {
            after = true;
            continue;
        }
        auto* w = dynamic_cast<TWinControl*>(c);
        if (!after || !w || !w->Visible() || !w->Enabled())
            continue;
        if (w->IsTabStop())
            return w;
        if (TWinControl* inside = w->FirstTabStop())
            return inside;
    }
    return nullptr;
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
