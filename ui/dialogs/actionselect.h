// The activation select dialog: the action tool opens it on a map cell to choose when the
// placed action fires (cbActivate, activation 0..14, 0 "-No action-" removing the place) and
// which action group it runs (cbAction, the group's index; -1 when none is selected, which the
// tool passes on as group 65535). The dialog changes nothing itself: the tool reads both
// selections after OK. Made by the tool for each use and deleted after.
#pragma once

#include <cstdint>

#include "bitbtn.h"
#include "classes.h"
#include "combobox.h"
#include "forms.h"
#include "label.h"

class TfrmActionSelect : public TForm {
public:
    explicit TfrmActionSelect(TComponent* owner);

    // cbAction's items become a copy of names (the project's action groups; null: none), then
    // cbActivate selects activation and cbAction group; a value with no item selects nothing.
    void Setup(const TStringList* names, uint16_t activation, uint16_t group);

    TLabel* Label1;
    TComboBox* cbActivate;
    TLabel* Label2;
    TComboBox* cbAction;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;
};

extern TfrmActionSelect* frmActionSelect;
