// Block images rendered on a real canvas, the block list's numbering, its flag marks, and the
// block chunk.
#include "blockimage.h"
#include "blocklist.h"

#include "damagedchunks.h"
#include "errorof.h"
#include "master.h"
#include "testfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A block image as rows of characters, top row first: '#' a mark (white, alpha 180), '+' its
// border (black, alpha 180), '.' transparent.
std::vector<std::string> Picture(TGLBitmap* image)
{
    std::vector<uint8_t> px = PixelsOf(image);
    std::vector<std::string> rows;
    for (int y = 0; y < image->Height; ++y) {
        std::string row;
        for (int x = 0; x < image->Width; ++x) {
            // The pixels arrive bottom row first, so the row index is turned over: in a 16 x 16
            // image, y = 0 starts at pixel 15 * 16 = 240.
            const uint8_t* p = &px[size_t((image->Height - 1 - y) * image->Width + x) * 4];
            bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
            bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            // Colour and alpha must match exactly. Anything else becomes '?', which no expected
            // picture contains, so a stray shade fails the comparison and shows its place.
            if (white && p[3] == 180)
                row += '#';
            else if (black && p[3] == 180)
                row += '+';
            else if (black && p[3] == 0)
                row += '.';
            else
                row += '?';
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> Render(TBlock* b, int w = 16, int h = 16)
{
    // The image belongs to the caller and is deleted once its pixels are copied. The sizes pass as
    // bytes, so w and h must not exceed 255.
    TGLBitmap* image = RenderBlock(b, uint8_t(w), uint8_t(h));
    EXPECT_EQ(image->Width, w);
    EXPECT_EQ(image->Height, h);
    std::vector<std::string> rows = Picture(image);
    delete image;
    return rows;
}

// Frees the block at the end of the scope, also when a test returns early. It must not be copied,
// since both copies would free the same block.
struct BlockPtr {
    explicit BlockPtr(TBlock* b) : B(b) {}
    ~BlockPtr() { FreeBlock(B); }
    TBlock* operator->() const { return B; }
    TBlock* B;
};

}  // namespace

TEST(BlockImage, KindsDrawTheirMarksWithABorder)
{
    BlockPtr b(NewBlock(16, 16));
    // Marks in columns 1..3 and 12..14 of rows 1, 2, 13, 14 and in columns 1, 2, 13, 14 of rows
    // 1..3 and 12..14; (0, 0) touches a mark only across the corner and stays transparent.
    const std::vector<std::string> notBlocking = {
        ".+++........+++.", "+###+......+###+", "+###+......+###+", "+##+........+##+",
        ".++..........++.", "................", "................", "................",
        "................", "................", "................", ".++..........++.",
        "+##+........+##+", "+###+......+###+", "+###+......+###+", ".+++........+++.",
    };
    EXPECT_EQ(Render(b.B), notBlocking);
    std::vector<std::string> rows;

    b->Kind = bkFull;
    rows = Render(b.B);   // outlines one and two pixels inside the edge
    EXPECT_EQ(rows[0], ".++++++++++++++.");
    EXPECT_EQ(rows[1], "+##############+");
    EXPECT_EQ(rows[2], "+##############+");
    // A transparent pixel becomes border when it shares a side with a mark. Columns 3 to 12 lie
    // right under the marks of row 2; on row 8 only columns 0, 3, 12 and 15 have a mark beside
    // them.
    EXPECT_EQ(rows[3], "+##++++++++++##+");
    EXPECT_EQ(rows[8], "+##+........+##+");
    EXPECT_EQ(rows[13], "+##############+");
    EXPECT_EQ(rows[15], ".++++++++++++++.");

    b->Kind = bkUpDown;   // as made: solid, a frame two pixels wide
    rows = Render(b.B);
    // These marks reach the image's edge, which leaves no room for an outer border. Only the inner
    // one shows, from row 2 and column 2 on.
    EXPECT_EQ(rows[0], "################");
    EXPECT_EQ(rows[1], "################");
    EXPECT_EQ(rows[2], "##++++++++++++##");
    EXPECT_EQ(rows[8], "##+..........+##");
    EXPECT_EQ(rows[15], "################");

    b->Kind = bkDropThrough;
    // With each top at 13 the marks form a checkerboard from row 13 down, where x + y is odd. Row
    // 12 gets border above the marks at even columns only, because the odd ones touch a mark just
    // across a corner.
    for (int x = 0; x < 16; ++x)
        b->Top[x] = 13;
    rows = Render(b.B);
    EXPECT_EQ(rows[11], "................");
    EXPECT_EQ(rows[12], "+.+.+.+.+.+.+.+.");
    EXPECT_EQ(rows[13], "#+#+#+#+#+#+#+#+");
    EXPECT_EQ(rows[14], "+#+#+#+#+#+#+#+#");
    EXPECT_EQ(rows[15], "#+#+#+#+#+#+#+#+");
}

TEST(BlockImage, NothingToDrawIsFullyTransparent)
{
    BlockPtr b(NewBlock(16, 16));
    // This kind draws no marks, and without marks there is no border either.
    b->Kind = 6;
    for (const std::string& row : Render(b.B))
        EXPECT_EQ(row, "................");
    b->Kind = bkUpDown;
    // 16 is one past the last pixel row, so no column has a solid pixel left to mark.
    for (int x = 0; x < 16; ++x)
        b->Top[x] = b->Bottom[x] = 16;
    for (const std::string& row : Render(b.B))
        EXPECT_EQ(row, "................");
    // Other tile sizes: a 32 x 8 block of kind 4 has its marks on the left only.
    BlockPtr wide(NewBlock(32, 8));
    wide->Kind = bkBlocksLeft;
    std::vector<std::string> rows = Render(wide.B, 32, 8);
    // Columns 10 to 31 are the 22 that must be empty. The check of row 1 below then shows that the
    // left part was drawn at all: border, seven marks, border, one clear pixel.
    for (const std::string& row : rows)
        EXPECT_EQ(row.substr(10), std::string(22, '.'));
    EXPECT_EQ(rows[1].substr(0, 10), "+#######+.");
}

namespace {

// The canvas as rows of characters, top row first: 'k' black, 'g' grey (translucent white
// over black), ' ' anything else.
std::vector<std::string> Shades(TGLCanvas& c)
{
    std::vector<uint8_t> px(size_t(c.Width) * c.Height * 4);
    c.ReadPixels(0, 0, c.Width, c.Height, px.data());
    std::vector<std::string> rows;
    for (int y = 0; y < c.Height; ++y) {
        std::string row;
        for (int x = 0; x < c.Width; ++x) {
            const uint8_t* p = &px[size_t((c.Height - 1 - y) * c.Width + x) * 4];
            // White at about half opacity over black gives roughly 127. The range leaves room for
            // rounding, but the three channels must still be equal.
            bool grey = p[0] >= 120 && p[0] <= 135 && p[1] == p[0] && p[2] == p[0];
            row += (p[0] | p[1] | p[2]) == 0 ? 'k' : grey ? 'g' : ' ';
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(BlockList, FlagMarksSitInAThreeByThreeGridWithoutItsCentre)
{
    TBlockList list(16, 16);
    list.Add(NewBlock(16, 16));
    // Each flag bit owns a 2 x 2 cell, with one pixel between cells. Bits 0 to 2 run along the
    // top, 3 and 4 are left and right of the centre, 5 to 7 run along the bottom. Set bits show
    // black on grey, so 0x18 darkens both ends of the middle row; with no bit set the grey is
    // absent too.
    struct Case {
        uint8_t flags;
        std::vector<std::string> rows;   // rows 5..12, columns 5..12
    } cases[] = {
        {0, {"kkkkkkkk", "kkkkkkkk", "kkkkkkkk", "kkkkkkkk", "kkkkkkkk", "kkkkkkkk", "kkkkkkkk", "kkkkkkkk"}},
        {3, {"kkgkkggg", "kkgkkggg", "gggggggg", "gggggggg", "gggggggg", "gggggggg", "gggggggg", "gggggggg"}},
        {0x80, {"gggggggg", "gggggggg", "gggggggg", "gggggggg", "gggggggg", "gggggggg", "ggggggkk", "ggggggkk"}},
        {0x18, {"gggggggg", "gggggggg", "gggggggg", "kkggggkk", "kkggggkk", "gggggggg", "gggggggg", "gggggggg"}},
    };
    for (const Case& c : cases) {
        list.Get(1)->Flags = c.flags;
        // A new canvas for each case keeps the marks of the previous flags out of the picture.
        // Pixels outside the grid are expected to keep its black.
        TGLCanvas canvas(16, 16, false);
        list.DrawFlags(&canvas, 1, 0, 0);
        std::vector<std::string> rows = Shades(canvas);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                bool inside = x >= 5 && x <= 12 && y >= 5 && y <= 12;
                char want = inside ? c.rows[size_t(y - 5)][size_t(x - 5)] : 'k';
                EXPECT_EQ(rows[size_t(y)][size_t(x)], want) << int(c.flags) << ": " << x << "," << y;
            }
    }
}

TEST(BlockList, NumbersImagesAndOutOfRangeNumbers)
{
    TBlockList list(16, 16);
    for (int k = 0; k < 3; ++k) {
        TBlock* b = NewBlock(16, 16);
        b->Kind = uint8_t(k);
        EXPECT_EQ(list.Add(b), k + 1);
    }
    TBlock* third = list.Get(3);
    TGLBitmap* thirdImage = list.GetBitmap(3);
    // Both pointers were fetched beforehand because the third block now becomes number 2. Its
    // image must move along with it, as the same object and not a new rendering.
    list.Delete(2);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(2), third);
    EXPECT_EQ(list.GetBitmap(2), thirdImage);
    EXPECT_EQ(list.Get(3), nullptr);
    EXPECT_EQ(list.GetBitmap(0), nullptr);

    TBlock* outside = NewBlock(16, 16);
    list.Replace(5, outside);   // nothing, and the block stays ours
    list.SetBitmap(5, nullptr);
    list.Delete(5);
    EXPECT_EQ(list.Count(), 2);
    FreeBlock(outside);

    // Replace renders the new block; the displaced one is the caller's.
    TBlock* changed = NewBlock(16, 16);
    changed->Kind = bkFull;
    // The old pointer has to be taken before Replace, as the list no longer leads to it
    // afterwards.
    TBlock* old = list.Get(1);
    list.Replace(1, changed);
    EXPECT_EQ(list.Get(1), changed);
    EXPECT_EQ(Picture(list.GetBitmap(1))[1], "+##############+");
    FreeBlock(old);
}

TEST(BlockChunk, TwoBlocksAre72BytesAndReadBackWithTheirImages)
{
    TBlockList list(16, 16);
    TBlock* a = NewBlock(16, 16);
    a->Kind = bkUpDown;
    a->Flags = 0x81;
    // Tops run 0, 0, 1, 1 up to 7, 7, so the later check of column 15 against 7 reaches the last
    // entry.
    for (int x = 0; x < 16; ++x)
        a->Top[x] = uint8_t(x / 2);
    list.Add(a);
    TBlock* b = NewBlock(16, 16);
    b->Kind = bkDropThrough;
    list.Add(b);
    TestFile file;
    list.Save(file.F);
    std::vector<uint8_t> bytes = file.Bytes();
    // A four-byte count and two records of 34 bytes: 4 + 2 * 34 = 72. A record has room for kind,
    // flags, sixteen tops and sixteen bottoms at one byte each.
    ASSERT_EQ(bytes.size(), 72u);

    // The target starts with another tile size and one block of its own. Load must drop that
    // block, giving a count of 2 and not 3, and take the size from its arguments.
    TBlockList back(8, 8);
    back.Add(NewBlock(8, 8));
    back.Load(file.F, 16, 16);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.TileWidth, 16);
    EXPECT_EQ(back.Get(1)->Flags, 0x81);
    EXPECT_EQ(back.Get(1)->Top[15], 7);
    EXPECT_EQ(Picture(back.GetBitmap(1)), Picture(list.GetBitmap(1)));
    EXPECT_EQ(Picture(back.GetBitmap(2)), Picture(list.GetBitmap(2)));
    // Saving again also covers what is not compared one by one above, such as the bottoms.
    TestFile again;
    back.Save(again.F);
    EXPECT_EQ(again.Bytes(), bytes);
}

TEST(BlockChunk, DamagedChunksAreRefused)
{
    auto chunk = [](int32_t count, size_t records, size_t cut) {
        std::vector<uint8_t> v;
        Put32(v, uint32_t(count));
        // Records are all zeros, and cut removes bytes from the end: chunk(1, 1, 1) is 4 + 34 - 1
        // = 37 bytes.
        v.resize(v.size() + records * 34 - cut, 0);
        return v;
    };
    // The oversized case carries all 256 records, so only the limit on the count can refuse it.
    // After each refusal, blocks and images must still be equal in number.
    ExpectChunksRefused<EReadError, TBlockList>(
        {
            {"no count", {2, 0}, "Cannot read block count!"},
            {"more than 255 blocks", chunk(256, 256, 0), "Too many blocks!"},
            {"blocks beyond the file", chunk(3, 2, 0), "Cannot read block data!"},
            {"record cut short", chunk(1, 1, 1), "Cannot read block data!"},
        },
        [] { return std::make_unique<TBlockList>(16, 16); },
        [](TBlockList& list, FILE* f) { list.Load(f, 16, 16); },
        [](const TBlockList& list) { EXPECT_EQ(list.Count(), list.Images->Count()); });
    // A negative count passes the upper limit and fails as a list capacity instead. That is a
    // different exception type, so it cannot join the table above.
    TestFile negative(chunk(-2, 0, 0));
    TBlockList list(16, 16);
    EXPECT_EQ(ErrorOf<EListError>([&] { list.Load(negative.F, 16, 16); }), "List capacity out of bounds (-2)");
}
