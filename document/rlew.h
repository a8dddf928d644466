// RLEW, the run-length layer under the Carmack packing of the game's level planes: a word equal
// to the tag (the MAPHEAD file's 0xABCD) is followed by a count word and a value word and stands
// for count copies of the value; every other word stands for itself.
#pragma once

#include <cstdint>

// Expands sourceBytes bytes of RLEW words into destination, writing at most room bytes, and
// returns the number of bytes written. A run longer than the room left is cut at the room. A
// run whose count and value words are cut off by the end of the source, or a last single byte,
// ends the expansion there; the caller sees it in a result short of what it expected.
int RlewExpand(const uint16_t* source, int sourceBytes, int room, uint16_t tag, uint16_t* destination);

// Compresses sourceBytes bytes (a whole number of words) of source into destination and
// returns the number of bytes written. A run of more than three equal words, and every word
// equal to the tag (with the count 1 when it stands alone), becomes the triple tag, count,
// value; a run covers at most 32768 words. Destination must hold RlewWorstCase(sourceBytes).
int RlewCompress(const uint16_t* source, int sourceBytes, uint16_t* destination, uint16_t tag);

// The largest output of RlewCompress: every word equal to the tag and standing alone.
constexpr int RlewWorstCase(int sourceBytes)
{
    return sourceBytes / 2 * 6;
}
