// Blocks: the collision and slope shapes that the map's block plane refers to (one byte per
// cell, 1-based block number, 0 = none). This unit holds what needs no OpenGL: the TBlock
// record, its marks as drawing primitives, the transparency of a rendered block image and the
// block records of the block chunk. The list with its images (TBlockList) and the rendering on
// an off-screen canvas live in gl/ (win32 build).
#pragma once

#include <cstdint>
#include <cstdio>

// TBlock::Kind values, with the block editor's captions.
enum : uint8_t {
    bkNotBlocking = 0,   // "not blocking": corner marks in all four corners
    bkFull = 1,          // "full block": double outline along the tile's edge
    bkUpDown = 2,        // "up/down block": outline of the profile shape
    bkDropThrough = 3,   // "dropthrough": checkered band under the top profile
    bkBlocksLeft = 4,    // "blocks left": corner marks on the left side
    bkBlocksRight = 5,   // "blocks right": corner marks on the right side
};

// Flag bits with a check box in the block editor; the other six bits are stored and drawn too.
enum : uint8_t {
    bfPole = 1,          // "Pole block"
    bfGoPlatBlocker = 2, // "goPlat blocker"
};

// The block plane holds one byte and 0 means none: at most 255 blocks.
constexpr int MaxBlocks = 255;

struct TBlock {
    uint8_t Kind;
    uint8_t Flags;
    uint8_t* Top;      // tile width bytes: first solid row of each pixel column
    uint8_t* Bottom;   // tile width bytes: last solid row; Top = Bottom = tile height: empty
};

// A new block: kind 0, no flags, solid from top (0) to bottom (tileHeight - 1) in every column.
TBlock* NewBlock(uint8_t tileWidth, uint8_t tileHeight);
// Copies kind, flags and both profiles into an existing block of the same tile width.
void CopyBlock(TBlock* destination, const TBlock* source, uint8_t tileWidth);
void FreeBlock(TBlock* block);

// The drawing operations a block's marks are made of, in the top-left pixel coordinates of a
// sized surface (FillRect fills x1 <= x < x2, y1 <= y < y2; DrawLine of one column includes
// both ends). The graphics half binds them to an off-screen canvas.
class TBlockPainter {
public:
    virtual ~TBlockPainter() = default;
    virtual void FillRect(int x1, int y1, int x2, int y2) = 0;
    virtual void DrawRect(int x1, int y1, int x2, int y2) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
    virtual void DrawPixel(int x, int y) = 0;
};

// Draws the marks of the block's kind for a tile of w x h pixels; a kind above 5 draws nothing.
void PaintBlockMarks(const TBlock* block, int w, int h, TBlockPainter& painter);

// Gives a block image read back from its canvas (w x h pixels of R, G, B, A, rows bottom-up)
// its transparency: the marks and a one-pixel border beside them (not across corners) get
// alpha 180, everything else alpha 0.
void SetBlockAlpha(uint8_t* rgba, int w, int h);

// The block records of the block chunk: kind, flags, tileWidth bytes of Top, tileWidth bytes
// of Bottom. WriteBlock raises EWriteError "Cannot write block data!"; ReadBlock returns a new
// block or raises EReadError "Cannot read block data!" (nothing is kept then).
void WriteBlock(FILE* f, const TBlock* block, uint8_t tileWidth);
TBlock* ReadBlock(FILE* f, uint8_t tileWidth, uint8_t tileHeight);
// Refuses a block count read from a chunk before anything is made for it: above 255 blocks
// raises EReadError "Too many blocks!", more blocks than the rest of the file can hold raises
// EReadError "Cannot read block data!". (A negative count is the list capacity's to refuse.)
void CheckBlockCount(FILE* f, int32_t count, uint8_t tileWidth);
