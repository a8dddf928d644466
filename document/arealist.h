// The map's areas: rectangles of cells drawn with the area tool, one of which is current (the
// map view draws it highlighted). Stored in the project file with the current area and in the
// map file without it.
// The area chunk keeps its count in one byte, so the list holds at most MaxAreas areas: adding
// or inserting one more is refused with a message to the user (through the message sink) and
// changes nothing, and the writer raises EWriteError rather than drop an area. Reading raises
// EReadError on a short chunk; the list is then empty.
#pragma once

#include <cstdint>
#include <cstdio>

#include "classes.h"

class TAreaList : public TList {
public:
    // The most areas the area chunk can hold.
    static constexpr int MaxAreas = 255;

    TAreaList() = default;
    ~TAreaList() override;

    // Deletes every area; Current becomes -1.
    void Clear() override;
    // Frees area i and removes it; Current then becomes the smaller of Current and Count - 1.
    // A bad index raises the list's index error.
    void Delete(int i);
    // Appends a copy, which becomes current; returns its index. With MaxAreas areas already,
    // tells the user and returns -1.
    int Add(TRect r);
    // Inserts a copy at i (0..Count, else the index error), which becomes current. With
    // MaxAreas areas already, tells the user and changes nothing.
    void Insert(int i, TRect r);
    // Area i; (0, 0, 0, 0) for i >= Count; the index error for i < 0.
    TRect Get(int i) const;
    // Replaces area i; nothing for i >= Count; the index error for i < 0.
    void Set(int i, TRect r);
    // Current becomes i unless i > Count - 1.
    void SetCurrent(int i);
    // Makes the first area containing the cell current, searching from start (a negative start
    // means the current area) and wrapping once round the list; returns it, or -1 (Current is
    // then -1) when no area contains the cell.
    int FindAt(uint16_t x, uint16_t y, int start);
    int FindAfter(uint16_t x, uint16_t y) { return FindAt(x, y, Current + 1); }

    // Writes the area chunk, with the current area in the project file's form. Raises
    // EWriteError, writing nothing, when the list holds more than MaxAreas areas, and
    // EWriteError when the stream refuses.
    void Save(FILE* f, bool withCurrent) const;
    // Replaces the areas with those of an area chunk of that form. The stored current area is
    // kept when it names an area (or none); otherwise the last area read is current.
    void Load(FILE* f, bool withCurrent);

    int32_t Current = -1;
    int32_t SavedCurrent = 0;           // the area tool's memory; never stored
    TRect SavedRect = {0, 0, 0, 0};     // the area tool's memory; never stored

private:
    bool RefuseAnother() const;
};
