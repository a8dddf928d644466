/*
 * Implements a scrolling paint control whose two bar objects keep position, range and thumb size
 * as full integers and translate them into 16-bit units for the window's own scroll bars. Range
 * and client size give the largest position; a scroll message asks the bar for a new position,
 * offers it to the event handler and then stores it. WndProc captures the mouse to track whether
 * it is inside, and reports entering, leaving and button releases itself. Bar state set before the
 * window exists is kept and sent by CreateWnd.
 */
#include "XPaintBox.h"

#include <algorithm>

#include "application.h"
#include "seams.h"

// --- TXControlScrollBar ------------------------------------------------------------------

TXControlScrollBar::TXControlScrollBar(TXCustomPaintBox* owner, TScrollBarKind kind)
    : Owner(owner), Kind(kind)
{
}

void TXControlScrollBar::Assign(TXControlScrollBar* source)
{
    // Enabled first: the setters ignore changes while the bar is disabled.
    SetEnabled(true);
    SetVisible(true);
    // The range precedes position and thumb size because it sets MaxPos, which limits the
    // position, and Scaled, which decides the units of both.
    SetRange(source->Range);
    SetVisible(source->Visible);
    SetPosition(source->GetPosition());
    SmallChange = source->SmallChange;
    LargeChange = source->LargeChange;
    SetThumbSize(source->ThumbSize);
    SetEnabled(source->Enabled);
}

// Only computes where the message wants to go. The result may be negative or beyond MaxPos, as
// with SB_BOTTOM, and is clamped when it is stored. SB_ENDSCROLL takes the default and keeps the
// position.
int TXControlScrollBar::Scroll(const TMessage& msg)
{
    if (!Enabled)
        return Position;
    switch (LOWORD(msg.WParam)) {
    case SB_LINEUP: return Position - SmallChange;
    case SB_LINEDOWN: return Position + SmallChange;
    case SB_PAGEUP: return Position - LargeChange;
    case SB_PAGEDOWN: return Position + LargeChange;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        // The message carries only 16 bits of thumb position, in hundreds when Scaled: 350 stands
        // for 35000.
        const int thumb = int16_t(HIWORD(msg.WParam));
        return Scaled ? thumb * 100 : thumb;
    }
    case SB_TOP: return 0;
    case SB_BOTTOM: return Range;
    default: return Position;
    }
}

HWND TXControlScrollBar::GetHandle()
{
    return Owner->Handle();
}

// The window's bar is touched only once the window exists; CreateWnd pushes the whole state
// then (a bar set up before its control has a parent must not make a window of its own).
static bool HasWindow(TXCustomPaintBox* owner)
{
    return owner->HandleAllocated();
}

void TXControlScrollBar::SetVisible(bool visible)
{
    if (visible == Visible)
        return;
    Visible = visible;
    if (!HasWindow(Owner))
        return;
    ShowScrollBar(GetHandle(), Kind, visible);
    // While the bar is hidden SetInfo sends an empty range, so the real one has to be sent on
    // showing.
    if (visible)
        SetInfo();
}

void TXControlScrollBar::SetEnabled(bool enabled)
{
    if (enabled == Enabled)
        return;
    Enabled = enabled;
    const bool on = enabled && Owner->Enabled();
    if (HasWindow(Owner))
        EnableScrollBar(GetHandle(), Kind, on ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

void TXControlScrollBar::setPositionInvalidate(int pos, bool invalidate)
{
    if (!Enabled)
        return;
    if (pos > MaxPos)
        pos = MaxPos;
    else if (pos < 0)
        pos = 0;
    if (pos == GetPosition())
        return;
    Position = pos;
    PosUnits = int16_t(Scaled ? pos / 100 : pos);
    SetInfo();
    if (invalidate)
        Owner->Invalidate();
}

void TXControlScrollBar::SetRange(int range)
{
    if (range < 0 || range == Range || !Enabled)
        return;
    // Values from 32768 on do not fit a signed 16-bit unit, so the bar then counts in hundreds:
    // range 40000 with a client size of 500 gives MaxPos 39500 and MaxPosUnits 395.
    Scaled = range >= 32768;
    Range = range;
    Resize();
}

void TXControlScrollBar::SetThumbSize(int size)
{
    if (size == ThumbSize || !Enabled)
        return;
    ThumbSize = size;
    ThumbUnits = int16_t(Scaled ? size / 100 : size);
    SetInfo();
}

int TXControlScrollBar::GetClientSize() const
{
    return Kind == sbVertical ? Owner->ClientHeight() : Owner->ClientWidth();
}

void TXControlScrollBar::SetInfo()
{
    SCROLLINFO si = {};
    si.cbSize = 28;
    // The bar stays and is disabled when there is nothing to scroll, so the client size does
    // not change under the view.
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    // Windows stops the thumb at nMax - (nPage - 1), so the page less one is added: with 100 thumb
    // units and MaxPosUnits 500, nMax is 599 and the last position is 500.
    si.nMax = Visible ? std::max(ThumbUnits - 1, 0) + MaxPosUnits : 0;
    si.nPage = UINT(std::max<int>(ThumbUnits, 0));
    si.nPos = PosUnits;
    if (HasWindow(Owner))
        SetScrollInfo(GetHandle(), Kind, &si, TRUE);
}

void TXControlScrollBar::Resize()
{
    MaxPos = std::max(0, Range - GetClientSize());
    MaxPosUnits = int16_t(Scaled ? MaxPos / 100 : MaxPos);
    // A grown client area can leave the position past the end: with range 1000 and the client size
    // going from 300 to 500, MaxPos falls from 700 to 500 and a position of 700 follows it. The
    // view has then moved and needs a repaint.
    if (MaxPos < Position) {
        Position = MaxPos;
        PosUnits = int16_t(Scaled ? Position / 100 : Position);
        SetInfo();
        Owner->Invalidate();
    } else {
        SetInfo();
    }
}

// --- TXCustomPaintBox --------------------------------------------------------------------

TXCustomPaintBox::TXCustomPaintBox(TComponent* owner) : TCustomControl(owner)
{
    VertScrollBar = new TXControlScrollBar(this, sbVertical);
    HorzScrollBar = new TXControlScrollBar(this, sbHorizontal);
    ControlStyle |= csCaptureMouse | csDoubleClicks | csClickEvents;
    TabStop = true;
    ParentColor = false;
    FHeight = 41;
    FWidth = 185;
    FColor = clWindow;
}

TXCustomPaintBox::~TXCustomPaintBox()
{
    delete VertScrollBar;
    delete HorzScrollBar;
}

void TXCustomPaintBox::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.Style |= WS_CHILD | WS_VSCROLL | WS_HSCROLL;
    params.ClassStyle = CS_DBLCLKS;
    if (BorderStyle == xbsSingle) {
        if (Ctl3D) {
            params.Style &= ~DWORD(WS_BORDER);
            params.ExStyle |= WS_EX_CLIENTEDGE;
        } else {
            params.Style |= WS_BORDER;
        }
    }
}

void TXCustomPaintBox::CreateWnd()
{
    TCustomControl::CreateWnd();
    // The setters leave the window alone while there is none, so visibility, range and enabling
    // are sent here each time a window is made.
    for (TXControlScrollBar* bar : {VertScrollBar, HorzScrollBar}) {
        ShowScrollBar(FHandle, bar->Kind, bar->Visible);
        bar->Resize();
        const bool on = bar->Enabled && FEnabled;
        EnableScrollBar(FHandle, bar->Kind, on ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
    }
}

void TXCustomPaintBox::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

bool TXCustomPaintBox::MayTakeFocus() const
{
    return FVisible && CanFocus() && TabStop;
}

void TXCustomPaintBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    if (MayTakeFocus())
        SetFocus();
}

// Each bar keeps its own Enabled flag, so a bar that was switched off by itself stays off when the
// control is enabled again.
void TXCustomPaintBox::SetEnabled(bool enabled)
{
    if (HandleAllocated()) {
        HWND wnd = Handle();
        EnableScrollBar(wnd, SB_VERT, enabled && VertScrollBar->Enabled ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
        EnableScrollBar(wnd, SB_HORZ, enabled && HorzScrollBar->Enabled ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
    }
    TCustomControl::SetEnabled(enabled);
}

// The handler gets the position as asked, not as clamped, and after the bar was told;
// ScrollMessage calls it before.
void TXCustomPaintBox::SetHPos(int pos)
{
    HorzScrollBar->SetPosition(pos);
    int asked = pos;
    if (OnHScroll)
        OnHScroll(this, SB_THUMBPOSITION, asked);
}

void TXCustomPaintBox::SetVPos(int pos)
{
    VertScrollBar->SetPosition(pos);
    int asked = pos;
    if (OnVScroll)
        OnVScroll(this, SB_THUMBPOSITION, asked);
}

void TXCustomPaintBox::SetBorderStyle(TXBorderStyle style)
{
    if (style == BorderStyle)
        return;
    BorderStyle = style;
    // The border styles are chosen in CreateParams, so a change needs a new window.
    RecreateWnd();
}

bool TXCustomPaintBox::RectVisible(const RECT& r) const
{
    RECT client = ClientRect(), out;
    return IntersectRect(&out, &client, &r) != 0;
}

bool TXCustomPaintBox::PointVisible(POINT p) const
{
    RECT client = ClientRect();
    // PtInRect leaves out the right and bottom edges: in a client area 300 wide, x 299 is visible
    // and 300 is not.
    return PtInRect(&client, p) != 0;
}

void TXCustomPaintBox::Dispatch(TMessage& msg)
{
    switch (msg.Msg) {
    case WM_SIZE: WMSize(msg); return;
    case WM_ERASEBKGND: WMEraseBkgnd(msg); return;
    case WM_HSCROLL: WMHScroll(msg); return;
    case WM_VSCROLL: WMVScroll(msg); return;
    case CM_CTL3DCHANGED: CMCtl3DChanged(msg); return;
    default: TCustomControl::Dispatch(msg);
    }
}

void TXCustomPaintBox::WMSize(TMessage& msg)
{
    // The bars go before OnResize, so that the handler finds the new limits.
    HorzScrollBar->Resize();
    VertScrollBar->Resize();
    if (OnResize)
        OnResize(this);
    msg.Result = 0;
}

void TXCustomPaintBox::WMEraseBkgnd(TMessage& msg)
{
    // The views paint every pixel themselves.
    msg.Result = 1;
}

void TXCustomPaintBox::ScrollMessage(TMessage& msg, TXControlScrollBar* bar, const TXScrollEvent& event)
{
    msg.Result = 0;
    // Only the window's own bar (a scroll-bar control names itself in LParam).
    if (msg.LParam != 0 || !bar->Visible || !bar->Enabled)
        return;
    if (MayTakeFocus())
        SetFocus();
    int pos = bar->Scroll(msg);
    const uint8_t code = uint8_t(LOWORD(msg.WParam));
    // The handler runs before the position is stored, so the bar still holds the old one.
    if (event)
        event(this, code, pos);
    bar->setPositionNoinvalidate(pos);
    // The bar was moved without a repaint, so that is decided here; the end of a scroll repaints
    // even when InvalidateOnScroll is off.
    if (InvalidateOnScroll || code == SB_ENDSCROLL)
        Invalidate();
}

void TXCustomPaintBox::WMHScroll(TMessage& msg)
{
    ScrollMessage(msg, HorzScrollBar, OnHScroll);
}

void TXCustomPaintBox::WMVScroll(TMessage& msg)
{
    ScrollMessage(msg, VertScrollBar, OnVScroll);
}

void TXCustomPaintBox::CMCtl3DChanged(TMessage& msg)
{
    if (BorderStyle == xbsSingle && FParent && FHandle && IsWindowVisible(FHandle)) {
        RECT r = BoundsRect();
        InflateRect(&r, 1, 1);
        InvalidateRect(FParent->Handle(), &r, TRUE);
    }
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->Perform(CM_PARENTCTL3DCHANGED);
    RecreateWnd();
    msg.Result = 0;
}

bool TXCustomPaintBox::CursorOutsideClient()
{
    POINT p;
    CursorPos(p);
    ScreenToClient(FHandle, &p);
    return p.x < 0 || p.y < 0 || p.x >= ClientWidth() || p.y >= ClientHeight();
}

void TXCustomPaintBox::ReportMouseUp(const TMessage& msg)
{
    if (!OnMouseUp)
        return;
    const TMouseButton button = msg.Msg == WM_LBUTTONUP ? mbLeft : msg.Msg == WM_RBUTTONUP ? mbRight : mbMiddle;
    TShiftState shift = 0;
    if (msg.WParam & MK_CONTROL)
        shift |= ssCtrl;
    if (msg.WParam & MK_SHIFT)
        shift |= ssShift;
    // The released button is kept out of the shift state, which names the buttons that are still
    // down.
    if ((msg.WParam & MK_LBUTTON) && button != mbLeft)
        shift |= ssLeft;
    if ((msg.WParam & MK_RBUTTON) && button != mbRight)
        shift |= ssRight;
    if ((msg.WParam & MK_MBUTTON) && button != mbMiddle)
        shift |= ssMiddle;
    if (IsKeyDown(VK_MENU))
        shift |= ssAlt;
    // Signed, because under capture the release may lie left of or above the client area: 0xFFFB
    // is -5.
    OnMouseUp(this, button, shift, int16_t(LOWORD(msg.LParam)), int16_t(HIWORD(msg.LParam)));
}

void TXCustomPaintBox::WndProc(TMessage& msg)
{
    switch (msg.Msg) {
    case WM_MOUSEMOVE:
        if (!Inside) {
            // Set before the handler and HandleMessage run: they may bring another WM_MOUSEMOVE
            // here, which must not report a second entry.
            Inside = true;
            if (OnMouseEnter)
                OnMouseEnter(this);
            Application->HandleMessage();
            // The capture also delivers moves from outside the window; without it, leaving would
            // go unnoticed.
            SetCapture(Handle());
        } else if (HeldButtons == 0) {
            POINT p;
            CursorPos(p);
            const HWND under = WindowAtPoint(p);
            // The control's own scroll bars belong to the same window, so the client area is
            // tested too. None of this runs while the left or right button is held, so a drag may
            // go outside without a leave.
            if (under != FHandle || CursorOutsideClient()) {
                Inside = false;
                ReleaseCapture();
                if (OnMouseLeave)
                    OnMouseLeave(this);
                msg.Result = 0;
                return;
            }
        }
        msg.Result = 0;
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (Inside)
            HeldButtons |= msg.Msg == WM_LBUTTONDOWN ? 1 : 2;
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (Inside) {
            // Bit 1 is the left button, bit 2 the right. With both held (3), releasing the left
            // leaves 2, and the control counts as entered until the other one goes up too.
            HeldButtons &= uint8_t(~(msg.Msg == WM_LBUTTONUP ? 1 : 2));
            if (HeldButtons == 0 && CursorOutsideClient()) {
                Inside = false;
                ReleaseCapture();
                if (OnMouseLeave)
                    OnMouseLeave(this);
            } else {
                SetCapture(FHandle);
            }
        }
        msg.Result = 0;
        ReportMouseUp(msg);
        return;   // never passed on
    case WM_MBUTTONUP:
        msg.Result = 0;
        ReportMouseUp(msg);
        return;
    case WM_KILLFOCUS:
        if (HWND(msg.WParam) != FHandle && Inside) {
            // After the focus is lost the real release may go to another window, so each button
            // still held is reported as released here, at the cursor's present place.
            for (int bit = 1; bit <= 2; bit <<= 1) {
                if (!(HeldButtons & bit) || !OnMouseUp)
                    continue;
                POINT p;
                CursorPos(p);
                ScreenToClient(FHandle, &p);
                OnMouseUp(this, bit == 1 ? mbLeft : mbRight, KeyboardShiftState(), p.x, p.y);
            }
            HeldButtons = 0;
            Inside = false;
            if (OnMouseLeave)
                OnMouseLeave(this);
        }
        break;
    case CM_CURSORCHANGED:
        if (Inside) {
            // Windows sends no WM_SETCURSOR while the mouse is captured, so the capture is let go
            // while waiting messages are handled and the new cursor can appear.
            ReleaseCapture();
            Application->ProcessMessages();
            SetCapture(Handle());
        }
        break;
    default:
        break;
    }
    TCustomControl::WndProc(msg);
}
