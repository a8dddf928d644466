// libFuzzer target over the readers of packed planes: the Carmack decoder, RLEW expansion and
// the map chunk. Built only when TESMAR_FUZZ is on, with clang (see tests/levels/CMakeLists.txt);
// the ordinary tests run seeded random loops over the same readers.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "carmack.h"
#include "mapobject.h"
#include "rlew.h"
#include "sysutils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes choose the room; the rest is the packed data.
    const int room = data[0] | (data[1] << 8);
    std::vector<uint16_t> source((size - 2) / 2 + 1);
    std::memcpy(source.data(), data + 2, size - 2);
    std::vector<uint16_t> out(size_t(room) / 2 + 1);
    int n = carmack_decompress(source.data(), int(size - 2), out.data(), room);
    if (n > room)
        __builtin_trap();
    n = RlewExpand(source.data(), int(size - 2), room, 0xABCD, out.data());
    if (n > room)
        __builtin_trap();

    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (f) {
        TMap map(1, 1);
        try {
            map.Load(f);
        } catch (const Exception&) {
        }
        std::fclose(f);
    }
    return 0;
}
