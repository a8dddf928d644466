// The map chunk and its layer chunks: written and read back, the pieces laid out as the format
// says (checked with the tests' own decoder), and damaged chunks refused with their messages.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "errorof.h"
#include "testfile.h"
#include "mapchunk.h"
#include "mapobject.h"
#include "reference.h"
#include "sysutils.h"

using ref::Bytes;
using ref::Words;

namespace {

void Fill(TMap& map, uint32_t seed)
{
    std::mt19937 rng(seed);
    for (uint16_t y = 0; y < map.Height; ++y)
        for (uint16_t x = 0; x < map.Width; ++x) {
            for (uint8_t l = 0; l < 3; ++l)
                map.SetTile(l, x, y, rng() % 4 == 0 ? uint16_t(rng()) : uint16_t(l * 10 + x % 3));
            map.SetBlock(x, y, uint16_t(rng() % 3 == 0 ? rng() % 256 : 0));
            if (rng() % 20 == 0)
                map.SetItem(x, y, uint16_t(1 + rng() % 3));
        }
}

void ExpectSameMap(const TMap& a, const TMap& b)
{
    ASSERT_EQ(a.Width, b.Width);
    ASSERT_EQ(a.Height, b.Height);
    EXPECT_EQ(a.Name, b.Name);
    size_t cells = size_t(a.Width) * a.Height;
    for (int l = 0; l < 3; ++l)
        EXPECT_EQ(std::memcmp(a.Layers[l], b.Layers[l], cells * 2), 0) << l;
    EXPECT_EQ(std::memcmp(a.Blocks, b.Blocks, cells), 0);
    EXPECT_EQ(std::memcmp(a.Items, b.Items, cells * 2), 0);
    ASSERT_EQ(a.Places->Count(), b.Places->Count());
    for (int i = 0; i < a.Places->Count(); ++i) {
        EXPECT_EQ(a.Places->Get(i)->CellX, b.Places->Get(i)->CellX);
        EXPECT_EQ(a.Places->Get(i)->Activation, b.Places->Get(i)->Activation);
        EXPECT_EQ(a.Places->Get(i)->Group, b.Places->Get(i)->Group);
    }
}

uint32_t Get32(const Bytes& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

void Set(Bytes& b, size_t at, uint32_t x)
{
    for (int k = 0; k < 4; ++k)
        b[at + size_t(k)] = uint8_t(x >> (8 * k));
}

// Walks one layer chunk at pos with the tests' own decoder; returns the unpacked byte count of
// each piece (whole words) and moves pos past the chunk.
std::vector<size_t> PieceSizes(const Bytes& file, size_t& pos)
{
    std::vector<size_t> sizes;
    uint32_t count = Get32(file, pos);
    pos += 4;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t size = Get32(file, pos);
        pos += 4;
        Words words;
        EXPECT_TRUE(ref::CarmackDecode(Bytes(file.begin() + long(pos), file.begin() + long(pos + size)), words));
        sizes.push_back(words.size() * 2);
        pos += size;
    }
    return sizes;
}

}  // namespace

TEST(MapChunk, SavedAndLoadedBack)
{
    TMap map(37, 23);   // an odd number of cells: the block plane is an odd piece
    map.Name = "Castle";
    Fill(map, 1);
    map.SetItem(0, 0, 1);   // written as 0
    map.SetActionPlace(3, 4, 2, 7);
    map.SetActionPlace(36, 22, 14, 65535);
    TestFile file;
    map.Save(file.F);
    const Bytes bytes = file.Bytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 7), std::string("Castle\0", 7));
    EXPECT_EQ(Get32(bytes, 7), 37u | (23u << 16));

    TMap back(1, 1);
    back.SetTile(0, 0, 0, 5);
    back.SetItem(0, 0, 9);
    back.SetActionPlace(0, 0, 1, 1);
    file.Rewind();
    back.Load(file.F);
    ExpectSameMap(back, map);
    EXPECT_EQ(back.GetItem(0, 0), 1);
    EXPECT_EQ(file.Position(), long(bytes.size()));

    // An empty name is the single 0 byte; an empty item plane writes a count of 0.
    TMap empty(2, 2);
    TestFile f2;
    empty.Save(f2.F);
    Bytes b2 = f2.Bytes();
    EXPECT_EQ(b2[0], 0);
    size_t pos = 5;
    for (int chunk = 0; chunk < 4; ++chunk)
        PieceSizes(b2, pos);
    EXPECT_EQ(Get32(b2, pos), 0u);
    EXPECT_EQ(b2.size(), pos + 8);   // item count and place count
}

// Pieces of at most 65536 source bytes, as many as the plane needs.
TEST(MapChunk, PiecesOfTheLayerChunks)
{
    struct Case {
        uint16_t w, h;
        std::vector<size_t> tiles, blocks;
    } cases[] = {
        {64, 64, {8192}, {4096}},
        {300, 300, {65536, 65536, 48928}, {65536, 24464}},
        {512, 512, std::vector<size_t>(8, 65536), std::vector<size_t>(4, 65536)},
        {3, 3, {18}, {10}},   // nine block bytes unpack to five words
    };
    for (auto& c : cases) {
        TMap map(c.w, c.h);
        Fill(map, c.w);
        TestFile file;
        map.Save(file.F);
        const Bytes bytes = file.Bytes();
        size_t pos = 5;
        for (int l = 0; l < 3; ++l)
            EXPECT_EQ(PieceSizes(bytes, pos), c.tiles) << c.w << " layer " << l;
        EXPECT_EQ(PieceSizes(bytes, pos), c.blocks) << c.w;
        TMap back(1, 1);
        file.Rewind();
        back.Load(file.F);
        ExpectSameMap(back, map);
    }
}

// A plane of words that all need escaping packs to half as much again: its buffers hold that,
// and a piece that would be too large to read back is refused when saving.
TEST(MapChunk, WorstCasePlanes)
{
    std::mt19937 rng(3);
    TMap map(128, 128);
    for (uint16_t y = 0; y < 128; ++y)
        for (uint16_t x = 0; x < 128; ++x)
            map.SetTile(0, x, y, uint16_t(0xA700 + rng() % 512));
    TestFile file;
    map.Save(file.F);
    TMap back(1, 1);
    file.Rewind();
    back.Load(file.F);
    ExpectSameMap(back, map);

    TMap big(181, 181);
    for (uint16_t y = 0; y < 181; ++y)
        for (uint16_t x = 0; x < 181; ++x)
            big.SetTile(1, x, y, uint16_t(0xA700 + rng() % 512));
    TestFile f2;
    EXPECT_EQ(ErrorOf<Exception>([&] { big.Save(f2.F); }), "Error writing layer chunk! A packed piece would exceed 65536 bytes.");
}

TEST(MapChunk, DamagedChunksAreRefused)
{
    TMap map(20, 10);
    map.Name = "m";
    Fill(map, 2);
    TestFile file;
    map.Save(file.F);
    const Bytes good = file.Bytes();
    const size_t layer0 = 2 + 4;   // name "m\0", width, height
    const size_t piece0 = layer0 + 8;
    const uint32_t size0 = Get32(good, layer0 + 4);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::string error;
    } cases[] = {
        {"size cut", [](Bytes& b) { b.resize(4); }, "Cannot read map size!"},
        {"width 0", [](Bytes& b) { b[2] = b[3] = 0; }, "Invalid map size!"},
        {"height 513", [](Bytes& b) { b[4] = 1; b[5] = 2; }, "Invalid map size!"},
        {"no piece count", [&](Bytes& b) { b.resize(layer0 + 2); }, "Error reading layer chunk count!"},
        {"two pieces for one", [&](Bytes& b) { b[layer0] = 2; }, "Layer chunk does not match the map size!"},
        {"packed size above 65536", [&](Bytes& b) { b[layer0 + 6] = 1; b[layer0 + 4] = 1; },
         "Error reading layer chunk size!"},
        {"file ends inside a piece", [&](Bytes& b) { b.resize(piece0 + size0 / 2); }, "Error reading layer chunk!"},
        {"piece unpacks short", [&](Bytes& b) {
             Set(b, layer0 + 4, size0 - 2);
             b.erase(b.begin() + long(piece0));
             b.erase(b.begin() + long(piece0));
         }, "Layer chunk does not match the map size!"},
        {"pointer before the start", [&](Bytes& b) { b[piece0] = 5; b[piece0 + 1] = 0xA7; b[piece0 + 2] = 9; },
         "Damaged layer chunk!"},
        {"item count beyond the file", [&](Bytes& b) { b.resize(b.size() - 4); }, "Stream read error"},
    };
    for (auto& c : cases) {
        Bytes b = good;
        c.damage(b);
        TestFile f(b);
        TMap back(1, 1);
        EXPECT_EQ(ErrorOf<Exception>([&] { back.Load(f.F); }), c.error) << c.what;
        EXPECT_GE(back.Width, 1);
    }
}

// Random damage and every cut of a saved chunk give an error or a map, never a fault (the
// native build runs this under AddressSanitizer).
TEST(MapChunk, RandomAndTruncatedChunks)
{
    TMap map(50, 40);
    map.Name = "random";
    Fill(map, 4);
    map.SetActionPlace(1, 1, 3, 3);
    TestFile file;
    map.Save(file.F);
    const Bytes good = file.Bytes();
    std::mt19937 rng(5);
    for (int round = 0; round < 400; ++round) {
        Bytes b = good;
        if (round % 2)
            b.resize(rng() % b.size());
        else
            for (int k = int(rng() % 6) + 1; k > 0; --k)
                b[rng() % b.size()] = uint8_t(rng());
        TestFile f(b);
        TMap back(3, 3);
        ErrorOf<Exception>([&] { back.Load(f.F); });
        EXPECT_GE(back.Width, 1);
        EXPECT_LE(back.Width, 512);
    }
}

#ifndef _WIN32
// Every field's write is checked: a stream that takes only so many bytes makes Save raise.
TEST(MapChunk, WriteFailuresRaise)
{
    TMap map(30, 30);
    map.Name = "full";
    Fill(map, 6);
    map.SetActionPlace(2, 2, 1, 1);
    TestFile file;
    map.Save(file.F);
    const long total = file.Position();
    for (long room : {0L, 3L, 7L, 12L, 40L, total - 30, total - 3}) {
        std::vector<char> buffer(size_t(room) + 1);
        FILE* f = fmemopen(buffer.data(), size_t(room), "wb");
        ASSERT_NE(f, nullptr);
        setvbuf(f, nullptr, _IONBF, 0);
        EXPECT_NE(ErrorOf<Exception>([&] { map.Save(f); }), "") << room;
        std::fclose(f);
    }
}
#endif
