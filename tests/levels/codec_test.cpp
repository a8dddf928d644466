// The Carmack codec and RLEW: the published format read and written, the decoder's bounds, the
// encoder's packed sizes against a greedy longest-match encoder, and random and truncated input.
#include <gtest/gtest.h>

#include <random>

#include "carmack.h"
#include "reference.h"
#include "rlew.h"

using ref::Bytes;
using ref::Words;

namespace {

// Unpacks with the program's decoder into a room of the given size; -1 stays -1.
int Unpack(const Bytes& packed, int room, Words& out)
{
    out.assign(size_t(room / 2 + 1), 0xEEEE);
    int n = carmack_decompress(reinterpret_cast<const uint16_t*>(packed.data()), int(packed.size()), out.data(), room);
    if (n >= 0)
        out.resize(size_t(n / 2));
    return n;
}

Bytes Pack(const Words& w)
{
    Bytes out(size_t(CarmackWorstCase(int(w.size() * 2))) + 1);
    int n = carmack_compress(w.data(), int(w.size() * 2), reinterpret_cast<uint16_t*>(out.data()), int(out.size()));
    EXPECT_GE(n, 0);
    out.resize(size_t(n < 0 ? 0 : n));
    return out;
}

// Planes in the shape of the game's levels: a border, platforms of repeated tile rows, some
// noise, sprites scattered over an empty info plane.
Words LevelPlane(int width, int height, int kind, uint32_t seed)
{
    std::mt19937 rng(seed);
    Words w(size_t(width * height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint16_t& c = w[size_t(y * width + x)];
            if (kind == 2) {
                c = (rng() % 60 == 0) ? uint16_t(rng() % 40 + 1) : 0;
            } else if (x == 0 || y == 0 || x == width - 1 || y == height - 1) {
                c = uint16_t(kind ? 150 : 20);
            } else if (kind == 0) {
                c = uint16_t(100 + (x % 4) + 4 * (y % 3));
            } else {
                c = (y % 7 == 3 && (x / 5) % 3 != 0) ? uint16_t(300 + x % 3) : (rng() % 25 == 0 ? uint16_t(rng() % 500) : 0);
            }
        }
    return w;
}

}  // namespace

// Hand-built streams of each token, as the format describes them.
TEST(Carmack, DecodesEachToken)
{
    struct Case {
        const char* what;
        Bytes packed;
        Words expect;
    } cases[] = {
        {"literals", {0x34, 0x12, 0x00, 0x00}, {0x1234, 0x0000}},
        {"escaped near tag", {0x00, 0xA7, 0x55}, {0xA755}},
        {"escaped far tag", {0x00, 0xA8, 0x01}, {0xA801}},
        {"near copy", {1, 0, 2, 0, 2, 0xA7, 2}, {1, 2, 1, 2}},
        {"overlapping near run", {9, 0, 4, 0xA7, 1}, {9, 9, 9, 9, 9}},
        {"far copy", {1, 0, 2, 0, 3, 0, 2, 0xA8, 1, 0}, {1, 2, 3, 2, 3}},
        {"overlapping far copy", {7, 0, 3, 0xA8, 0, 0}, {7, 7, 7, 7}},
    };
    for (auto& c : cases) {
        Words out;
        int n = Unpack(c.packed, 64, out);
        EXPECT_EQ(n, int(c.expect.size() * 2)) << c.what;
        EXPECT_EQ(out, c.expect) << c.what;
    }
}

TEST(Carmack, RefusesDamagedInput)
{
    struct Case {
        const char* what;
        Bytes packed;
        int room;
    } cases[] = {
        {"half a word", {0x34, 0x12, 0x56}, 64},
        {"escape without its byte", {0x00, 0xA7}, 64},
        {"near pointer without its distance", {1, 0, 2, 0xA7}, 64},
        {"far pointer without its position", {1, 0, 2, 0xA8, 0}, 64},
        {"near distance 0", {1, 0, 2, 0xA7, 0}, 64},
        {"near pointer before the start", {1, 0, 2, 0xA7, 2}, 64},
        {"near pointer at an empty output", {2, 0xA7, 1}, 64},
        {"far pointer to a word not yet written", {1, 0, 2, 0xA8, 1, 0}, 64},
        {"far pointer far beyond the output", {1, 0, 2, 0xA8, 0xFF, 0xFF}, 64},
        {"literal past the room", {1, 0, 2, 0}, 2},
        {"run past the room", {9, 0, 255, 0xA7, 1}, 100},
        {"odd room keeps its last byte free", {1, 0, 2, 0}, 3},
    };
    for (auto& c : cases) {
        Words out;
        EXPECT_EQ(Unpack(c.packed, c.room, out), -1) << c.what;
    }
    // Nothing is written past the room even when a run would overflow it.
    Words out(8, 0xEEEE);
    Bytes run = {9, 0, 255, 0xA7, 1};
    EXPECT_EQ(carmack_decompress(reinterpret_cast<const uint16_t*>(run.data()), 5, out.data(), 8), -1);
    for (size_t i = 4; i < out.size(); ++i)
        EXPECT_EQ(out[i], 0xEEEE);
}

// The program's packing reads back through the tests' own decoder and its own, and is never
// larger than the greedy longest-match packing.
TEST(Carmack, PacksToTheFormatAndBeatsGreedy)
{
    std::mt19937 rng(7);
    std::vector<std::pair<const char*, Words>> inputs;
    inputs.push_back({"empty", {}});
    inputs.push_back({"one word", {0xA7A7}});
    inputs.push_back({"zeros", Words(4000, 0)});
    Words noise(3000);
    for (auto& w : noise)
        w = uint16_t(rng());
    inputs.push_back({"noise", noise});
    Words tags(1500);
    for (auto& w : tags)
        w = uint16_t(((rng() & 1) ? 0xA700 : 0xA800) | (rng() % 4));
    inputs.push_back({"tag words", tags});
    Words far(3000);
    for (size_t i = 0; i < far.size(); ++i)
        far[i] = uint16_t(i < 600 ? rng() % 8 : far[i % 600]);   // repeats beyond near reach
    inputs.push_back({"far repeats", far});
    Words noisy(4000);   // many candidates that agree on their first words, few that go on
    for (size_t i = 0; i < noisy.size(); ++i)
        noisy[i] = rng() % 4 == 0 ? uint16_t(rng()) : uint16_t(i % 3);
    inputs.push_back({"noisy pattern", noisy});
    // A block seen in full far back, then a newer copy of only its first 40 words: the longest
    // match of its third appearance is the old one.
    Words block(300), tied;
    for (auto& w : block)
        w = uint16_t(rng());
    for (int k = 0; k < 3; ++k) {
        tied.insert(tied.end(), block.begin(), k == 1 ? block.begin() + 40 : block.end());
        for (int j = 0; j < 700; ++j)
            tied.push_back(uint16_t(rng()));
    }
    inputs.push_back({"tied far candidates", tied});
    inputs.push_back({"background 64x48", LevelPlane(64, 48, 0, 1)});
    inputs.push_back({"foreground 64x48", LevelPlane(64, 48, 1, 2)});
    inputs.push_back({"info 64x48", LevelPlane(64, 48, 2, 3)});
    for (auto& [what, w] : inputs) {
        Bytes packed = Pack(w);
        Words back;
        ASSERT_TRUE(ref::CarmackDecode(packed, back)) << what;
        EXPECT_EQ(back, w) << what;
        EXPECT_EQ(Unpack(packed, int(w.size() * 2), back), int(w.size() * 2)) << what;
        EXPECT_EQ(back, w) << what;
        EXPECT_LE(packed.size(), ref::CarmackGreedySize(w)) << what;
    }
}

// A whole 65536-byte piece: far pointers address its last words, and an odd byte count packs
// the last byte as a word with a zero high byte.
TEST(Carmack, LargestPieceAndOddLength)
{
    Words w = LevelPlane(256, 128, 1, 9);
    for (size_t i = 0; i < 200; ++i)
        w[w.size() - 200 + i] = uint16_t(w[i * 7] + 1);   // echoes of early rows at the far end
    Bytes packed = Pack(w);
    Words back;
    ASSERT_TRUE(ref::CarmackDecode(packed, back));
    EXPECT_EQ(back, w);

    Bytes odd = {0x11, 0x22, 0x33};
    Bytes out(16);
    int n = carmack_compress(reinterpret_cast<const uint16_t*>(odd.data()), 3, reinterpret_cast<uint16_t*>(out.data()), 16);
    out.resize(size_t(n));
    ASSERT_TRUE(ref::CarmackDecode(out, back));
    EXPECT_EQ(back, (Words{0x2211, 0x0033}));
}

TEST(Carmack, PackingRefusesTooSmallRoom)
{
    Words w = {0xA701, 0xA702, 0xA703};   // three escaped literals, 9 bytes
    Bytes out(16, 0xEE);
    EXPECT_EQ(carmack_compress(w.data(), 6, reinterpret_cast<uint16_t*>(out.data()), 8), -1);
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(carmack_compress(w.data(), 6, reinterpret_cast<uint16_t*>(out.data()), 9), 9);
    EXPECT_EQ(CarmackWorstCase(6), 9);
}

// Random bytes, and every cut of valid streams, give a result or -1, never a fault (the native
// build runs this under AddressSanitizer).
TEST(Carmack, RandomAndTruncatedInput)
{
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        Bytes junk(rng() % 64);
        for (auto& b : junk) {
            uint32_t r = rng();
            b = uint8_t(r % 4 == 0 ? (r % 8 == 0 ? 0xA7 : 0xA8) : r >> 8);
        }
        Words out;
        int n = Unpack(junk, int(rng() % 600), out);
        EXPECT_GE(n, -1);
    }
    Bytes packed = Pack(LevelPlane(40, 30, 1, 4));
    for (size_t cut = 0; cut < packed.size(); ++cut) {
        Bytes part(packed.begin(), packed.begin() + long(cut));
        Words out;
        int n = Unpack(part, 2400, out);
        EXPECT_LT(n, 2400) << cut;
    }
}

TEST(Rlew, CompressesAsTheLevelFilesDo)
{
    const uint16_t tag = 0xABCD;
    struct Case {
        const char* what;
        Words in, out;
    } cases[] = {
        {"three equal words stay", {5, 5, 5}, {5, 5, 5}},
        {"four become a run", {5, 5, 5, 5}, {tag, 4, 5}},
        {"a lone tag word", {tag}, {tag, 1, tag}},
        {"mixed", {1, 2, 2, 2, 2, 2, 3, tag, tag}, {1, tag, 5, 2, 3, tag, 2, tag}},
    };
    for (auto& c : cases) {
        Words out(size_t(RlewWorstCase(int(c.in.size() * 2)) / 2));
        int n = RlewCompress(c.in.data(), int(c.in.size() * 2), out.data(), tag);
        out.resize(size_t(n / 2));
        EXPECT_EQ(out, c.out) << c.what;
    }
    // A run never covers more than 32768 words.
    Words zeros(40000, 0), out(12);
    int n = RlewCompress(zeros.data(), 80000, out.data(), tag);
    out.resize(size_t(n / 2));
    EXPECT_EQ(out, (Words{tag, 32768, 0, tag, 7232, 0}));
}

TEST(Rlew, ExpandStaysInItsRoomAndSource)
{
    const uint16_t tag = 0xABCD;
    struct Case {
        const char* what;
        Words in;
        int sourceBytes, room;
        Words out;
    } cases[] = {
        {"run cut at the room", {tag, 10, 7}, 6, 4, {7, 7}},
        {"literals and a run", {1, tag, 3, 9, 2}, 10, 100, {1, 9, 9, 9, 2}},
        {"run without its value", {1, tag, 3}, 6, 100, {1}},
        {"a last single byte", {1, 2}, 3, 100, {1}},
        {"odd room", {1, 2}, 4, 3, {1}},
    };
    for (auto& c : cases) {
        Words out(64, 0xEEEE);
        int n = RlewExpand(c.in.data(), c.sourceBytes, c.room, tag, out.data());
        out.resize(size_t(n / 2));
        EXPECT_EQ(out, c.out) << c.what;
    }
    // What the tests' own encoder writes expands back to the plane.
    Words plane = LevelPlane(50, 40, 1, 5);
    plane[10] = tag;
    Words packed = ref::RlewEncode(plane, tag), out(plane.size());
    EXPECT_EQ(RlewExpand(packed.data(), int(packed.size() * 2), int(out.size() * 2), tag, out.data()), int(plane.size() * 2));
    EXPECT_EQ(out, plane);

    // Random words full of tags and long counts, cut anywhere, never pass the room or the
    // source (the native build runs this under AddressSanitizer).
    std::mt19937 rng(77);
    for (int round = 0; round < 2000; ++round) {
        Words in(rng() % 24);
        for (auto& w : in)
            w = rng() % 3 == 0 ? tag : uint16_t(rng());
        const int sourceBytes = in.empty() ? 0 : int(rng() % (in.size() * 2 + 1));
        const int room = int(rng() % 200);
        Words source(in.begin(), in.begin() + (sourceBytes + 1) / 2);   // nothing beyond the cut
        Words dest(size_t(room / 2) + 4, 0xEEEE);
        const int n = RlewExpand(source.data(), sourceBytes, room, tag, dest.data());
        ASSERT_GE(n, 0);
        ASSERT_LE(n, room - room % 2) << round;
        for (size_t i = size_t(n / 2); i < dest.size(); ++i)
            ASSERT_EQ(dest[i], 0xEEEE) << round;
    }
}
