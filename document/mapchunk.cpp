/*
 * Saves a map to a stream and loads it back, with each plane cut into pieces of at most 65536
 * bytes that are packed separately. TMap::Save and TMap::Load go through the same order: name,
 * size, tile layers, blocks, non-empty items, places. Save puts no tags between these parts, so a
 * change of order or field width on one side needs the same change on the other.
 */
#include "mapchunk.h"
#include "fileio.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "carmack.h"
#include "mapglobals.h"
#include "mapobject.h"
#include "streams.h"
#include "sysutils.h"

namespace {

constexpr int PieceBytes = 65536;
// The editor's largest map side; a map chunk claiming more is refused before anything is
// allocated for it.
constexpr int MaxMapSide = 512;

bool ReadU32Raw(FILE* f, uint32_t& value)
{
    uint8_t b[4];
    if (std::fread(b, 1, 4, f) != 4)
        return false;
    value = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return true;
}

bool WriteU32Raw(FILE* f, uint32_t value)
{
    const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return WriteToStream(f, b, 4);
}

}  // namespace

void WriteLayerChunk(FILE* f, const void* plane, int byteCount)
{
    // The worst case of the codec's output, so that packing never runs out of room.
    std::vector<uint16_t> buffer(size_t(CarmackWorstCase(PieceBytes)) / 2 + 1);
    // Rounds up: a 300 x 300 tile layer has 180000 bytes, which makes 3 pieces of 65536, 65536 and
    // 48928. Zero bytes give count 0 and no piece. The 64-bit sum cannot overflow for a byteCount
    // near the int limit.
    if (!WriteU32Raw(f, uint32_t((int64_t(byteCount) + PieceBytes - 1) / PieceBytes)))
        throw ETextError("Error writing layer chunk count!");
    const uint8_t* source = static_cast<const uint8_t*>(plane);
    for (int done = 0; done < byteCount;) {
        const int piece = byteCount - done < PieceBytes ? byteCount - done : PieceBytes;
        const int packed = carmack_compress(reinterpret_cast<const uint16_t*>(source + done), piece, buffer.data(),
                                            int(buffer.size() * 2));
        // ReadLayerChunk refuses a packed size above PieceBytes, so such a piece is stopped before
        // its size is written.
        if (packed < 0 || packed > PieceBytes)
            throw ETextError("Error writing layer chunk! A packed piece would exceed 65536 bytes.");
        if (!WriteU32Raw(f, uint32_t(packed)))
            throw ETextError("Error writing layer chunk size!");
        if (!WriteToStream(f, buffer.data(), size_t(packed)))
            throw ETextError("Error writing layer chunk!");
        done += piece;
    }
}

void ReadLayerChunk(FILE* f, void* plane, int byteCount)
{
    std::vector<uint16_t> buffer(PieceBytes / 2);
    // A piece of odd length unpacks to one byte more (its last word's high byte), hence the
    // extra word.
    std::vector<uint16_t> unpacked(PieceBytes / 2 + 1);
    uint32_t count;
    if (!ReadU32Raw(f, count))
        throw ETextError("Error reading layer chunk count!");
    if (count != uint32_t((int64_t(byteCount) + PieceBytes - 1) / PieceBytes))
        throw ETextError("Layer chunk does not match the map size!");
    uint8_t* target = static_cast<uint8_t*>(plane);
    for (int done = 0; done < byteCount;) {
        const int piece = byteCount - done < PieceBytes ? byteCount - done : PieceBytes;
        uint32_t size;
        if (!ReadU32Raw(f, size) || size > uint32_t(PieceBytes))
            throw ETextError("Error reading layer chunk size!");
        if (std::fread(buffer.data(), 1, size, f) != size)
            throw ETextError("Error reading layer chunk!");
        const int got = carmack_decompress(buffer.data(), int(size), unpacked.data(), int(unpacked.size() * 2));
        if (got < 0)
            throw ETextError("Damaged layer chunk!");
        // Unpacking yields whole words. Only the last piece can be odd: a 3 x 3 block plane has 9
        // bytes, got must be 10, and the copy leaves out the tenth.
        if (got != (piece + 1) / 2 * 2)
            throw ETextError("Layer chunk does not match the map size!");
        std::memcpy(target + done, unpacked.data(), size_t(piece));
        done += piece;
    }
}

void TMap::Save(FILE* f) const
{
    if (!WriteToStream(f, Name.c_str(), Name.size() + 1))
        throw EWriteError("Error writing map name!");
    const uint8_t size[4] = {uint8_t(Width), uint8_t(Width >> 8), uint8_t(Height), uint8_t(Height >> 8)};
    if (!WriteToStream(f, size, 4))
        throw EWriteError("Cannot write map size!");
    const int cells = int(Width) * Height;
    for (const uint16_t* layer : Layers)
        WriteLayerChunk(f, layer, cells * 2);
    WriteLayerChunk(f, Blocks, cells);
    uint32_t items = 0;
    for (int i = 0; i < cells; ++i)
        items += Items[i] != 0;
    WriteU32(f, items);
    for (uint16_t y = 0; y < Height; ++y)
        for (uint16_t x = 0; x < Width; ++x) {
            const uint16_t v = Items[size_t(y) * Width + x];
            if (v != 0) {
                WriteU16(f, x);
                WriteU16(f, y);
                // Plane value 0 means no item and is skipped above, so the subtraction cannot
                // wrap.
                WriteU16(f, uint16_t(v - 1));
            }
        }
    Places->Save(f);
}

void TMap::Load(FILE* f)
{
    // Also ends an active preview, so that no saved cell is written back over the loaded planes
    // later.
    Clear();
    Name = ReadString(f, 255);
    uint8_t size[4];
    if (std::fread(size, 1, 4, f) != 4)
        throw EReadError("Cannot read map size!");
    const int width = size[0] | (size[1] << 8), height = size[2] | (size[3] << 8);
    if (width < 1 || height < 1 || width > MaxMapSide || height > MaxMapSide)
        throw EReadError("Invalid map size!");
    int dx = 0, dy = 0;
    // Replaces the plane arrays, so it must precede the reads into them. With anchor 0 both
    // offsets are 0.
    Resize(width, height, &dx, &dy, 0);
    const int cells = width * height;
    for (uint16_t* layer : Layers)
        ReadLayerChunk(f, layer, cells * 2);
    ReadLayerChunk(f, Blocks, cells);
    std::memset(Items, 0, size_t(cells) * sizeof(uint16_t));
    const uint32_t items = ReadU32(f);
    CheckCount(f, items, 6);
    for (uint32_t i = 0; i < items; ++i) {
        // Three declarators are read in file order; as arguments of one call, the reads could run
        // in any order.
        const uint16_t x = ReadU16(f), y = ReadU16(f), v = ReadU16(f);
        // 65535 wraps to 0 and empties the cell. SetItem ignores cells outside the map, and of two
        // entries for one cell the later wins.
        SetItem(x, y, uint16_t(v + 1));
    }
    Places->Load(f);
}
