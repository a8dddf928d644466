// closewindow: closes a program's main window from another process of the same Wine prefix, as
// a user closing it would. Used by the run script's test, whose editor runs under a wineserver
// of its own that the test processes cannot see.
//
//   closewindow.exe CAPTION [SECONDS]
//
// Waits up to SECONDS (default 60) for a visible top-level window whose caption is exactly
// CAPTION, then posts WM_CLOSE to it and exits 0. Exits 1, naming the caption, when no such
// window showed in time; 2 on wrong arguments.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "findwindow.h"


int main(int argc, char** argv)
{
    const double seconds = argc == 3 ? std::atof(argv[2]) : 60;
    if (argc < 2 || argc > 3 || std::strlen(argv[1]) >= 511 || seconds <= 0) {
        std::fprintf(stderr, "usage: closewindow.exe CAPTION [SECONDS]\n");
        return 2;
    }
    const HWND found = findwindow::FindTopWindow(argv[1], true, seconds);
    if (!found) {
        std::fprintf(stderr, "closewindow: no window captioned \"%s\" within %g s\n", argv[1], seconds);
        return 1;
    }
    if (PostMessageA(found, WM_CLOSE, 0, 0))
        return 0;
    std::fprintf(stderr, "closewindow: cannot post WM_CLOSE (error %lu)\n", GetLastError());
    return 1;
}
