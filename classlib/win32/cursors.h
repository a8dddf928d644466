// The screen's cursor table: the cursor numbers the controls name (the standard ones below
// zero, the program's own from 1, which the editor fills from its cursor resources) and the
// cursor set for the whole screen, which overrides every control's own while it is not
// crDefault. Only LoadCursorResource raises.
#pragma once

#include <windows.h>

#include <string>

using TCursor = int;
enum : int {
    crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
    crSizeNS = -7, crSizeWE = -9, crSizeNWSE = -8, crUpArrow = -10, crHourGlass = -11,
    crHSplit = -14, crVSplit = -15, crNo = -18, crHandPoint = -21, crSizeAll = -22
};

// The cursor of a number: one set with SetCursorHandle, else the system's standard cursor
// for a standard number (crNone gives none), else the arrow.
HCURSOR CursorHandle(TCursor index);
void SetCursorHandle(TCursor index, HCURSOR cursor);

// The cursor for the whole screen (crDefault: each control's own).
TCursor ScreenCursor();
// Sets it and shows it at once: the new cursor, or for crDefault the cursor of the window
// under the pointer (asked with WM_SETCURSOR).
void SetScreenCursor(TCursor cursor);

// Loads the program's cursor resource of that name (LoadCursorA by name) into the table under
// the number. Raises ECodeError with the system's error code when the program has no such
// cursor; the table is unchanged then.
void LoadCursorResource(TCursor index, const std::string& name);
