// Project and map files laid byte by byte from the formats' tables, independent of the writers
// under test: little-endian fields, the image-list chunk with a PNG header of the right size,
// and layer chunks of one piece packed as Carmack literals (a word whose high byte is neither
// 0xA7 nor 0xA8 stands for itself). The builder records where each chunk begins and ends, so
// that tests can compare the reader's spans with what was laid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "projectchunks.h"
#include "testfile.h"

namespace fx {

using Bytes = std::vector<uint8_t>;

inline void Append(Bytes& v, const Bytes& more)
{
    v.insert(v.end(), more.begin(), more.end());
}

inline void PutText(Bytes& v, const std::string& s)
{
    v.insert(v.end(), s.begin(), s.end());
}

inline void PutName(Bytes& v, const std::string& s)
{
    PutText(v, s);
    v.push_back(0);
}

inline uint32_t Crc32(const uint8_t* p, size_t n)
{
    uint32_t c = 0xFFFFFFFF;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320 & (0 - (c & 1)));
    }
    return ~c;
}

inline void PutBE32(Bytes& v, uint32_t x)
{
    for (int s = 24; s >= 0; s -= 8)
        v.push_back(uint8_t(x >> s));
}

// The start of a PNG picture of w x h pixels of 8-bit RGBA: the signature, IHDR and IEND.
// The parse stage reads no further; decoding is the graphics half's.
inline Bytes Png(uint32_t w, uint32_t h)
{
    Bytes v = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, const Bytes& data) {
        PutBE32(v, uint32_t(data.size()));
        Bytes body(type, type + 4);
        Append(body, data);
        Append(v, body);
        PutBE32(v, Crc32(body.data(), body.size()));
    };
    Bytes ihdr;
    PutBE32(ihdr, w);
    PutBE32(ihdr, h);
    Append(ihdr, {8, 6, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IEND", {});
    return v;
}

// An image-list chunk of count images of tw x th pixels; names for a sprite list.
inline Bytes ImageList(int32_t count, uint8_t tw, uint8_t th, const std::vector<std::string>* names = nullptr)
{
    Bytes v;
    Put32(v, uint32_t(count));
    if (count > 0) {
        int n = 0;
        while (n * n < count)
            ++n;
        const Bytes png = Png(tw * n, th * n);
        Put32(v, uint32_t(png.size()));
        Append(v, png);
    }
    if (names)
        for (const std::string& s : *names)
            PutName(v, s);
    return v;
}

// A layer chunk of one piece holding bytes (padded to whole words, as a piece of odd length
// unpacks to its last word).
inline Bytes LayerChunk(Bytes plane)
{
    if (plane.size() % 2)
        plane.push_back(0);
    Bytes v;
    Put32(v, 1);
    Put32(v, uint32_t(plane.size()));
    Append(v, plane);
    return v;
}

inline Bytes Words(const std::vector<uint16_t>& words)
{
    Bytes v;
    for (uint16_t w : words)
        Put16(v, w);
    return v;
}

struct Item {
    uint16_t X, Y, Value;   // Value as the map holds it (the chunk stores Value - 1)
};
struct Place {
    uint16_t X, Y;
    uint8_t Activation;
    uint16_t Group;
};

inline Bytes MapChunk(const std::string& name, uint16_t w, uint16_t h, const std::vector<uint16_t> layers[3],
                      const Bytes& blocks, const std::vector<Item>& items, const std::vector<Place>& places)
{
    Bytes v;
    PutName(v, name);
    Put16(v, w);
    Put16(v, h);
    for (int l = 0; l < 3; ++l)
        Append(v, LayerChunk(Words(layers[l])));
    Append(v, LayerChunk(blocks));
    Put32(v, uint32_t(items.size()));
    for (const Item& i : items) {
        Put16(v, i.X);
        Put16(v, i.Y);
        Put16(v, uint16_t(i.Value - 1));
    }
    Put32(v, uint32_t(places.size()));
    for (const Place& p : places) {
        Put16(v, p.X);
        Put16(v, p.Y);
        Put8(v, p.Activation);
        Put8(v, 0);
        Put16(v, p.Group);
    }
    return v;
}

// A map chunk of w x h cells, every plane zero, no items and no places.
inline Bytes EmptyMapChunk(const std::string& name, uint16_t w, uint16_t h)
{
    const std::vector<uint16_t> zero(size_t(w) * h, 0);
    const std::vector<uint16_t> layers[3] = {zero, zero, zero};
    return MapChunk(name, w, h, layers, Bytes(size_t(w) * h, 0), {}, {});
}

// A file under construction whose chunks are recorded as they are appended.
struct Builder {
    Bytes File;
    std::vector<TChunkSpan> Spans;

    void Raw(const Bytes& b) { Append(File, b); }
    void Chunk(TChunkKind kind, const Bytes& b)
    {
        Spans.push_back({kind, int64_t(File.size()), int64_t(b.size())});
        Append(File, b);
    }
};

// The chunks of the sample own-game project and map file (16 x 16 tiles), with the content
// the tests expect back:
// - tiles: 3 images (a 32 x 32 picture), defaults (0, 255), (2, 1), (0, 0);
// - sprites: 2 images named "a" and "";
// - blocks: kind 2 with flags 3, Top 4 and Bottom 12 in every column; kind 0, solid;
// - animations: one, UseBlocks 1, Loop 0, frames (delay 2, tile 1, block 0), (0, 3, 2);
// - brushes: categories "all brushes", "Walls"; brush 1 (number 1, Walls, 2 x 1: 1, 3),
//   brush 2 (number 2, all brushes, 1 x 1: 5);
// - action groups: "door" (wait 30; doorway 1..6; change tiles (2, 0) layer 1 to 7), "end"
//   (complete level);
// - areas: (0, 0, 2, 1) and (1, 0, 3, 1), current 0;
// - map "Castle", 3 x 2: layer l cell i holds 100 * (l + 1) + i, blocks 1..6, item 5 at
//   (2, 1), a place at (1, 1) with activation 5 and group 1.
inline Bytes SampleTiles()
{
    Bytes v = ImageList(3, 16, 16);
    Append(v, {0, 255, 2, 1, 0, 0});
    return v;
}

inline Bytes SampleSprites()
{
    const std::vector<std::string> names = {"a", ""};
    return ImageList(2, 16, 16, &names);
}

inline Bytes SampleBlocks()
{
    Bytes v;
    Put32(v, 2);
    Append(v, {2, 3});
    Append(v, Bytes(16, 4));
    Append(v, Bytes(16, 12));
    Append(v, {0, 0});
    Append(v, Bytes(16, 0));
    Append(v, Bytes(16, 15));
    return v;
}

inline Bytes SampleAnims()
{
    Bytes v;
    Put32(v, 1);
    Append(v, {1, 0});
    Put16(v, 2);
    Put8(v, 2), Put16(v, 1), Put16(v, 0);
    Put8(v, 0), Put16(v, 3), Put16(v, 2);
    return v;
}

inline Bytes SampleBrushes()
{
    Bytes v;
    Put32(v, 2);
    PutName(v, "all brushes");
    PutName(v, "Walls");
    Put32(v, 2);
    Put16(v, 1), Put8(v, 1), Put8(v, 2), Put8(v, 1), Put16(v, 1), Put16(v, 3);
    Put16(v, 2), Put8(v, 0), Put8(v, 1), Put8(v, 1), Put16(v, 5);
    return v;
}

inline Bytes SampleActionGroups()
{
    Bytes v;
    Put32(v, 2);
    PutName(v, "door");
    Put32(v, 3);
    Put8(v, 4), Put16(v, 30);
    Put8(v, 3);
    for (uint16_t k = 1; k <= 6; ++k)
        Put16(v, k);
    Put8(v, 0), Put32(v, 1), Put16(v, 2), Put16(v, 0), Put8(v, 1), Put8(v, 0), Put16(v, 7);
    PutName(v, "end");
    Put32(v, 1);
    Put8(v, 5);
    return v;
}

inline Bytes SampleAreas(bool withCurrent)
{
    Bytes v = {2};
    if (withCurrent)
        Put32(v, 0);
    for (uint16_t c : {0, 0, 2, 1, 1, 0, 3, 1})
        Put16(v, c);
    return v;
}

inline Bytes SampleMap()
{
    std::vector<uint16_t> layers[3];
    for (int l = 0; l < 3; ++l)
        for (int i = 0; i < 6; ++i)
            layers[l].push_back(uint16_t(100 * (l + 1) + i));
    return MapChunk("Castle", 3, 2, layers, {1, 2, 3, 4, 5, 6}, {{2, 1, 5}}, {{1, 1, 5, 1}});
}

inline Builder SampleOwnProject()
{
    Builder b;
    b.Raw({'K', 'D', 'R', 'A', 'V', '0', '0', '0', 16, 16});
    b.Chunk(TChunkKind::TileSheet, SampleTiles());
    b.Chunk(TChunkKind::Sprites, SampleSprites());
    b.Chunk(TChunkKind::Blocks, SampleBlocks());
    b.Chunk(TChunkKind::Animations, SampleAnims());
    b.Chunk(TChunkKind::Brushes, SampleBrushes());
    b.Chunk(TChunkKind::ActionGroups, SampleActionGroups());
    b.Chunk(TChunkKind::AreasWithCurrent, SampleAreas(true));
    b.Chunk(TChunkKind::Map, SampleMap());
    return b;
}

// An episode project: "VUVER00", the episode, the tile size, then tile sheet, sprites, brushes
// and map only.
inline Builder SampleEpisodeProject(uint8_t episode, uint8_t tw, uint8_t th)
{
    Builder b;
    b.Raw({'V', 'U', 'V', 'E', 'R', '0', '0', episode, tw, th});
    Bytes tiles = ImageList(1, tw, th);
    Append(tiles, {0, 0});
    b.Chunk(TChunkKind::TileSheet, tiles);
    b.Chunk(TChunkKind::Sprites, ImageList(0, tw, th));
    Bytes brushes;
    Put32(brushes, 1);
    PutName(brushes, "all brushes");
    Put32(brushes, 0);
    b.Chunk(TChunkKind::Brushes, brushes);
    b.Chunk(TChunkKind::Map, EmptyMapChunk("Level 1", 4, 3));
    return b;
}

inline Builder SampleMapFile()
{
    Builder b;
    b.Raw({'V', 'A', 'S', 'K', 'D', 'R', 'A', 'V', '1', 'M', 'A', 'P', 16, 16});
    b.Chunk(TChunkKind::AreasWithoutCurrent, SampleAreas(false));
    b.Chunk(TChunkKind::Animations, SampleAnims());
    b.Chunk(TChunkKind::Blocks, SampleBlocks());
    b.Chunk(TChunkKind::ActionGroups, SampleActionGroups());
    b.Chunk(TChunkKind::Map, SampleMap());
    return b;
}

// The file with the bytes from offset at replaced by with.
inline Bytes Patched(Bytes file, size_t at, const Bytes& with)
{
    for (size_t i = 0; i < with.size(); ++i)
        file[at + i] = with[i];
    return file;
}

}  // namespace fx
