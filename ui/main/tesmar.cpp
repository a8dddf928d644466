// tesmar, "K: Drav - The Editor": the program's entry point. Everything it does is RunEditor's.
#include <windows.h>

#include "mainwin.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return RunEditor();
}
