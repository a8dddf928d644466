// The cell-by-cell data of actions: TTileChangeList, a list of changes to map cells (tile
// changes for a tile layer or the block plane, or action changes for a cell), owned by the
// actions "Change tiles" and "Change actions" and used by the map for its preview backup; and
// TActionPlaceList, the actions placed on the map's cells.
// Both store their records in one chunk format: a 4-byte count, then 8 bytes per record
// (x 2, y 2, layer or activation 1, reserved 1, tile or group 2), little-endian. The chunk does
// not say which kind it holds: the reader is told.
// Errors: the kind-mismatch texts below (as Exception), the base list's index error, and from
// the chunk code EReadError (short read, or a count larger than the file can still hold,
// refused before anything is allocated) and EWriteError (a refused write).
#pragma once

#include <cstdint>
#include <cstdio>

#include "classes.h"

// The event that fires a placed action; the captions of the activation chooser.
typedef uint8_t TActivation;
enum : TActivation {
    actNone = 0,   // as a place: none; in an action change: the action at the cell is removed
    actCollide, actPogo, actJump, actStepOn, actTrigger,
    actRedGem, actBlueGem, actGreenGem, actYellowGem,
    actRedKeycard, actBlueKeycard, actGreenKeycard, actYellowKeycard,
    actShot,
};
constexpr int ActivationCount = 15;
extern const char* const ActivationCaptions[ActivationCount];

// One change of a cell of a tile layer (0..2) or of the block plane (3). Tile 0xFFFF in a
// preview backup or an action's list stands for an empty cell that counts as changed.
struct TTileChange {
    uint16_t CellX;
    uint16_t CellY;
    uint8_t Layer;
    uint16_t Tile;
};

// An action placed on a cell, or an action change: when it fires and which action group
// (index from 0 in the project's action groups) runs.
struct TActionPlace {
    uint16_t CellX;
    uint16_t CellY;
    TActivation Activation;
    uint16_t Group;
};

// Bytes of one record in the change-list and place-list chunks.
constexpr int ChangeRecordSize = 8;

// Changes to map cells, all of one kind: tile changes (HoldsTiles) or action changes. Entries
// are numbered from 0 and owned. Duplicates are not checked: callers keep one record per cell
// (and layer).
class TTileChangeList : public TList {
public:
    explicit TTileChangeList(bool holdsTiles);
    ~TTileChangeList() override;

    // Frees every record and empties the list.
    void Clear() override;
    // Frees record i and removes the entry; never raises the kind-mismatch error.
    void DeleteItem(int i);

    // The tile operations raise Exception "List contains actions not tiles! Bad access!" on a
    // list of actions, before the index is tested.
    TTileChange* GetTile(int i) const;
    TTileChange* FindTile(uint8_t layer, uint16_t x, uint16_t y) const;   // first match or null
    int IndexOfTile(uint8_t layer, uint16_t x, uint16_t y) const;        // its index, or -1
    void AddTile(uint8_t layer, uint16_t x, uint16_t y, uint16_t tile);

    // The action operations raise Exception "List contains tiles not actions! Bad access!" on a
    // list of tiles.
    TActionPlace* GetAction(int i) const;
    TActionPlace* FindAction(uint16_t x, uint16_t y) const;               // first match or null
    int IndexOfAction(uint16_t x, uint16_t y) const;                      // its index, or -1
    void AddAction(uint16_t x, uint16_t y, TActivation activation, uint16_t group);

    // Writes the change-list chunk; EWriteError when the stream refuses.
    void Save(FILE* f) const;
    // Replaces the records with those of a change-list chunk of the given kind. On EReadError
    // the list is left empty and of that kind.
    void Load(FILE* f, bool holdsTiles);

    bool HoldsTiles;

private:
    // Frees the record of entry i as the type of the list's kind; the entry stays.
    void FreeRecord(int i);
};

// The actions placed on a map's cells; entries numbered from 0, records owned.
class TActionPlaceList : public TList {
public:
    TActionPlaceList() = default;
    ~TActionPlaceList() override;

    void Clear() override;
    TActionPlace* Get(int i) const;
    // Appends a record and returns its index (Count - 1).
    int Add(uint16_t x, uint16_t y, TActivation activation, uint16_t group);
    // Frees record i and removes the entry.
    void Delete(int i);

    // Writes the place-list chunk; EWriteError when the stream refuses.
    void Save(FILE* f) const;
    // Replaces the places with those of a place-list chunk. On EReadError the list is left empty.
    void Load(FILE* f);
};
