/*
 * Manages the life, drawing and storage of tile shape records. A block owns two profile arrays but
 * does not record their length, so the same tile width must be passed to the calls that create,
 * copy, write and read it. Drawing goes through the abstract painter, and SetBlockAlpha then works
 * on the finished pixels. ReadBlock builds on NewBlock and hands ownership to its caller, who
 * releases the block with FreeBlock.
 */
#include "blocks.h"

#include <algorithm>
#include <cstring>

#include "listchunk.h"

TBlock* NewBlock(uint8_t tileWidth, uint8_t tileHeight)
{
    TBlock* b = new TBlock{bkNotBlocking, 0, new uint8_t[tileWidth], new uint8_t[tileWidth]};
    std::memset(b->Top, 0, tileWidth);
    // Rows count from 0, so a tile height of 16 stores 15 as the last solid row.
    std::memset(b->Bottom, static_cast<uint8_t>(tileHeight - 1), tileWidth);
    return b;
}

void CopyBlock(TBlock* destination, const TBlock* source, uint8_t tileWidth)
{
    destination->Kind = source->Kind;
    destination->Flags = source->Flags;
    // Copies the bytes and not the pointers, so both blocks keep arrays of their own and can be
    // freed separately.
    std::memcpy(destination->Top, source->Top, tileWidth);
    std::memcpy(destination->Bottom, source->Bottom, tileWidth);
}

void FreeBlock(TBlock* block)
{
    if (!block)
        return;
    delete[] block->Top;
    delete[] block->Bottom;
    delete block;
}

namespace {

// Draws an L in each corner of the chosen sides from two bars 2 pixels thick, one pixel in from
// the edge. In a 16 x 16 tile the top left bars cover columns 1 to 3 of rows 1 and 2, and rows 1
// to 3 of columns 1 and 2.
void CornerMarks(int w, int h, bool left, bool right, TBlockPainter& p)
{
    if (left) {
        p.FillRect(1, 1, w / 4, 3);
        p.FillRect(1, 1, 3, h / 4);
        p.FillRect(1, h - 3, w / 4, h - 1);
        p.FillRect(1, h - h / 4, 3, h - 1);
    }
    if (right) {
        p.FillRect(w - w / 4, 1, w - 1, 3);
        p.FillRect(w - 3, 1, w - 1, h / 4);
        p.FillRect(w - w / 4, h - 3, w - 1, h - 1);
        p.FillRect(w - 3, h - h / 4, w - 1, h - 1);
    }
}

// Whether column x of an up/down block is drawn whole: the side columns close the outline at
// the tile's edges, and the columns next to an empty side column close it there.
bool WholeColumn(const uint8_t* profile, int x, int w, int h)
{
    if (x <= 1 || x >= w - 2)
        return true;
    // A profile value of h marks an empty column. With w = 16, column 2 is drawn whole if column 0
    // is empty, column 12 if 14 is empty, and column 13 if 14 or 15 is empty.
    bool empty0 = profile[0] == h;
    bool emptyW2 = profile[w - 2] == h;
    bool emptyW1 = profile[w - 1] == h;
    return (x == 2 && empty0) || (x == w - 4 && emptyW2) || (x == w - 3 && (emptyW2 || emptyW1));
}

void UpDownMarks(const TBlock* b, int w, int h, TBlockPainter& p)
{
    const uint8_t* top = b->Top;
    const uint8_t* bottom = b->Bottom;
    for (int x = 0; x < w; ++x) {
        int lo = std::max(0, x - 2), hi = std::min(w - 1, x + 2);
        if (top[x] != h) {
            if (WholeColumn(top, x, w, h)) {
                p.DrawLine(x, top[x], x, bottom[x]);
            } else {
                int m = top[x];   // the deepest top edge within two columns
                for (int k = lo; k <= hi; ++k)
                    if (top[k] != h)
                        m = std::max(m, int(top[k]));
                // On a flat edge this gives two pixels. At a step it reaches down to the
                // neighbour's edge: top 4 beside top 7 draws rows 4 to 8, so the outline has no
                // gap. The min stops it at the bottom edge.
                p.DrawLine(x, top[x], x, std::min(int(bottom[x]), m + 1));
            }
        }
        if (bottom[x] != h) {
            if (WholeColumn(bottom, x, w, h)) {
                p.DrawLine(x, bottom[x], x, top[x]);
            } else {
                int m = bottom[x];   // the highest bottom edge within two columns
                // Empty columns need no test here: their value h is greater than that of a solid
                // row, so min passes over them. The max in the top edge's loop would pick them up.
                for (int k = lo; k <= hi; ++k)
                    m = std::min(m, int(bottom[k]));
                p.DrawLine(x, bottom[x], x, std::max(int(top[x]), m - 1));
            }
        }
    }
}

void DropThroughMarks(const TBlock* b, int w, int h, TBlockPainter& p)
{
    const uint8_t* top = b->Top;
    for (int x = 0; x < w; ++x) {
        if (top[x] == h)
            continue;
        // The band is five rows deep, and is extended to the end of a deeper neighbour's band so
        // that steps stay joined: in a tile 16 high, top 2 beside top 6 draws down to row 10
        // instead of 6.
        int e = std::min(top[x] + 4, h - 1);
        if (x > 0 && top[x - 1] != h)
            e = std::max(e, std::min(top[x - 1] + 4, h - 1));
        if (x < w - 1 && top[x + 1] != h)
            e = std::max(e, std::min(top[x + 1] + 4, h - 1));
        for (int y = top[x]; y <= e; ++y)
            if ((x + y) % 2 == 1)
                p.DrawPixel(x, y);
    }
}

}  // namespace

void PaintBlockMarks(const TBlock* block, int w, int h, TBlockPainter& painter)
{
    switch (block->Kind) {
    case bkNotBlocking:
        CornerMarks(w, h, true, true, painter);
        break;
    case bkFull:
        painter.DrawRect(1, 1, w - 1, h - 1);
        painter.DrawRect(2, 2, w - 2, h - 2);
        break;
    case bkUpDown:
        UpDownMarks(block, w, h, painter);
        break;
    case bkDropThrough:
        DropThroughMarks(block, w, h, painter);
        break;
    case bkBlocksLeft:
        CornerMarks(w, h, true, false, painter);
        break;
    case bkBlocksRight:
        CornerMarks(w, h, false, true, painter);
        break;
    default:
        break;
    }
}

void SetBlockAlpha(uint8_t* rgba, int w, int h)
{
    const int n = w * h;
    auto lit = [&](int p) { return rgba[p * 4 + 2] != 0; };   // judged on the blue byte
    // One pass in place is enough: only alpha is written, while the neighbour test reads blue, so
    // pixels already handled do not influence later ones.
    for (int p = 0; p < n; ++p) {
        uint8_t* px = rgba + p * 4;
        bool shown = px[0] != 0 || px[1] != 0 || px[2] != 0;
        if (!shown) {
            // The column tests keep neighbours within one row: with w = 16, pixel 15 ends a row
            // and pixel 16 starts the next, so they do not touch.
            int column = p % w;
            shown = (column != 0 && lit(p - 1)) || (column != w - 1 && lit(p + 1)) ||
                    (p >= w && lit(p - w)) || (p + w < n && lit(p + w));
        }
        px[3] = shown ? 180 : 0;
    }
}

void WriteBlock(FILE* f, const TBlock* block, uint8_t tileWidth)
{
    WriteAs("Cannot write block data!", [&] {
        WriteU8(f, block->Kind);
        WriteU8(f, block->Flags);
        WriteBuffer(f, block->Top, tileWidth);
        WriteBuffer(f, block->Bottom, tileWidth);
    });
}

TBlock* ReadBlock(FILE* f, uint8_t tileWidth, uint8_t tileHeight)
{
    TBlock* b = NewBlock(tileWidth, tileHeight);
    try {
        ReadAs("Cannot read block data!", [&] {
            b->Kind = ReadU8(f);
            b->Flags = ReadU8(f);
            ReadBuffer(f, b->Top, tileWidth);
            ReadBuffer(f, b->Bottom, tileWidth);
        });
    } catch (...) {
        // No caller has the block yet, so a failed read must free it here before the error travels
        // on.
        FreeBlock(b);
        throw;
    }
    return b;
}

void CheckBlockCount(FILE* f, int32_t count, uint8_t tileWidth)
{
    if (count > MaxBlocks)
        throw EReadError("Too many blocks!");
    // A record is two bytes plus two profiles, 34 bytes at tile width 16. The test for count > 0
    // keeps a negative count from becoming a huge one in the cast.
    if (count > 0)
        CheckRoom(f, static_cast<uint64_t>(count), 2 + 2 * uint64_t(tileWidth), "Cannot read block data!");
}
