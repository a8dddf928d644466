/*
 * Builds the numbered entries of the level list and parses an entry's text back into a slot and a
 * name.
 */
#include "levellist.h"

#include "classes.h"
#include "keenimport.h"

std::vector<TLevelEntry> LevelSelectEntries(const TStringList& list, bool onlyExisting)
{
    std::vector<TLevelEntry> entries;
    const int slots = list.Count() < LevelSlots ? list.Count() : LevelSlots;
    for (int i = 0; i < slots; ++i) {
        if (onlyExisting && list.ObjectInt(i) == 0)
            continue;
        entries.push_back({std::to_string(i + 1) + ". " + list.Strings(i), i});
    }
    return entries;
}

int FirstListedSlot(const std::vector<TLevelEntry>& entries)
{
    return entries.empty() ? 0 : entries.front().Slot;
}

bool ParseLevelEntry(const std::string& text, int& slot, std::string& name)
{
    const size_t p = text.find('.');
    // At most three digits may precede the dot, so number stays below 1000 and cannot overflow.
    if (p == std::string::npos || p == 0 || p > 3)
        return false;
    int number = 0;
    for (size_t i = 0; i < p; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        number = number * 10 + (text[i] - '0');
    }
    if (number < 1 || number > LevelSlots)
        return false;
    slot = number - 1;
    // Skips the dot and the space. For "2. " p + 2 equals the size, so the name is empty.
    name = p + 2 < text.size() ? text.substr(p + 2) : std::string();
    return true;
}
