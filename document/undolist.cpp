/*
 * Gathers the records of one open step in a growing byte buffer and, when the step closes, links
 * an exact copy of them into a doubly linked chain. StartRecording fixes the kind, the Add methods
 * go through Append and Reserve, and EndRecording cuts off the undone steps before it links the
 * new one. Undo and Redo only move Cursor and Position and return a step that the list still owns.
 */
#include "undolist.h"

#include <cstdint>
#include <cstring>
#include <new>

TUndoList* UndoList = nullptr;

namespace {

// Must give the size of the struct that the matching Add method passes to Append, padding
// included: a tile record has 9 bytes of fields but normally takes 10.
uint16_t SizeOfKind(int32_t kind)
{
    switch (kind) {
    case ukTileChange: return sizeof(TUndoTileRecord);
    case ukSelection: return sizeof(TUndoSelectRecord);
    case ukActionPlace: return sizeof(TUndoPlaceRecord);
    default: return sizeof(TUndoAreaRecord);
    }
}

}  // namespace

TUndoList::~TUndoList()
{
    // Closing an open step and then deleting every step comes to dropping the open step.
    delete NewStep;
    NewStep = nullptr;
    Recording = false;
    while (Cursor && Cursor->Prev)
        Cursor = Cursor->Prev;
    // At Position -1 every step counts as undone, so DeleteRedoTail frees the whole chain. It
    // needs Cursor on the first step for that, hence the loop above.
    Position = -1;
    DeleteRedoTail();
    Reserve(0);
}

void TUndoList::StartRecording(TUndoKind kind, uint8_t toolState)
{
    if (Recording)
        throw ETextError("Already recording undo! (start)");
    NewStep = new TUndoStep(static_cast<uint8_t>(kind), toolState);
    Recording = true;
    Kind = kind;
}

bool TUndoList::EndRecording()
{
    if (!Recording)
        throw ETextError("Not recording undo! (end)");
    if (RecordCount == 0) {
        Recording = false;
        Reserve(0);
        delete NewStep;
        NewStep = nullptr;
        return false;
    }
    // The exact copy is made before anything changes: without memory for it the step stays
    // open as it was, and the history is untouched.
    const size_t bytes = size_t(RecordCount) * RecordSize;
    uint8_t* copy = new uint8_t[bytes];
    std::memcpy(copy, Records, bytes);
    Recording = false;
    TUndoStep* step = NewStep;
    NewStep = nullptr;
    // Has to run before the linking: when every step was undone it frees the first one too and
    // leaves Cursor null, and the new step then starts the chain.
    DeleteRedoTail();
    if (Cursor) {
        step->Prev = Cursor;
        step->Succ = Cursor->Succ;
        if (Cursor->Succ)
            Cursor->Succ->Prev = step;
        Cursor->Succ = step;
    }
    Cursor = step;
    step->RecordSize = RecordSize;
    step->Count = RecordCount;
    step->Records = copy;
    Reserve(0);
    ++StepCount;
    ++Position;
    return true;
}

// With 3 steps and Position 0, the two successors of Cursor go. With Position -1 the successors go
// first and then the first step itself, which leaves StepCount 0 and Cursor null.
void TUndoList::DeleteRedoTail()
{
    while (Position + 1 < StepCount) {
        if (Cursor->Succ) {
            TUndoStep* gone = Cursor->Succ;
            Cursor->Succ = gone->Succ;
            if (gone->Succ)
                gone->Succ->Prev = Cursor;
            delete gone;
        } else {
            // Only while Position is -1: the first step itself is undone.
            TUndoStep* gone = Cursor;
            Cursor = gone->Prev;
            if (Cursor)
                Cursor->Succ = nullptr;
            delete gone;
        }
        --StepCount;
    }
}

void TUndoList::Reserve(uint32_t n)
{
    if (n == 0) {
        delete[] Records;
        Records = nullptr;
        Capacity = RecordCount = 0;
        RecordSize = 0;
        return;
    }
    if (n <= Capacity)
        return;
    uint64_t capacity = Capacity == 0 ? 16 : Capacity;
    while (capacity < n)
        capacity *= 2;
    // Doubling past 32 bits, or a buffer past the address space, would wrap; no memory holds
    // that many records anyway.
    if (capacity > UINT32_MAX || capacity * SizeOfKind(Kind) > SIZE_MAX)
        throw std::bad_alloc();
    RecordSize = SizeOfKind(Kind);
    // The old buffer is freed only after the copy, so a failed allocation loses no records. A 17th
    // record takes the capacity from 16 to 32.
    uint8_t* grown = new uint8_t[size_t(capacity) * RecordSize];
    if (Records)
        std::memcpy(grown, Records, size_t(Capacity) * RecordSize);
    delete[] Records;
    Records = grown;
    Capacity = static_cast<uint32_t>(capacity);
}

void TUndoList::Append(const void* record, uint16_t size)
{
    Reserve(RecordCount + 1);
    std::memcpy(Records + size_t(RecordCount) * size, record, size);
    ++RecordCount;
}

void TUndoList::AddTileChange(uint8_t plane, uint16_t x, uint16_t y, uint16_t oldValue, uint16_t newValue)
{
    if (!Recording)
        return;
    if (Kind != ukTileChange)
        throw ETextError("Bad undo command! (tilechange)");
    TUndoTileRecord r{x, y, oldValue, newValue, plane};
    Append(&r, sizeof r);
}

void TUndoList::AddSelectionChange(TRect oldRect, TRect newRect)
{
    if (oldRect == newRect || !Recording)
        return;
    if (Kind != ukSelection)
        throw ETextError("Bad undo command! (select)");
    TUndoSelectRecord r{oldRect, newRect};
    Append(&r, sizeof r);
}

void TUndoList::AddPlaceChange(uint16_t x, uint16_t y, uint16_t oldActivation, uint16_t oldGroup,
                               uint16_t newActivation, uint16_t newGroup)
{
    if (!Recording)
        return;
    if (Kind != ukActionPlace)
        throw ETextError("Bad undo command! (actionchange)");
    TUndoPlaceRecord r{x, y, oldActivation, oldGroup, newActivation, newGroup};
    Append(&r, sizeof r);
}

void TUndoList::AddAreaChange(TRect oldRect, TRect newRect, int32_t oldCurrent, int32_t newCurrent)
{
    if (!Recording)
        return;
    if (oldCurrent == newCurrent && oldRect == newRect)
        return;
    if (Kind != ukArea)
        throw ETextError("Bad undo command! (actionchange)");
    TUndoAreaRecord r{oldRect, newRect, oldCurrent, newCurrent};
    Append(&r, sizeof r);
}

// From Position 2, Cursor goes back to step 1 and its successor, step 2, is returned. From
// Position 0 there is no predecessor: Cursor stays on the first step, and only Position, now -1,
// marks it as undone.
TUndoStep* TUndoList::Undo()
{
    if (Recording || Position < 0)
        return nullptr;
    --Position;
    if (Cursor->Prev) {
        Cursor = Cursor->Prev;
        return Cursor->Succ;
    }
    return Cursor;
}

TUndoStep* TUndoList::Redo()
{
    // Also covers an empty history, where both sides are -1 and Cursor is null.
    if (Recording || Position == StepCount - 1)
        return nullptr;
    // At Position -1 Cursor already stands on the step to re-apply and must not advance.
    if (!(Cursor->Prev == nullptr && Position == -1))
        Cursor = Cursor->Succ;
    ++Position;
    return Cursor;
}
