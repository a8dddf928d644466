// Small 16 x 16 button pictures of the editor dialogs, drawn with GDI in black (a 2-pixel pen,
// a black brush) on a background colour that the buttons leave transparent (their bottom-left
// pixel). White is the default: the system's disabled look (DSS_DISABLED) takes it as the
// background too, so a disabled button shows its shape greyed rather than a grey square.
// Each picture is a new bitmap that the button it is given to owns.
#pragma once

#include <windows.h>

#include <functional>

HBITMAP Glyph(const std::function<void(HDC)>& draw, COLORREF background = RGB(255, 255, 255));
HBITMAP ArrowGlyph(bool up);   // an arrow up or down
HBITMAP PlusGlyph();
HBITMAP CrossGlyph();
