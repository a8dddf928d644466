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
    try {
        if (pick % 3 == 0)
            ParseProject(f);
        else
            ParseMapFile(f);
    } catch (const Exception&) {
    }
    std::fclose(f);
    return 0;
}
