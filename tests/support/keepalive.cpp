// A program with one hidden window that waits until it is killed. The test run keeps it
// alive so that Wine's desktop process stays up between test programs.
#include <windows.h>

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = inst;
    wc.lpszClassName = "TesmarKeepAlive";
    RegisterClassA(&wc);
    CreateWindowA("TesmarKeepAlive", "", 0, 0, 0, 1, 1, nullptr, nullptr, inst, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 0;
}
