// TComboBox: a combo box over the system's COMBOBOX class, a drop-down list (csDropDownList:
// the text is always the selected item's) or editable (csDropDown: the user types any text,
// at most MaxLength characters, and may pick an item). Items (itemstrings.h), ItemIndex (-1:
// none), Text. OnChange runs when the user picks an item or edits the text; setting ItemIndex
// or Text in code runs no OnChange, and an editable combo keeps its text and caret when its
// selection is set in code (to -1 it keeps the typed text, so a name being typed that matches
// no item stays). Nothing here raises beyond the item list's index errors and what creating a
// window raises (ECodeError).
#pragma once

#include <string>

#include "itemstrings.h"
#include "stdcontrol.h"

enum TComboBoxStyle : uint8_t { csDropDown, csDropDownList };

class TComboBox : public TStdControl {
public:
    explicit TComboBox(TComponent* owner);

    // Set before the window is made (a change makes the window again).
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle style);
    TItemStrings Items;
    // -1 when nothing is selected; an index outside the items selects nothing.
    int ItemIndex() const;
    void SetItemIndex(int index);
    std::string Text() const;
    // A drop-down list selects the item of that text (none when there is no such item).
    void SetText(const std::string& text);
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int length);
    // The height of the list that drops down, in pixels.
    int DropDownHeight = 160;

    void SetBounds(int left, int top, int width, int height) override;

    TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWindowHandle(const TCreateParams& params) override;
    void Dispatch(TMessage& msg) override;

private:
    void SetWindowTextQuietly(const std::string& text);
    TComboBoxStyle FStyle = csDropDown;
    int FItemIndex = -1;
    int FMaxLength = 0;
    int FChangeLock = 0;
};
