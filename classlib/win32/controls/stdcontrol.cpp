/*
 * Gives a system control its font and colours. The font is sent when the window is made and again
 * on each change, while the colours are not sent at all: the control asks for them through the
 * reflected colour messages each time it paints, so a repaint is enough to show a new one.
 */
#include "stdcontrol.h"

namespace {
constexpr TColor GrayText = clSystemColor | COLOR_GRAYTEXT;
}

TStdControl::TStdControl(TComponent* owner) : TWinControl(owner)
{
    Font.OnChange = [this] {
        if (FHandle)
            SendMessageA(FHandle, WM_SETFONT, WPARAM(Font.Handle()), TRUE);
        Invalidate();
    };
}

TStdControl::~TStdControl()
{
    // The font object goes with this member; the window, destroyed by the base, must not
    // paint with it meanwhile.
    if (FHandle)
        SendMessageA(FHandle, WM_SETFONT, 0, FALSE);
    // The handler captures this control, so it is removed before the members are destroyed.
    Font.OnChange = nullptr;
}

void TStdControl::SetColor(TColor color)
{
    TWinControl::SetColor(color);
    Invalidate();
}

void TStdControl::CreateWindowHandle(const TCreateParams& params)
{
    TWinControl::CreateWindowHandle(params);
    if (FHandle)
        SendMessageA(FHandle, WM_SETFONT, WPARAM(Font.Handle()), FALSE);
}

HBRUSH TStdControl::ColorBrush()
{
    // The brush is kept between paints, so answering a colour message does not create a new one
    // each time.
    if (!FBrush)
        FBrush = CreateSolidBrush(COLORREF(ColorToRGB(FColor)));
    return FBrush;
}

void TStdControl::Dispatch(TMessage& msg)
{
    switch (msg.Msg) {
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLORSTATIC:
    case CN_CTLCOLORBTN: {
        HDC dc = HDC(msg.WParam);
        SetTextColor(dc, COLORREF(ColorToRGB(FEnabled ? Font.Color() : GrayText)));
        // The background colour fills behind the characters and the returned brush fills the rest,
        // so both come from FColor.
        SetBkColor(dc, COLORREF(ColorToRGB(FColor)));
        msg.Result = LRESULT(ColorBrush());
        return;
    }
    default:
        TWinControl::Dispatch(msg);
    }
}
