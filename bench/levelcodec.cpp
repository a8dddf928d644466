// Packing and unpacking speed and packed sizes of the level planes: the three planes of levels
// from 32 x 32 to 180 x 180 cells (near the level format's limit of 32767 cells a plane), and a
// whole level file of 100 levels, through RLEW and the Carmack codec as the level files store
// them. Each packed size is set beside that of a greedy longest-match encoder.
// Run: bash bench/run.sh (an optimised build without sanitizers).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "../tests/levels/reference.h"
#include "carmack.h"
#include "rlew.h"

namespace {

using Words = std::vector<uint16_t>;
using Clock = std::chrono::steady_clock;
constexpr uint16_t Tag = 0xABCD;

// Three planes in the shape of a real level: plane 0 background scenery with repeating
// patterns, plane 1 foreground platforms and scattered tiles, plane 2 a sparse info plane.
Words MakePlane(int width, int height, int plane, uint32_t seed)
{
    std::mt19937 rng(seed * 3 + uint32_t(plane));
    Words w(size_t(width * height), 0);
    int period = 3 + int(rng() % 6);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint16_t& c = w[size_t(y * width + x)];
            bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            switch (plane) {
            case 0:
                c = uint16_t(edge ? 20 : 100 + (x % period) + period * ((y / 2) % 4));
                if (y > height * 2 / 3)
                    c = uint16_t(200 + (x + y) % 5);
                break;
            case 1:
                if (edge)
                    c = 150;
                else if (y % 9 == 4 && (x / 7) % 4 != 0)
                    c = uint16_t(300 + x % 3);
                else if (rng() % 30 == 0)
                    c = uint16_t(400 + rng() % 120);
                break;
            default:
                if (rng() % 80 == 0)
                    c = uint16_t(1 + rng() % 60);
                break;
            }
        }
    return w;
}

// The greedy longest-match packer the codec is measured against (the tests' greedy rule), its
// matches found through unlimited hash chains rather than by brute force.
size_t GreedySize(const Words& w)
{
    int n = int(w.size());
    std::vector<int> head(65536, -1), prev(size_t(n), -1);
    auto hash = [&](int i) { return ((uint32_t(w[size_t(i)]) | (uint32_t(w[size_t(i + 1)]) << 16)) * 2654435761u) >> 16; };
    size_t size = 0;
    int inserted = 0;
    auto insertUpTo = [&](int end) {
        for (; inserted < end && inserted + 1 < n; ++inserted) {
            uint32_t h = hash(inserted);
            prev[size_t(inserted)] = head[h];
            head[h] = inserted;
        }
    };
    for (int i = 0; i < n;) {
        insertUpTo(i);
        int maxLen = std::min(255, n - i), bestNear = 0, bestFar = 0;
        if (i + 1 < n)
            for (int j = head[hash(i)]; j >= 0; j = prev[size_t(j)]) {
                int len = 0;
                while (len < maxLen && w[size_t(j + len)] == w[size_t(i + len)])
                    ++len;
                if (j < 65536)
                    bestFar = std::max(bestFar, len);
                if (i - j <= 255)
                    bestNear = std::max(bestNear, len);
            }
        size_t advance;
        size += ref::GreedyToken(size_t(bestNear), size_t(bestFar), w[size_t(i)], advance);
        i += int(advance);
    }
    return size;
}

struct Level {
    int Width, Height;
    Words Planes[3];
};

struct Result {
    double PackSeconds = 0, UnpackSeconds = 0;
    size_t PlaneBytes = 0, RlewBytes = 0, PackedBytes = 0, GreedyBytes = 0;
};

// Packs and unpacks every plane of the levels reps times as a level file stores it (RLEW, then
// Carmack over the RLEW stream with its length word) and checks each round trip.
Result Run(const std::vector<Level>& levels, int reps, bool greedy)
{
    Result r;
    std::vector<uint16_t> rlew(65536), packed(CarmackWorstCase(65536) / 2 + 1), unpacked(32768), plane(32768);
    for (const Level& lv : levels)
        for (const Words& p : lv.Planes) {
            int bytes = int(p.size() * 2);
            rlew[0] = uint16_t(bytes);
            int c = RlewCompress(p.data(), bytes, rlew.data() + 1, Tag) + 2;
            int l = 0;
            auto t0 = Clock::now();
            for (int k = 0; k < reps; ++k) {
                c = RlewCompress(p.data(), bytes, rlew.data() + 1, Tag) + 2;
                l = carmack_compress(rlew.data(), c, packed.data(), int(packed.size() * 2));
            }
            auto t1 = Clock::now();
            for (int k = 0; k < reps; ++k) {
                int got = carmack_decompress(packed.data(), l, unpacked.data(), 65536);
                if (got != c || RlewExpand(unpacked.data() + 1, c - 2, bytes, Tag, plane.data()) != bytes) {
                    std::printf("round trip failed\n");
                    std::exit(1);
                }
            }
            auto t2 = Clock::now();
            if (std::memcmp(plane.data(), p.data(), size_t(bytes)) != 0) {
                std::printf("round trip differs\n");
                std::exit(1);
            }
            r.PackSeconds += std::chrono::duration<double>(t1 - t0).count() / reps;
            r.UnpackSeconds += std::chrono::duration<double>(t2 - t1).count() / reps;
            r.PlaneBytes += size_t(bytes);
            r.RlewBytes += size_t(c);
            r.PackedBytes += size_t(l);
            if (greedy)
                r.GreedyBytes += GreedySize(Words(rlew.begin(), rlew.begin() + c / 2));
        }
    return r;
}

// The raw Carmack decoder on one packed stream, without RLEW, to set it beside memcpy.
void RawUnpack(const Words& p)
{
    std::vector<uint16_t> packed(CarmackWorstCase(65536) / 2 + 1), out(32768), copy(32768);
    int bytes = int(p.size() * 2);
    int l = carmack_compress(p.data(), bytes, packed.data(), int(packed.size() * 2));
    const int reps = 2000;
    auto t0 = Clock::now();
    for (int k = 0; k < reps; ++k)
        if (carmack_decompress(packed.data(), l, out.data(), 65536) != bytes)
            std::exit(1);
    auto t1 = Clock::now();
    for (int k = 0; k < reps; ++k) {
        std::memcpy(copy.data(), p.data(), size_t(bytes));
        asm volatile("" : : "r"(copy.data()) : "memory");
    }
    auto t2 = Clock::now();
    double mb = double(bytes) * reps / 1e6;
    std::printf("carmack unpack alone, plane 1 of 180x180: %.0f MB/s of output (memcpy %.0f MB/s)\n",
                mb / std::chrono::duration<double>(t1 - t0).count(), mb / std::chrono::duration<double>(t2 - t1).count());
}

}  // namespace

int main()
{
    std::printf("%-16s %9s %9s %9s %9s %9s %10s %10s\n", "levels", "planes", "rlew", "carmack", "greedy", "pack ms",
                "pack MB/s", "unpack MB/s");
    const int sizes[][2] = {{32, 32}, {64, 64}, {100, 80}, {128, 128}, {180, 180}};
    for (auto& s : sizes) {
        Level lv{s[0], s[1], {}};
        for (int p = 0; p < 3; ++p)
            lv.Planes[p] = MakePlane(s[0], s[1], p, uint32_t(s[0]));
        Result r = Run({lv}, 20, true);
        char name[32];
        std::snprintf(name, sizeof name, "%dx%d", s[0], s[1]);
        std::printf("%-16s %9zu %9zu %9zu %9zu %9.2f %10.1f %10.1f\n", name, r.PlaneBytes, r.RlewBytes, r.PackedBytes,
                    r.GreedyBytes, r.PackSeconds * 1e3, r.PlaneBytes / r.PackSeconds / 1e6,
                    r.PlaneBytes / r.UnpackSeconds / 1e6);
    }
    std::mt19937 rng(2026);
    std::vector<Level> file;
    for (int i = 0; i < 100; ++i) {
        int w = 32 + int(rng() % 149), h = 32 + int(rng() % 149);
        Level lv{w, h, {}};
        for (int p = 0; p < 3; ++p)
            lv.Planes[p] = MakePlane(w, h, p, uint32_t(i));
        file.push_back(std::move(lv));
    }
    Result r = Run(file, 3, false);
    std::printf("%-16s %9zu %9zu %9zu %9s %9.2f %10.1f %10.1f\n", "100-level file", r.PlaneBytes, r.RlewBytes,
                r.PackedBytes, "-", r.PackSeconds * 1e3, r.PlaneBytes / r.PackSeconds / 1e6,
                r.PlaneBytes / r.UnpackSeconds / 1e6);
    RawUnpack(MakePlane(180, 180, 1, 180));

    // The map chunk's largest piece on data that defeats the match search: a short repeating
    // pattern broken by noise everywhere (many equal-looking candidates, none matching long).
    Words noisy(32768);
    std::mt19937 nr(11);
    for (size_t i = 0; i < noisy.size(); ++i)
        noisy[i] = nr() % 4 == 0 ? uint16_t(nr()) : uint16_t(i % 3);
    std::vector<uint16_t> out(CarmackWorstCase(65536) / 2 + 1);
    auto t0 = Clock::now();
    int l = 0;
    for (int k = 0; k < 5; ++k)
        l = carmack_compress(noisy.data(), 65536, out.data(), int(out.size() * 2));
    auto t1 = Clock::now();
    std::printf("noisy 65536-byte piece: packed %d bytes (greedy %zu) in %.2f ms\n", l, GreedySize(noisy),
                std::chrono::duration<double>(t1 - t0).count() / 5 * 1e3);
    return 0;
}
