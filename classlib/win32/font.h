// TFont: the font of a control or a canvas: face name, character height in pixels, style
// (bold, italic) and colour. The system font object is made on first use and made again after
// a change; OnChange tells the owner (a control repaints or re-sends WM_SETFONT). A font the
// system cannot make falls back to the system's default GUI font, so Handle never fails.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "colors.h"

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

class TFont {
public:
    TFont() = default;
    ~TFont();
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;
    // Takes name, height, style and colour of another font (OnChange stays this font's own).
    void Assign(const TFont& other);

    const std::string& Name() const { return FName; }
    void SetName(const std::string& name);
    // The character height in pixels (without the internal leading), as a form states it.
    int Height() const { return FHeight; }
    void SetHeight(int pixels);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles style);
    bool Bold() const { return (FStyle & fsBold) != 0; }
    TColor Color() const { return FColor; }
    void SetColor(TColor color);

    HFONT Handle();
    std::function<void()> OnChange;

private:
    void Changed();
    std::string FName = "MS Sans Serif";
    int FHeight = 11;
    TFontStyles FStyle = 0;
    TColor FColor = clWindowText;
    HFONT FHandle = nullptr;
};

// The extent of a single-line text in the font (0 x the font's line height for an empty one).
SIZE TextExtent(TFont& font, const std::string& text);
