// makesample: writes the sample project that the screenshot script opens in the editor. An own-game
// project of 16-pixel tiles cut from the sample tile sheet, sprites cut from a sample sprite
// image, three blocks (solid ground, drop-through platforms, ladders as poles), three brushes
// and one small level: sky, clouds and sun, grass and a pond with a bridge, platforms of wood,
// stone, cloud and metal, two ladders, a castle with a door and torches, hazards, decoration,
// the hero, a few creatures and gems, and one area round the castle.
//
//   makesample.exe TILES.png SPRITES.png OUT.kdp
//
// Built from the document classes and written by SaveProjectFile, as the editor would save it.
// Needs a display (the tiles and blocks become textures of a master context). Exits 0 when the
// file is in place; otherwise prints the reason and exits 1 (SaveProjectFile then leaves no
// half-written file).
#include <windows.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "actiongroups.h"
#include "anim.h"
#include "arealist.h"
#include "bitmaplist.h"
#include "blocklist.h"
#include "brushlist.h"
#include "folders.h"
#include "mapobject.h"
#include "ogl2d.h"
#include "ogl2dwrapper.h"
#include "projectio.h"
#include "sysutils.h"
#include "tiles.h"

namespace {

constexpr uint8_t Tile = 16;
constexpr uint16_t MapWidth = 48, MapHeight = 26;
constexpr int Ground = 22;   // the grass row

// Tile numbers of the sample sheet (row * 16 + column + 1).
enum : uint16_t {
    tSky = 1, tSkyLow = 2, tSkyHigh = 3, tCloud = 4, tSun = 10,
    tGrass = 17, tGrassLeftEdge = 18, tGrassRightEdge = 19, tDirt = 20, tDirtStones = 21,
    tDirtLeftEdge = 26, tDirtRightEdge = 27,
    tBricks = 33, tStoneBricks = 35, tBattlement = 39, tWindow = 40, tWindowLit = 41,
    tWaterTop = 49, tWater = 50,
    tTrunk = 68, tLeaves = 69, tLeavesTop = 70,
    tTuft = 127, tFlowersRed = 128,
    tLadderTop = 129, tLadder = 130, tLadderBottom = 131,
    tWood = 145, tMetal = 148, tStone = 151, tCloudPlatform = 154, tBridge = 160,
    tDoorTop = 177, tDoorBottom = 178, tExit = 185,
    tArrowRight = 193, tQuestion = 201, tFlag = 203, tSignpost = 205,
    tFlowersYellow = 209, tFlowersBlue = 210, tMushroom = 211, tTorch = 215, tBarrel = 217, tCrate = 218,
    tSpikes = 225,
};

// Block numbers, in the order they are added.
enum : uint8_t { bSolid = 1, bPlatform = 2, bLadder = 3 };

// Item plane values: sprite number + 1 of the sample sprite image (8 a row: the hero, two rows
// of creatures, the items).
enum : uint16_t { iHero = 1, iCreature = 9, iCreatureB = 11, iCreatureC = 13, iGem = 25 };

struct Sample {
    TTileList Tiles;
    TGLBitmapStringList Sprites;
    TBlockList Blocks{Tile, Tile};
    TAnimList Anims;
    TBrushList Brushes;
    TActionGroupList Groups;
    TAreaList Areas;
    std::unique_ptr<TMap> Map = std::make_unique<TMap>(MapWidth, MapHeight);

    void Set(int layer, int x, int y, uint16_t tile) { Map->Layers[layer][y * MapWidth + x] = tile; }
    void Block(int x, int y, uint8_t block) { Map->Blocks[y * MapWidth + x] = block; }
    void Item(int x, int y, uint16_t item) { Map->Items[y * MapWidth + x] = item; }

    // A platform of one of the sheet's kinds (left end, middle, right end) on layer 1, each
    // cell a drop-through block.
    void Platform(uint16_t kind, int x, int y, int length)
    {
        for (int i = 0; i < length; ++i) {
            Set(1, x + i, y, i == 0 ? kind : i == length - 1 ? uint16_t(kind + 2) : uint16_t(kind + 1));
            Block(x + i, y, bPlatform);
        }
    }
    // A ladder from its top cell down to its bottom cell, each cell a pole block.
    void Ladder(int x, int top, int bottom)
    {
        for (int y = top; y <= bottom; ++y) {
            Set(1, x, y, y == top ? tLadderTop : y == bottom ? tLadderBottom : tLadder);
            Block(x, y, bLadder);
        }
    }
};

TBlock* MakeBlock(uint8_t kind, uint8_t flags, uint8_t bottom)
{
    TBlock* b = NewBlock(Tile, Tile);
    b->Kind = kind;
    b->Flags = flags;
    for (int x = 0; x < Tile; ++x)
        b->Bottom[x] = bottom;
    return b;
}

void DrawLevel(Sample& s)
{
    // Sky, darker above, lighter towards the horizon; the clouds and the sun (drawn on the
    // middle band's colour) in the middle band.
    for (int y = 0; y < Ground; ++y)
        for (int x = 0; x < MapWidth; ++x)
            s.Set(0, x, y, y < 5 ? tSkyHigh : y < 14 ? tSky : tSkyLow);
    for (auto [cx, cy] : {std::pair{4, 6}, std::pair{27, 5}, std::pair{13, 10}})
        for (int i = 0; i < 6; ++i)
            s.Set(0, cx + i % 3, cy + i / 3, uint16_t(tCloud + i));
    s.Set(0, 42, 6, tSun);

    // Grass and earth, with a pond from x 20 to 25.
    const int pondLeft = 20, pondRight = 25;
    for (int x = 0; x < MapWidth; ++x) {
        const bool pond = x >= pondLeft && x <= pondRight;
        for (int y = Ground; y < MapHeight; ++y) {
            uint16_t t;
            if (pond)
                t = y == Ground ? tWaterTop : tWater;
            else if (y == Ground)
                t = x == pondLeft - 1 ? tGrassRightEdge : x == pondRight + 1 ? tGrassLeftEdge : tGrass;
            else
                t = x == pondLeft - 1 ? tDirtRightEdge : x == pondRight + 1 ? tDirtLeftEdge
                                      : (x * 7 + y * 3) % 5 == 0 ? tDirtStones : tDirt;
            s.Set(0, x, y, t);
            if (!pond)
                s.Block(x, y, bSolid);
        }
    }
    for (int x = pondLeft; x <= pondRight; ++x) {
        s.Set(1, x, Ground - 1, tBridge);
        s.Block(x, Ground - 1, bPlatform);
    }

    // A tree on the left.
    for (int y = 17; y < Ground; ++y)
        s.Set(0, 8, y, tTrunk);
    for (int y = 14; y <= 16; ++y)
        for (int x = 7; x <= 9; ++x)
            s.Set(0, x, y, y == 14 ? tLeavesTop : tLeaves);

    // The castle on the right: brick walls behind, battlements, windows, a door, torches in front
    // and a flag on the tower.
    for (int y = 12; y < Ground; ++y)
        for (int x = 36; x <= 45; ++x)
            s.Set(0, x, y, (x == 36 || x == 45) ? tStoneBricks : tBricks);
    for (int x = 36; x <= 45; x += 1)
        s.Set(0, x, 11, tBattlement);
    for (int y = 8; y <= 10; ++y)
        s.Set(0, 44, y, tStoneBricks);
    s.Set(0, 44, 7, tBattlement);
    s.Set(2, 44, 6, tFlag);
    s.Set(0, 38, 14, tWindowLit);
    s.Set(0, 43, 14, tWindow);
    s.Set(1, 40, 20, tDoorTop);
    s.Set(1, 40, 21, tDoorBottom);
    s.Set(1, 40, 18, tExit);
    s.Set(2, 38, 19, tTorch);
    s.Set(2, 42, 19, tTorch);

    // Platforms, ladders up to them and bonus blocks above.
    s.Platform(tWood, 11, 17, 4);
    s.Platform(tStone, 17, 13, 5);
    s.Platform(tCloudPlatform, 23, 9, 4);
    s.Platform(tMetal, 28, 15, 4);
    s.Ladder(16, 12, 21);
    s.Ladder(32, 14, 21);
    for (int x = 18; x <= 20; ++x) {
        s.Set(1, x, 9, tQuestion);
        s.Block(x, 9, bSolid);
    }

    // Hazards and decoration on the ground.
    s.Set(1, 29, 21, tSpikes);
    s.Set(1, 30, 21, tSpikes);
    s.Set(1, 1, 21, tSignpost);
    s.Set(1, 2, 21, tArrowRight);
    s.Set(1, 5, 21, tFlowersYellow);
    s.Set(1, 6, 21, tFlowersBlue);
    s.Set(1, 10, 21, tMushroom);
    s.Set(1, 34, 21, tCrate);
    s.Set(1, 34, 20, tCrate);
    s.Set(1, 35, 21, tBarrel);
    s.Set(2, 12, 21, tTuft);
    s.Set(2, 27, 21, tFlowersRed);
    s.Set(2, 46, 21, tTuft);

    // The hero, creatures and gems.
    s.Item(3, 21, iHero);
    s.Item(22, 20, iCreature);
    s.Item(38, 21, iCreatureB);
    s.Item(25, 8, iCreatureC);
    s.Item(12, 16, iGem);
    s.Item(19, 12, uint16_t(iGem + 1));
    s.Item(30, 14, uint16_t(iGem + 2));
    s.Item(19, 8, uint16_t(iGem + 3));

    // The castle is an area of its own.
    s.Areas.Add(TRect{36, 7, 46, Ground});
}

// Brushes for the palette: a wood platform, a ladder and a cloud.
void AddBrushes(Sample& s)
{
    s.Brushes.AddBrush("Platforms", 3, 1, new uint16_t[3]{tWood, tWood + 1, tWood + 2}, nullptr);
    s.Brushes.AddBrush("Platforms", 3, 1, new uint16_t[3]{tStone, tStone + 1, tStone + 2}, nullptr);
    s.Brushes.AddBrush("Climbing", 1, 3, new uint16_t[3]{tLadderTop, tLadder, tLadderBottom}, nullptr);
    s.Brushes.AddBrush("Sky", 3, 2,
                       new uint16_t[6]{tCloud, tCloud + 1, tCloud + 2, tCloud + 3, tCloud + 4, tCloud + 5},
                       nullptr);
}

int Make(const std::string& tiles, const std::string& sprites, const std::string& out)
{
    InitOGL();
    TGLCanvas master(16, 16, true);

    Sample s;
    s.Tiles.LoadImage(tiles, Tile, Tile);
    if (s.Tiles.Count() < 256) {
        std::fprintf(stderr, "makesample: %s holds %d tiles of 16 pixels, not 256\n", tiles.c_str(), s.Tiles.Count());
        return 1;
    }
    if (!LoadTileSheet(&s.Sprites, sprites, Tile, Tile) || s.Sprites.Count() < 32) {
        std::fprintf(stderr, "makesample: cannot cut 32 sprites from %s\n", sprites.c_str());
        return 1;
    }
    const char* const names[] = {"hero", "creature", "gem"};
    for (int i = 0; i < s.Sprites.Count(); ++i)
        s.Sprites.SetName(i, names[i < 8 ? 0 : i < 24 ? 1 : 2] + std::string(" ") + std::to_string(i % 8 + 1));
    // Ground tiles default to the solid block, platforms to the drop-through one.
    for (uint16_t t = tGrass; t <= tDirtRightEdge; ++t)
        s.Tiles.SetDefaultBlock(t, bSolid);
    for (uint16_t t = tWood; t < tBridge + 1; ++t)
        s.Tiles.SetDefaultBlock(t, bPlatform);

    s.Blocks.Add(MakeBlock(bkFull, 0, Tile - 1));
    s.Blocks.Add(MakeBlock(bkDropThrough, 0, 3));
    s.Blocks.Add(MakeBlock(bkNotBlocking, bfPole, Tile - 1));

    s.Map->Name = "Sample level";
    DrawLevel(s);
    AddBrushes(s);

    const TProjectSource source{false,     0,        Tile,       Tile,     &s.Tiles, &s.Sprites, &s.Blocks,
                                &s.Anims,  &s.Brushes, &s.Groups, &s.Areas, s.Map.get()};
    std::string message;
    ProjectFolder = ExtractFilePath(out);
    if (!SaveProjectFile(out, source, message)) {
        std::fprintf(stderr, "makesample: %s\n", message.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: makesample.exe TILES.png SPRITES.png OUT.kdp\n");
        return 2;
    }
    try {
        return Make(argv[1], argv[2], argv[3]);
    } catch (const Exception& e) {
        std::fprintf(stderr, "makesample: %s\n", e.Message.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "makesample: %s\n", e.what());
    }
    return 1;
}
