/*
 * Wraps the system's list box. Items and FItemIndex hold contents and selection while there is no
 * window, and CreateWindowHandle sends both to a new one. From then on the selection is read from
 * the window, and Dispatch copies the user's choice to FItemIndex before calling Click. For
 * owner-drawn items Dispatch sets up Canvas and hands the painting to DrawItem.
 */
#include "listbox.h"

TListBox::TListBox(TComponent* owner) : TStdControl(owner), Items(this, TItemStrings::ListBoxMessages)
{
    FWidth = 121;
    FHeight = 97;
    FColor = clWindow;
    TabStop = true;
}

void TListBox::SetStyle(TListBoxStyle style)
{
    if (style == FStyle)
        return;
    // Asked of the window while it still exists, because FItemIndex does not follow changes such
    // as the deletion of the selected item.
    const int index = ItemIndex();
    FStyle = style;
    if (FHandle) {
        RecreateWnd();
        SetItemIndex(index);
    }
}

void TListBox::SetItemHeight(int height)
{
    if (height < 1 || height == FItemHeight)
        return;
    FItemHeight = height;
    // In the standard style the height is only stored; a later owner-drawn window gets it through
    // CN_MEASUREITEM.
    if (FHandle && FStyle == lbOwnerDrawFixed) {
        SendMessageA(FHandle, LB_SETITEMHEIGHT, 0, MAKELPARAM(height, 0));
        Invalidate();
    }
}

void TListBox::CreateParams(TCreateParams& params)
{
    TStdControl::CreateParams(params);
    params.BaseClassName = "LISTBOX";
    // LBS_NOTIFY is what makes the window report LBN_SELCHANGE, and LBS_NOINTEGRALHEIGHT stops it
    // from trimming its height to whole items.
    params.Style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
    // Without LBS_HASSTRINGS an owner-drawn list would keep the pointers passed by Items instead
    // of copying the text.
    if (FStyle == lbOwnerDrawFixed)
        params.Style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
    if (Ctl3D)
        params.ExStyle |= WS_EX_CLIENTEDGE;
    else
        params.Style |= WS_BORDER;
}

void TListBox::CreateWindowHandle(const TCreateParams& params)
{
    TStdControl::CreateWindowHandle(params);
    if (!FHandle)
        return;
    // The items go in before the selection, which cannot be set on an index the window does not
    // have yet.
    Items.FillWindow();
    SendMessageA(FHandle, LB_SETCURSEL, WPARAM(FItemIndex), 0);
}

int TListBox::ItemIndex() const
{
    if (!FHandle)
        return FItemIndex;
    return int(SendMessageA(FHandle, LB_GETCURSEL, 0, 0));
}

void TListBox::SetItemIndex(int index)
{
    if (index < 0 || index >= Items.Count())
        index = -1;
    FItemIndex = index;
    if (FHandle)
        SendMessageA(FHandle, LB_SETCURSEL, WPARAM(index), 0);
}

int TListBox::ItemAtPos(POINT p) const
{
    if (!FHandle)
        return -1;
    const LRESULT r = SendMessageA(FHandle, LB_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y));
    // The message gives the nearest item even for a point outside and flags that in the high word;
    // the count test also covers an empty list.
    if (HIWORD(r) != 0 || int(LOWORD(r)) >= Items.Count())
        return -1;
    return int(LOWORD(r));
}

RECT TListBox::ItemRect(int index) const
{
    RECT r{0, 0, 0, 0};
    if (FHandle)
        SendMessageA(FHandle, LB_GETITEMRECT, WPARAM(index), LPARAM(&r));
    return r;
}

void TListBox::DrawItem(int index, RECT rect, TOwnerDrawState state)
{
    // A handler replaces the default painting entirely, background included, and finds Canvas
    // already set to the item's colours.
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    Canvas.FillRect(rect);
    if (index >= 0 && index < Items.Count())
        Canvas.TextOut(rect.left + 2, rect.top, Items.Strings(index));
}

void TListBox::Dispatch(TMessage& msg)
{
    switch (msg.Msg) {
    case CN_COMMAND:
        // The system sends this for the user's choice but not for LB_SETCURSEL, so SetItemIndex
        // causes no Click.
        if (HIWORD(msg.WParam) == LBN_SELCHANGE) {
            FItemIndex = ItemIndex();
            Click();
        }
        msg.Result = 0;
        return;
    case CN_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(msg.LParam)->itemHeight = UINT(FItemHeight);
        msg.Result = TRUE;
        return;
    case CN_DRAWITEM: {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(msg.LParam);
        TOwnerDrawState state = 0;
        if (d->itemState & ODS_SELECTED)
            state |= odSelected;
        if (d->itemState & ODS_FOCUS)
            state |= odFocused;
        if (d->itemState & ODS_DISABLED)
            state |= odDisabled;
        // Starts again from the control's font for each item; otherwise the highlight colour of a
        // selected item would stay for the next.
        Canvas.Font.Assign(Font);
        if (state & odSelected) {
            Canvas.Brush.Color = clHighlight;
            Canvas.Font.SetColor(clHighlightText);
        } else {
            Canvas.Brush.Color = FColor;
        }
        Canvas.Pen.Color = Font.Color();
        // The DC is lent for this message only, so Canvas lets go of it on both ways out, also
        // when a handler throws.
        Canvas.Handle = d->hDC;
        try {
            // A change of focus only toggles the focus frame; an empty list sends index -1 to
            // show the focus and has nothing to paint.
            if (d->itemAction == ODA_FOCUS) {
                // DrawFocusRect inverts pixels, so the same call shows the frame when focus
                // arrives and removes it when focus leaves.
                DrawFocusRect(d->hDC, &d->rcItem);
            } else {
                if (d->itemID != UINT(-1))
                    DrawItem(int(d->itemID), d->rcItem, state);
                if (d->itemState & ODS_FOCUS)
                    DrawFocusRect(d->hDC, &d->rcItem);
            }
        } catch (...) {
            Canvas.Handle = nullptr;
            throw;
        }
        Canvas.Handle = nullptr;
        msg.Result = TRUE;
        return;
    }
    default:
        TStdControl::Dispatch(msg);
    }
}
