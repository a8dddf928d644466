// The tile sheet cut from image files, its defaults, and the tile sheet chunk.
#include "tiles.h"

#include "bmglib.h"
#include "errorof.h"
#include "mapglobals.h"
#include "master.h"
#include "testfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An image file whose every pixel tells where it is: R = x, G = y from the top, B = tag.
struct ImageFile {
    ImageFile(int width, int height, uint8_t tag = 7)
    {
        // The counter gives each image of this program its own file name, so two that are alive in
        // one test, such as a five-tile and a four-tile sheet, do not overwrite each other.
        static int serial = 0;
        Name = "sheet-" + std::to_string(++serial) + ".png";
        std::vector<uint8_t> px(size_t(width) * height * 4);
        // Row 0 of the array is the bottom of the picture, hence the flip in the green value: with
        // a height of 50, row 0 stores 49 and row 49 stores 0. Both coordinates are kept in one
        // byte, so they name a pixel uniquely only up to 256 pixels each way.
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x) {
                uint8_t* p = &px[(size_t(row) * width + x) * 4];
                p[0] = uint8_t(x), p[1] = uint8_t(height - 1 - row), p[2] = tag, p[3] = 255;
            }
        EXPECT_EQ(_SaveUnpackedArray(Name.c_str(), 4, width, height, px.data(), 0), 0);
    }
    // The file lives only as long as this object, so a sheet has to be loaded before its image
    // goes out of scope.
    ~ImageFile() { std::remove(Name.c_str()); }
    std::string Name;
};

// The picture coordinates of a tile texture's top-left pixel and its tag.
struct Corner {
    int X, Y, Tag;
};
Corner TopLeft(TGLBitmap* b)
{
    std::vector<uint8_t> px = PixelsOf(b);
    // The top row is the last one in the buffer: for a 16 x 16 tile it starts at byte 15 * 16 * 4
    // = 960.
    const uint8_t* p = &px[size_t(b->Height - 1) * b->Width * 4];   // rows stay bottom-up
    return {p[0], p[1], p[2]};
}

std::vector<uint8_t> ChunkOf(const TTileList& tiles)
{
    TestFile file;
    tiles.Save(file.F);
    return file.Bytes();
}

}  // namespace

TEST(Tiles, SheetIsCutRowByRowFromTheTopLeftWithUnsetDefaults)
{
    // 100 x 50 holds 6 whole columns and 3 whole rows of 16, which makes 18 tiles. The 4 columns
    // left over lie at the right and the 2 rows left over at the top.
    ImageFile image(100, 50);
    TTileList tiles;
    tiles.LoadImage(image.Name, 16, 16);
    ASSERT_EQ(tiles.Count(), 18);
    ASSERT_EQ(tiles.Images->Count(), 18);
    EXPECT_EQ(tiles.TileWidth, 16);
    Corner first = TopLeft(tiles.GetBitmap(1));
    EXPECT_EQ(first.X, 0);
    EXPECT_EQ(first.Y, 2);   // below the image's top two rows
    // Tile numbers start at 1, so 7 opens the second row, at y = 2 + 16 = 18. Tile 18 is the sixth
    // of the third row: x = 5 * 16 = 80, y = 2 + 32 = 34.
    Corner seventh = TopLeft(tiles.GetBitmap(7));
    EXPECT_EQ(seventh.X, 0);
    EXPECT_EQ(seventh.Y, 18);
    Corner last = TopLeft(tiles.GetBitmap(18));
    EXPECT_EQ(last.X, 80);
    EXPECT_EQ(last.Y, 34);
    for (int i = 1; i <= 18; ++i) {
        EXPECT_EQ(tiles.GetDefaultBlock(i), 0);
        EXPECT_EQ(tiles.GetDefaultLayer(i), 255);
    }
    // Numbers outside 1 to 18 give 0, not the 255 of a tile whose layer is unset, and setting a
    // layer for them must do no harm.
    EXPECT_EQ(tiles.GetDefaultLayer(0), 0);
    EXPECT_EQ(tiles.GetDefaultLayer(19), 0);
    EXPECT_EQ(tiles.GetBitmap(19), nullptr);
    tiles.SetDefaultLayer(0, 1);
    tiles.SetDefaultLayer(19, 1);
    tiles.SetDefaultBlock(3, 9);
    EXPECT_EQ(tiles.GetDefaultBlock(3), 9);

    // Deleting moves the later tiles down by one; the same bitmap object must now answer to 7.
    TGLBitmap* eighth = tiles.GetBitmap(8);
    tiles.Delete(7);
    EXPECT_EQ(tiles.GetBitmap(7), eighth);
    EXPECT_EQ(tiles.Count(), 17);
}

TEST(Tiles, SmallAndUnreadableImages)
{
    // Ten pixels hold no whole column of 16, so the result is an empty sheet and not an error.
    ImageFile narrow(10, 64);
    TTileList tiles;
    tiles.LoadImage(narrow.Name, 16, 16);
    EXPECT_EQ(tiles.Count(), 0);
    EXPECT_EQ(ErrorOf<EInvalidGraphic>([&] { tiles.LoadImage("no such sheet.png", 16, 16); }),
              "Cannot open tile image!");
    EXPECT_EQ(tiles.Count(), 0);
    TGLBitmapList list;
    // The free function reports an unreadable file by its result, where the tile list throws.
    EXPECT_FALSE(LoadTileSheet(&list, "no such sheet.png", 16, 16));
    EXPECT_EQ(list.Count(), 0);
}

TEST(Tiles, CuttingAppendsToWhatTheListHeld)
{
    ImageFile five(80, 16, 1);
    ImageFile four(32, 32, 2);
    TGLBitmapStringList sprites;
    ASSERT_TRUE(LoadTileSheet(&sprites, five.Name, 16, 16));
    ASSERT_EQ(sprites.Count(), 5);
    // Positions in this list start at 0, so 4 is the last image of the first sheet; the second
    // sheet must land at 5 to 8 and leave this object in place.
    TGLBitmap* fifth = sprites.Get(4);
    ASSERT_TRUE(LoadTileSheet(&sprites, four.Name, 16, 16));
    ASSERT_EQ(sprites.Count(), 9);
    EXPECT_EQ(sprites.Get(4), fifth);
    EXPECT_EQ(sprites.GetName(5), "");
    int expected[4][2] = {{0, 0}, {16, 0}, {0, 16}, {16, 16}};
    for (int n = 0; n < 4; ++n) {
        Corner c = TopLeft(sprites.Get(5 + n));
        EXPECT_EQ(c.Tag, 2);
        EXPECT_EQ(c.X, expected[n][0]);
        EXPECT_EQ(c.Y, expected[n][1]);
    }
}

// A project saves at most 65536 images a list, and of 64-pixel tiles 16384 (their square
// picture would pass what the image layer takes): a sheet that would pass that is refused
// before a tile is cut, and the list keeps what it held.
TEST(Tiles, NoMoreImagesThanAProjectSaves)
{
    const struct {
        uint8_t Side;
        int Limit;
    } cases[] = {{16, 65536}, {64, 16384}};
    for (const auto& c : cases) {
        ImageFile two(2 * c.Side, c.Side), one(c.Side, c.Side);
        TGLBitmapList list;
        for (int i = 0; i < c.Limit - 2; ++i)
            list.Add(nullptr);
        bool tooMany = true;
        EXPECT_TRUE(LoadTileSheet(&list, two.Name, c.Side, c.Side, &tooMany)) << int(c.Side);
        EXPECT_FALSE(tooMany);
        EXPECT_EQ(list.Count(), c.Limit);
        EXPECT_FALSE(LoadTileSheet(&list, one.Name, c.Side, c.Side, &tooMany)) << int(c.Side);
        EXPECT_TRUE(tooMany);
        EXPECT_EQ(list.Count(), c.Limit);
        EXPECT_FALSE(LoadTileSheet(&list, "no such sheet.png", c.Side, c.Side, &tooMany));
        EXPECT_FALSE(tooMany);
        while (list.Count() > 0)   // from the back: the list's own Clear deletes from the front
            list.Delete(list.Count() - 1);
    }
}

TEST(TileChunk, ImagesThenTwoBytesPerTileReadBackIdentically)
{
    ProjectFolder = "";
    ImageFile image(48, 16);
    TTileList tiles;
    tiles.LoadImage(image.Name, 16, 16);
    ASSERT_EQ(tiles.Count(), 3);
    tiles.SetDefaultBlock(1, 4);
    tiles.SetDefaultLayer(2, 1);
    std::vector<uint8_t> bytes = ChunkOf(tiles);

    // Saving the same pictures through a plain bitmap list shows how long the image part is,
    // without this test spelling out its format.
    TGLBitmapList imagesOnly;
    for (int i = 1; i <= 3; ++i) {
        std::vector<uint8_t> px = PixelsOf(tiles.GetBitmap(i));
        imagesOnly.Add(new TGLBitmap(16, 16, px.data(), true, true));
    }
    TestFile listFile;
    imagesOnly.Save(listFile.F, 16, 16);
    std::vector<uint8_t> imageChunk = listFile.Bytes();
    // Three tiles at two bytes each follow the images, block first and layer second: 4, 255 for
    // tile 1, then 0, 1 and 0, 255.
    ASSERT_EQ(bytes.size(), imageChunk.size() + 6);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 6, bytes.end()), (std::vector<uint8_t>{4, 255, 0, 1, 0, 255}));

    TTileList back;
    back.LoadImage(image.Name, 16, 16);   // replaced by what is read
    TestFile file(bytes);
    back.Load(file.F, 16, 16);
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.GetDefaultBlock(1), 4);
    EXPECT_EQ(back.GetDefaultLayer(2), 1);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(PixelsOf(back.GetBitmap(i)), PixelsOf(tiles.GetBitmap(i))) << i;
    EXPECT_EQ(ChunkOf(back), bytes);

    // A chunk that ends inside the per-tile pairs: refused, and images and records still match.
    bytes.pop_back();
    // One byte less leaves the third tile with a block but no layer. The list still held three
    // tiles from the load before, and the failed load must leave neither those nor the images just
    // read.
    TestFile cut(bytes);
    EXPECT_EQ(ErrorOf<EReadError>([&] { back.Load(cut.F, 16, 16); }), "Cannot read tile data!");
    EXPECT_EQ(back.Count(), 0);
    EXPECT_EQ(back.Images->Count(), 0);
}
