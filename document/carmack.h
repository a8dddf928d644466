// The Carmack compression of the game's level files: the codec that the map chunk and the game
// level files pack their planes with.
//
// The data is a stream of 16-bit little-endian words. A word whose high byte is 0xA7 is a near
// pointer (count in its low byte, then one byte: the distance back in words), 0xA8 a far pointer
// (count, then a word: the absolute position in words from the start of the output); a count of
// 0 escapes a literal word with that high byte (the next byte is its low byte). Every other word
// is a literal. Neither function writes or reads the unpacked-length word that the level files
// put in front of the packed data: the callers handle it.
#pragma once

#include <cstdint>

// Packs sourceBytes bytes of source into destination, which holds destinationBytes bytes, and
// returns the number of bytes written. An odd sourceBytes packs the last byte as a word whose
// high byte is 0, so the data unpacks to one byte more than was packed. Returns -1 when the
// packed form would not fit into destinationBytes (CarmackWorstCase gives a room that always
// suffices) or when sourceBytes is negative.
//
// Packing looks for the longest earlier matches within reach of a near pointer (255 words
// back) and of a far pointer (any of the first 65536 words), and chooses the cheapest sequence
// of literals and pointers over the whole source; the result is never larger than that of a
// greedy packer taking the longest match at each step.
int carmack_compress(const uint16_t* source, int sourceBytes, uint16_t* destination, int destinationBytes);

// Unpacks sourceBytes bytes of packed data into destination, which holds destinationBytes
// bytes, and returns the number of bytes written (always even). Returns -1, having written
// nothing past destinationBytes, when the data is damaged: a token cut off by the end of the
// source, a pointer to words not yet written, or output that would not fit.
int carmack_decompress(const uint16_t* source, int sourceBytes, uint16_t* destination, int destinationBytes);

// The largest packed size of sourceBytes bytes: every word an escaped literal of 3 bytes.
constexpr int CarmackWorstCase(int sourceBytes)
{
    return (sourceBytes + 1) / 2 * 3;
}
