// fillnew: fills the editor's new-project dialog from another process of the same Wine prefix
// and presses its OK button, as a user would. Used by the package's test.
//
//   fillnew.exe TITLE IMAGE [SECONDS]
//
// Waits up to SECONDS (default 60) for the visible top-level window "Project properties", puts
// TITLE into its title edit (the one edit limited to 15 characters) and IMAGE into its image
// edit (the widest one), then clicks OK (the class library's controls are superclasses of the
// system's, so their class names hold "EDIT" and "BUTTON"). The edits read their text from their windows, so
// WM_SETTEXT is what typing would leave. Exits 0 once OK was clicked; 1, naming what was
// missing, when the dialog or one of its controls was not found; 2 on wrong arguments.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "findwindow.h"

namespace {

struct TControls {
    HWND Title = nullptr;
    HWND Image = nullptr;
    int ImageWidth = 0;
    HWND Ok = nullptr;
};

BOOL CALLBACK Look(HWND wnd, LPARAM param)
{
    auto* c = reinterpret_cast<TControls*>(param);
    char cls[64] = {}, text[64] = {};
    GetClassNameA(wnd, cls, sizeof cls);
    GetWindowTextA(wnd, text, sizeof text);
    RECT r{};
    GetWindowRect(wnd, &r);
    CharUpperA(cls);
    // The class library's controls are superclasses named after the system's ("TesmarEDIT...").
    if (std::strstr(cls, "EDIT")) {
        if (SendMessageA(wnd, EM_GETLIMITTEXT, 0, 0) == 15)
            c->Title = wnd;
        else if (r.right - r.left > c->ImageWidth) {
            c->Image = wnd;
            c->ImageWidth = r.right - r.left;
        }
    } else if (std::strstr(cls, "BUTTON") && std::strcmp(text, "OK") == 0) {
        c->Ok = wnd;
    }
    return TRUE;
}

BOOL CALLBACK List(HWND wnd, LPARAM)
{
    char cls[64] = {}, text[64] = {};
    GetClassNameA(wnd, cls, sizeof cls);
    GetWindowTextA(wnd, text, sizeof text);
    std::fprintf(stderr, "fillnew: the dialog holds a %s \"%s\"\n", cls, text);
    return TRUE;
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc == 4 ? std::atof(argv[3]) : 60;
    if (argc < 3 || argc > 4 || seconds <= 0) {
        std::fprintf(stderr, "usage: fillnew.exe TITLE IMAGE [SECONDS]\n");
        return 2;
    }
    const HWND dialog = findwindow::FindTopWindow("Project properties", true, seconds);
    if (!dialog) {
        std::fprintf(stderr, "fillnew: no window \"Project properties\" within %g s\n", seconds);
        return 1;
    }
    // The dialog's controls get their windows as it shows: look until all three are there.
    TControls c;
    const DWORD start = GetTickCount();
    for (;;) {
        c = TControls();
        EnumChildWindows(dialog, Look, LPARAM(&c));
        if ((c.Title && c.Image && c.Ok) || GetTickCount() - start >= 5000)
            break;
        Sleep(50);
    }
    if (!c.Title || !c.Image || !c.Ok) {
        EnumChildWindows(dialog, List, 0);
        std::fprintf(stderr, "fillnew: the dialog lacks its%s%s%s\n", c.Title ? "" : " title edit",
                     c.Image ? "" : " image edit", c.Ok ? "" : " OK button");
        return 1;
    }
    SendMessageA(c.Title, WM_SETTEXT, 0, LPARAM(argv[1]));
    SendMessageA(c.Image, WM_SETTEXT, 0, LPARAM(argv[2]));
    // Posted: OK may open a message box, which would hold a sent message until it is answered.
    if (!PostMessageA(c.Ok, BM_CLICK, 0, 0)) {
        std::fprintf(stderr, "fillnew: cannot click OK (error %lu)\n", GetLastError());
        return 1;
    }
    return 0;
}
