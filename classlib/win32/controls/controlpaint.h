// Small painting helpers the painted controls of this folder share: the colour a control shows
// (its own, or its parent's while ParentColor is set), a solid fill, and a single line of text
// in a font inside a rectangle. Nothing here raises.
#pragma once

#include <windows.h>

#include <string>

#include "control.h"
#include "font.h"
#include "wincontrol.h"

// The colour a control's background shows, resolved to RGB.
inline COLORREF DisplayColor(const TControl* control)
{
    const TControl* c = control;
    while (c->ParentColor && c->Parent())
        c = c->Parent();
    return COLORREF(ColorToRGB(c->Color()));
}

inline void FillSolid(HDC dc, const RECT& r, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// One line of text, without '&' prefixes, in the font and its colour (greyed when disabled);
// format holds the DT_ alignment flags.
inline void DrawTextLine(HDC dc, TFont& font, const std::string& text, RECT r, UINT format, bool enabled)
{
    HGDIOBJ old = SelectObject(dc, font.Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, enabled ? COLORREF(ColorToRGB(font.Color())) : GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(dc, text.c_str(), int(text.size()), &r, format | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
}
