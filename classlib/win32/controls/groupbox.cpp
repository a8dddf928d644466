#include "groupbox.h"

#include "controlpaint.h"
#include "hints.h"

TGroupBox::TGroupBox(TComponent* owner) : TCustomControl(owner)
{
    FWidth = 185;
    FHeight = 105;
    ControlStyle = csAcceptsControls;
    Font.OnChange = [this] {
        Realign();
        Invalidate();
    };
}

void TGroupBox::SetCaption(const std::string& caption)
{
    TCustomControl::SetCaption(caption);
    Invalidate();
}

void TGroupBox::AlignControls(RECT& rect)
{
    // Measured on "0" and not on the caption, so the children keep their place whatever the
    // caption says.
    const int textHeight = TextExtent(Font, "0").cy;
    rect.left += 2;
    rect.right -= 2;
    rect.top += textHeight;
    rect.bottom -= 2;
    TCustomControl::AlignControls(rect);
}

void TGroupBox::Dispatch(TMessage& msg)
{
    if (DispatchHint(this, msg))
        return;
    switch (msg.Msg) {
    case WM_ERASEBKGND:
        msg.Result = 1;
        return;
    case CM_DIALOGCHAR:
        // Alt with the underlined letter of the caption enters the group.
        msg.Result = 0;
        if (IsAccel(WORD(msg.WParam), FCaption))
            if (TWinControl* first = FirstTabStop()) {
                first->FocusFromKeyboard();
                msg.Result = 1;
            }
        return;
    default:
        TCustomControl::Dispatch(msg);
    }
}

void TGroupBox::Paint()
{
    RECT r;
    GetClientRect(FHandle, &r);
    FillSolid(PaintDC, r, DisplayColor(this));
    const SIZE text = TextExtent(Font, FCaption);
    RECT frame = r;
    // The top edge runs through the middle of the caption: text 14 pixels high puts it at 7.
    frame.top += text.cy / 2;
    DrawEdge(PaintDC, &frame, EDGE_ETCHED, BF_RECT);
    if (!FCaption.empty()) {
        // The caption interrupts the top edge.
        RECT t{8, 0, 8 + text.cx, text.cy};
        FillSolid(PaintDC, t, DisplayColor(this));
        DrawTextLine(PaintDC, Font, FCaption, t, DT_LEFT | DT_TOP, ParentsEnabled());
    }
}
