// libFuzzer target over the parse stage of the project and map files and the level select
// list's parsing. Built only when TESMAR_FUZZ is on, with clang (see the CMakeLists.txt beside
// it); the ordinary tests run seeded random and truncation loops over the same readers.
// The first byte picks the reader; the rest is the file.
#include <cstdint>
#include <cstdio>
#include <string>

#include "levellist.h"
#include "mapfile.h"
#include "projectfile.h"
#include "sysutils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t pick = data[0];
    ++data;
    --size;
    if (pick % 3 == 2) {
        int slot = -1;
        std::string name;
        if (ParseLevelEntry(std::string(reinterpret_cast<const char*>(data), size), slot, name) &&
            (slot < 0 || slot > 99))
            __builtin_trap();
        return 0;
    }
    // fmemopen refuses a buffer of 0 bytes; an empty file is the same as a missing magic.
    static const uint8_t none = 0;
    FILE* f = fmemopen(const_cast<uint8_t*>(size ? data : &none), size ? size : 1, "rb");
    if (!f)
        return 0;
    if (size == 0)
        std::fgetc(f);
    // What opens must save again: the save check takes whatever the readers took.
    try {
        TProjectContent c;
        if (pick % 3 == 0) {
            const auto p = ParseProject(f);
            c.KeenProject = p->KeenProject;
            c.TileWidth = p->TileWidth;
            c.TileHeight = p->TileHeight;
            c.TileCount = p->Tiles.Images.Count;
            c.SpriteCount = p->Sprites.Count;
            c.SpriteNames = &p->Sprites.Names;
            c.BlockCount = int(p->Blocks.size());
            c.Areas = p->Areas.get();
            c.Map = p->Map.get();
            if (!CheckProjectForSave(c).empty())
                __builtin_trap();
        } else {
            const auto m = ParseMapFile(f);
            c.TileWidth = m->TileWidth;
            c.TileHeight = m->TileHeight;
            c.BlockCount = int(m->Blocks.size());
            c.Areas = m->Areas.get();
            c.Map = m->Map.get();
            if (!CheckProjectForSave(c).empty())
                __builtin_trap();
        }
    } catch (const Exception&) {
    }
    std::fclose(f);
    return 0;
}
