// makesample_window: what the screenshot script does to the editor's window from another process
// under the same Wine prefix, one step per run:
//
//   makesample_window.exe wait CAPTION SECONDS   waits until a visible top-level window's caption
//                                                starts with CAPTION
//   makesample_window.exe size CAPTION W H       moves it to the screen's top-left corner at W x H
//   makesample_window.exe close CAPTION          posts WM_CLOSE to it
//
// Exits 0 when the step was done; otherwise prints the reason and exits 1 (no such window within
// the time). Menus under Wine live in their program's memory, so menu commands cannot be read
// from here: the script presses their shortcuts instead.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "findwindow.h"


int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: makesample_window.exe wait|size|close CAPTION [...]\n");
        return 2;
    }
    const std::string step = argv[1];
    const double seconds = step == "wait" && argc > 3 ? std::atof(argv[3]) : 5;
    HWND wnd = findwindow::FindTopWindow(argv[2], false, seconds);
    if (!wnd) {
        std::fprintf(stderr, "makesample_window: no window captioned \"%s\"\n", argv[2]);
        return 1;
    }
    if (step == "wait")
        return 0;
    if (step == "size" && argc == 5) {
        SetWindowPos(wnd, nullptr, 0, 0, std::atoi(argv[3]), std::atoi(argv[4]), SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    if (step == "close") {
        PostMessageA(wnd, WM_CLOSE, 0, 0);
        return 0;
    }
    std::fprintf(stderr, "makesample_window: unknown step %s\n", step.c_str());
    return 2;
}
