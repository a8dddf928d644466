/*
 * Keeps one tooltip window and adds controls' windows to it as tools. DispatchHint registers a
 * window at WM_CREATE, removes it at WM_DESTROY and passes other messages through AnswerHint's
 * test for the tooltip's text request, so the hint is looked up only when it is needed.
 */
#include "hints.h"

#include <commctrl.h>

namespace {
HWND Tooltip = nullptr;

// Adding and deleting both build their tool here, because the tooltip finds a tool by hwnd and uId
// together and the two must match.
TOOLINFOA ToolOf(HWND wnd)
{
    TOOLINFOA ti = {};
    ti.cbSize = sizeof(ti);
    // TTF_SUBCLASS lets the tooltip watch the window's mouse messages itself, so no control has to
    // relay them.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    // The tool is the control's window, and the control itself answers the text request.
    ti.hwnd = wnd;
    ti.uId = UINT_PTR(wnd);
    ti.lpszText = LPSTR_TEXTCALLBACKA;
    return ti;
}
} // namespace

HWND HintWindow()
{
    // The stored handle may name a window that has since been destroyed; a new one is then made.
    if (!Tooltip || !IsWindow(Tooltip)) {
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
        Tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    }
    return Tooltip;
}

void RegisterHint(TWinControl* control)
{
    HWND tip = HintWindow();
    if (!tip || !control->HandleAllocated())
        return;
    TOOLINFOA ti = ToolOf(control->Handle());
    SendMessageA(tip, TTM_ADDTOOLA, 0, LPARAM(&ti));
}

void UnregisterHint(TWinControl* control)
{
    if (!Tooltip || !control->HandleAllocated())
        return;
    TOOLINFOA ti = ToolOf(control->Handle());
    SendMessageA(Tooltip, TTM_DELTOOLA, 0, LPARAM(&ti));
}

std::string ShownHint(const TControl* control)
{
    // ShowHint on any ancestor is enough, but the text is the control's own Hint, not the
    // ancestor's.
    for (const TControl* c = control; c; c = c->Parent())
        if (c->ShowHint)
            return control->Hint;
    return "";
}

bool AnswerHint(TWinControl* control, TMessage& msg)
{
    if (msg.Msg != WM_NOTIFY)
        return false;
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(msg.LParam);
    // Requests from some other tooltip window are left to the control's normal handling.
    if (info->hdr.code != TTN_GETDISPINFOA || info->hdr.hwndFrom != Tooltip)
        return false;
    // The tooltip copies the text before it asks again, so one buffer serves every control.
    static std::string text;
    text = ShownHint(control);
    info->szText[0] = '\0';
    info->lpszText = const_cast<char*>(text.c_str());
    info->hinst = nullptr;
    msg.Result = 0;
    return true;
}

bool DispatchHint(TWinControl* control, TMessage& msg)
{
    if (AnswerHint(control, msg))
        return true;
    switch (msg.Msg) {
    case WM_CREATE:
        control->DefaultHandler(msg);
        RegisterHint(control);
        return true;
    case WM_DESTROY:
        UnregisterHint(control);
        control->DefaultHandler(msg);
        return true;
    default:
        return false;
    }
}
