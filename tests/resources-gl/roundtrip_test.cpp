// One large project's resources through their chunks, written one after the other into one
// file as the project file holds them: 1000 tiles, 255 blocks, 50 animations, 200 brushes in
// 10 categories and 20 action groups come back with identical contents.
#include "actiongroups.h"
#include "anim.h"
#include "blocklist.h"
#include "brushlist.h"
#include "tiles.h"

#include "bmglib.h"
#include "mapglobals.h"
#include "master.h"
#include "testfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The block count is the most that a block chunk accepts. The category count includes the one a
// new brush list already has.
constexpr int TileCount = 1000, BlockCount = 255, AnimCount = 50, BrushCount = 200,
              CategoryCount = 10, GroupCount = 20;

struct Resources {
    TTileList Tiles;
    TBlockList Blocks{16, 16};
    TAnimList Anims;
    TBrushList Brushes;
    TActionGroupList Groups;

    // Save and Load must go through the lists in the same order, because each chunk is read from
    // where the previous one ended.
    void Save(FILE* f) const
    {
        Tiles.Save(f);
        Blocks.Save(f);
        Anims.Save(f);
        Brushes.Save(f);
        Groups.Save(f);
    }
    void Load(FILE* f)
    {
        Tiles.Load(f, 16, 16);
        Blocks.Load(f, 16, 16);
        Anims.Load(f);
        Brushes.Load(f);
        Groups.Load(f);
    }
};

// A sheet of 40 x 25 tiles, each with pixels of its own.
void MakeTiles(TTileList& tiles)
{
    const int w = 40 * 16, h = 25 * 16;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            // Tile rows count from the end of the buffer: y = 399 lies in row 0 and y = 0 in row
            // 24. The number goes into red and green, so tile 999 has 231 and 3, and no two tiles
            // look alike.
            int tile = (24 - y / 16) * 40 + x / 16;
            p[0] = uint8_t(tile), p[1] = uint8_t(tile >> 8), p[2] = uint8_t(x * 7 + y), p[3] = uint8_t(255 - (x % 16) * 9);
        }
    const std::string name = "roundtrip-sheet.png";
    // A failed assertion leaves only this function. Fill would carry on, and the tile count
    // checked in the test is what stops it.
    ASSERT_EQ(_SaveUnpackedArray(name.c_str(), 4, w, h, px.data(), 0), 0);
    tiles.LoadImage(name, 16, 16);
    std::remove(name.c_str());
    for (int i = 1; i <= tiles.Count(); ++i) {
        // Default blocks cover the whole byte range, 0 included.
        tiles.SetDefaultBlock(i, uint8_t(i % 256));
        tiles.SetDefaultLayer(i, i % 7 == 0 ? 255 : uint8_t(i % 3));
    }
}

void Fill(Resources& r)
{
    MakeTiles(r.Tiles);
    for (int i = 0; i < BlockCount; ++i) {
        TBlock* b = NewBlock(16, 16);
        b->Kind = uint8_t(i % 7);
        // The product wraps at 256, so block index 7 gets 259 - 256 = 3. As 37 is odd, the 255
        // blocks all have different flags.
        b->Flags = uint8_t(i * 37);
        for (int x = 0; x < 16; ++x) {
            // Values run from 0 to 16, the tile height, so edges beyond the last pixel row occur
            // as well.
            b->Top[x] = uint8_t((i + x) % 17);
            b->Bottom[x] = uint8_t((i * 3 + x) % 17);
        }
        r.Blocks.Add(b);
    }
    for (int a = 1; a <= AnimCount; ++a) {
        TAnimation* anim = r.Anims.NewAnimation();
        anim->UseBlocks = uint8_t(a % 2);
        anim->Loop = uint8_t(a % 3 == 0 ? 0 : 1);
        // Animations have 0 to 8 frames; numbers 9, 18 and so on stay empty. The last argument
        // wraps for an eighth frame: 7 * 40 = 280 becomes 24.
        for (int n = 0; n < a % 9; ++n)
            r.Anims.AddFrame(a, uint16_t((a * 31 + n) % (TileCount + 1)), uint16_t((a + n) % (BlockCount + 1)), uint8_t(n * 40));
    }
    // Nine new names join the existing category 0, which makes ten. Each brings one brush, so the
    // next loop starts at 10 and adds 191 more to reach 200.
    for (int c = 1; c < CategoryCount; ++c)
        r.Brushes.AddBrush("category " + std::to_string(c), 1, 1, new uint16_t[1]{uint16_t(c)}, nullptr);
    for (int i = CategoryCount; i <= BrushCount; ++i) {
        // Sizes vary from 1 x 1 to 5 x 3; brush 14 is the largest shape, with 15 tiles.
        uint8_t w = uint8_t(1 + i % 5), h = uint8_t(1 + i % 3);
        uint16_t* tiles = new uint16_t[size_t(w) * h];
        for (int k = 0; k < w * h; ++k)
            tiles[k] = uint16_t((i * 13 + k) % (TileCount + AnimCount + 1));
        // Only existing names are used, category 0 among them, so the number of categories stays
        // at ten.
        r.Brushes.AddBrush(r.Brushes.GetCategoryName(i % CategoryCount), w, h, tiles, nullptr);
    }
    for (int g = 0; g < GroupCount; ++g) {
        TActionGroup* group = r.Groups.GetGroup(r.Groups.AddGroup("group " + std::to_string(g)));
        // Groups get 0 to 7 actions, and groups 0, 8 and 16 stay empty. Starting the kinds at g
        // shifts the mix from group to group.
        for (int k = 0; k < g % 8; ++k) {
            TActionNode* n = group->AddAction(TActionKind((g + k) % ActionKindCount));
            // Changes is touched only for the two kinds that change tiles or actions. The number
            // of tile changes grows with k, so lists of different lengths are written.
            if (n->Kind == akChangeTiles)
                for (int t = 0; t < k + 1; ++t)
                    n->Changes->AddTile(uint8_t(t % 4), uint16_t(t), uint16_t(g), uint16_t(t * 100));
            if (n->Kind == akChangeActions)
                n->Changes->AddAction(uint16_t(k), uint16_t(g), TActivation(k % ActivationCount), uint16_t(g));
            if (n->Kind == akDoorway)
                n->EnterX1 = uint16_t(g), n->LeaveY = uint16_t(k);
            if (n->Kind == akWait)
                n->Ticks = uint16_t(g * k);
        }
    }
}

std::vector<uint8_t> Bytes(const Resources& r)
{
    TestFile file;
    r.Save(file.F);
    return file.Bytes();
}

}  // namespace

TEST(RoundTrip, AProjectsResourcesComeBackIdentically)
{
    ProjectFolder = "";
    Resources original;
    Fill(original);
    // These counts are checked first because the loops below index up to the constants, and a
    // short list would make the comparison meaningless.
    ASSERT_EQ(original.Tiles.Count(), TileCount);
    ASSERT_EQ(original.Blocks.Count(), BlockCount);
    ASSERT_EQ(original.Anims.Count(), AnimCount);
    ASSERT_EQ(original.Brushes.Count(), BrushCount);
    ASSERT_EQ(original.Brushes.Categories->Count(), CategoryCount);
    ASSERT_EQ(original.Groups.Count(), GroupCount);
    std::vector<uint8_t> bytes = Bytes(original);

    Resources back;
    TestFile file(bytes);
    back.Load(file.F);
    EXPECT_EQ(file.Position(), long(bytes.size()));   // every chunk read exactly its own bytes
    ASSERT_EQ(back.Tiles.Count(), TileCount);
    ASSERT_EQ(back.Blocks.Count(), BlockCount);
    ASSERT_EQ(back.Anims.Count(), AnimCount);
    ASSERT_EQ(back.Brushes.Count(), BrushCount);
    ASSERT_EQ(back.Groups.Count(), GroupCount);

    // What the chunks do not store: the tile and block images. Tiles come back pixel-exact,
    // block images are rendered again from the records and so match too.
    for (int i = 1; i <= TileCount; ++i)
        ASSERT_EQ(PixelsOf(back.Tiles.GetBitmap(i)), PixelsOf(original.Tiles.GetBitmap(i))) << "tile " << i;
    for (int i = 1; i <= BlockCount; ++i)
        ASSERT_EQ(PixelsOf(back.Blocks.GetBitmap(i)), PixelsOf(original.Blocks.GetBitmap(i))) << "block " << i;
    // Categories count from 0, unlike tiles, blocks and animations, which count from 1.
    for (int c = 0; c < CategoryCount; ++c) {
        EXPECT_EQ(back.Brushes.GetCategoryName(c), original.Brushes.GetCategoryName(c));
        EXPECT_EQ(back.Brushes.CategoryBrushCount(c), original.Brushes.CategoryBrushCount(c));
    }
    // A loaded animation must stand at its first frame. For one without frames the two must agree
    // as well.
    for (int a = 1; a <= AnimCount; ++a)
        EXPECT_EQ(back.Anims.Get(a)->Current, back.Anims.Get(a)->First);

    // Everything the chunks hold: written again, the same bytes.
    EXPECT_EQ(Bytes(back), bytes);
}
