// Colours as Windows colour values 0x00BBGGRR, and the system colours (high byte 0xFF, the
// low byte the COLOR_ index) that ColorToRGB resolves to their current values.
#pragma once

#include <cstdint>

using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;

constexpr TColor clSystemColor = int32_t(0xFF000000);
constexpr TColor clBtnFace = clSystemColor | 15;     // COLOR_BTNFACE
constexpr TColor clBtnShadow = clSystemColor | 16;   // COLOR_BTNSHADOW
constexpr TColor clBtnText = clSystemColor | 18;     // COLOR_BTNTEXT
constexpr TColor clWindow = clSystemColor | 5;       // COLOR_WINDOW
constexpr TColor clWindowText = clSystemColor | 8;   // COLOR_WINDOWTEXT
constexpr TColor clHighlight = clSystemColor | 13;   // COLOR_HIGHLIGHT
constexpr TColor clHighlightText = clSystemColor | 14;

// A system colour becomes its current RGB value; any other colour is returned as it is.
TColor ColorToRGB(TColor color);
