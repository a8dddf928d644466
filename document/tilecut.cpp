#include "tilecut.h"

#include <cstring>
#include <vector>

#include "listchunk.h"

int TileCellCount(uint32_t width, uint32_t height, uint8_t w, uint8_t h)
{
    if (w == 0 || h == 0)
        return 0;
    return static_cast<int>((width / w) * (height / h));
}

int CutTileSheet(const uint8_t* pixels, uint32_t width, uint32_t height, uint8_t w, uint8_t h,
                 const std::function<void(int n, const uint8_t* rgba)>& cell)
{
    if (w == 0 || h == 0)
        return 0;
    const int columns = static_cast<int>(width / w);
    const int rows = static_cast<int>(height / h);
    if (columns == 0 || rows == 0)
        return 0;
    std::vector<uint8_t> buffer(size_t(w) * h * 4);
    const size_t rowBytes = size_t(w) * 4;
    // Cell rows in the pixel block's order, from the bottom of the image up; numbered from the
    // top, so the rows left over at the top of the image are the ones not used.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            for (int y = 0; y < h; ++y) {
                size_t from = ((size_t(r) * h + y) * width + size_t(c) * w) * 4;
                std::memcpy(buffer.data() + y * rowBytes, pixels + from, rowBytes);
            }
            cell((rows - 1 - r) * columns + c, buffer.data());
        }
    return columns * rows;
}

void WriteTileInfo(FILE* f, const TTileInfo& info)
{
    WriteAs("Cannot write tile data!", [&] {
        WriteU8(f, info.DefaultBlock);
        WriteU8(f, info.DefaultLayer);
    });
}

TTileInfo ReadTileInfo(FILE* f)
{
    TTileInfo info{0, LayerNotSet};
    ReadAs("Cannot read tile data!", [&] {
        info.DefaultBlock = ReadU8(f);
        info.DefaultLayer = ReadU8(f);
    });
    // The editor stores layers 0 to 2 or "not set"; any other byte names no layer, and a tile
    // drawn with the automatic layer would go nowhere.
    if (info.DefaultLayer > 2)
        info.DefaultLayer = LayerNotSet;
    return info;
}
