// The editor's undo history: a doubly linked chain of steps, each holding the records of one
// user action of one kind, and a cursor telling how many of them are done. The tools open a
// step when a stroke, key command or dialog edit begins and close it when it ends; in between
// the map's setters, the selection and the area tool add records. Undo and Redo hand a whole
// step back to the main window, which replays its records.
// Errors: calls out of order raise ETextError with the texts given below; the state is then as
// before the call. A step holds any number of records (its count is 32 bits wide, so a fill of
// a 512 x 512 map is one step); a buffer beyond what memory can hold raises std::bad_alloc.
#pragma once

#include <cstdint>

#include "classes.h"

enum TUndoKind : int32_t {
    ukTileChange = 0,
    ukSelection = 1,
    ukActionPlace = 2,
    ukArea = 3,
};

// Plane 0..2 the tile layers, 3 the block plane, 4 the item plane. Values 0 and 0xFFFF carry the
// map preview's meaning and are replayed unchanged.
struct TUndoTileRecord {
    uint16_t X;
    uint16_t Y;
    uint16_t OldValue;
    uint16_t NewValue;
    uint8_t Plane;
};

struct TUndoSelectRecord {
    TRect OldRect;
    TRect NewRect;
};

struct TUndoPlaceRecord {
    uint16_t X;
    uint16_t Y;
    uint16_t OldActivation;
    uint16_t OldGroup;
    uint16_t NewActivation;
    uint16_t NewGroup;
};

// A rectangle whose left edge is negative stands for no area (the old one of an area being
// created, the new one of an area being deleted).
struct TUndoAreaRecord {
    TRect OldRect;
    TRect NewRect;
    int32_t OldCurrent;
    int32_t NewCurrent;
};

// One step of the history. Records are kept in the order they were added.
class TUndoStep {
public:
    TUndoStep(uint8_t kind, uint8_t toolState) : Kind(kind), ToolState(toolState) {}
    ~TUndoStep() { delete[] Records; }
    TUndoStep(const TUndoStep&) = delete;
    TUndoStep& operator=(const TUndoStep&) = delete;

    // The records as the record type of the step's kind (TUndoTileRecord for kind 0, ...).
    template <class R>
    const R* RecordsAs() const { return reinterpret_cast<const R*>(Records); }

    TUndoStep* Prev = nullptr;
    TUndoStep* Succ = nullptr;
    uint16_t RecordSize = 0;
    uint32_t Count = 0;          // the number of records
    uint8_t* Records = nullptr;  // Count records of RecordSize bytes each; owned
    uint8_t Kind;                // a TUndoKind
    uint8_t ToolState;           // the main window's tool state when the step was opened
};

class TUndoList {
public:
    TUndoList() = default;
    // Closes an open step, then deletes every step.
    ~TUndoList();
    TUndoList(const TUndoList&) = delete;
    TUndoList& operator=(const TUndoList&) = delete;

    // Opens a step; ETextError "Already recording undo! (start)" when one is open.
    void StartRecording(TUndoKind kind, uint8_t toolState);
    // Closes the open step: true when it was kept, false when it held no record and was
    // dropped (the redo tail then stays). ETextError "Not recording undo! (end)" when none is open.
    bool EndRecording();

    // Each appends a record to the open step and does nothing while none is open, so the map's
    // setters may call them at any time. While a step of another kind is open they raise
    // ETextError "Bad undo command! (tilechange)", "(select)" or "(actionchange)" (place and
    // area records) and the step stays as it was.
    void AddTileChange(uint8_t plane, uint16_t x, uint16_t y, uint16_t oldValue, uint16_t newValue);
    // Nothing when the rectangles are equal, whatever step is open.
    void AddSelectionChange(TRect oldRect, TRect newRect);
    void AddPlaceChange(uint16_t x, uint16_t y, uint16_t oldActivation, uint16_t oldGroup,
                        uint16_t newActivation, uint16_t newGroup);
    // Nothing when both rectangles and both current areas are equal.
    void AddAreaChange(TRect oldRect, TRect newRect, int32_t oldCurrent, int32_t newCurrent);

    // The step to revert, or null (while a step is open, or nothing is done).
    TUndoStep* Undo();
    // The step to re-apply, or null (while a step is open, or nothing is undone).
    TUndoStep* Redo();
    // The last done step, or null when Position is -1.
    TUndoStep* Current() const { return Position >= 0 ? Cursor : nullptr; }

    bool Recording = false;
    int32_t Kind = 0;
    int32_t StepCount = 0;
    int32_t Position = -1;        // index of the last done step; -1 when none is done
    TUndoStep* Cursor = nullptr;  // the step at Position; the first step while Position is -1
    TUndoStep* NewStep = nullptr;
    uint16_t RecordSize = 0;      // record size of the open step's kind; 0 while the buffer is empty
    uint8_t* Records = nullptr;   // the open step's records as they are gathered
    uint32_t RecordCount = 0;
    uint32_t Capacity = 0;

private:
    // Makes the buffer hold n records: n 0 frees it; otherwise the capacity starts at 16 and
    // doubles until it holds n.
    void Reserve(uint32_t n);
    // Appends one record of the open step's kind.
    void Append(const void* record, uint16_t size);
    void DeleteRedoTail();
};

// The one history of the editor, made and swapped by the main window; null while there is none
// (the map's setters then record nothing).
extern TUndoList* UndoList;
