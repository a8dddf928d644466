// The real program as a user starts it: tesmar.exe copied into a folder of its own (so that its
// settings file is the test's), started as a process, its window found by its caption, closed with
// WM_CLOSE; the program must end with code 0 having written tesmar.ini beside itself.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// A Unix path as this Wine prefix's drive Z: sees it.
std::string WindowsPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return "Z:" + path;
}

struct WindowSearch {
    DWORD ProcessId;
    HWND Found;
};

BOOL CALLBACK FindEditorWindow(HWND wnd, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    char caption[256] = {};
    GetWindowTextA(wnd, caption, sizeof caption);
    const std::string title = "K: Drav - The Editor";
    if (pid == search->ProcessId && IsWindowVisible(wnd) && std::string(caption).compare(0, title.size(), title) == 0) {
        search->Found = wnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

TEST(MainProcess, StartsShowsItsWindowAndClosesWritingTheSettings)
{
    CreateDirectoryA("process_home", nullptr);
    char full[MAX_PATH];
    GetFullPathNameA("process_home", MAX_PATH, full, nullptr);
    const std::string folder = std::string(full) + "\\";
    const std::string exe = folder + "tesmar.exe";
    const std::string ini = folder + "tesmar.ini";
    DeleteFileA(ini.c_str());
    ASSERT_TRUE(CopyFileA(WindowsPath(TESMAR_EXE).c_str(), exe.c_str(), FALSE)) << GetLastError();

    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string commandLine = "\"" + exe + "\"";
    ASSERT_TRUE(CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si,
                               &pi))
        << GetLastError();

    WindowSearch search{pi.dwProcessId, nullptr};
    for (int i = 0; i < 300 && !search.Found; ++i) {
        if (WaitForSingleObject(pi.hProcess, 100) == WAIT_OBJECT_0)
            break;
        EnumWindows(FindEditorWindow, LPARAM(&search));
    }
    EXPECT_NE(search.Found, nullptr) << "no window captioned K: Drav - The Editor within 30 s";
    if (search.Found)
        PostMessageA(search.Found, WM_CLOSE, 0, 0);

    const DWORD waited = WaitForSingleObject(pi.hProcess, 30000);
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 99);
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(waited, DWORD(WAIT_OBJECT_0)) << "the program did not end after WM_CLOSE";
    EXPECT_EQ(code, 0u);

    char value[64] = {};
    GetPrivateProfileStringA("Global", "Fade layers", "", value, sizeof value, ini.c_str());
    EXPECT_STREQ(value, "1");
    GetPrivateProfileStringA("Global", "Map cursor", "", value, sizeof value, ini.c_str());
    EXPECT_STREQ(value, "0");
    GetPrivateProfileStringA("Window", "Tilelist size", "", value, sizeof value, ini.c_str());
    EXPECT_STREQ(value, "157");
}
