/*
 * Stores map rectangles on the heap behind by-value access: callers hand over and receive TRect
 * copies, while the base list holds pointers that this class allocates and frees. Clear, Delete,
 * Add and Insert also settle Current as the list changes, and FindAt moves it to the area it hits.
 * Load rebuilds the list through Clear and Add, so it follows the same rules as editing.
 */
#include "arealist.h"

#include <vector>

#include "messagesink.h"
#include "streams.h"

namespace {

// Right and Bottom are exclusive: Left 2 and Right 5 cover columns 2, 3 and 4, and a rectangle of
// all zeros contains no cell.
bool Contains(const TRect& r, uint16_t x, uint16_t y)
{
    return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom;
}

}  // namespace

TAreaList::~TAreaList()
{
    // Has to happen here: once this destructor has ended, a virtual Clear no longer reaches this
    // override, and the rectangles would leak.
    TAreaList::Clear();
}

void TAreaList::Clear()
{
    for (int i = 0; i < Count(); ++i)
        delete static_cast<TRect*>(TList::Get(i));
    TList::Clear();
    Current = -1;
}

void TAreaList::Delete(int i)
{
    delete static_cast<TRect*>(TList::Get(i));
    TList::Delete(i);
    if (Current > Count() - 1)
        Current = Count() - 1;
}

bool TAreaList::RefuseAnother() const
{
    if (Count() < MaxAreas)
        return false;
    NotifyUser(Format("A map holds at most %d areas!", MaxAreas));
    return true;
}

int TAreaList::Add(TRect r)
{
    if (RefuseAnother())
        return -1;
    Current = TList::Add(new TRect(r));
    return Current;
}

void TAreaList::Insert(int i, TRect r)
{
    // Checked before the rectangle is allocated, so the index error leaks nothing.
    if (i < 0 || i > Count())
        Error("List index out of bounds (%d)", i);
    if (RefuseAnother())
        return;
    TList::Insert(i, new TRect(r));
    Current = i;
}

TRect TAreaList::Get(int i) const
{
    if (i >= Count())
        return TRect{0, 0, 0, 0};
    return *static_cast<TRect*>(TList::Get(i));
}

void TAreaList::Set(int i, TRect r)
{
    if (i >= Count())
        return;
    *static_cast<TRect*>(TList::Get(i)) = r;
}

void TAreaList::SetCurrent(int i)
{
    if (i <= Count() - 1)
        Current = i;
}

int TAreaList::FindAt(uint16_t x, uint16_t y, int start)
{
    if (start < 0)
        start = Current > 0 ? Current : 0;
    Current = -1;
    int i = start;
    for (int tries = 0; tries < Count(); ++tries, ++i) {
        // FindAfter on the last area passes start = Count, which wraps here: with 3 areas and
        // Current 2 the order is 0, 1, 2, so the current area is tried last.
        if (i >= Count())
            i = 0;
        if (Contains(*static_cast<TRect*>(TList::Get(i)), x, y)) {
            Current = i;
            break;
        }
    }
    return Current;
}

void TAreaList::Save(FILE* f, bool withCurrent) const
{
    // The count is one byte: a longer list would lose areas, so it is refused whole.
    if (Count() > MaxAreas)
        throw EWriteError(Format("Cannot save %d areas: a map holds at most %d!", Count(), MaxAreas));
    WriteU8(f, static_cast<uint8_t>(Count()));
    if (withCurrent)
        WriteI32(f, Current);
    for (int i = 0; i < Count(); ++i) {
        const TRect& r = *static_cast<TRect*>(TList::Get(i));
        WriteU16(f, static_cast<uint16_t>(r.Left));
        WriteU16(f, static_cast<uint16_t>(r.Top));
        WriteU16(f, static_cast<uint16_t>(r.Right));
        WriteU16(f, static_cast<uint16_t>(r.Bottom));
    }
}

void TAreaList::Load(FILE* f, bool withCurrent)
{
    Clear();
    const uint8_t count = ReadU8(f);
    const int32_t stored = withCurrent ? ReadI32(f) : -1;
    CheckCount(f, count, 8);
    // Everything is read into this local vector before the first Add, so a read error leaves the
    // list empty rather than half filled.
    std::vector<TRect> areas(count);
    for (TRect& r : areas) {
        r.Left = ReadU16(f);
        r.Top = ReadU16(f);
        r.Right = ReadU16(f);
        r.Bottom = ReadU16(f);
    }
    for (const TRect& r : areas)
        Add(r);
    // The Add calls have left Current on the last area, which stands when the stored index is out
    // of range.
    if (withCurrent && stored >= -1 && stored < Count())
        Current = stored;
}
