// Project file benchmark: seconds to save and to open the full project the editor reaches (1000
// tiles, 30 sprites, 255 blocks, 50 animations, 200 brushes in 10 categories, 20 action groups,
// 255 areas, a 512 x 512 map) and its map file, under Wine, with the time of each chunk's writer
// and of the parse stage beside them. The goal is under a second for each save and each open.
// Runs on a display of its own (a master context is made on it). Prints one line per figure,
// the median of five runs; figures vary with the machine's load.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "folders.h"
#include "ogl2d.h"
#include "project.h"
#include "projectfile.h"

namespace {

double Seconds()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / double(f.QuadPart);
}

double Median(const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const double start = Seconds();
        run();
        times.push_back(Seconds() - start);
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

void Report(const char* what, double seconds)
{
    std::printf("%-40s %8.3f s\n", what, seconds);
    std::fflush(stdout);
}

// The time of one chunk's writer on a scratch file.
void ChunkTime(const char* what, const std::function<void(FILE*)>& write)
{
    Report(what, Median([&] {
               FILE* f = std::fopen("projectio-bench-chunk.tmp", "wb");
               write(f);
               std::fclose(f);
           }));
    std::remove("projectio-bench-chunk.tmp");
}

}  // namespace

int main()
{
    InitOGL();
    TGLCanvas master(16, 16, true);
    ProjectFolder = "";
    std::string message;

    Project p;
    const double start = Seconds();
    Fill(p, FullSize, false);
    Report("fill the project (once; no file work)", Seconds() - start);
    const std::string path = "projectio-bench.kdp", mapPath = "projectio-bench.kdm";

    Report("save project", Median([&] {
               if (!SaveProjectFile(path, p.Source(), message))
                   std::printf("save failed: %s\n", message.c_str());
           }));
    Report("open project", Median([&] {
               TProjectObjects o;
               if (!OpenProjectFile(path, o, message))
                   std::printf("open failed: %s\n", message.c_str());
           }));
    Report("  parse stage of the open", Median([&] {
               FILE* f = std::fopen(path.c_str(), "rb");
               ParseProject(f);
               std::fclose(f);
           }));
    Report("export map file", Median([&] { ExportMapFile(mapPath, p.MapSource(), message); }));
    Report("import map file", Median([&] {
               TMapFileObjects o;
               if (!ImportMapFile(mapPath, {16, 16, true}, o, message))
                   std::printf("import failed: %s\n", message.c_str());
           }));

    ChunkTime("  chunk: tile sheet", [&](FILE* f) { p.Tiles.Save(f); });
    ChunkTime("  chunk: sprites", [&](FILE* f) { p.Sprites.Save(f, 16, 16); });
    ChunkTime("  chunk: blocks", [&](FILE* f) { p.Blocks.Save(f); });
    ChunkTime("  chunk: animations", [&](FILE* f) { p.Anims.Save(f); });
    ChunkTime("  chunk: brushes", [&](FILE* f) { p.Brushes.Save(f); });
    ChunkTime("  chunk: action groups", [&](FILE* f) { p.Groups.Save(f); });
    ChunkTime("  chunk: areas", [&](FILE* f) { p.Areas.Save(f, true); });
    ChunkTime("  chunk: map", [&](FILE* f) { p.Map->Save(f); });

    for (const char* n : {"projectio-bench.kdp", "projectio-bench.~kd", "projectio-bench.kdm", "projectio-bench.~~~"})
        std::remove(n);
    return 0;
}
