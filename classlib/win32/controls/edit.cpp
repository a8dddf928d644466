/*
 * Wraps the system's edit control so that limit, text and selection can be set before its window
 * exists and are applied when it is made. At each EN_CHANGE Dispatch compares the window's text
 * with FCaption, so OnChange runs only for a real difference, and FChangeLock silences it while
 * code sets the text.
 */
#include "edit.h"

#include <algorithm>
#include <vector>

TEdit::TEdit(TComponent* owner) : TStdControl(owner)
{
    FWidth = 121;
    FHeight = 21;
    FColor = clWindow;
    TabStop = true;
}

void TEdit::CreateParams(TCreateParams& params)
{
    TStdControl::CreateParams(params);
    params.BaseClassName = "EDIT";
    params.Style |= ES_AUTOHSCROLL | ES_LEFT;
    if (Ctl3D)
        params.ExStyle |= WS_EX_CLIENTEDGE;
    else
        params.Style |= WS_BORDER;
}

void TEdit::CreateWindowHandle(const TCreateParams& params)
{
    // An EN_CHANGE that arrives while the window is being made still updates FCaption but runs no
    // OnChange.
    ++FChangeLock;
    TStdControl::CreateWindowHandle(params);
    --FChangeLock;
    if (!FHandle)
        return;
    if (FMaxLength > 0)
        SendMessageA(FHandle, EM_LIMITTEXT, WPARAM(FMaxLength), 0);
    SendMessageA(FHandle, EM_SETSEL, WPARAM(FSelStart), LPARAM(FSelEnd));
}

std::string TEdit::Text() const
{
    if (!FHandle)
        return FCaption;
    const int n = GetWindowTextLengthA(FHandle);
    // One char more than the length, for the terminating null that GetWindowTextA writes and
    // counts in its size argument.
    std::vector<char> buffer(size_t(n) + 1);
    GetWindowTextA(FHandle, buffer.data(), n + 1);
    return std::string(buffer.data());
}

void TEdit::SetText(const std::string& text)
{
    ++FChangeLock;
    SetCaption(text);
    --FChangeLock;
    // The stored range could lie beyond the new text, so it goes back to the start.
    FSelStart = FSelEnd = 0;
}

void TEdit::SetMaxLength(int length)
{
    FMaxLength = std::max(0, length);
    if (FHandle)
        SendMessageA(FHandle, EM_LIMITTEXT, WPARAM(FMaxLength), 0);
}

int TEdit::SelStart() const
{
    if (!FHandle)
        return FSelStart;
    // Read through pointers because the message's return value has only 16 bits for each position.
    DWORD start = 0, end = 0;
    SendMessageA(FHandle, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    return int(start);
}

int TEdit::SelLength() const
{
    if (!FHandle)
        return FSelEnd - FSelStart;
    DWORD start = 0, end = 0;
    SendMessageA(FHandle, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    return int(end - start);
}

// Both ends are clamped to the text, and the end never precedes the start: with 5 characters, (3,
// 10) selects 3 to 5 and (4, 2) becomes an empty selection at 4.
void TEdit::Select(int start, int end)
{
    const int n = int(Text().size());
    start = std::clamp(start, 0, n);
    end = std::clamp(end, start, n);
    FSelStart = start;
    FSelEnd = end;
    if (FHandle)
        SendMessageA(FHandle, EM_SETSEL, WPARAM(start), LPARAM(end));
}

void TEdit::SetSelStart(int start) { Select(start, start); }
void TEdit::SetSelLength(int length) { Select(SelStart(), SelStart() + length); }
void TEdit::SelectAll() { Select(0, int(Text().size())); }

void TEdit::Dispatch(TMessage& msg)
{
    if (msg.Msg == CN_COMMAND && HIWORD(msg.WParam) == EN_CHANGE) {
        // The system also reports a key that the length limit refused.
        std::string text = Text();
        const bool changed = text != FCaption;
        FCaption = std::move(text);
        if (changed && !FChangeLock && OnChange)
            OnChange(this);
        msg.Result = 0;
        return;
    }
    TStdControl::Dispatch(msg);
}
