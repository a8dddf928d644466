/*
 * Keeps lists of tile changes or action places and stores both as the same fixed-size records
 * behind a 32-bit count. The lists hold untyped pointers to records they own, so HoldsTiles alone
 * tells TTileChangeList which type to cast to and delete. Its typed accessors throw when asked for
 * the other kind. TActionPlaceList holds actions only and needs no such flag, yet writes the same
 * chunk. Saving goes through WriteRecord and loading through ReadChunk, so a change to the layout
 * must be made in both.
 */
#include "tilechangelist.h"

#include <vector>

#include "streams.h"

const char* const ActivationCaptions[ActivationCount] = {
    "-No action-",
    "Collide with player",
    "Pogo (only blocking tiles)",
    "Jumps (only blocking tiles)",
    "Step on (only blocking tiles)",
    "Trigger (by pressing the UP key)",
    "Red gem",
    "Blue gem",
    "Green gem",
    "Yellow gem",
    "Red Keycard (by pressing the UP key)",
    "Blue Keycard (by pressing the UP key)",
    "Green Keycard (by pressing the UP key)",
    "Yellow Keycard (by pressing the UP key)",
    "Shot by bullet",
};

namespace {

// One chunk record as it lies in the file.
struct RawRecord {
    uint16_t X, Y;
    uint8_t Small;
    uint16_t Wide;
};

void WriteRecord(FILE* f, uint16_t x, uint16_t y, uint8_t small, uint16_t wide)
{
    // Low byte first whatever the machine: an x of 300 (0x012C) is written as 2C 01. Byte 5 is
    // written as 0.
    uint8_t b[ChangeRecordSize] = {uint8_t(x), uint8_t(x >> 8), uint8_t(y), uint8_t(y >> 8),
                                   small, 0, uint8_t(wide), uint8_t(wide >> 8)};
    WriteBuffer(f, b, sizeof b);
}

// Reads a whole chunk. The count is tested against what the file still holds before the
// records are read, so a damaged count raises EReadError instead of allocating.
std::vector<RawRecord> ReadChunk(FILE* f)
{
    // The local ReadChunk returns the records complete before any is added to a list, so a short
    // file throws without leaving some of them behind.
    uint32_t count = ReadU32(f);
    CheckCount(f, count, ChangeRecordSize);
    std::vector<uint8_t> bytes(size_t(count) * ChangeRecordSize);
    ReadBuffer(f, bytes.data(), bytes.size());
    std::vector<RawRecord> records(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* b = &bytes[i * ChangeRecordSize];
        records[i] = RawRecord{uint16_t(b[0] | b[1] << 8), uint16_t(b[2] | b[3] << 8), b[4],
                               uint16_t(b[6] | b[7] << 8)};   // b[5] is reserved
    }
    return records;
}

[[noreturn]] void NotTiles()
{
    throw Exception("List contains actions not tiles! Bad access!");
}

[[noreturn]] void NotActions()
{
    throw Exception("List contains tiles not actions! Bad access!");
}

}  // namespace

TTileChangeList::TTileChangeList(bool holdsTiles) : HoldsTiles(holdsTiles) {}

TTileChangeList::~TTileChangeList()
{
    // Named with its class because a destructor must free this class's own records, whatever a
    // derived class does.
    TTileChangeList::Clear();
}

// Frees the record but leaves its pointer in the list, so the caller must remove or clear the
// entry straight afterwards. The cast matters: deleting through the wrong type is undefined.
void TTileChangeList::FreeRecord(int i)
{
    void* item = TList::Get(i);
    if (HoldsTiles)
        delete static_cast<TTileChange*>(item);
    else
        delete static_cast<TActionPlace*>(item);
}

void TTileChangeList::Clear()
{
    // Frees every record, then empties the list in one go: a preview backup of a large fill
    // holds hundreds of thousands of records.
    for (int i = 0; i < Count(); ++i)
        FreeRecord(i);
    TList::Clear();
}

void TTileChangeList::DeleteItem(int i)
{
    // The record goes first, since its pointer can no longer be found once the entry is removed.
    FreeRecord(i);
    TList::Delete(i);
}

TTileChange* TTileChangeList::GetTile(int i) const
{
    if (!HoldsTiles)
        NotTiles();
    return static_cast<TTileChange*>(TList::Get(i));
}

// Searches from the front and returns the first match, or -1. AddTile does not look for
// duplicates, so a later entry for the same layer and cell stays hidden behind the first.
int TTileChangeList::IndexOfTile(uint8_t layer, uint16_t x, uint16_t y) const
{
    if (!HoldsTiles)
        NotTiles();
    for (int i = 0; i < Count(); ++i) {
        const TTileChange* t = static_cast<TTileChange*>(TList::Get(i));
        if (t->Layer == layer && t->CellX == x && t->CellY == y)
            return i;
    }
    return -1;
}

TTileChange* TTileChangeList::FindTile(uint8_t layer, uint16_t x, uint16_t y) const
{
    const int i = IndexOfTile(layer, x, y);
    return i < 0 ? nullptr : static_cast<TTileChange*>(TList::Get(i));
}

void TTileChangeList::AddTile(uint8_t layer, uint16_t x, uint16_t y, uint16_t tile)
{
    if (!HoldsTiles)
        NotTiles();
    // The record's fields run x, y, layer, tile, while the parameters start with the layer.
    TList::Add(new TTileChange{x, y, layer, tile});
}

TActionPlace* TTileChangeList::GetAction(int i) const
{
    if (HoldsTiles)
        NotActions();
    return static_cast<TActionPlace*>(TList::Get(i));
}

// Compares the cell alone, so an action is found whatever its activation or group.
int TTileChangeList::IndexOfAction(uint16_t x, uint16_t y) const
{
    if (HoldsTiles)
        NotActions();
    for (int i = 0; i < Count(); ++i) {
        const TActionPlace* a = static_cast<TActionPlace*>(TList::Get(i));
        if (a->CellX == x && a->CellY == y)
            return i;
    }
    return -1;
}

TActionPlace* TTileChangeList::FindAction(uint16_t x, uint16_t y) const
{
    const int i = IndexOfAction(x, y);
    return i < 0 ? nullptr : static_cast<TActionPlace*>(TList::Get(i));
}

void TTileChangeList::AddAction(uint16_t x, uint16_t y, TActivation activation, uint16_t group)
{
    if (HoldsTiles)
        NotActions();
    TList::Add(new TActionPlace{x, y, activation, group});
}

// The chunk does not say which kind it holds, which is why Load has to be told.
void TTileChangeList::Save(FILE* f) const
{
    WriteU32(f, static_cast<uint32_t>(Count()));
    for (int i = 0; i < Count(); ++i) {
        if (HoldsTiles) {
            const TTileChange* t = static_cast<TTileChange*>(TList::Get(i));
            WriteRecord(f, t->CellX, t->CellY, t->Layer, t->Tile);
        } else {
            const TActionPlace* a = static_cast<TActionPlace*>(TList::Get(i));
            WriteRecord(f, a->CellX, a->CellY, a->Activation, a->Group);
        }
    }
}

void TTileChangeList::Load(FILE* f, bool holdsTiles)
{
    // Must run before HoldsTiles changes, because the old records have to be deleted as the type
    // they were made with. If the read then fails, the list is left empty and already set to the
    // new kind.
    Clear();
    HoldsTiles = holdsTiles;
    for (const RawRecord& r : ReadChunk(f)) {
        // The one-byte field is the layer of a tile or the activation of an action, and the last
        // word is the tile or the group.
        if (holdsTiles)
            AddTile(r.Small, r.X, r.Y, r.Wide);
        else
            AddAction(r.X, r.Y, r.Small, r.Wide);
    }
}

TActionPlaceList::~TActionPlaceList()
{
    TActionPlaceList::Clear();
}

void TActionPlaceList::Clear()
{
    // Deletes the records while their pointers are still listed; TList knows them only as untyped
    // pointers and cannot destroy them properly.
    for (int i = 0; i < Count(); ++i)
        delete static_cast<TActionPlace*>(TList::Get(i));
    TList::Clear();
}

TActionPlace* TActionPlaceList::Get(int i) const
{
    return static_cast<TActionPlace*>(TList::Get(i));
}

int TActionPlaceList::Add(uint16_t x, uint16_t y, TActivation activation, uint16_t group)
{
    return TList::Add(new TActionPlace{x, y, activation, group});
}

void TActionPlaceList::Delete(int i)
{
    // The list owns its records, so a pointer obtained from Get is dead after this.
    delete Get(i);
    TList::Delete(i);
}

void TActionPlaceList::Save(FILE* f) const
{
    WriteU32(f, static_cast<uint32_t>(Count()));
    for (int i = 0; i < Count(); ++i) {
        const TActionPlace* a = Get(i);
        WriteRecord(f, a->CellX, a->CellY, a->Activation, a->Group);
    }
}

void TActionPlaceList::Load(FILE* f)
{
    // The old places are gone before the chunk is read, so a failed load leaves an empty list and
    // not the former one.
    Clear();
    for (const RawRecord& r : ReadChunk(f))
        Add(r.X, r.Y, r.Small, r.Wide);
}
