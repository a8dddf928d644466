#include "combobox.h"

#include <algorithm>
#include <vector>

TComboBox::TComboBox(TComponent* owner) : TStdControl(owner), Items(this, TItemStrings::ComboBoxMessages)
{
    FWidth = 145;
    FHeight = 21;
    FColor = clWindow;
    TabStop = true;
}

void TComboBox::SetStyle(TComboBoxStyle style)
{
    if (style == FStyle)
        return;
    const std::string text = Text();
    const int index = ItemIndex();
    FStyle = style;
    if (FHandle) {
        RecreateWnd();
        SetItemIndex(index);
        if (FStyle == csDropDown)
            SetText(text);
    }
}

void TComboBox::CreateParams(TCreateParams& params)
{
    TStdControl::CreateParams(params);
    params.BaseClassName = "COMBOBOX";
    params.Style |= WS_VSCROLL | (FStyle == csDropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN | CBS_AUTOHSCROLL);
    // The window's height for the system is that of the box with its list dropped down.
    params.Height = FHeight + DropDownHeight;
}

void TComboBox::CreateWindowHandle(const TCreateParams& params)
{
    ++FChangeLock;
    TStdControl::CreateWindowHandle(params);
    if (FHandle) {
        Items.FillWindow();
        if (FMaxLength > 0)
            SendMessageA(FHandle, CB_LIMITTEXT, WPARAM(FMaxLength), 0);
        SendMessageA(FHandle, CB_SETCURSEL, WPARAM(FItemIndex), 0);
        if (FStyle == csDropDown && FItemIndex < 0)
            SetWindowTextA(FHandle, FCaption.c_str());
    }
    --FChangeLock;
}

void TComboBox::SetBounds(int left, int top, int width, int height)
{
    TStdControl::SetBounds(left, top, width, height);
    if (FHandle) {
        // The box's own height follows its font; what is given is the list's room.
        SetWindowPos(FHandle, nullptr, 0, 0, width, height + DropDownHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT r;
        GetWindowRect(FHandle, &r);
        FHeight = r.bottom - r.top;
    }
}

int TComboBox::ItemIndex() const
{
    if (!FHandle)
        return FItemIndex;
    return int(SendMessageA(FHandle, CB_GETCURSEL, 0, 0));
}

void TComboBox::SetItemIndex(int index)
{
    if (index < 0 || index >= Items.Count())
        index = -1;
    FItemIndex = index;
    if (!FHandle) {
        if (index >= 0 || FStyle == csDropDownList)
            FCaption = index >= 0 ? Items.Strings(index) : std::string();
        return;
    }
    ++FChangeLock;
    if (FStyle == csDropDown) {
        // The system empties the text for -1 and selects all of it otherwise; the user's
        // text (for -1) and caret are kept.
        DWORD start = 0, end = 0;
        SendMessageA(FHandle, CB_GETEDITSEL, WPARAM(&start), LPARAM(&end));
        const std::string text = Text();
        SendMessageA(FHandle, CB_SETCURSEL, WPARAM(index), 0);
        if (index < 0)
            SetWindowTextA(FHandle, text.c_str());
        SendMessageA(FHandle, CB_SETEDITSEL, 0, MAKELPARAM(start, end));
    } else {
        SendMessageA(FHandle, CB_SETCURSEL, WPARAM(index), 0);
    }
    FCaption = Text();
    --FChangeLock;
}

std::string TComboBox::Text() const
{
    if (!FHandle)
        return FCaption;
    const int n = GetWindowTextLengthA(FHandle);
    std::vector<char> buffer(size_t(n) + 1);
    GetWindowTextA(FHandle, buffer.data(), n + 1);
    return std::string(buffer.data());
}

void TComboBox::SetWindowTextQuietly(const std::string& text)
{
    ++FChangeLock;
    SetWindowTextA(FHandle, text.c_str());
    --FChangeLock;
}

void TComboBox::SetText(const std::string& text)
{
    if (FStyle == csDropDownList) {
        SetItemIndex(Items.IndexOf(text));
        return;
    }
    FCaption = text;
    if (FHandle)
        SetWindowTextQuietly(text);
}

void TComboBox::SetMaxLength(int length)
{
    FMaxLength = std::max(0, length);
    if (FHandle)
        SendMessageA(FHandle, CB_LIMITTEXT, WPARAM(FMaxLength), 0);
}

void TComboBox::Dispatch(TMessage& msg)
{
    switch (msg.Msg) {
    case CN_COMMAND:
        switch (HIWORD(msg.WParam)) {
        case CBN_SELCHANGE: {
            // The system writes the picked item into an editable box's text only after this
            // notification; the handler must see it already.
            const int i = ItemIndex();
            if (FStyle == csDropDown && i >= 0)
                SetWindowTextQuietly(Items.Strings(i));
            FCaption = Text();
            if (!FChangeLock && OnChange)
                OnChange(this);
            break;
        }
        case CBN_SETFOCUS:
            // An editable box's focus is its own edit's, which the library does not see.
            FocusArrived();
            break;
        case CBN_EDITCHANGE:
            FCaption = Text();
            if (!FChangeLock && OnChange)
                OnChange(this);
            break;
        default:
            break;
        }
        msg.Result = 0;
        return;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
        // The box's own edit and list ask the box itself for their colours.
        msg.Msg += CN_BASE;
        TStdControl::Dispatch(msg);
        return;
    default:
        TStdControl::Dispatch(msg);
    }
}
