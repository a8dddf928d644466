// The level select dialog: the user picks one of the game level file's 100 slots (lbMaps), and,
// for an export, the name the level gets (edMapName). The import and export commands make it,
// fill it with Fill from the level list that ReadLevelList made, show it modally, read
// SelectedSlot (and edMapName's text for an export) after OK and delete it.
//
// The list's entries and the reading back of an entry are levellist's. The dialog follows
// every change of the selection, by mouse or keyboard: SelectedSlot and edMapName always name
// the selected entry (before any change: the first entry's slot and an empty name). A name is
// at most LevelNameLength characters, what an exported level header keeps, so the name shown
// is the name written. Nothing here raises beyond what making its windows raises.
#pragma once

#include "bitbtn.h"
#include "edit.h"
#include "forms.h"
#include "label.h"
#include "listbox.h"

class TStringList;

// The most characters of a level name that the export writes (its header's 16 bytes end in a
// NUL).
constexpr int LevelNameLength = 15;

class TfrmKeenSelect : public TForm {
public:
    explicit TfrmKeenSelect(TComponent* owner);

    // Lists the slots of list (all of them, or only those holding a level when onlyExisting),
    // selects the first entry and sets SelectedSlot to its slot (0 when nothing is listed).
    void Fill(const TStringList& list, bool onlyExisting);

    // The slot 0..99 handed back.
    int SelectedSlot = 0;

    TLabel* Label1;
    TListBox* lbMaps;
    TEdit* edMapName;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;

private:
    void lbMapsClick(TObject* sender);
};

extern TfrmKeenSelect* frmKeenSelect;
