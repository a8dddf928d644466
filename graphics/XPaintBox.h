// The control every OpenGL view draws on: a window of its own with two scroll bars that work
// in pixels, that paints nothing itself (OnPaint does it all, nothing is erased), that reports
// the pointer entering and leaving it, and that reports every button release through its own
// OnMouseUp, also a release outside it after a drag that began inside. It holds the mouse
// capture while the pointer is over it, so it sees the pointer leave.
//
// Scroll bars: the system's bars carry 16-bit positions, so a bar whose Range is 32768 or
// more works in units of 100 pixels towards the system (Scaled). The setters ignore changes
// while the bar is disabled, negative ranges and unchanged values; nothing here raises.
#pragma once

#include "wincontrol.h"

class TXCustomPaintBox;

enum TScrollBarKind : uint8_t { sbHorizontal = 0, sbVertical = 1 };   // = SB_HORZ, SB_VERT

class TXControlScrollBar {
public:
    TXControlScrollBar(TXCustomPaintBox* owner, TScrollBarKind kind);

    void Assign(TXControlScrollBar* source);
    // The position a WM_VSCROLL or WM_HSCROLL asks for, not clamped.
    int Scroll(const TMessage& msg);
    HWND GetHandle();
    void SetVisible(bool visible);
    void SetEnabled(bool enabled);
    void SetPosition(int pos) { setPositionInvalidate(pos, true); }
    void setPositionNoinvalidate(int pos) { setPositionInvalidate(pos, false); }
    void setPositionInvalidate(int pos, bool invalidate);
    int GetPosition() const { return Visible ? Position : 0; }
    void SetRange(int range);
    void SetThumbSize(int size);
    int GetClientSize() const;
    // Pushes the state to the window's bar.
    void SetInfo();
    // Follows a change of the client size: a new greatest position, the position clamped.
    void Resize();

    TXCustomPaintBox* Owner;
    bool Visible = true;
    TScrollBarKind Kind;
    int16_t PosUnits = 0;
    int16_t ThumbUnits = 0;
    int32_t SmallChange = 1;
    int32_t LargeChange = 10;
    bool Enabled = true;
    int16_t MaxPosUnits = 0;
    bool Scaled = false;
    int32_t MaxPos = 0;
    int32_t Position = 0;
    int32_t Range = 100;
    int32_t ThumbSize = 0;
};

enum TXBorderStyle : uint8_t { xbsNone, xbsSingle };
using TXScrollEvent = std::function<void(TObject* sender, uint8_t code, int& pos)>;

class TXCustomPaintBox : public TCustomControl {
public:
    explicit TXCustomPaintBox(TComponent* owner);
    ~TXCustomPaintBox() override;

    TNotifyEvent OnPaint;
    TNotifyEvent OnResize;
    TXScrollEvent OnVScroll;
    TXScrollEvent OnHScroll;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    // The control's own: every button release, never the base's.
    TMouseEvent OnMouseUp;
    TXControlScrollBar* VertScrollBar;
    TXControlScrollBar* HorzScrollBar;
    TXBorderStyle BorderStyle = xbsSingle;
    bool InvalidateOnScroll = false;
    bool Inside = false;
    uint8_t HeldButtons = 0;   // bit 0 left, bit 1 right, pressed while Inside

    TXControlScrollBar* GetVertScrollBar() const { return VertScrollBar; }
    TXControlScrollBar* GetHorzScrollBar() const { return HorzScrollBar; }
    void SetVertScrollBar(TXControlScrollBar* bar) { VertScrollBar->Assign(bar); }
    void SetHorzScrollBar(TXControlScrollBar* bar) { HorzScrollBar->Assign(bar); }
    void SetHMax(int v) { HorzScrollBar->SetRange(v); }
    void SetVMax(int v) { VertScrollBar->SetRange(v); }
    int GetHMax() const { return HorzScrollBar->Range; }
    int GetVMax() const { return VertScrollBar->Range; }
    int GetHPos() const { return HorzScrollBar->GetPosition(); }
    int GetVPos() const { return VertScrollBar->GetPosition(); }
    void SetHPos(int pos);
    void SetVPos(int pos);
    void SetBorderStyle(TXBorderStyle style);
    bool RectVisible(const RECT& r) const;
    bool PointVisible(POINT p) const;
    void SetEnabled(bool enabled) override;
    void WndProc(TMessage& msg) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void Dispatch(TMessage& msg) override;
    void WMSize(TMessage& msg) override;
    void WMEraseBkgnd(TMessage& msg) override;
    void WMHScroll(TMessage& msg) override;
    void WMVScroll(TMessage& msg) override;
    void CMCtl3DChanged(TMessage& msg);

private:
    bool MayTakeFocus() const;
    void ScrollMessage(TMessage& msg, TXControlScrollBar* bar, const TXScrollEvent& event);
    void ReportMouseUp(const TMessage& msg);
    bool CursorOutsideClient();
};

class TXPaintBox : public TXCustomPaintBox {
public:
    using TXCustomPaintBox::TXCustomPaintBox;
};
