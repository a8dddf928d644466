/*
 * Keeps a font's description and a system font object made from it on demand. The setters ignore
 * an equal value; a real change of name, height or style goes through Changed, which drops the
 * object, and the next Handle call builds a new one.
 */
#include "font.h"

TFont::~TFont()
{
    if (FHandle)
        DeleteObject(FHandle);
}

void TFont::Assign(const TFont& other)
{
    FName = other.FName;
    FHeight = other.FHeight;
    FStyle = other.FStyle;
    FColor = other.FColor;
    Changed();
}

void TFont::SetName(const std::string& name)
{
    if (name == FName)
        return;
    FName = name;
    Changed();
}

void TFont::SetHeight(int pixels)
{
    if (pixels == FHeight)
        return;
    FHeight = pixels;
    Changed();
}

void TFont::SetStyle(TFontStyles style)
{
    if (style == FStyle)
        return;
    FStyle = style;
    Changed();
}

void TFont::SetColor(TColor color)
{
    if (color == FColor)
        return;
    FColor = color;
    // The colour is the painter's business: the font object stays.
    if (OnChange)
        OnChange();
}

void TFont::Changed()
{
    // The object goes before OnChange runs, so a handler that calls Handle gets the new font. An
    // HFONT fetched earlier is invalid from here on.
    if (FHandle) {
        DeleteObject(FHandle);
        FHandle = nullptr;
    }
    if (OnChange)
        OnChange();
}

HFONT TFont::Handle()
{
    if (!FHandle) {
        LOGFONTA lf = {};
        // A negative height asks for the character height, not the cell height.
        lf.lfHeight = -FHeight;
        lf.lfWeight = (FStyle & fsBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = (FStyle & fsItalic) ? TRUE : FALSE;
        lf.lfUnderline = (FStyle & fsUnderline) ? TRUE : FALSE;
        lf.lfStrikeOut = (FStyle & fsStrikeOut) ? TRUE : FALSE;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfQuality = DEFAULT_QUALITY;
        // Copies at most 31 characters and a terminator; a longer face name is cut.
        lstrcpynA(lf.lfFaceName, FName.c_str(), LF_FACESIZE);
        FHandle = CreateFontIndirectA(&lf);
        // The stock font is not kept in FHandle, so it is never deleted here and the next call
        // tries again.
        if (!FHandle)
            return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    return FHandle;
}

SIZE TextExtent(TFont& font, const std::string& text)
{
    SIZE size{0, 0};
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font.Handle());
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    if (!text.empty())
        GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
    // The height comes from the font, not the text, so an empty string still measures one line
    // high.
    size.cy = tm.tmHeight;
    // A font must not stay selected in a context, or deleting it later would fail.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size;
}
