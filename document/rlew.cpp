/*
 * Expands and packs runs of equal 16-bit words, with sizes counted in bytes and the two functions
 * agreeing on the triple tag, count, value.
 */
#include "rlew.h"

int RlewExpand(const uint16_t* source, int sourceBytes, int room, uint16_t tag, uint16_t* destination)
{
    uint16_t* out = destination;
    while (sourceBytes >= 2 && room >= 2) {
        uint16_t w = *source;
        if (w == tag) {
            if (sourceBytes < 6)
                break;   // the count and value are missing
            uint16_t count = source[1];
            uint16_t value = source[2];
            // Room is tested for each copy, so a long run stops at the buffer's end; a count of 0
            // writes nothing.
            for (uint16_t k = 0; k < count && room >= 2; ++k) {
                *out++ = value;
                room -= 2;
            }
            source += 3;
            sourceBytes -= 6;
        } else {
            *out++ = w;
            ++source;
            sourceBytes -= 2;
            room -= 2;
        }
    }
    return static_cast<int>(out - destination) * 2;
}

int RlewCompress(const uint16_t* source, int sourceBytes, uint16_t* destination, uint16_t tag)
{
    uint16_t* out = destination;
    while (sourceBytes >= 2) {
        uint16_t w = *source;
        int reach = sourceBytes < 65536 ? sourceBytes : 65536;
        int k = 1;
        while (2 * (k + 1) <= reach && source[k] == w)
            ++k;
        // A triple costs three words, so only a run of four or more gets shorter. A tag word needs
        // the triple even alone, or RlewExpand would take it for the start of a run.
        if (k > 3 || w == tag) {
            *out++ = tag;
            *out++ = uint16_t(k);
            *out++ = w;
            source += k;
            sourceBytes -= 2 * k;
        } else {
            *out++ = w;
            ++source;
            sourceBytes -= 2;
        }
    }
    return static_cast<int>(out - destination) * 2;
}
