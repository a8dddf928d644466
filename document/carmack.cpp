#include "carmack.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint8_t NearTag = 0xA7;
constexpr uint8_t FarTag = 0xA8;
constexpr int MaxCount = 255;        // a count is one byte
constexpr int NearReach = 255;       // a near distance is one byte
constexpr int FarReach = 65536;      // a far position is one word
constexpr int NearCost = 3;
constexpr int FarCost = 4;
// The deepest walk of the far search's tree for one position (see FindMatches).
constexpr int MaxDepth = 1024;
// How many words of each position the far search's tree orders them by (see FindMatches).
constexpr int TreeLen = 32;
// A match carried over from the position before that is at least this long is mostly taken as
// it is, without a search (see FindMatches).
constexpr int NiceLen = 16;

inline bool NeedsEscape(uint16_t w)
{
    uint8_t hi = uint8_t(w >> 8);
    return hi == NearTag || hi == FarTag;
}

inline int LiteralCost(uint16_t w)
{
    return NeedsEscape(w) ? 3 : 2;
}

// The longest earlier matches of one position: within near reach, and anywhere a far pointer
// reaches (which includes the near ones).
struct Match {
    uint8_t NearLen;
    uint8_t NearDist;
    uint8_t FarLen;
    uint16_t FarPos;
};

inline uint32_t PairHash(uint16_t a, uint16_t b)
{
    return ((uint32_t(a) | (uint32_t(b) << 16)) * 2654435761u) >> 16;
}

// How many words from start on p and q agree, up to maxLen; compares four words at a time.
inline int Extend(const uint16_t* p, const uint16_t* q, int start, int maxLen)
{
    int len = start;
    while (len + 4 <= maxLen) {
        uint64_t a, b;
        std::memcpy(&a, p + len, 8);
        std::memcpy(&b, q + len, 8);
        if (a != b)
            return len + __builtin_ctzll(a ^ b) / 16;
        len += 4;
    }
    while (len < maxLen && p[len] == q[len])
        ++len;
    return len;
}

// For every position, two searches over the earlier positions whose first two words hash
// alike (the newest of them heads both structures):
// - near: a chain of those positions, newest first, walked while the distance is within near
//   reach, so the near match is exact. The match of the position before, shifted by one word,
//   seeds it, and a candidate is extended only when it agrees with the position at the length
//   it would have to beat. Inside a long repeat (a carried-over match of NiceLen words or more)
//   the walk is skipped, except where a greedy longest-match packer would start its next token.
// - far: a binary tree of those positions ordered by the words that follow them (the tree of a
//   binary-tree match finder). Inserting the position walks from the root toward its place in
//   that order, re-rooting the tree at the new position as it goes, and the longest earlier
//   match lies on that walk; it costs about the depth of the tree, however many positions share
//   the first two words. The tree orders positions by their first TreeLen words only, and a
//   newer position that agrees with an older one that far takes its place, which keeps the
//   walks short inside long repeats; the match found is the longest whenever it is shorter than
//   TreeLen. Where a greedy packer would start a token and the match reaches TreeLen, every
//   earlier position with the same first words is tried as well. MaxDepth only bounds input
//   built to make the tree a list.
// So at every position where a greedy packer would start a token both matches are the longest
// there are, and the greedy packing is among those the cheapest packing is chosen from.
void FindMatches(const uint16_t* w, int n, Match* m)
{
    std::vector<int32_t> head(65536, -1);
    std::vector<int32_t> chain(static_cast<size_t>(n), -1);
    std::vector<int32_t> tree(static_cast<size_t>(n) * 2, -1);   // smaller, greater subtree
    int greedyNext = 0;
    for (int i = 0; i < n; ++i) {
        Match& mi = m[i];
        mi = Match{0, 0, 0, 0};
        if (i + 1 >= n)
            continue;   // a match needs two words
        const int maxLen = n - i < MaxCount ? n - i : MaxCount;
        const uint32_t h = PairHash(w[i], w[i + 1]);
        const uint16_t* cur = w + i;
        const bool greedyStop = i == greedyNext;

        int bestNear = 0;
        if (i > 0 && m[i - 1].NearLen > 2) {
            bestNear = Extend(cur - m[i - 1].NearDist, cur, m[i - 1].NearLen - 1, maxLen);
            mi.NearLen = uint8_t(bestNear);
            mi.NearDist = m[i - 1].NearDist;
        }
        const bool searchNear = bestNear < maxLen && (greedyStop || bestNear < NiceLen);
        for (int j = searchNear ? head[h] : -1; j >= 0 && i - j <= NearReach; j = chain[j]) {
            const uint16_t* p = w + j;
            if (p[bestNear] != cur[bestNear] || p[0] != cur[0] || p[1] != cur[1])
                continue;
            const int len = Extend(p, cur, 2, maxLen);
            if (len > bestNear) {
                bestNear = len;
                mi.NearLen = uint8_t(len);
                mi.NearDist = uint8_t(i - j);
                if (len == maxLen)
                    break;
            }
        }

        int bestFar = 0;
        const int treeLen = maxLen < TreeLen ? maxLen : TreeLen;
        int32_t* smaller = &tree[size_t(i) * 2];      // where the next smaller node hangs
        int32_t* greater = &tree[size_t(i) * 2 + 1];  // where the next greater node hangs
        int lenSmaller = 0, lenGreater = 0;
        int j = head[h];
        for (int depth = 0; j >= 0; ++depth) {
            if (depth == MaxDepth) {
                j = -1;
                break;
            }
            const uint16_t* p = w + j;
            const int len = Extend(p, cur, lenSmaller < lenGreater ? lenSmaller : lenGreater, treeLen);
            if (len > bestFar && j < FarReach) {
                bestFar = len == treeLen ? Extend(p, cur, len, maxLen) : len;
                mi.FarPos = uint16_t(j);
            }
            if (len == treeLen) {
                // Equal as far as can be told: j's subtrees become the new position's.
                *smaller = tree[size_t(j) * 2];
                *greater = tree[size_t(j) * 2 + 1];
                break;
            }
            if (p[len] < cur[len]) {
                *smaller = j;
                smaller = &tree[size_t(j) * 2 + 1];
                j = *smaller;
                lenSmaller = len;
            } else {
                *greater = j;
                greater = &tree[size_t(j) * 2];
                j = *greater;
                lenGreater = len;
            }
        }
        if (j < 0)
            *smaller = *greater = -1;
        if (greedyStop && bestFar >= treeLen && bestFar < maxLen && bestNear < maxLen) {
            // The tree orders only the first TreeLen words: a longer match may have been
            // represented by a newer position that agrees as far as that. Search all.
            for (int j = head[h]; j >= 0; j = chain[j]) {
                if (j >= FarReach)
                    continue;
                const uint16_t* p = w + j;
                if (p[bestFar] != cur[bestFar] || p[0] != cur[0] || p[1] != cur[1])
                    continue;
                const int len = Extend(p, cur, 2, maxLen);
                if (len > bestFar) {
                    bestFar = len;
                    mi.FarPos = uint16_t(j);
                    if (len == maxLen)
                        break;
                }
            }
        }
        if (bestFar >= 2)
            mi.FarLen = uint8_t(bestFar);
        if (mi.NearLen > mi.FarLen && i - mi.NearDist < FarReach) {   // a tree walk cut short
            mi.FarLen = mi.NearLen;
            mi.FarPos = uint16_t(i - mi.NearDist);
        }

        if (greedyStop) {
            if (mi.NearLen >= 2 && mi.NearLen == mi.FarLen)
                greedyNext = i + mi.NearLen;
            else if (mi.FarLen >= 3)
                greedyNext = i + mi.FarLen;
            else if (mi.NearLen >= 2)
                greedyNext = i + mi.NearLen;
            else
                greedyNext = i + 1;
        }
        chain[i] = head[h];
        head[h] = i;
    }
}

inline void PutWord(uint8_t*& out, uint16_t w)
{
    out[0] = uint8_t(w);
    out[1] = uint8_t(w >> 8);
    out += 2;
}

}  // namespace

int carmack_compress(const uint16_t* source, int sourceBytes, uint16_t* destination, int destinationBytes)
{
    if (sourceBytes < 0 || destinationBytes < 0)
        return -1;
    const int n = (sourceBytes + 1) / 2;
    if (n == 0)
        return 0;
    std::vector<uint16_t> words(static_cast<size_t>(n));
    std::memcpy(words.data(), source, static_cast<size_t>(sourceBytes));
    if (sourceBytes & 1)
        words[n - 1] &= 0x00FF;   // the missing high byte of the last word
    const uint16_t* w = words.data();

    std::vector<Match> matches(static_cast<size_t>(n));
    FindMatches(w, n, matches.data());

    // Cheapest packing of every suffix: cost[i] is the smallest size of words i..n-1, step[i]
    // the length of the token that starts it (1 a literal). A pointer of any length from 2 up
    // to the longest match may start a suffix, so each position needs the cheapest cost[i + l]
    // over a range of l that begins at 2. The stack holds, from its top (the nearest
    // position) down, the positions whose cost is below that of every nearer one: the cheapest
    // position up to some end is the deepest entry not beyond it, found by binary search.
    std::vector<uint32_t> cost(static_cast<size_t>(n) + 1);
    std::vector<uint8_t> step(static_cast<size_t>(n));
    std::vector<int32_t> stack;   // positions, nearest last
    stack.reserve(static_cast<size_t>(n) + 1);
    auto cheapestUpTo = [&](int last) {
        // The entries not beyond last are a tail of the stack; its first is the cheapest.
        auto it = std::partition_point(stack.begin(), stack.end(), [&](int32_t q) { return q > last; });
        return *it;
    };
    cost[n] = 0;
    for (int i = n - 1; i >= 0; --i) {
        if (i + 2 <= n) {
            const int q = i + 2;
            while (!stack.empty() && cost[stack.back()] >= cost[q])
                stack.pop_back();
            stack.push_back(q);
        }
        uint32_t best = LiteralCost(w[i]) + cost[i + 1];
        int bestStep = 1;
        const Match& mi = matches[i];
        if (mi.NearLen >= 2) {
            int q = cheapestUpTo(i + mi.NearLen);
            if (NearCost + cost[q] < best) {
                best = NearCost + cost[q];
                bestStep = q - i;
            }
        }
        if (mi.FarLen > mi.NearLen && mi.FarLen >= 2) {
            int q = cheapestUpTo(i + mi.FarLen);
            if (FarCost + cost[q] < best) {
                best = FarCost + cost[q];
                bestStep = q - i;
            }
        }
        cost[i] = best;
        step[i] = uint8_t(bestStep);
    }
    if (cost[0] > uint32_t(destinationBytes))
        return -1;

    uint8_t* out = reinterpret_cast<uint8_t*>(destination);
    for (int i = 0; i < n;) {
        int l = step[i];
        const Match& mi = matches[i];
        if (l == 1) {
            if (NeedsEscape(w[i])) {
                *out++ = 0;
                *out++ = uint8_t(w[i] >> 8);
                *out++ = uint8_t(w[i]);
            } else {
                PutWord(out, w[i]);
            }
        } else if (l <= mi.NearLen) {
            *out++ = uint8_t(l);
            *out++ = NearTag;
            *out++ = mi.NearDist;
        } else {
            *out++ = uint8_t(l);
            *out++ = FarTag;
            PutWord(out, mi.FarPos);
        }
        i += l;
    }
    return static_cast<int>(out - reinterpret_cast<uint8_t*>(destination));
}

int carmack_decompress(const uint16_t* source, int sourceBytes, uint16_t* destination, int destinationBytes)
{
    if (sourceBytes < 0 || destinationBytes < 0)
        return -1;
    const uint8_t* in = reinterpret_cast<const uint8_t*>(source);
    const uint8_t* end = in + sourceBytes;
    uint16_t* const start = destination;
    uint16_t* out = destination;
    uint16_t* const limit = destination + destinationBytes / 2;

    while (in < end) {
        if (end - in < 2)
            return -1;   // half a word
        uint8_t count = in[0];
        uint8_t tag = in[1];
        if (tag != NearTag && tag != FarTag) {
            if (out == limit)
                return -1;
            *out++ = uint16_t(count | (tag << 8));
            in += 2;
            continue;
        }
        if (count == 0) {   // escaped literal: tag, then its low byte
            if (end - in < 3 || out == limit)
                return -1;
            *out++ = uint16_t(in[2] | (tag << 8));
            in += 3;
            continue;
        }
        const uint16_t* from;
        if (tag == NearTag) {
            if (end - in < 3)
                return -1;
            int dist = in[2];
            in += 3;
            if (dist == 0 || dist > out - start)
                return -1;
            from = out - dist;
        } else {
            if (end - in < 4)
                return -1;
            int pos = in[2] | (in[3] << 8);
            in += 4;
            if (pos >= out - start)
                return -1;
            from = start + pos;
        }
        if (count > limit - out)
            return -1;
        if (out - from >= count) {
            std::memcpy(out, from, size_t(count) * 2);
            out += count;
        } else {
            // The copy overlaps what it writes: word by word, as the game's decoder does.
            for (int k = 0; k < count; ++k)
                *out++ = *from++;
        }
    }
    return static_cast<int>(out - start) * 2;
}
