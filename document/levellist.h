// The level select dialog's list without a window: the entries it shows for the level list
// that ReadLevelList made, and the slot and name read back from the selected entry. An entry
// is the slot counted from 1, ". " and the level's name ("1. Cave"; "2. " for an empty slot);
// only the first "." separates the number from the name, so a name may hold dots of its own.
#pragma once

#include <string>
#include <vector>

class TStringList;

struct TLevelEntry {
    std::string Text;
    int Slot;   // 0..99
};

// The entries for the slots of list in slot order (at most 100; a slot whose object value is
// 0 holds no level and is left out when onlyExisting).
std::vector<TLevelEntry> LevelSelectEntries(const TStringList& list, bool onlyExisting);

// The slot the dialog hands back before any selection: the first entry's, 0 when none.
int FirstListedSlot(const std::vector<TLevelEntry>& entries);

// Reads an entry's text back: slot = the number before its first "." minus 1, name = the
// text from two characters after that "." to the end. False (slot and name untouched) when
// the text has no "." or no number in 1..100 before it.
bool ParseLevelEntry(const std::string& text, int& slot, std::string& name);
