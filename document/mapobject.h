// One level of the editor (TMap): three tile planes, a block plane, an item plane, the actions
// placed on cells, a name, and an optional preview backup through which an action's change list
// is shown on the real map and taken back again.
// Every drawing tool writes cells through the setters, which record each change into the global
// undo history (UndoList, when one exists) and, while a preview is active, keep the backup in
// step. The map sends no notifications: callers repaint what they change.
// Cells outside the map read as 0 and are not written. No operation reports an error of its own;
// a setter called while an undo step of another kind is open raises the undo list's ETextError.
#pragma once

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tilechangelist.h"

// In a preview backup and in undo records of a previewed cell: an empty cell that still counts
// as changed (the plane holds 0).
constexpr uint16_t ChangedEmpty = 0xFFFF;

class TMap {
public:
    // Five zeroed planes of width x height cells, no places, an empty name, no preview.
    TMap(uint16_t width, uint16_t height);
    // Ends an active preview first, then frees everything; never raises (when the restoring
    // writes cannot be recorded, the preview is simply dropped).
    ~TMap();
    TMap(const TMap&) = delete;
    TMap& operator=(const TMap&) = delete;

    // Tile layer 0..2; 0 for a layer above 2 or a cell outside the map.
    uint16_t GetTile(uint8_t layer, uint16_t x, uint16_t y) const;
    // Ignored for a layer above 2 or a cell outside the map.
    void SetTile(uint8_t layer, uint16_t x, uint16_t y, uint16_t value);
    uint8_t GetBlock(uint16_t x, uint16_t y) const;
    // The plane keeps the value's low byte (0 for ChangedEmpty).
    void SetBlock(uint16_t x, uint16_t y, uint16_t value);
    uint16_t GetItem(uint16_t x, uint16_t y) const;
    void SetItem(uint16_t x, uint16_t y, uint16_t value);

    // The first place at the cell, or null. The cell is not tested.
    TActionPlace* FindActionPlace(uint16_t x, uint16_t y) const;
    // Creates, changes or (activation 0) removes the place of a cell. The cell is not tested:
    // callers pass cells inside the map.
    void SetActionPlace(uint16_t x, uint16_t y, uint16_t activation, uint16_t group);

    // Gives the map a new size; the anchor (row * 3 + column) tells which edges keep their
    // content. *dx, *dy receive the offsets applied (new cell (x, y) is old cell (x + dx,
    // y + dy)); they are not written when the size stays. Places, the preview and the name are
    // untouched and nothing is recorded for undo. Raises ERangeError "Range check error" for a
    // size outside 1..65535, changing nothing.
    void Resize(int newWidth, int newHeight, int* dx, int* dy, int anchor);
    // Zeroes the planes, deletes the places and the import's record, then ends an active
    // preview (its saved values are written back into the cleared map).
    void Clear();
    // Starts a preview of list (its values go onto the map, the former ones into the backup),
    // or with null ends the active one (the former values come back exactly: a place of
    // activation 0 stays a place, a cell that had none loses the one the preview put there). The list stays the
    // caller's. Starting one while another is active ends the active one first. A cell that the
    // list names twice is saved once, with its value from before the preview. The writes go
    // through the setters: with an undo step of another kind open they raise its error, and
    // no preview is left active.
    void ApplyChangeList(TTileChangeList* list);
    // True when the cell is in the preview backup (on any of the layers 0..3 for tiles).
    bool IsPreviewed(uint16_t x, uint16_t y) const;

    // The map chunk; defined beside the chunk's reader and writer.
    void Save(FILE* f) const;
    void Load(FILE* f);

    TTileChangeList* Preview = nullptr;   // the preview backup; owned, null while none is active
    uint16_t Width;
    uint16_t Height;
    uint16_t* Layers[3];                  // Width * Height cells each, row-major
    uint8_t* Blocks;
    uint16_t* Items;
    TActionPlaceList* Places;             // owned
    std::string Name;
    // What the game-level import stored in the item plane, cell by cell (Width * Height each,
    // or both empty): the value it wrote and the game's info value it came from. Two game
    // values can be stored alike (the sprite count S stays S, while S - 1 names sprite S), so
    // the export reads a cell that still holds its stored value back from here (levelmapping.h).
    // Never saved; Resize moves it with the cells, Clear and Load drop it.
    std::vector<uint16_t> ImportedItems;
    std::vector<uint16_t> ImportedInfo;

private:
    // The shared path of SetTile and SetBlock: backup layer and undo plane are layer (0..3).
    void SetPreviewedCell(uint8_t layer, uint16_t x, uint16_t y, uint16_t value);
    static uint32_t CellKey(uint16_t x, uint16_t y) { return uint32_t(x) << 16 | y; }

    // The cells of an action backup whose saved activation 0 stands for a place of activation
    // 0 rather than for no place at all: the record alone cannot tell the two apart, and
    // restoring the one as the other would delete a place or leave one behind.
    std::set<uint32_t> SavedZeroPlaces;
    bool Inside(uint16_t x, uint16_t y) const { return x < Width && y < Height; }
    size_t Index(uint16_t x, uint16_t y) const { return size_t(y) * Width + x; }
};
