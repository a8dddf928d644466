/*
 * Puts recorded old or new values back into the map, the area list or the selection. ReplayUndo
 * and ReplayRedo walk a step's packed records, and Apply copies each one into the record type of
 * the step's kind and calls the matching setter. The kind must fit the bytes, since nothing in a
 * record tells its type.
 */
#include "undoreplay.h"

#include <cstring>

#include "arealist.h"
#include "mapobject.h"
#include "undolist.h"

namespace {

// Records lie packed in the step's byte buffer; copying them out keeps every field aligned.
template <class R>
R Read(const uint8_t* p)
{
    R r;
    std::memcpy(&r, p, sizeof r);
    return r;
}

// Planes 0 to 2 are tile layers, 3 goes to the block setter and 4 to the item setter; a higher
// plane writes nothing.
void WriteTile(TMap& map, uint8_t plane, uint16_t x, uint16_t y, uint16_t value)
{
    if (plane <= 2)
        map.SetTile(plane, x, y, value);
    else if (plane == 3)
        map.SetBlock(x, y, value);
    else if (plane == 4)
        map.SetItem(x, y, value);
}

// An insertion may also go right behind the last area: with 3 areas, 0 to 3 are valid for
// inserting but only 0 to 2 for deleting or setting.
bool ValidIndex(const TAreaList& a, int32_t i, bool forInsert)
{
    return i >= 0 && (forInsert ? i <= a.Count() : i < a.Count());
}

void ReplayArea(TAreaList& a, const TUndoAreaRecord& r, bool redo)
{
    // Equal rectangles: the area tool's right-button pick, which only changed the current area.
    if (r.OldRect == r.NewRect) {
        a.SetCurrent(redo ? r.NewCurrent : r.OldCurrent);
        return;
    }
    const bool removed = r.NewRect.Left < 0;   // the area was removed
    const bool created = r.OldRect.Left < 0;   // the area was drawn new
    if (!redo) {
        if (removed) {
            if (ValidIndex(a, r.OldCurrent, true))
                a.Insert(r.OldCurrent, r.OldRect);
        } else if (created) {
            if (ValidIndex(a, r.NewCurrent, false))
                a.Delete(r.NewCurrent);
        } else if (ValidIndex(a, r.NewCurrent, false)) {
            a.Set(r.NewCurrent, r.OldRect);
        }
        // Set after the list edit, so that the index refers to the list as it now stands; it is
        // set even when the edit was skipped.
        a.SetCurrent(r.OldCurrent);
    } else {
        if (removed) {
            if (ValidIndex(a, r.OldCurrent, false))
                a.Delete(r.OldCurrent);
        } else if (created) {
            if (ValidIndex(a, r.NewCurrent, true))
                a.Insert(r.NewCurrent, r.NewRect);
        } else if (ValidIndex(a, r.NewCurrent, false)) {
            a.Set(r.NewCurrent, r.NewRect);
        }
        a.SetCurrent(r.NewCurrent);
    }
}

void Apply(const TReplayTarget& t, uint8_t kind, const uint8_t* record, bool redo)
{
    // A record is read only once its kind is known and its target is present; unknown kinds are
    // ignored.
    switch (kind) {
    case ukTileChange:
        if (t.Map) {
            const auto r = Read<TUndoTileRecord>(record);
            WriteTile(*t.Map, r.Plane, r.X, r.Y, redo ? r.NewValue : r.OldValue);
        }
        break;
    case ukSelection:
        if (t.SetSelection) {
            const auto r = Read<TUndoSelectRecord>(record);
            t.SetSelection(redo ? r.NewRect : r.OldRect);
        }
        break;
    case ukActionPlace:
        if (t.Map) {
            const auto r = Read<TUndoPlaceRecord>(record);
            if (redo)
                t.Map->SetActionPlace(r.X, r.Y, r.NewActivation, r.NewGroup);
            else
                t.Map->SetActionPlace(r.X, r.Y, r.OldActivation, r.OldGroup);
        }
        break;
    case ukArea:
        if (t.Areas)
            ReplayArea(*t.Areas, Read<TUndoAreaRecord>(record), redo);
        break;
    default:
        break;
    }
}

}  // namespace

void UndoRecord(const TReplayTarget& t, uint8_t kind, const uint8_t* record)
{
    Apply(t, kind, record, false);
}

void RedoRecord(const TReplayTarget& t, uint8_t kind, const uint8_t* record)
{
    Apply(t, kind, record, true);
}

// The backward order matters when a cell was changed twice: after 0 to 5 and 5 to 7, undoing
// writes 5 and then 0, whereas forward order would end at 5.
void ReplayUndo(const TReplayTarget& t, const TUndoStep& step)
{
    // The test comes before the decrement takes effect in the body, so the unsigned index visits
    // 2, 1, 0 for three records and nothing for an empty step.
    for (uint32_t i = step.Count; i-- > 0;)
        UndoRecord(t, step.Kind, step.Records + size_t(i) * step.RecordSize);
}

void ReplayRedo(const TReplayTarget& t, const TUndoStep& step)
{
    for (uint32_t i = 0; i < step.Count; ++i)
        RedoRecord(t, step.Kind, step.Records + size_t(i) * step.RecordSize);
}
