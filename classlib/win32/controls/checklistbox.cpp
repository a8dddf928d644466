/*
 * Keeps the ticks in a vector beside the list's items and draws them in a square column at the
 * left of each row. Mouse and space bar both end in Toggle, which changes the tick through
 * SetChecked and then notifies. SetChecked invalidates the row, and DrawItem reads the tick again
 * when it is redrawn.
 */
#include "checklistbox.h"

TCheckListBox::TCheckListBox(TComponent* owner) : TListBox(owner)
{
    SetStyle(lbOwnerDrawFixed);
    SetItemHeight(16);
}

bool TCheckListBox::Checked(int index) const
{
    (void)Items.Strings(index);   // the list's index check
    // The vector grows when asked, which is why it is mutable: with 3 ticks stored and 5 items,
    // the last two start unticked.
    if (FChecked.size() < size_t(Items.Count()))
        FChecked.resize(size_t(Items.Count()), false);
    return FChecked[size_t(index)];
}

void TCheckListBox::SetChecked(int index, bool checked)
{
    // This call also checks the index and grows the vector, so the write below stays in range.
    if (Checked(index) == checked)
        return;
    FChecked[size_t(index)] = checked;
    if (FHandle) {
        RECT r = ItemRect(index);
        InvalidateRect(FHandle, &r, FALSE);
    }
}

void TCheckListBox::Toggle(int index)
{
    SetChecked(index, !Checked(index));
    if (OnClickCheck)
        OnClickCheck(this);
}

void TCheckListBox::DrawItem(int index, RECT rect, TOwnerDrawState state)
{
    // The box is as wide as a row is high: at height 16 it spans 16 pixels, with the frame one
    // pixel inside.
    RECT box{rect.left, rect.top, rect.left + BoxWidth(), rect.bottom};
    // The box sits on the list's own colour, outside the selection's highlight.
    const TColor brush = Canvas.Brush.Color;
    Canvas.Brush.Color = FColor;
    Canvas.FillRect(box);
    Canvas.Brush.Color = brush;
    RECT frame{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    UINT flags = DFCS_BUTTONCHECK | DFCS_FLAT;
    if (Checked(index))
        flags |= DFCS_CHECKED;
    if (!FEnabled)
        flags |= DFCS_INACTIVE;
    DrawFrameControl(Canvas.Handle, &frame, DFC_BUTTON, flags);
    rect.left = box.right;
    TListBox::DrawItem(index, rect, state);
}

void TCheckListBox::Dispatch(TMessage& msg)
{
    switch (msg.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The casts keep the sign: without them -1 would read as 65535.
        const POINT p{short(LOWORD(msg.LParam)), short(HIWORD(msg.LParam))};
        // The item is found before the list handles the click, which may scroll it.
        const int i = ItemAtPos(p);
        TListBox::Dispatch(msg);
        if (i >= 0 && p.x < ItemRect(i).left + BoxWidth())
            Toggle(i);
        return;
    }
    case WM_CHAR:
        if (msg.WParam == ' ') {
            char key = ' ';
            KeyPress(key);
            // The key handler can change the key, and anything but a space then cancels the
            // toggle.
            if (key == ' ' && ItemIndex() >= 0)
                Toggle(ItemIndex());
            msg.Result = 0;
            return;
        }
        TListBox::Dispatch(msg);
        return;
    default:
        TListBox::Dispatch(msg);
    }
}
