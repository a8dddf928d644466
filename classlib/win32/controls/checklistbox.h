// TCheckListBox: an owner-drawn list box with a check box in front of every item. A click on
// an item's box or the space bar on the selected item toggles its tick and runs OnClickCheck;
// setting Checked in code runs nothing. A tick belongs to the item's position. Index errors of
// Checked raise EListError "List index out of bounds (%d)"; nothing else raises beyond what
// creating a window raises (ECodeError).
#pragma once

#include <vector>

#include "listbox.h"

class TCheckListBox : public TListBox {
public:
    explicit TCheckListBox(TComponent* owner);

    bool Checked(int index) const;
    void SetChecked(int index, bool checked);

    TNotifyEvent OnClickCheck;

protected:
    void Dispatch(TMessage& msg) override;
    void DrawItem(int index, RECT rect, TOwnerDrawState state) override;

private:
    int BoxWidth() const { return ItemHeight(); }
    void Toggle(int index);
    mutable std::vector<bool> FChecked;
};
