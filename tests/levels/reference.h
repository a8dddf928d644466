// Small, obvious codecs of the tests' own, written straight from the format's description and
// independent of the program's: a Carmack decoder, a plain Carmack encoder (literals, escapes
// and near pointers for runs only), a greedy longest-match Carmack encoder whose packed size the
// program's must not exceed, and an RLEW encoder.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ref {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint16_t>;

inline bool Escaped(uint16_t w)
{
    return (w >> 8) == 0xA7 || (w >> 8) == 0xA8;
}

// Decodes the whole of in; false on anything the format does not allow.
inline bool CarmackDecode(const Bytes& in, Words& out)
{
    out.clear();
    size_t i = 0;
    while (i < in.size()) {
        if (i + 2 > in.size())
            return false;
        uint16_t w = uint16_t(in[i] | (in[i + 1] << 8));
        uint8_t hi = uint8_t(w >> 8), count = uint8_t(w);
        i += 2;
        if (hi != 0xA7 && hi != 0xA8) {
            out.push_back(w);
        } else if (count == 0) {
            if (i + 1 > in.size())
                return false;
            out.push_back(uint16_t((hi << 8) | in[i]));
            i += 1;
        } else if (hi == 0xA7) {
            if (i + 1 > in.size())
                return false;
            size_t d = in[i];
            i += 1;
            if (d == 0 || d > out.size())
                return false;
            for (int k = 0; k < count; ++k)
                out.push_back(out[out.size() - d]);
        } else {
            if (i + 2 > in.size())
                return false;
            size_t p = in[i] | (in[i + 1] << 8);
            i += 2;
            if (p >= out.size())
                return false;
            for (int k = 0; k < count; ++k)
                out.push_back(out[p + k]);
        }
    }
    return true;
}

inline void PutLiteral(Bytes& out, uint16_t w)
{
    if (Escaped(w)) {
        out.push_back(0);
        out.push_back(uint8_t(w >> 8));
        out.push_back(uint8_t(w));
    } else {
        out.push_back(uint8_t(w));
        out.push_back(uint8_t(w >> 8));
    }
}

// Literals, and a near pointer of distance 1 for every run of three or more equal words.
inline Bytes CarmackPlain(const Words& w)
{
    Bytes out;
    for (size_t i = 0; i < w.size();) {
        PutLiteral(out, w[i]);
        size_t run = 0;
        while (i + 1 + run < w.size() && run < 255 && w[i + 1 + run] == w[i])
            ++run;
        if (run >= 2) {
            out.push_back(uint8_t(run));
            out.push_back(0xA7);
            out.push_back(1);
        } else {
            run = 0;
        }
        i += 1 + run;
    }
    return out;
}

// The greedy encoder's token at one position, from the longest earlier match within near reach
// and the longest anywhere a far pointer reaches: a near pointer when one of that length is in
// reach, else a far pointer when it pays, else a near pointer, else a literal. Gives its packed
// bytes and the words it covers.
inline size_t GreedyToken(size_t bestNear, size_t bestFar, uint16_t w, size_t& advance)
{
    if (bestNear >= 2 && bestNear == bestFar) {
        advance = bestNear;
        return 3;
    }
    if (bestFar >= 3) {
        advance = bestFar;
        return 4;
    }
    if (bestNear >= 2) {
        advance = bestNear;
        return 3;
    }
    advance = 1;
    return Escaped(w) ? 3 : 2;
}

// Size of the greedy encoder, its matches searched by brute force.
inline size_t CarmackGreedySize(const Words& w)
{
    size_t size = 0;
    for (size_t i = 0; i < w.size();) {
        size_t maxLen = std::min<size_t>(255, w.size() - i);
        size_t bestNear = 0, bestFar = 0;
        for (size_t j = 0; j < i && j < 65536; ++j) {
            size_t len = 0;
            while (len < maxLen && w[j + len] == w[i + len])
                ++len;
            bestFar = std::max(bestFar, len);
            if (i - j <= 255)
                bestNear = std::max(bestNear, len);
        }
        size_t advance;
        size += GreedyToken(bestNear, bestFar, w[i], advance);
        i += advance;
    }
    return size;
}

// RLEW: runs of four or more, and every tag word, as tag, count, value.
inline Words RlewEncode(const Words& w, uint16_t tag)
{
    Words out;
    for (size_t i = 0; i < w.size();) {
        size_t k = 1;
        while (i + k < w.size() && w[i + k] == w[i] && k < 0xFFFF)
            ++k;
        if (k >= 4 || w[i] == tag) {
            out.insert(out.end(), {tag, uint16_t(k), w[i]});
            i += k;
        } else {
            out.push_back(w[i]);
            ++i;
        }
    }
    return out;
}

}  // namespace ref
