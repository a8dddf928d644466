// Block records, their marks and transparency (the drawing itself is checked on a real canvas
// in the graphics tests), and the block records of the block chunk.
#include "blocks.h"

#include "errorof.h"
#include "testfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Rasterises the marks into a w x h grid as a sized surface draws them (top-left origin;
// FillRect half-open, a column's DrawLine inclusive). Outlines are only recorded.
struct Raster : TBlockPainter {
    Raster(int w, int h) : W(w), H(h), Lit(size_t(w * h), false) {}
    void Set(int x, int y)
    {
        // Marks that reach past the edge are clipped, as on a surface, so a painter may draw over
        // the border without spoiling a neighbouring row of the grid.
        if (x >= 0 && x < W && y >= 0 && y < H)
            Lit[size_t(y * W + x)] = true;
    }
    void FillRect(int x1, int y1, int x2, int y2) override
    {
        // The far column and row stay out: a call with 1, 1, 4, 3 lights columns 1 to 3 in rows 1
        // and 2.
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                Set(x, y);
    }
    void DrawRect(int x1, int y1, int x2, int y2) override
    {
        // Outlines light no cells, so a test of them has to compare this list and not the grid.
        Rects.push_back({x1, y1, x2, y2});
    }
    void DrawLine(int x1, int y1, int x2, int y2) override
    {
        EXPECT_EQ(x1, x2) << "block marks draw only column lines";
        Lines.push_back({x1, y1, x2, y2});
        // The ends may come in either order and both are drawn, so a line from 4 to 5 lights two
        // cells.
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            Set(x1, y);
    }
    void DrawPixel(int x, int y) override { Set(x, y); }
    // No range check here, unlike when a cell is set: the caller must stay inside the grid.
    bool At(int x, int y) const { return Lit[size_t(y * W + x)]; }
    // The grid as a canvas reads it back: white marks on black, rows bottom-up.
    std::vector<uint8_t> Pixels() const
    {
        // Everything starts at 0, the alpha bytes too, and only the three colour bytes of a mark
        // are raised. Any alpha seen later was therefore put there by the function under test.
        std::vector<uint8_t> px(size_t(W * H * 4), 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (At(x, y))
                    for (int c = 0; c < 3; ++c)
                        px[size_t(((H - 1 - y) * W + x) * 4 + c)] = 255;
        return px;
    }
    int W, H;
    std::vector<bool> Lit;
    std::vector<std::vector<int>> Rects, Lines;
};

// Frees the block when the scope ends, also when a failed ASSERT leaves the test early.
struct BlockPtr {
    explicit BlockPtr(TBlock* b) : B(b) {}
    ~BlockPtr() { FreeBlock(B); }
    TBlock* operator->() const { return B; }
    TBlock* B;
};

// Reads one column from top to bottom, one character for each row, so a failed comparison shows
// the column as drawn.
std::string Rows(const Raster& r, int x)
{
    std::string s;
    for (int y = 0; y < r.H; ++y)
        s += r.At(x, y) ? '#' : '.';
    return s;
}

}  // namespace

TEST(Blocks, NewBlockIsSolidAndCopyTakesEverything)
{
    BlockPtr b(NewBlock(16, 16));
    // Top is the first solid row of a column and Bottom the last, inclusive, so 0 and 15 cover all
    // 16 rows.
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(b->Top[x], 0);
        EXPECT_EQ(b->Bottom[x], 15);
    }
    EXPECT_EQ(b->Kind, bkNotBlocking);
    EXPECT_EQ(b->Flags, 0);
    b->Kind = bkUpDown;
    b->Flags = 0x81;
    b->Top[3] = 7;
    b->Bottom[15] = 9;
    // The target is made with another height and the copy is told only the width. Bottom[0] must
    // therefore arrive as the source's 15.
    BlockPtr c(NewBlock(16, 32));
    CopyBlock(c.B, b.B, 16);
    EXPECT_EQ(c->Kind, bkUpDown);
    EXPECT_EQ(c->Flags, 0x81);
    EXPECT_EQ(c->Top[3], 7);
    EXPECT_EQ(c->Bottom[15], 9);
    EXPECT_EQ(c->Bottom[0], 15);
}

TEST(BlockMarks, CornerKindsMarkTheirCornersOnly)
{
    BlockPtr b(NewBlock(16, 16));
    Raster all(16, 16);
    // A new block is of the kind that marks all four corners, which makes this grid the reference
    // for the two one-sided kinds below.
    PaintBlockMarks(b.B, 16, 16, all);
    // Rows 1, 2, 13, 14 in columns 1..3 and 12..14; columns 1, 2, 13, 14 in rows 1..3, 12..14.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Each corner is an L of two bars, two pixels thick and three long. The cell (3, 1) is
            // lit because row 1 is an edge and column 3 lies in a bar; (3, 3) stays dark because 3
            // is no edge either way.
            auto edge = [](int v) { return v == 1 || v == 2 || v == 13 || v == 14; };
            auto bar = [](int v) { return (v >= 1 && v <= 3) || (v >= 12 && v <= 14); };
            EXPECT_EQ(all.At(x, y), (edge(y) && bar(x)) || (edge(x) && bar(y))) << x << "," << y;
        }
    b->Kind = bkBlocksLeft;
    Raster left(16, 16);
    PaintBlockMarks(b.B, 16, 16, left);
    b->Kind = bkBlocksRight;
    Raster right(16, 16);
    PaintBlockMarks(b.B, 16, 16, right);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(left.At(x, y), all.At(x, y) && x < 8);
            EXPECT_EQ(right.At(x, y), all.At(x, y) && x >= 8);
        }
}

TEST(BlockMarks, FullBlockIsTwoNestedOutlinesAndUnknownKindsDrawNothing)
{
    BlockPtr b(NewBlock(16, 16));
    b->Kind = bkFull;
    Raster full(16, 16);
    PaintBlockMarks(b.B, 16, 16, full);
    // The corners are compared as they were passed: one pixel in from the block's border, then
    // two.
    EXPECT_EQ(full.Rects, (std::vector<std::vector<int>>{{1, 1, 15, 15}, {2, 2, 14, 14}}));
    b->Kind = 6;
    Raster none(16, 16);
    PaintBlockMarks(b.B, 16, 16, none);
    EXPECT_TRUE(none.Rects.empty() && none.Lines.empty());
    EXPECT_EQ(std::count(none.Lit.begin(), none.Lit.end(), true), 0);
}

TEST(BlockMarks, UpDownOutlinesTheProfileShape)
{
    BlockPtr b(NewBlock(16, 16));
    b->Kind = bkUpDown;
    Raster solid(16, 16);
    PaintBlockMarks(b.B, 16, 16, solid);
    // The shape's outline is two pixels thick: the two outer columns on each side are drawn whole,
    // the others only in their two top and two bottom rows.
    for (int x : {0, 1, 14, 15})
        EXPECT_EQ(Rows(solid, x), "################") << x;
    for (int x = 2; x < 14; ++x)
        EXPECT_EQ(Rows(solid, x), "##............##") << x;

    // A step down from row 4 to row 8 at column 8, column 0 empty: column 2 is drawn whole,
    // the columns at the step reach down to the deeper top edge nearby.
    for (int x = 0; x < 16; ++x)
        b->Top[x] = x < 8 ? 4 : 8;
    // 16 lies below the last row, and Top and Bottom both at 16 stand for a column with nothing
    // solid in it.
    b->Top[0] = b->Bottom[0] = 16;
    Raster step(16, 16);
    PaintBlockMarks(b.B, 16, 16, step);
    EXPECT_EQ(Rows(step, 0), "................");
    // Column 0, two to the left, is empty, so column 2 counts as a side of the shape and is filled
    // from its top at 4 down to 15.
    EXPECT_EQ(Rows(step, 2), "....############");
    // Columns 2 to 6 all have their top at 4, so no step is near and only rows 4 and 5 are drawn
    // above the bottom edge.
    EXPECT_EQ(Rows(step, 4), "....##........##");
    // The upper mark runs from the column's own top to one row below the deepest top nearby: 4 to
    // 9 here. Column 9 starts at 8 itself, so it gets just 8 and 9.
    EXPECT_EQ(Rows(step, 6), "....######....##");   // deepest top within two columns: 8
    EXPECT_EQ(Rows(step, 9), "........##....##");

    // All columns empty: nothing at all.
    for (int x = 0; x < 16; ++x)
        b->Top[x] = b->Bottom[x] = 16;
    Raster empty(16, 16);
    PaintBlockMarks(b.B, 16, 16, empty);
    EXPECT_TRUE(empty.Lines.empty());
}

TEST(BlockMarks, DropThroughIsACheckeredBandUnderTheTop)
{
    BlockPtr b(NewBlock(16, 16));
    b->Kind = bkDropThrough;
    // The band is five rows high and ends at the block's last row: a top of 10 gives rows 10 to
    // 14, a top of 13 only 13 to 15. Lit cells have an odd x + y, so with the top at 10 column 0
    // shows rows 11 and 13.
    for (int top : {10, 13}) {
        for (int x = 0; x < 16; ++x)
            b->Top[x] = uint8_t(top);
        Raster r(16, 16);
        PaintBlockMarks(b.B, 16, 16, r);
        int last = std::min(top + 4, 15);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                EXPECT_EQ(r.At(x, y), y >= top && y <= last && (x + y) % 2 == 1) << top << ": " << x << "," << y;
    }
}

TEST(BlockMarks, AlphaShowsMarksAndTheirSideBorderOnly)
{
    BlockPtr b(NewBlock(16, 16));
    Raster r(16, 16);
    PaintBlockMarks(b.B, 16, 16, r);
    std::vector<uint8_t> px = r.Pixels();
    SetBlockAlpha(px.data(), 16, 16);
    // Takes coordinates from the top left, as the grid does, and turns the row round for the
    // bottom-up pixels; + 3 picks the alpha byte.
    auto alpha = [&](int x, int y) { return px[size_t(((15 - y) * 16 + x) * 4 + 3)]; };
    EXPECT_EQ(alpha(1, 1), 180);   // a mark
    EXPECT_EQ(alpha(0, 1), 180);   // black, beside the mark at (1, 1)
    EXPECT_EQ(alpha(0, 0), 0);     // touches (1, 1) only across the corner
    EXPECT_EQ(alpha(7, 7), 0);
    EXPECT_EQ(alpha(4, 1), 180);   // right of the bar's end at (3, 1)
    EXPECT_EQ(alpha(4, 3), 0);     // diagonal to (3, 2)

    // The fourth block of each kind leaves its far side wholly transparent.
    for (uint8_t kind : {bkBlocksLeft, bkBlocksRight}) {
        // The left marks end at column 3 and their border at 4, so everything from 5 on must be
        // clear. On the right the marks begin at 12 and the border at 11, which leaves 0 to 10.
        b->Kind = kind;
        Raster k(16, 16);
        PaintBlockMarks(b.B, 16, 16, k);
        std::vector<uint8_t> kp = k.Pixels();
        SetBlockAlpha(kp.data(), 16, 16);
        // The rows need no flipping here, since the same columns are checked in all of them.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (kind == bkBlocksLeft ? x >= 5 : x <= 10) {
                    EXPECT_EQ(kp[size_t((y * 16 + x) * 4 + 3)], 0) << int(kind) << ": " << x << "," << y;
                }
    }
}

TEST(BlockRecords, WrittenAndReadBackIdentically)
{
    BlockPtr b(NewBlock(16, 16));
    b->Kind = bkDropThrough;
    b->Flags = 0x42;
    // Every column gets a different value, so a shifted or swapped array shows up. From x = 9 on
    // Top lies below Bottom, and such a profile must still be stored as it is.
    for (int x = 0; x < 16; ++x) {
        b->Top[x] = uint8_t(x);
        b->Bottom[x] = uint8_t(16 - x);
    }
    TestFile file;
    WriteBlock(file.F, b.B, 16);
    std::vector<uint8_t> bytes = file.Bytes();
    // Kind and flags take one byte each, followed by 16 bytes of Top and 16 of Bottom. Top thus
    // starts at byte 2 and Bottom at 18, where column 5 holds 16 - 5 = 11.
    ASSERT_EQ(bytes.size(), 34u);
    EXPECT_EQ(bytes[0], bkDropThrough);
    EXPECT_EQ(bytes[1], 0x42);
    EXPECT_EQ(bytes[2 + 5], 5);
    EXPECT_EQ(bytes[18 + 5], 11);
    BlockPtr back(ReadBlock(file.F, 16, 16));
    EXPECT_EQ(back->Kind, b->Kind);
    EXPECT_EQ(back->Flags, b->Flags);
    EXPECT_EQ(std::vector<uint8_t>(back->Top, back->Top + 16), std::vector<uint8_t>(b->Top, b->Top + 16));
    EXPECT_EQ(std::vector<uint8_t>(back->Bottom, back->Bottom + 16),
              std::vector<uint8_t>(b->Bottom, b->Bottom + 16));
}

TEST(BlockRecords, ShortRecordsAndImpossibleCountsAreRefused)
{
    // One byte short of the 34 that a block 16 wide needs. The free around the read only matters
    // if the read wrongly succeeds.
    std::vector<uint8_t> cut(33, 1);
    TestFile shortFile(cut);
    EXPECT_EQ(ErrorOf<EReadError>([&] { FreeBlock(ReadBlock(shortFile.F, 16, 16)); }), "Cannot read block data!");

    // Exactly enough bytes for 255 records of width 16, the largest count accepted; a count of 0
    // passes as well.
    TestFile room(std::vector<uint8_t>(255 * 34, 0));
    EXPECT_NO_THROW(CheckBlockCount(room.F, 255, 16));
    EXPECT_NO_THROW(CheckBlockCount(room.F, 0, 16));
    EXPECT_EQ(ErrorOf<EReadError>([&] { CheckBlockCount(room.F, 256, 16); }), "Too many blocks!");
    // At width 32 a record takes 2 + 32 + 32 = 66 bytes, so 255 of them need 16830 where the file
    // has 8670.
    EXPECT_EQ(ErrorOf<EReadError>([&] { CheckBlockCount(room.F, 255, 32); }), "Cannot read block data!");
    // The check must leave the file position where it was, because the records are read from there
    // afterwards.
    EXPECT_EQ(room.Position(), 0);
}
