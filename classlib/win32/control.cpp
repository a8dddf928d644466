/*
 * Base behaviour of visual controls, plus helpers that turn key and mouse state into shift flags
 * and match caption accelerators. Setters store the new value first, then notify: geometry,
 * alignment and visibility changes end in RequestAlign, which has the parent lay out its children
 * again. The parent's FAligning flag holds back both that request and the anchor update while it
 * is set. Perform runs WndProc directly on a local message, so the result is back when it returns.
 */
#include "control.h"

#include "seams.h"
#include "wincontrol.h"

TShiftState MouseShiftState(WPARAM keyFlags)
{
    TShiftState s = 0;
    if (keyFlags & MK_SHIFT)
        s |= ssShift;
    if (keyFlags & MK_CONTROL)
        s |= ssCtrl;
    if (keyFlags & MK_LBUTTON)
        s |= ssLeft;
    if (keyFlags & MK_RBUTTON)
        s |= ssRight;
    if (keyFlags & MK_MBUTTON)
        s |= ssMiddle;
    // The mouse message's key flags have no bit for Alt, so it is asked for separately.
    if (IsKeyDown(VK_MENU))
        s |= ssAlt;
    return s;
}

TShiftState KeyboardShiftState()
{
    TShiftState s = 0;
    if (IsKeyDown(VK_SHIFT))
        s |= ssShift;
    if (IsKeyDown(VK_CONTROL))
        s |= ssCtrl;
    if (IsKeyDown(VK_MENU))
        s |= ssAlt;
    return s;
}

bool IsAccel(WORD key, const std::string& caption)
{
    // Stopping one short of the end ignores a trailing ampersand and copes with an empty caption.
    // "A && &B" skips the pair, then compares 'B' with the key.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&')
            continue;
        const char c = caption[i + 1];
        if (c == '&') {
            ++i;   // a plain ampersand
            continue;
        }
        const char upper = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
        // The first single ampersand decides; later ones are not looked at.
        return WORD(uint8_t(upper)) == key;
    }
    return false;
}

// --- TControl ----------------------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl()
{
    if (FParent)
        FParent->RemoveControl(this);
}

bool TControl::Contains(const TControl* control) const
{
    for (const TControl* c = control; c; c = c->Parent())
        if (c == this)
            return true;
    return false;
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == FParent)
        return;
    // A window moved between two parents that have windows keeps its own, so that what lives
    // on it (an OpenGL view's device context) stays valid, as when a palette is floated.
    auto* self = dynamic_cast<TWinControl*>(this);
    // Evaluated before RemoveControl, which needs the answer to know whether to spare the window.
    const bool keep = self && self->FHandle && parent && parent->HandleAllocated();
    if (FParent)
        FParent->RemoveControl(this, keep);
    if (keep) {
        ::SetParent(self->FHandle, parent->FHandle);
        SetWindowPos(self->FHandle, nullptr, FLeft, FTop, FWidth, FHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (parent)
        parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    const bool changed = left != FLeft || top != FTop || width != FWidth || height != FHeight;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    // Runs even when the bounds are unchanged, so a repeated call still refreshes the anchor
    // distances from the parent's present size.
    UpdateAnchorRules();
    if (changed) {
        BoundsChanged();
        RequestAlign();
    }
}

void TControl::SetAlign(TAlign align)
{
    if (align == FAlign)
        return;
    FAlign = align;
    // Put in its place on the new side by its position.
    if (FParent)
        FParent->ForgetAlignOrder(this);
    RequestAlign();
}

void TControl::SetAnchors(TAnchors anchors)
{
    FAnchors = anchors;
    UpdateAnchorRules();
}

void TControl::UpdateAnchorRules()
{
    // Distances stay as they were during a layout pass, so bounds set by the layout do not
    // overwrite them.
    if (!FParent || FParent->FAligning)
        return;
    // With a parent client width of 300, a control at left 200 and 80 wide stores 20.
    FAnchorRight = FParent->ClientWidth() - (FLeft + FWidth);
    FAnchorBottom = FParent->ClientHeight() - (FTop + FHeight);
}

void TControl::RequestAlign()
{
    if (FParent && !FParent->FAligning)
        FParent->Realign();
}

void TControl::SetVisible(bool visible)
{
    if (visible == FVisible)
        return;
    FVisible = visible;
    RequestAlign();
}

void TControl::SetEnabled(bool enabled)
{
    FEnabled = enabled;
}

void TControl::SetCursor(TCursor cursor)
{
    if (cursor == FCursor)
        return;
    FCursor = cursor;
    Perform(CM_CURSORCHANGED);
}

void TControl::SetColor(TColor color)
{
    FColor = color;
    // An explicit colour ends following the parent's.
    ParentColor = false;
    Invalidate();
}

void TControl::SetCaption(const std::string& caption)
{
    FCaption = caption;
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam)
{
    TMessage m{msg, wParam, lParam, 0};
    WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& msg)
{
    // Base handling ignores the message and answers 0; overrides supply other results.
    msg.Result = 0;
}
