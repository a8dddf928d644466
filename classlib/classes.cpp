/*
 * Two index-checked lists over FItems: one of untyped pointers, one of strings that each carry an
 * object pointer. An index outside the list ends in TList::Error, which throws EListError, so the
 * code after a check can index FItems directly. Nothing here deletes what a stored pointer refers
 * to; that stays with the caller. The pointer list also keeps FCapacity, a number apart from the
 * storage, which adding and inserting raise so that it does not fall behind the count.
 */
#include "classes.h"

#include <utility>

void TList::Error(const char* fmt, int value)
{
    throw EListError(Format(fmt, value));
}

// The qualified call names this class's own Clear, as the derived part of the object is already
// gone when this runs.
TList::~TList()
{
    TList::Clear();
}

void TList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        Error("List index out of bounds (%d)", index);
}

void TList::SetCapacity(int32_t capacity)
{
    if (capacity < Count() || capacity > MaxListSize)
        Error("List capacity out of bounds (%d)", capacity);
    // Reserve lazily: a capacity read from a file only says what may come; the entries are
    // allocated as they are added, so a large but legal count cannot allocate up front.
    FCapacity = capacity;
}

int TList::Add(void* item)
{
    FItems.push_back(item);
    if (Count() > FCapacity)
        FCapacity = Count();
    return Count() - 1;
}

void TList::Insert(int index, void* item)
{
    // An index equal to Count() is allowed here, unlike in CheckIndex, and appends.
    if (index < 0 || index > Count())
        Error("List index out of bounds (%d)", index);
    FItems.insert(FItems.begin() + index, item);
    if (Count() > FCapacity)
        FCapacity = Count();
}

void TList::Delete(int index)
{
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
}

// Takes out the first match only and returns the index it had, or -1 with the list unchanged.
int TList::Remove(void* item)
{
    int i = IndexOf(item);
    if (i >= 0)
        Delete(i);
    return i;
}

int TList::IndexOf(void* item) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<size_t>(i)] == item)
            return i;
    return -1;
}

void TList::Exchange(int a, int b)
{
    CheckIndex(a);
    CheckIndex(b);
    std::swap(FItems[static_cast<size_t>(a)], FItems[static_cast<size_t>(b)]);
}

void TList::Move(int from, int to)
{
    if (from == to)
        return;
    CheckIndex(from);
    CheckIndex(to);
    void* item = FItems[static_cast<size_t>(from)];
    FItems.erase(FItems.begin() + from);
    // The target index counts in the list after the removal, so the item ends exactly there:
    // moving 0 to 2 in A B C D leaves B C D, then B C A D.
    FItems.insert(FItems.begin() + to, item);
}

void* TList::Get(int index) const
{
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)];
}

void TList::Put(int index, void* item)
{
    CheckIndex(index);
    FItems[static_cast<size_t>(index)] = item;
}

void TList::Clear()
{
    FItems.clear();
    FItems.shrink_to_fit();
    FCapacity = 0;
}

void TStringList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        TList::Error("List index out of bounds (%d)", index);
}

int TStringList::Add(const std::string& s)
{
    return AddObject(s, nullptr);
}

int TStringList::AddObject(const std::string& s, void* object)
{
    FItems.push_back(Item{s, object});
    return Count() - 1;
}

void TStringList::Insert(int index, const std::string& s)
{
    InsertObject(index, s, nullptr);
}

void TStringList::InsertObject(int index, const std::string& s, void* object)
{
    if (index < 0 || index > Count())
        TList::Error("List index out of bounds (%d)", index);
    FItems.insert(FItems.begin() + index, Item{s, object});
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
}

void TStringList::Exchange(int a, int b)
{
    CheckIndex(a);
    CheckIndex(b);
    std::swap(FItems[static_cast<size_t>(a)], FItems[static_cast<size_t>(b)]);
}

// Equality is what SameText says, not ==, and the first match wins.
int TStringList::IndexOf(const std::string& s) const
{
    for (int i = 0; i < Count(); ++i)
        if (SameText(FItems[static_cast<size_t>(i)].S, s))
            return i;
    return -1;
}

void TStringList::Clear()
{
    FItems.clear();
}

// The reference points into the stored item, so don't keep it across an insert or delete.
const std::string& TStringList::Strings(int index) const
{
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].S;
}

void TStringList::SetString(int index, const std::string& s)
{
    CheckIndex(index);
    FItems[static_cast<size_t>(index)].S = s;
}

void* TStringList::Objects(int index) const
{
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].Object;
}

void TStringList::SetObject(int index, void* object)
{
    CheckIndex(index);
    FItems[static_cast<size_t>(index)].Object = object;
}

// The last string gets a line end too: "a" and "b" give "a\r\nb\r\n", and an empty list gives an
// empty text.
std::string TStringList::Text() const
{
    std::string r;
    for (const Item& it : FItems)
        r += it.S + "\r\n";
    return r;
}
