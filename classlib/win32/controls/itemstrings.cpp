/*
 * Keeps the items in FList and repeats each change to the control's window as the matching message
 * from FMsg. FList is changed first, so an index error leaves the window untouched too. Without a
 * window Send does nothing, and FillWindow brings a new window up to date.
 */
#include "itemstrings.h"

#include "wincontrol.h"

// The values are assigned by position, so their order must follow the fields of Messages.
const TItemStrings::Messages TItemStrings::ListBoxMessages = {
    LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETCURSEL, LB_SETCURSEL};
const TItemStrings::Messages TItemStrings::ComboBoxMessages = {
    CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_GETCURSEL, CB_SETCURSEL};

LRESULT TItemStrings::Send(UINT msg, WPARAM w, LPARAM l) const
{
    return FControl->HandleAllocated() ? SendMessageA(FControl->Handle(), msg, w, l) : 0;
}

int TItemStrings::AddObject(const std::string& s, void* object)
{
    const int i = FList.AddObject(s, object);
    Send(FMsg.AddString, 0, LPARAM(s.c_str()));
    return i;
}

void TItemStrings::InsertObject(int index, const std::string& s, void* object)
{
    FList.InsertObject(index, s, object);
    Send(FMsg.InsertString, WPARAM(index), LPARAM(s.c_str()));
}

void TItemStrings::Delete(int index)
{
    FList.Delete(index);
    Send(FMsg.DeleteString, WPARAM(index), 0);
}

void TItemStrings::Clear()
{
    FList.Clear();
    Send(FMsg.ResetContent, 0, 0);
}

void TItemStrings::SetString(int index, const std::string& s)
{
    FList.SetString(index, s);
    if (!FControl->HandleAllocated())
        return;
    // An item's text is replaced by deleting and inserting it. Deleting the selected item drops
    // the selection, so it is read beforehand and set again afterwards.
    const LRESULT selected = Send(FMsg.GetCurSel, 0, 0);
    Send(FMsg.DeleteString, WPARAM(index), 0);
    Send(FMsg.InsertString, WPARAM(index), LPARAM(s.c_str()));
    if (selected == index)
        Send(FMsg.SetCurSel, WPARAM(index), 0);
}

void TItemStrings::Exchange(int a, int b)
{
    FList.Exchange(a, b);
    if (a == b)
        return;
    // FList already holds the exchanged strings, so these calls only renew the two items in the
    // window.
    SetString(a, FList.Strings(a));
    SetString(b, FList.Strings(b));
}

void TItemStrings::Assign(const TStringList& source)
{
    Clear();
    for (int i = 0; i < source.Count(); ++i)
        AddObject(source.Strings(i), source.Objects(i));
}

void TItemStrings::FillWindow()
{
    // Emptying the window first keeps a repeated fill from doubling the items.
    Send(FMsg.ResetContent, 0, 0);
    for (int i = 0; i < FList.Count(); ++i)
        Send(FMsg.AddString, 0, LPARAM(FList.Strings(i).c_str()));
}
