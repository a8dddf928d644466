// Finding another program's window by its caption, from a process of the same Wine prefix (the
// screenshot script's window steps and the run script's test use it).
#pragma once

#include <windows.h>

#include <cstring>

namespace findwindow {

struct TSearch {
    const char* Caption;
    bool Whole;   // the caption is the whole text, not its start
    HWND Found;
};

inline BOOL CALLBACK Match(HWND wnd, LPARAM param)
{
    auto* s = reinterpret_cast<TSearch*>(param);
    // Callers keep the wanted caption shorter than the buffer, so a longer one ("... -
    // sample.kdp") is read far enough to differ.
    char caption[512] = {};
    GetWindowTextA(wnd, caption, sizeof caption);
    const bool same = s->Whole ? std::strcmp(caption, s->Caption) == 0
                               : std::strncmp(caption, s->Caption, std::strlen(s->Caption)) == 0;
    if (IsWindowVisible(wnd) && same) {
        s->Found = wnd;
        return FALSE;
    }
    return TRUE;
}

// The first visible top-level window with that caption (whole, or starting so), looked for
// every 50 ms for up to seconds; null when none showed in that time.
inline HWND FindTopWindow(const char* caption, bool whole, double seconds)
{
    const DWORD start = GetTickCount();
    for (;;) {
        TSearch s{caption, whole, nullptr};
        EnumWindows(Match, LPARAM(&s));
        if (s.Found || GetTickCount() - start >= DWORD(seconds * 1000))
            return s.Found;
        Sleep(50);
    }
}

}  // namespace findwindow
