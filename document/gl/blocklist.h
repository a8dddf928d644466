// The project's block list: TBlock records numbered from 1 with one rendered image each, the
// drawing of a block with the marks of its flags, and the block chunk of the project and map
// files. At most 255 blocks are in use (the block plane holds one byte); the block editor keeps
// to that, and the reader refuses a chunk with more.
#pragma once

#include <cstdint>
#include <cstdio>

#include "bitmaplist.h"
#include "blocks.h"
#include "classes.h"
#include "ogl2dwrapper.h"

class TBlockList : public TList {
public:
    TBlockList(uint8_t tileWidth, uint8_t tileHeight);
    ~TBlockList() override;

    void Clear() override;                    // deletes block 1 until the list is empty
    TBlock* Get(int i) const;                 // null outside 1..Count
    TGLBitmap* GetBitmap(int i) const;        // null outside 1..Count
    // Renders the block's image, appends both and returns the block's number. The list takes
    // the block; when rendering fails the block is freed and the error passes on.
    int Add(TBlock* block);
    // Puts block into entry i and renders its image again; the block it displaces stays the
    // caller's. Nothing outside 1..Count (and then block stays the caller's too).
    void Replace(int i, TBlock* block);
    // Deletes block i's old image and puts image in its place; nothing outside 1..Count.
    void SetBitmap(int i, TGLBitmap* image);
    // Frees block i and its image; later blocks move down one number. Nothing outside 1..Count.
    void Delete(int i);

    // Draws block i's image with its top-left corner at (x, y), then, when withFlags, its flag
    // marks. i must be a block number.
    void Draw(TGLSurface* surface, int i, int x, int y, bool withFlags);
    // A translucent square with a two-pixel black mark per set flag bit (a 3 x 3 grid without
    // its centre: bit 0 top-left ... bit 7 bottom-right); nothing for flags 0. Leaves the
    // surface's colour black after a block with flags. i must be a block number.
    void DrawFlags(TGLSurface* surface, int i, int x, int y);

    // Writes the block chunk: the count, then per block kind, flags, Top and Bottom. Raises
    // EWriteError "Cannot write block count!" or "Cannot write block data!".
    void Save(FILE* f) const;
    // Clears the list and reads a block chunk for that tile size. Raises EReadError "Cannot
    // read block count!", "Too many blocks!" (above 255), "Cannot read block data!" (a short
    // record, or more blocks than the rest of the file holds), the list's capacity error for a
    // negative count, and the rendering's errors. The blocks read before an error stay.
    void Load(FILE* f, uint8_t tileWidth, uint8_t tileHeight);

    uint8_t TileWidth;
    uint8_t TileHeight;
    TGLBitmapList* Images;   // entry i - 1: the image of block i

private:
    // Appends block with the image render() makes; when render fails the block is freed.
    template <class Render>
    int AddRendered(TBlock* block, Render&& render);
};
