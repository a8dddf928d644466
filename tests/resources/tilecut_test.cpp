// Cutting a tile sheet: which cells, in which order, with which pixels.
#include "tilecut.h"

#include "errorof.h"
#include "testfile.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// A picture whose every pixel tells where it is: R = x, G = y counted from the top, B = 7.
std::vector<uint8_t> Picture(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> px(size_t(width) * height * 4);
    for (uint32_t row = 0; row < height; ++row)   // rows bottom-up in memory
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &px[(size_t(row) * width + x) * 4];
            p[0] = uint8_t(x), p[1] = uint8_t(height - 1 - row), p[2] = 7, p[3] = 255;
        }
    return px;
}

struct Cell {
    int Left, Top;      // picture coordinates of the cell's top-left pixel
    bool RowsBottomUp;  // the cell's first row in memory is its bottom row
};

std::map<int, Cell> Cut(uint32_t width, uint32_t height, uint8_t w, uint8_t h)
{
    std::vector<uint8_t> px = Picture(width, height);
    std::map<int, Cell> cells;
    int n = CutTileSheet(px.data(), width, height, w, h, [&](int i, const uint8_t* rgba) {
        const uint8_t* topLeft = rgba + size_t(h - 1) * w * 4;
        const uint8_t* bottomLeft = rgba;
        cells[i] = Cell{topLeft[0], topLeft[1], bottomLeft[1] == topLeft[1] + h - 1};
        EXPECT_EQ(rgba[(size_t(w) * h - 1) * 4 + 0], topLeft[0] + w - 1);   // whole rows copied
    });
    EXPECT_EQ(n, int(cells.size()));
    EXPECT_EQ(n, TileCellCount(width, height, w, h));
    return cells;
}

}  // namespace

TEST(TileCut, CellsAreNumberedFromTheTopLeftAndLeftoversAreTopRowsAndRightColumns)
{
    std::map<int, Cell> cells = Cut(100, 50, 16, 16);
    ASSERT_EQ(cells.size(), 18u);
    // Tile 1 is the top-left cell below the top two pixel rows; tile 7 starts the second row.
    EXPECT_EQ(cells[0].Left, 0);
    EXPECT_EQ(cells[0].Top, 2);
    EXPECT_EQ(cells[5].Left, 80);
    EXPECT_EQ(cells[6].Left, 0);
    EXPECT_EQ(cells[6].Top, 18);
    EXPECT_EQ(cells[17].Left, 80);
    EXPECT_EQ(cells[17].Top, 34);
    for (auto& [n, c] : cells)
        EXPECT_TRUE(c.RowsBottomUp) << n;
    // Cells of different width and height.
    std::map<int, Cell> tall = Cut(32, 64, 16, 32);
    ASSERT_EQ(tall.size(), 4u);
    EXPECT_EQ(tall[3].Left, 16);
    EXPECT_EQ(tall[3].Top, 32);
}

TEST(TileCut, ImagesSmallerThanACellHaveNoCells)
{
    EXPECT_TRUE(Cut(10, 64, 16, 16).empty());
    EXPECT_TRUE(Cut(64, 15, 16, 16).empty());
    EXPECT_EQ(TileCellCount(64, 64, 0, 16), 0);
}

TEST(TileInfo, PairsReadBackAndAShortPairIsRefused)
{
    TestFile file;
    WriteTileInfo(file.F, {3, 2});
    WriteTileInfo(file.F, {0, LayerNotSet});
    EXPECT_EQ(file.Bytes(), (std::vector<uint8_t>{3, 2, 0, 255}));
    TTileInfo a = ReadTileInfo(file.F);
    TTileInfo b = ReadTileInfo(file.F);
    EXPECT_EQ(a.DefaultBlock, 3);
    EXPECT_EQ(a.DefaultLayer, 2);
    EXPECT_EQ(b.DefaultLayer, 255);
    TestFile cut(std::vector<uint8_t>{1});
    EXPECT_EQ(ErrorOf<EReadError>([&] { ReadTileInfo(cut.F); }), "Cannot read tile data!");
    // A layer the editor never writes names none.
    TestFile damaged(std::vector<uint8_t>{4, 3, 4, 254});
    EXPECT_EQ(ReadTileInfo(damaged.F).DefaultLayer, LayerNotSet);
    EXPECT_EQ(ReadTileInfo(damaged.F).DefaultLayer, LayerNotSet);
}
