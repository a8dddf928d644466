// Image lists and their chunk: lists round-trip through a project-style stream with identical
// pixels, the picture's layout is the one the chunk defines, bad chunks fail with the right
// error and leave an empty list, and neither a save nor a load makes a file of its own.
#include "bitmaplist.h"

#include <gtest/gtest.h>

#include <vector>

#include "errorof.h"
#include "bmglib.h"
#include "fileio.h"
#include "folders.h"

namespace {

std::vector<uint8_t> Pattern(int w, int h, int seed)
{
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = uint8_t(seed * 131 + i * 7 + (i >> 8));
    return px;
}

std::vector<uint8_t> PixelsOf(TGLBitmap* b)
{
    std::vector<uint8_t> px(size_t(b->ByteSize()));
    b->GetPixels(px.data());
    return px;
}

// A master context for the whole suite, as the editor's tile palette provides.
class ImageList : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InitOGL();
        Master = new TGLCanvas(8, 8, true);
    }
    static void TearDownTestSuite()
    {
        delete Master;
        Master = nullptr;
    }
    void SetUp() override
    {
        ProjectFolder = "";
        F = tmpfile();
        ASSERT_NE(F, nullptr);
    }
    void TearDown() override
    {
        fclose(F);
    }
    std::vector<uint8_t> Bytes()
    {
        std::vector<uint8_t> b;
        fflush(F);
        rewind(F);
        int c;
        while ((c = fgetc(F)) != EOF)
            b.push_back(uint8_t(c));
        rewind(F);
        return b;
    }
    void Put(const std::vector<uint8_t>& bytes)
    {
        rewind(F);
        fwrite(bytes.data(), 1, bytes.size(), F);
        rewind(F);
    }
    static TGLCanvas* Master;
    FILE* F = nullptr;
};
TGLCanvas* ImageList::Master = nullptr;

} // namespace

TEST_F(ImageList, ThreeHundredImagesRoundTripWithIdenticalPixels)
{
    TGLBitmapList list;
    for (int i = 0; i < 300; ++i)
        list.Add(new TGLBitmap(32, 32, Pattern(32, 32, i).data(), true, true));
    list.Save(F, 32, 32);
    fputs("after", F);   // the chunk must end where it says
    rewind(F);
    TGLBitmapList back;
    back.Load(F, 32, 32);
    ASSERT_EQ(back.Count(), 300);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(PixelsOf(back.Get(i)), Pattern(32, 32, i)) << "image " << i;
    char tail[6] = {};
    EXPECT_EQ(fread(tail, 1, 5, F), 5u);
    EXPECT_STREQ(tail, "after");
}

TEST_F(ImageList, PictureHoldsTheImagesBackToBackInASquareOfTiles)
{
    // Five 16 x 16 images: a 48 x 48 picture whose first 5 x 1024 bytes are the images.
    TGLBitmapList list;
    for (int i = 0; i < 5; ++i)
        list.Add(new TGLBitmap(16, 16, Pattern(16, 16, i).data(), false, true));
    list.Save(F, 16, 16);
    const std::vector<uint8_t> chunk = Bytes();
    ASSERT_GT(chunk.size(), 8u);
    EXPECT_EQ(chunk[0], 5);
    const size_t pngSize = chunk[4] | chunk[5] << 8 | chunk[6] << 16 | size_t(chunk[7]) << 24;
    ASSERT_EQ(chunk.size(), 8 + pngSize);
    FILE* png = fopen("layout.png", "wb");
    fwrite(chunk.data() + 8, 1, pngSize, png);
    fclose(png);
    int w = 0, h = 0;
    void* px = nullptr;
    ASSERT_EQ(_GetUnpackedArray("layout.png", &w, &h, &px, 0), 0);
    remove("layout.png");
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 48);
    const uint8_t* p = static_cast<const uint8_t*>(px);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(std::vector<uint8_t>(p + i * 1024, p + (i + 1) * 1024), Pattern(16, 16, i)) << i;
    _FreeBMGMemory(px);
}

TEST_F(ImageList, EmptyListAndNonSquareTilesAndNames)
{
    TGLBitmapList empty;
    empty.Save(F, 32, 32);
    EXPECT_EQ(Bytes(), (std::vector<uint8_t>{0, 0, 0, 0}));
    empty.Add(new TGLBitmap(1, 1, Pattern(1, 1, 0).data(), false, true));
    empty.Load(F, 32, 32);
    EXPECT_EQ(empty.Count(), 0);

    // Tiles 16 wide and 32 high, in a named list: names "a" and "" follow the picture.
    TGLBitmapStringList sprites;
    sprites.AddNamed(new TGLBitmap(16, 32, Pattern(16, 32, 1).data(), true, true), "a");
    sprites.AddNamed(new TGLBitmap(16, 32, Pattern(16, 32, 2).data(), true, true), "");
    rewind(F);
    sprites.Save(F, 16, 32);
    const std::vector<uint8_t> chunk = Bytes();
    ASSERT_GE(chunk.size(), 3u);
    EXPECT_EQ(std::vector<uint8_t>(chunk.end() - 3, chunk.end()), (std::vector<uint8_t>{'a', 0, 0}));
    TGLBitmapStringList back;
    back.Load(F, 16, 32);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.GetName(0), "a");
    EXPECT_EQ(back.GetName(1), "");
    EXPECT_EQ(PixelsOf(back.Get(1)), Pattern(16, 32, 2));

    TGLBitmapStringList copy;
    copy.Assign(&back);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.GetName(0), "a");
    EXPECT_EQ(PixelsOf(copy.Get(0)), Pattern(16, 32, 1));
}

TEST_F(ImageList, IndexRulesOfBothLists)
{
    TGLBitmapStringList named;
    named.Add(new TGLBitmap(1, 1, Pattern(1, 1, 0).data(), false, true));
    EXPECT_EQ(named.GetName(-1), "0");
    named.SetName(-1, "x");
    EXPECT_EQ(named.GetName(0), "");
    EXPECT_EQ(named.Get(5), nullptr);
    EXPECT_EQ(ErrorOf<EListError>([&] { named.Delete(3); }), "List index out of bounds (3)");

    TGLBitmapList plain;
    auto* first = new TGLBitmap(1, 1, Pattern(1, 1, 1).data(), false, true);
    auto* second = new TGLBitmap(1, 1, Pattern(1, 1, 2).data(), false, true);
    plain.Add(first);
    plain.Delete(7);   // out of range: nothing
    EXPECT_EQ(plain.Count(), 1);
    plain.Put(0, second);
    EXPECT_EQ(PixelsOf(first), Pattern(1, 1, 1)) << "Put leaves the replaced image alive";
    delete first;
    EXPECT_EQ(plain.Get(0), second);
}

TEST_F(ImageList, BadChunksFailWithTheirErrorAndLeaveTheListEmpty)
{
    // A good one-image chunk of 4 x 4 tiles, to damage.
    TGLBitmapList one;
    one.Add(new TGLBitmap(4, 4, Pattern(4, 4, 3).data(), false, true));
    one.Save(F, 4, 4);
    const std::vector<uint8_t> good = Bytes();

    auto withCount = [](int32_t count) {
        return std::vector<uint8_t>{uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16), uint8_t(count >> 24)};
    };
    std::vector<uint8_t> zeroSize = withCount(1);
    zeroSize.insert(zeroSize.end(), {0, 0, 0, 0});
    std::vector<uint8_t> cut(good.begin(), good.end() - 10);
    // A size of 2 GiB - 1 in front of the real picture: refused before a buffer of that size is
    // asked for (which a 32-bit process could not have, and would fail otherwise).
    std::vector<uint8_t> huge = good;
    huge[4] = huge[5] = huge[6] = 0xFF;
    huge[7] = 0x7F;
    std::vector<uint8_t> garbage = good;
    for (size_t i = 8; i < garbage.size(); ++i)
        garbage[i] = 0x55;

    struct Case {
        const char* What;
        std::vector<uint8_t> Chunk;
        uint8_t TileW, TileH;
        std::string Error;
    };
    const Case cases[] = {
        {"count above 65536", withCount(65537), 4, 4, "Cannot read image count!"},
        {"count 65536 is accepted, then the size is missing", withCount(65536), 4, 4, "Cannot read image size!"},
        {"short count", {1, 0}, 4, 4, "Cannot read image count!"},
        {"png size 0", zeroSize, 4, 4, "Cannot read image size!"},
        {"png cut short", cut, 4, 4, "Cannot read image file!"},
        {"png size far beyond the file", huge, 4, 4, "Cannot read image file!"},
        {"not a png", garbage, 4, 4, "Error reading image!"},
        // The picture is 4 x 4, but 8 x 8 tiles are asked for: its pixels must not be used.
        {"picture smaller than the tiles", good, 8, 8, "Image size does not match the image count!"},
        {"picture larger than the tiles", good, 2, 2, "Image size does not match the image count!"},
    };
    for (const Case& c : cases) {
        fclose(F);
        F = tmpfile();
        Put(c.Chunk);
        TGLBitmapList list;
        list.Add(new TGLBitmap(1, 1, Pattern(1, 1, 0).data(), false, true));
        EXPECT_EQ(ErrorOf<EStreamError>([&] { list.Load(F, c.TileW, c.TileH); }), c.Error) << c.What;
        EXPECT_EQ(list.Count(), 0) << c.What;
    }
    fclose(F);
    F = tmpfile();
    Put(withCount(-1));
    TGLBitmapList negative;
    EXPECT_EQ(ErrorOf<EListError>([&] { negative.Load(F, 4, 4); }), "List capacity out of bounds (-1)");
}

TEST_F(ImageList, ThePictureIsThePngTheImageWriterMakesWithNoFileOfItsOwn)
{
    // Four 3 x 2 images: a 6 x 4 picture, the images back to back, bottom row first.
    const std::vector<uint8_t> picture = Pattern(6, 4, 11);
    TGLBitmapList list;
    for (int i = 0; i < 4; ++i)
        list.Add(new TGLBitmap(3, 2, picture.data() + size_t(i) * 3 * 2 * 4, false, true));
    // The folder of a save's temporary picture, were there one, is one that cannot be written.
    ProjectFolder = "no such folder\\";
    list.Save(F, 3, 2);
    ProjectFolder = "";
    const std::vector<uint8_t> chunk = Bytes();

    // The chunk's picture is, byte for byte, the PNG file the image writer makes of it.
    ASSERT_EQ(_SaveUnpackedArray("picture.png", 4, 6, 4, picture.data(), 0), 0);
    std::vector<uint8_t> file;
    FILE* png = fopen("picture.png", "rb");
    ASSERT_NE(png, nullptr);
    for (int c; (c = fgetc(png)) != EOF;)
        file.push_back(uint8_t(c));
    fclose(png);
    remove("picture.png");
    ASSERT_GT(file.size(), 8u);
    ASSERT_EQ(chunk.size(), 8 + file.size());
    EXPECT_EQ(uint32_t(chunk[4] | chunk[5] << 8 | chunk[6] << 16 | chunk[7] << 24), file.size());
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin() + 8, chunk.end()), file);

    std::vector<uint8_t> memory;
    EXPECT_EQ(_SaveUnpackedArrayToMemory(4, 6, 4, picture.data(), memory), 0);
    EXPECT_EQ(memory, file);
    EXPECT_EQ(_SaveUnpackedArrayToMemory(4, 0, 4, picture.data(), memory), BMGErrorSize);
    EXPECT_TRUE(memory.empty());
}

TEST_F(ImageList, SaveAndLoadFailuresNameTheirStepAndLeaveNothingBehind)
{
    TGLBitmapList one;
    one.Add(new TGLBitmap(4, 4, Pattern(4, 4, 5).data(), false, true));
    one.Save(F, 4, 4);
    const std::vector<uint8_t> good = Bytes();

    // A stream that takes no bytes.
    fclose(fopen("readonly.bin", "wb"));
    FILE* readOnly = fopen("readonly.bin", "rb");
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(ErrorOf<EWriteError>([&] { one.Save(readOnly, 4, 4); }), "Cannot write image count!");
    fclose(readOnly);
    remove("readonly.bin");

    // The picture's write fails (the changes: the open, the count, the size, the picture).
    {
        TFailingFiles failing(TFailingFiles::TMode::FailOnly, 4);
        TFilesScope scope(failing);
        std::unique_ptr<TFile> file = failing.Open("full.bin", "wb");
        ASSERT_TRUE(file);
        EXPECT_EQ(ErrorOf<EWriteError>([&] { one.Save(file->Stream(), 4, 4); }), "Cannot write image!");
    }
    remove("full.bin");

    // Loading needs no file of its own: the picture is decoded where it was read.
    ProjectFolder = "no such folder\\";
    Put(good);
    TGLBitmapList list;
    list.Load(F, 4, 4);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(PixelsOf(list.Get(0)), Pattern(4, 4, 5));
    ProjectFolder = "";

    // A sprite chunk whose last name is cut off: the images read before it go too.
    TGLBitmapStringList sprites;
    sprites.AddNamed(new TGLBitmap(4, 4, Pattern(4, 4, 6).data(), false, true), "one");
    sprites.AddNamed(new TGLBitmap(4, 4, Pattern(4, 4, 7).data(), false, true), "two");
    fclose(F);
    F = tmpfile();
    sprites.Save(F, 4, 4);
    std::vector<uint8_t> cut = Bytes();
    cut.pop_back();   // the NUL of "two"
    fclose(F);
    F = tmpfile();
    Put(cut);
    TGLBitmapStringList back;
    EXPECT_EQ(ErrorOf<EReadError>([&] { back.Load(F, 4, 4); }), "Stream read error");
    EXPECT_EQ(back.Count(), 0);
}
