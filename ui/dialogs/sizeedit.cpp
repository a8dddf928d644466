/*
 * Both handlers judge an edit's text with ValidSide and then either store the side in Tag or
 * rewrite the text from Tag.
 */
#include "sizeedit.h"

#include "edit.h"
#include "sysutils.h"

namespace {
constexpr int MinSide = 1;
constexpr int MaxSide = 512;
} // namespace

bool ValidSide(const std::string& text, int& value)
{
    try {
        value = StrToInt(text);
    } catch (const EConvertError&) {
        return false;
    }
    return value >= MinSide && value <= MaxSide;
}

void SizeEditKeyPress(TEdit* e, char& key)
{
    if (!((key >= '0' && key <= '9') || key == 8 || key == 13 || key == 27)) {
        key = 0;
        return;
    }
    if (key == 13) {
        int value = 0;
        if (!ValidSide(e->Text(), value))
            e->SetText(IntToStr(e->Tag));
        // The text is a number by now, typed or restored: 600 over a Tag of 64 leaves both at 64.
        e->Tag = StrToInt(e->Text());
    } else if (key == 27) {
        e->SetText(IntToStr(e->Tag));
    } else {
        // Returns before SelectAll; otherwise each digit typed would replace the one before.
        return;
    }
    e->SelectAll();
}

void SizeEditExit(TEdit* e)
{
    int value = 0;
    if (ValidSide(e->Text(), value))
        e->Tag = value;
    else
        e->SetText(IntToStr(e->Tag));
}
