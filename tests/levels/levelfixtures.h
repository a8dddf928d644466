// What the game-file tests build their files from: byte helpers, levels of random content,
// the level files (MAPHEAD and a level file) written by the tests' own encoder of reference.h,
// and stand-in executables of the release sizes holding a level header table.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "reference.h"

namespace levelfix {

using ref::Bytes;
using ref::Words;

inline Bytes ReadAll(const std::string& name)
{
    Bytes out;
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f)
        return out;
    int c;
    while ((c = std::fgetc(f)) != EOF)
        out.push_back(uint8_t(c));
    std::fclose(f);
    return out;
}

inline void WriteAll(const std::string& name, const Bytes& bytes)
{
    FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr) << name;
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline uint32_t Get32(const Bytes& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

inline uint16_t Get16(const Bytes& b, size_t at)
{
    return uint16_t(b[at] | (b[at + 1] << 8));
}

inline void Put16(Bytes& v, uint32_t x)
{
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}

inline void Put32(Bytes& v, uint32_t x)
{
    Put16(v, x);
    Put16(v, x >> 16);
}

inline void Set32(Bytes& b, size_t at, uint32_t x)
{
    for (int k = 0; k < 4; ++k)
        b[at + size_t(k)] = uint8_t(x >> (8 * k));
}

struct Level {
    uint16_t Width, Height;
    std::string Name;
    Words Planes[3];
};

inline Level MakeLevel(uint16_t w, uint16_t h, const std::string& name, uint32_t seed)
{
    std::mt19937 rng(seed);
    Level lv{w, h, name, {}};
    for (int p = 0; p < 3; ++p) {
        lv.Planes[p].resize(size_t(w) * h);
        for (size_t i = 0; i < lv.Planes[p].size(); ++i) {
            uint32_t r = rng();
            if (p == 2)
                lv.Planes[p][i] = r % 50 == 0 ? uint16_t(r % 30 + 1) : 0;
            else
                lv.Planes[p][i] = r % 5 == 0 ? uint16_t(r % 700) : uint16_t(p * 100 + (i / w) % 4);
        }
    }
    lv.Planes[1][0] = 0xABCD;                // a tile equal to the RLEW tag
    lv.Planes[0].back() = 0xA7A7;            // and words the Carmack layer must escape
    return lv;
}

// A packed plane as the tests' own encoder writes it: C, then the Carmack form of E and the
// RLEW words.
inline Bytes PackedPlane(const Words& plane)
{
    Words rlew = ref::RlewEncode(plane, 0xABCD);
    rlew.insert(rlew.begin(), uint16_t(plane.size() * 2));
    Bytes out;
    Put16(out, uint32_t(rlew.size() * 2));
    Bytes carmack = ref::CarmackPlain(rlew);
    out.insert(out.end(), carmack.begin(), carmack.end());
    return out;
}

struct LevelFilePair {
    Bytes Edit, Head;   // the level file ("TED5v1.0"), and its MAPHEAD
};

// The level file and MAPHEAD holding the levels, by slot. Unlike the program, this writer puts
// each header in front of its planes.
inline LevelFilePair LevelFileBytes(const std::map<int, Level>& levels)
{
    Bytes edit = {'T', 'E', 'D', '5', 'v', '1', '.', '0'};
    uint32_t offsets[100] = {};
    for (auto& [slot, lv] : levels) {
        Bytes planes[3];
        for (int p = 0; p < 3; ++p)
            planes[p] = PackedPlane(lv.Planes[p]);
        offsets[slot] = uint32_t(edit.size());
        uint32_t start = uint32_t(edit.size()) + 42;
        for (int p = 0; p < 3; ++p) {
            Put32(edit, start);
            start += uint32_t(planes[p].size());
        }
        for (int p = 0; p < 3; ++p)
            Put16(edit, uint32_t(planes[p].size()));
        Put16(edit, lv.Width);
        Put16(edit, lv.Height);
        for (size_t k = 0; k < 16; ++k)
            edit.push_back(k < lv.Name.size() ? uint8_t(lv.Name[k]) : 0);
        edit.insert(edit.end(), {'!', 'I', 'D', '!'});
        for (auto& p : planes)
            edit.insert(edit.end(), p.begin(), p.end());
    }
    Bytes head;
    Put16(head, 0xABCD);
    for (uint32_t o : offsets)
        Put32(head, o);
    return {edit, head};
}

// A stand-in for the game's executable: an MZ header of two paragraphs whose page counts give
// a load image of imageSize bytes, with table (the tag and 100 offsets) at tablePos in it.
inline Bytes StandInExe(int32_t imageSize, int32_t tablePos, const char* magic = "MZ", uint16_t tag = 0xABCD)
{
    const uint32_t headerSize = 32;
    const uint32_t total = uint32_t(imageSize) + headerSize;   // bytes the formula counts
    Bytes exe(total, 0x90);
    exe[0] = uint8_t(magic[0]);
    exe[1] = uint8_t(magic[1]);
    uint16_t lastPage = uint16_t(total % 512), pages = uint16_t(total / 512 + 1);
    exe[2] = uint8_t(lastPage);
    exe[3] = uint8_t(lastPage >> 8);
    exe[4] = uint8_t(pages);
    exe[5] = uint8_t(pages >> 8);
    exe[8] = 2;
    exe[9] = 0;
    size_t at = headerSize + uint32_t(tablePos);
    exe[at] = uint8_t(tag);
    exe[at + 1] = uint8_t(tag >> 8);
    for (int i = 0; i < 100; ++i)
        Set32(exe, at + 2 + 4 * size_t(i), uint32_t(i * 1000 + imageSize % 1000));
    return exe;
}

// Puts head (a MAPHEAD image) over the table of a stand-in executable.
inline void PlaceTable(Bytes& exe, int32_t tablePos, const Bytes& head)
{
    std::copy(head.begin(), head.end(), exe.begin() + 32 + tablePos);
}

}  // namespace levelfix
