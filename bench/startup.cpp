// Start-up benchmark (bench/startup.sh runs it): seconds from the start of a process to its main
// window shown, for the editor and for an empty Win32 program, in one run under one Wine prefix
// and display. Each program is started from its own folder, its first visible top-level window
// with the given caption is waited for (polled every millisecond), then its first wait for input
// (WaitForInputIdle: the start-up work and the paints that showing the window queued are done,
// the window is drawn), then it is closed with WM_CLOSE and must end with exit code 0. One start
// of each is made first and not counted (the file cache, Wine's first loading of the system
// DLLs); then the two take turns, so that a change of the machine's load falls on both. The
// goal: the editor at most 0.5 s more than the empty program to the window shown.
//
//   startup_bench.exe RUNS EDITOR.exe "EDITOR CAPTION" EMPTY.exe "EMPTY CAPTION"
//
// Prints each median and their difference, to the window shown (the goal's figure) and to the
// window drawn. Exits 1 when a program does not start, shows no window or is not drawn within
// 30 s, or does not end with code 0 after WM_CLOSE.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double Seconds()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / double(f.QuadPart);
}

struct Search {
    DWORD ProcessId;
    const char* Caption;
    HWND Found;
};

BOOL CALLBACK Match(HWND wnd, LPARAM param)
{
    auto* s = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    if (pid != s->ProcessId || !IsWindowVisible(wnd))
        return TRUE;
    char caption[512] = {};
    GetWindowTextA(wnd, caption, sizeof caption);
    if (std::strncmp(caption, s->Caption, std::strlen(s->Caption)) != 0)
        return TRUE;
    s->Found = wnd;
    return FALSE;
}

struct Times {
    double Shown;   // negative: the run failed
    double Drawn;
};

// One start of exe: the seconds until its window showed and until it was drawn, or a negative
// Shown after printing why the run failed.
Times StartOnce(const std::string& exe, const char* caption)
{
    const std::string folder = exe.substr(0, exe.find_last_of("\\/:") + 1);
    std::string commandLine = "\"" + exe + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    const double start = Seconds();
    if (!CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &si, &pi)) {
        std::printf("startup: cannot start %s (error %lu)\n", exe.c_str(), GetLastError());
        return {-1, -1};
    }
    Search s{pi.dwProcessId, caption, nullptr};
    double shown = -1, drawn = -1;
    while (Seconds() - start < 30) {
        EnumWindows(Match, LPARAM(&s));
        if (s.Found) {
            shown = Seconds() - start;
            break;
        }
        if (WaitForSingleObject(pi.hProcess, 1) == WAIT_OBJECT_0)
            break;
    }
    if (s.Found) {
        if (WaitForInputIdle(pi.hProcess, 30000) == 0)
            drawn = Seconds() - start;
        else
            std::printf("startup: %s was not drawn within 30 s\n", exe.c_str());
        PostMessageA(s.Found, WM_CLOSE, 0, 0);
    } else
        std::printf("startup: %s showed no window captioned \"%s\"\n", exe.c_str(), caption);
    if (WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0) {
        std::printf("startup: %s did not end after WM_CLOSE\n", exe.c_str());
        TerminateProcess(pi.hProcess, 99);
        shown = -1;
    }
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (shown >= 0 && code != 0) {
        std::printf("startup: %s ended with code %lu\n", exe.c_str(), code);
        shown = -1;
    }
    return {drawn < 0 ? -1 : shown, drawn};
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6 || std::atoi(argv[1]) < 1) {
        std::printf("usage: startup_bench.exe RUNS EDITOR.exe CAPTION EMPTY.exe CAPTION\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::string editor = argv[2], empty = argv[4];
    if (StartOnce(editor, argv[3]).Shown < 0 || StartOnce(empty, argv[5]).Shown < 0)
        return 1;
    std::vector<double> editorShown, emptyShown, editorDrawn, emptyDrawn;
    for (int i = 0; i < runs; ++i) {
        const Times e = StartOnce(empty, argv[5]);
        const Times t = StartOnce(editor, argv[3]);
        if (e.Shown < 0 || t.Shown < 0)
            return 1;
        emptyShown.push_back(e.Shown);
        editorShown.push_back(t.Shown);
        emptyDrawn.push_back(e.Drawn);
        editorDrawn.push_back(t.Drawn);
        std::printf("run %2d: empty program %.3f s (drawn %.3f s), editor %.3f s (drawn %.3f s)\n", i + 1,
                    e.Shown, e.Drawn, t.Shown, t.Drawn);
        std::fflush(stdout);
    }
    const double e = Median(emptyShown), t = Median(editorShown);
    const double ed = Median(emptyDrawn), td = Median(editorDrawn);
    std::printf("%-52s %8.3f s\n", "empty Win32 program, start to window shown (median)", e);
    std::printf("%-52s %8.3f s\n", "editor, start to main window shown (median)", t);
    std::printf("%-52s %8.3f s (goal: at most 0.500 s)\n", "difference", t - e);
    std::printf("%-52s %8.3f s\n", "empty Win32 program, start to window drawn (median)", ed);
    std::printf("%-52s %8.3f s\n", "editor, start to main window drawn (median)", td);
    std::printf("%-52s %8.3f s\n", "difference, drawn", td - ed);
    return 0;
}
