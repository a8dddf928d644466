/*
 * Maps cursor numbers to system handles and holds the one cursor that applies to the whole screen.
 * Lookups try the program's table before the standard cursors, so an entry can also replace a
 * standard number.
 */
#include "cursors.h"

#include <map>

#include "sysutils.h"

#include "seams.h"

namespace {
std::map<TCursor, HCURSOR>& Table()
{
    // Made on first use, so it is ready even when called while other static objects are being
    // initialised.
    static std::map<TCursor, HCURSOR> table;
    return table;
}
TCursor Current = crDefault;
} // namespace

HCURSOR CursorHandle(TCursor index)
{
    auto it = Table().find(index);
    if (it != Table().end())
        return it->second;
    LPCSTR id = IDC_ARROW;
    switch (index) {
    case crNone: return nullptr;
    case crCross: id = IDC_CROSS; break;
    case crIBeam: id = IDC_IBEAM; break;
    case crSizeNESW: id = IDC_SIZENESW; break;
    case crSizeNS: case crVSplit: id = IDC_SIZENS; break;
    case crSizeNWSE: id = IDC_SIZENWSE; break;
    case crSizeWE: case crHSplit: id = IDC_SIZEWE; break;
    case crUpArrow: id = IDC_UPARROW; break;
    case crHourGlass: id = IDC_WAIT; break;
    case crNo: id = IDC_NO; break;
    case crHandPoint: id = IDC_HAND; break;
    case crSizeAll: id = IDC_SIZEALL; break;
    // crDefault, crArrow and unknown numbers keep the arrow.
    default: break;
    }
    return LoadCursorA(nullptr, id);
}

void SetCursorHandle(TCursor index, HCURSOR cursor)
{
    Table()[index] = cursor;
}

TCursor ScreenCursor()
{
    return Current;
}

void SetScreenCursor(TCursor cursor)
{
    Current = cursor;
    if (cursor != crDefault) {
        ::SetCursor(CursorHandle(cursor));
        return;
    }
    POINT p;
    if (!CursorPos(p))
        return;
    if (HWND w = WindowAtPoint(p)) {
        // Repeats what the system does on a mouse move: ask the window which part is hit, then
        // have it set the cursor for that part.
        const LRESULT hit = SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
        SendMessageA(w, WM_SETCURSOR, WPARAM(w), MAKELPARAM(hit, WM_MOUSEMOVE));
    }
}

void LoadCursorResource(TCursor index, const std::string& name)
{
    HCURSOR cursor = LoadCursorA(GetModuleHandleA(nullptr), name.c_str());
    if (!cursor) {
        // The error code is read before any other call can change it; a zero code is replaced, so
        // the exception always carries an error.
        const DWORD error = GetLastError();
        throw ECodeError(int32_t(error ? error : ERROR_RESOURCE_NAME_NOT_FOUND));
    }
    SetCursorHandle(index, cursor);
}
