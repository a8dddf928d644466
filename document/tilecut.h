// Cutting a tile sheet out of an image, without OpenGL: which cells an image holds, in which
// order they are numbered, and the pixels of each. The tile sheet and the sprite list (gl/tiles)
// make a texture of every cell; the per-tile records of the tile sheet chunk are here too.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

struct TTileInfo {
    uint8_t DefaultBlock;   // block drawn with the tile in tile+block mode; 0 none
    uint8_t DefaultLayer;   // 0..2, the layer of the automatic layer mode; 255 not set yet
};

constexpr uint8_t LayerNotSet = 255;

// Cuts pixels (width x height R, G, B, A pixels, rows bottom-up, as the image layer reads them)
// into w x h cells and calls cell(n, rgba) for each, n counted from 0 row by row from the
// image's top-left cell, rgba the cell's w x h pixels with its rows bottom-up as textures take
// them. Pixels beyond whole cells (the top rows, the right-hand columns) are not used. Returns
// the number of cells; an image smaller than one cell, or a cell size of 0, has none.
int CutTileSheet(const uint8_t* pixels, uint32_t width, uint32_t height, uint8_t w, uint8_t h,
                 const std::function<void(int n, const uint8_t* rgba)>& cell);
// The number of cells CutTileSheet finds, without cutting.
int TileCellCount(uint32_t width, uint32_t height, uint8_t w, uint8_t h);

// The per-tile pairs of the tile sheet chunk (default block, default layer).
// WriteTileInfo raises EWriteError "Cannot write tile data!"; ReadTileInfo raises EReadError
// "Cannot read tile data!" when the chunk ends inside its two bytes, and reads a layer other
// than 0, 1 and 2 as LayerNotSet.
void WriteTileInfo(FILE* f, const TTileInfo& info);
TTileInfo ReadTileInfo(FILE* f);
