#include "speedbutton.h"

#include "controlpaint.h"
#include "hints.h"

#include <algorithm>
#include <vector>

TSpeedButton::TSpeedButton(TComponent* owner) : TCustomControl(owner)
{
    FWidth = 23;
    FHeight = 22;
    Font.OnChange = [this] { Invalidate(); };
}

TSpeedButton::~TSpeedButton()
{
    if (FGlyph)
        DeleteObject(FGlyph);
}

// Calls f for the group's other buttons and leaves this one out. A button without a parent, or
// with group index 0, has no group and f is not called.
template <class F> void TSpeedButton::ForGroup(F f)
{
    if (!FParent || FGroupIndex == 0)
        return;
    for (int i = 0; i < FParent->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TSpeedButton*>(FParent->Controls(i)))
            if (b != this && b->FGroupIndex == FGroupIndex)
                f(b);
}

void TSpeedButton::SetGroupIndex(int index)
{
    FGroupIndex = index;
    // A button outside a group cannot stay down, so leaving the group releases it, whatever
    // AllowAllUp says.
    if (index == 0 && FDown) {
        FDown = false;
        Invalidate();
    }
}

void TSpeedButton::SetDown(bool down)
{
    if (FGroupIndex == 0)
        down = false;
    if (down == FDown)
        return;
    // The group's rule: without AllowAllUp its down button stays down until another goes down.
    if (FDown && !FAllowAllUp)
        return;
    FDown = down;
    // The others' FDown is written directly because SetDown(false) would be refused on them while
    // AllowAllUp is off.
    if (down)
        ForGroup([](TSpeedButton* b) {
            if (b->FDown) {
                b->FDown = false;
                b->Invalidate();
            }
        });
    Invalidate();
}

void TSpeedButton::SetAllowAllUp(bool allow)
{
    FAllowAllUp = allow;
    ForGroup([allow](TSpeedButton* b) { b->FAllowAllUp = allow; });
}

void TSpeedButton::SetFlat(bool flat)
{
    FFlat = flat;
    Invalidate();
}

void TSpeedButton::SetGlyph(HBITMAP glyph)
{
    if (FGlyph)
        DeleteObject(FGlyph);
    FGlyph = glyph;
    Invalidate();
}

void TSpeedButton::SetCaption(const std::string& caption)
{
    TCustomControl::SetCaption(caption);
    Invalidate();
}

void TSpeedButton::SetEnabled(bool enabled)
{
    TCustomControl::SetEnabled(enabled);
    // Ends a press in progress, so that a release arriving later is not taken as a click.
    if (!enabled)
        FPressing = FPressedLook = FHot = false;
    Invalidate();
}

bool TSpeedButton::IsTabStop() const
{
    if (!CanFocus())
        return false;
    if (FGroupIndex == 0 || FDown || !FParent)
        return true;
    // No button of the group is down: Tab stops at the first of them.
    for (int i = 0; i < FParent->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TSpeedButton*>(FParent->Controls(i)))
            if (b->FGroupIndex == FGroupIndex && b != this && (b->FDown || (b->CanFocus() && b->TabOrder() < TabOrder())))
                return false;
    return true;
}

void TSpeedButton::KeyClick()
{
    if (FGroupIndex != 0)
        SetDown(!FDown);
    Click();
}

TSpeedButton* TSpeedButton::Neighbour(WORD key)
{
    const bool horizontal = key == VK_LEFT || key == VK_RIGHT;
    const bool ahead = key == VK_RIGHT || key == VK_DOWN;
    std::vector<TSpeedButton*> group;
    ForGroup([&](TSpeedButton* b) {
        if (b->CanFocus())
            group.push_back(b);
    });
    // The distance along the key's axis, and whether the two share a row (or a column).
    auto along = [&](const TSpeedButton* b) {
        return horizontal ? (b->FLeft + b->FWidth / 2) - (FLeft + FWidth / 2)
                          : (b->FTop + b->FHeight / 2) - (FTop + FHeight / 2);
    };
    auto inLine = [&](const TSpeedButton* b) {
        return horizontal ? b->FTop < FTop + FHeight && FTop < b->FTop + b->FHeight
                          : b->FLeft < FLeft + FWidth && FLeft < b->FLeft + b->FWidth;
    };
    TSpeedButton* nearest = nullptr;
    TSpeedButton* farthest = nullptr;   // the wrap: the far end of the row on the other side
    for (TSpeedButton* b : group) {
        if (!inLine(b))
            continue;
        const int d = ahead ? along(b) : -along(b);
        if (d > 0 && (!nearest || d < (ahead ? along(nearest) : -along(nearest))))
            nearest = b;
        if (d < 0 && (!farthest || d < (ahead ? along(farthest) : -along(farthest))))
            farthest = b;
    }
    if (nearest || farthest)
        return nearest ? nearest : farthest;
    // Alone in its row or column: the previous or next button of the group, in tab order.
    if (group.empty())
        return nullptr;
    group.push_back(this);
    std::sort(group.begin(), group.end(),
              [](const TSpeedButton* a, const TSpeedButton* b) { return a->TabOrder() < b->TabOrder(); });
    const auto at = std::find(group.begin(), group.end(), this) - group.begin();
    const auto n = ptrdiff_t(group.size());
    return group[size_t(((at + (ahead ? 1 : -1)) % n + n) % n)];
}

void TSpeedButton::KeyDown(WORD& key, TShiftState shift)
{
    TCustomControl::KeyDown(key, shift);   // OnKeyDown first; it may swallow the key
    if (key == VK_SPACE) {
        KeyClick();
    } else if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) {
        if (TSpeedButton* next = Neighbour(key)) {
            next->SetFocus();
            next->KeyClick();
        }
    }
}

void TSpeedButton::Dispatch(TMessage& msg)
{
    if (DispatchHint(this, msg))
        return;
    switch (msg.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Invalidate();
        TCustomControl::Dispatch(msg);
        return;
    case WM_GETDLGCODE:
        msg.Result = DLGC_WANTARROWS;
        return;
    case CM_DIALOGCHAR:
        msg.Result = 0;
        if (ParentsEnabled() && IsAccel(WORD(msg.WParam), FCaption)) {
            SetFocus();
            KeyClick();
            msg.Result = 1;
        }
        return;
    case WM_MOUSEACTIVATE:
        // Clicking it activates nothing and focuses nothing.
        msg.Result = MA_NOACTIVATE;
        return;
    case WM_MOUSELEAVE:
        FHot = false;
        Invalidate();
        msg.Result = 0;
        return;
    case WM_CAPTURECHANGED:
        if (FPressing && HWND(msg.LParam) != FHandle) {
            FPressing = FPressedLook = false;
            Invalidate();
        }
        DefaultHandler(msg);
        return;
    case WM_ERASEBKGND:
        msg.Result = 1;
        return;
    default:
        TCustomControl::Dispatch(msg);
    }
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    FPressing = FPressedLook = true;
    // The release is ours wherever the pointer goes meanwhile.
    SetCapture(FHandle);
    Invalidate();
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y)
{
    TCustomControl::MouseMove(shift, x, y);
    // The system reports the pointer's leaving once per request, so each entry asks again;
    // WM_MOUSELEAVE clears FHot, which lets the next move do so.
    if (!FHot && Inside(x, y)) {
        FHot = true;
        TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, FHandle, 0};
        TrackMouseEvent(&t);
        Invalidate();
    }
    // Repaints only when the held pointer crosses the button's edge, not on each move.
    if (FPressing && Inside(x, y) != FPressedLook) {
        FPressedLook = !FPressedLook;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    if (button != mbLeft || !FPressing)
        return;
    // The flags are cleared before the capture is released, because ReleaseCapture sends
    // WM_CAPTURECHANGED at once and that handler would otherwise see a press to cancel.
    FPressing = FPressedLook = false;
    if (GetCapture() == FHandle)
        ReleaseCapture();
    Invalidate();
    if (!Inside(x, y))
        return;
    // Without AllowAllUp, SetDown ignores a click on the button that is already down, but Click
    // still runs.
    if (FGroupIndex != 0)
        SetDown(!FDown);
    Click();
}

void TSpeedButton::Paint()
{
    RECT r;
    GetClientRect(FHandle, &r);
    const bool enabled = ParentsEnabled();
    const bool sunken = FDown || FPressedLook;
    COLORREF face = DisplayColor(this);
    if (FDown && !FPressedLook) {
        // A button held down by its group shows a lighter face, as tool bars do.
        face = RGB((GetRValue(face) + 255) / 2, (GetGValue(face) + 255) / 2, (GetBValue(face) + 255) / 2);
    }
    FillSolid(PaintDC, r, face);
    if (sunken)
        DrawEdge(PaintDC, &r, FFlat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    else if (!FFlat || (FHot && enabled))
        DrawEdge(PaintDC, &r, FFlat ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);

    int glyphW = 0, glyphH = 0;
    if (FGlyph) {
        BITMAP bm;
        if (GetObjectA(FGlyph, sizeof(bm), &bm)) {
            glyphW = bm.bmWidth;
            glyphH = bm.bmHeight;
        }
    }
    const SIZE text = FCaption.empty() ? SIZE{0, 0} : TextExtent(Font, FCaption);
    const int spacing = glyphW && text.cx ? 4 : 0;
    const int shift = sunken ? 1 : 0;
    int x = (r.right - (glyphW + spacing + text.cx)) / 2 + shift;
    const int cy = r.bottom / 2 + shift;
    if (glyphW) {
        HDC mem = CreateCompatibleDC(PaintDC);
        HGDIOBJ old = SelectObject(mem, FGlyph);
        if (enabled) {
            const COLORREF transparent = GetPixel(mem, 0, glyphH - 1);
            GdiTransparentBlt(PaintDC, x, cy - glyphH / 2, glyphW, glyphH, mem, 0, 0, glyphW, glyphH, transparent);
            SelectObject(mem, old);
        } else {
            SelectObject(mem, old);
            DrawStateA(PaintDC, nullptr, nullptr, LPARAM(FGlyph), 0, x, cy - glyphH / 2, glyphW, glyphH,
                       DST_BITMAP | DSS_DISABLED);
        }
        DeleteDC(mem);
    }
    if (text.cx) {
        x += glyphW + spacing;
        RECT t{x, cy - text.cy / 2, x + text.cx, cy - text.cy / 2 + text.cy};
        DrawTextLine(PaintDC, Font, FCaption, t, DT_LEFT | DT_TOP, enabled);
    }
    if (Focused()) {
        RECT f = r;
        InflateRect(&f, -3, -3);
        DrawFocusRect(PaintDC, &f);
    }
}
