// Test projects as the main window holds them (one object per list), filled either to the sizes
// the editor reaches (1000 tiles, 30 named sprites, 255 blocks, 50 animations, 200 brushes in 10
// categories, 20 action groups, 255 areas, a 512 x 512 map) or to a handful of each, so that a
// save makes few changes to the disk. The scratch files are named by the process, as the test
// suites run side by side in one folder. Without GoogleTest, so that the benchmark fills its
// project the same way; a master context must exist.
#pragma once

#include <process.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <stdexcept>

#include "bmglib.h"
#include "mapfileio.h"
#include "ogl2dwrapper.h"
#include "projectio.h"
#include "streams.h"

// The lists of one project.
struct Project {
    bool KeenProject = false;
    uint8_t Episode = 0;
    uint8_t TileWidth = 16, TileHeight = 16;
    TTileList Tiles;
    TGLBitmapStringList Sprites;
    TBlockList Blocks{16, 16};
    TAnimList Anims;
    TBrushList Brushes;
    TActionGroupList Groups;
    TAreaList Areas;
    std::unique_ptr<TMap> Map = std::make_unique<TMap>(1, 1);

    TProjectSource Source()
    {
        return {KeenProject, Episode, TileWidth, TileHeight, &Tiles, &Sprites, &Blocks, &Anims, &Brushes, &Groups,
                &Areas, Map.get()};
    }
    TMapFileSource MapSource() { return {TileWidth, TileHeight, &Areas, &Anims, &Blocks, &Groups, Map.get()}; }
};

// The sizes of the lists a project is filled to.
struct ProjectSize {
    int Tiles, Sprites, Blocks, Anims, Brushes, Categories, Groups, Areas, MapSide;
};
constexpr ProjectSize FullSize{1000, 30, 255, 50, 200, 10, 20, 255, 512};
constexpr ProjectSize SmallSize{3, 2, 2, 2, 3, 2, 1, 2, 4};

// Cuts an image of count 16 x 16 tiles, each with pixels of its own (varied by seed), into list.
inline void CutTiles(TGLBitmapList* list, int count, int seed)
{
    const int columns = 40, rows = (count + columns - 1) / columns;
    const int w = columns * 16, h = rows * 16;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            const int tile = (rows - 1 - y / 16) * columns + x / 16;
            p[0] = uint8_t(tile + seed), p[1] = uint8_t(tile >> 8), p[2] = uint8_t(x * 7 + y + seed),
            p[3] = uint8_t(255 - (x % 16) * 9);
        }
    const std::string name = "project-sheet-" + std::to_string(_getpid()) + ".png";
    if (_SaveUnpackedArray(name.c_str(), 4, w, h, px.data(), 0) != 0 || !LoadTileSheet(list, name, 16, 16))
        throw std::runtime_error("cannot make the tile sheet");
    std::remove(name.c_str());
    while (list->Count() > count)
        list->Delete(list->Count() - 1);
}

inline void Fill(Project& p, const ProjectSize& n, bool keenProject, uint8_t episode = 0)
{
    p.KeenProject = keenProject;
    p.Episode = episode;
    CutTiles(p.Tiles.Images, n.Tiles, 0);
    p.Tiles.TileWidth = p.Tiles.TileHeight = 16;
    for (int i = 1; i <= n.Tiles; ++i)
        p.Tiles.Add(new TTileInfo{uint8_t(i % 256), i % 7 == 0 ? uint8_t(255) : uint8_t(i % 3)});
    CutTiles(&p.Sprites, n.Sprites, 77);
    for (int i = 0; i < n.Sprites; ++i)
        p.Sprites.SetName(i, i % 5 == 0 ? "" : "sprite " + std::to_string(i));
    for (int c = 1; c < n.Categories; ++c)
        p.Brushes.AddBrush("category " + std::to_string(c), 1, 1, new uint16_t[1]{uint16_t(c)}, nullptr);
    for (int i = n.Categories; i <= n.Brushes; ++i) {
        const uint8_t w = uint8_t(1 + i % 5), h = uint8_t(1 + i % 3);
        uint16_t* tiles = new uint16_t[size_t(w) * h];
        for (int k = 0; k < w * h; ++k)
            tiles[k] = uint16_t((i * 13 + k) % (n.Tiles + n.Anims + 1));
        p.Brushes.AddBrush(p.Brushes.GetCategoryName(i % n.Categories), w, h, tiles, nullptr);
    }
    const int side = n.MapSide, cells = side * side;
    p.Map = std::make_unique<TMap>(uint16_t(side), uint16_t(side));
    p.Map->Name = keenProject ? "E5 level" : "The castle of the full project";
    for (int i = 0; i < cells; ++i) {
        const int x = i % side, y = i / side;
        p.Map->Layers[0][i] = uint16_t(((x / 3) * 7 + (y / 2) * 13) % (n.Tiles + n.Anims) + 1);
        p.Map->Layers[1][i] = x % 5 == 0 ? uint16_t((x + y) % n.Tiles + 1) : 0;
        p.Map->Layers[2][i] = (x + y) % 11 == 0 ? uint16_t(y % n.Tiles + 1) : 0;
        p.Map->Blocks[i] = keenProject ? 0 : uint8_t((x / 8 + y / 8) % (n.Blocks + 1));
        p.Map->Items[i] = (x * 3 + y) % 17 == 0 ? uint16_t((x + y) % (n.Sprites + 1) + 1) : 0;
    }
    for (int k = 0; k < std::min(cells, 300); k += 3)
        p.Map->SetActionPlace(uint16_t(k % side), uint16_t(k / side), uint16_t(1 + k % 14), uint16_t(k % 7));
    if (keenProject)
        return;

    // Through a block chunk: the list's reader renders every block on one canvas, where adding
    // them one by one would make a canvas for each (seconds under Wine).
    const std::string chunk = "project-blocks-" + std::to_string(_getpid()) + ".tmp";
    FILE* f = std::fopen(chunk.c_str(), "w+b");
    if (!f)
        throw std::runtime_error("cannot make the block chunk");
    WriteI32(f, n.Blocks);
    for (int i = 0; i < n.Blocks; ++i) {
        TBlock* b = NewBlock(16, 16);
        b->Kind = uint8_t(i % 7);
        b->Flags = uint8_t(i * 37);
        for (int x = 0; x < 16; ++x) {
            b->Top[x] = uint8_t((i + x) % 17);
            b->Bottom[x] = uint8_t((i * 3 + x) % 17);
        }
        WriteBlock(f, b, 16);
        FreeBlock(b);
    }
    std::rewind(f);
    p.Blocks.Load(f, 16, 16);
    std::fclose(f);
    std::remove(chunk.c_str());
    for (int a = 1; a <= n.Anims; ++a) {
        TAnimation* anim = p.Anims.NewAnimation();
        anim->UseBlocks = uint8_t(a % 2);
        anim->Loop = uint8_t(a % 3 == 0 ? 0 : 1);
        for (int k = 0; k < 1 + a % 9; ++k)
            p.Anims.AddFrame(a, uint16_t((a * 31 + k) % (n.Tiles + 1)), uint16_t((a + k) % (n.Blocks + 1)),
                             uint8_t(k * 40));
    }
    for (int g = 0; g < n.Groups; ++g) {
        TActionGroup* group = p.Groups.GetGroup(p.Groups.AddGroup("group " + std::to_string(g)));
        for (int k = 0; k < 1 + g % 8; ++k) {
            TActionNode* node = group->AddAction(TActionKind((g + k) % ActionKindCount));
            if (node->Kind == akChangeTiles)
                for (int t = 0; t < k + 1; ++t)
                    node->Changes->AddTile(uint8_t(t % 4), uint16_t(t), uint16_t(g), uint16_t(t * 100));
            if (node->Kind == akChangeActions)
                node->Changes->AddAction(uint16_t(k), uint16_t(g), TActivation(k % ActivationCount), uint16_t(g));
            if (node->Kind == akDoorway)
                node->EnterX1 = uint16_t(g), node->LeaveY = uint16_t(k);
            if (node->Kind == akWait)
                node->Ticks = uint16_t(g * k);
        }
    }
    for (int a = 0; a < n.Areas; ++a)
        p.Areas.Add(TRect{a % side, a / 2 % side, a % side + 1 + a % 9, a / 2 % side + 2});
    p.Areas.SetCurrent(n.Areas / 3);
}
