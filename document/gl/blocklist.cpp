/*
 * Keeps two lists in step: the inherited one holds the blocks and Images their pictures, both at
 * index i - 1 for block number i. Adding, replacing and deleting touch both, and an image is
 * rendered before either list changes, so a rendering error cannot leave them with different
 * lengths. Loading sends each block through the same append step as Add, but on one shared canvas.
 */
#include "blocklist.h"

#include "blockimage.h"
#include "listchunk.h"

TBlockList::TBlockList(uint8_t tileWidth, uint8_t tileHeight)
    : TileWidth(tileWidth), TileHeight(tileHeight), Images(new TGLBitmapList())
{
}

TBlockList::~TBlockList()
{
    // Must come before Images is deleted, since Delete still takes entries out of it.
    Clear();
    delete Images;
}

void TBlockList::Clear()
{
    while (Count() > 0)
        Delete(1);
    TList::Clear();
}

TBlock* TBlockList::Get(int i) const
{
    if (i < 1 || i > Count())
        return nullptr;
    return static_cast<TBlock*>(TList::Get(i - 1));
}

TGLBitmap* TBlockList::GetBitmap(int i) const
{
    if (i < 1 || i > Count())
        return nullptr;
    return Images->Get(i - 1);
}

int TBlockList::Add(TBlock* block)
{
    return AddRendered(block, [&] { return RenderBlock(block, TileWidth, TileHeight); });
}

template <class Render>
int TBlockList::AddRendered(TBlock* block, Render&& render)
{
    // Until the appends below, block belongs to neither list, so a failed render has to free it
    // here before the error passes on.
    TGLBitmap* image = nullptr;
    try {
        image = render();
    } catch (...) {
        FreeBlock(block);
        throw;
    }
    Images->Add(image);
    TList::Add(block);
    return Count();
}

void TBlockList::Replace(int i, TBlock* block)
{
    if (i < 1 || i > Count())
        return;
    // Rendered first: if this throws, entry i still has its old block and image.
    TGLBitmap* image = RenderBlock(block, TileWidth, TileHeight);
    Put(i - 1, block);
    SetBitmap(i, image);
}

void TBlockList::SetBitmap(int i, TGLBitmap* image)
{
    if (i < 1 || i > Count())
        return;
    TGLBitmap* old = Images->Get(i - 1);
    Images->Put(i - 1, image);
    // Putting back the image already in place must not delete it.
    if (old != image)
        delete old;
}

void TBlockList::Delete(int i)
{
    TBlock* b = Get(i);
    if (!b)
        return;
    // Get has returned null for a number out of range, so i - 1 is a valid index in both lists
    // here.
    FreeBlock(b);
    Images->Delete(i - 1);
    TList::Delete(i - 1);
}

void TBlockList::Draw(TGLSurface* surface, int i, int x, int y, bool withFlags)
{
    // A number without an image (a deleted block's, kept elsewhere) draws nothing.
    TGLBitmap* image = GetBitmap(i);
    if (!image)
        return;
    surface->DrawBitmap(image, x, y);
    if (withFlags)
        DrawFlags(surface, i, x, y);
}

void TBlockList::DrawFlags(TGLSurface* surface, int i, int x, int y)
{
    const TBlock* block = Get(i);
    if (!block)
        return;
    const uint8_t flags = block->Flags;
    if (flags == 0)
        return;
    surface->SetColorAlpha(MakeColorA(1, 1, 1, 0.5f));
    surface->FillRect(x + 5, y + 5, x + 13, y + 13);
    for (int b = 0; b < 8; ++b) {
        if (!(flags & (1 << b)))
            continue;
        // Bits 4 to 7 skip cell 4, the centre. Bit 4 becomes c = 5, column 2, row 1, so its mark
        // runs from (x + 11, y + 8) to (x + 13, y + 10).
        int c = b <= 3 ? b : b + 1;   // the centre cell of the 3 x 3 grid stays empty
        int column = c % 3, row = c / 3;
        surface->SetColorAlpha(MakeColorA(0, 0, 0, 1));
        surface->DrawRect(x + 5 + 3 * column, y + 5 + 3 * row, x + 7 + 3 * column, y + 7 + 3 * row);
    }
}

void TBlockList::Save(FILE* f) const
{
    WriteAs("Cannot write block count!", [&] { WriteI32(f, Count()); });
    for (int i = 1; i <= Count(); ++i)
        WriteBlock(f, Get(i), TileWidth);
}

void TBlockList::Load(FILE* f, uint8_t tileWidth, uint8_t tileHeight)
{
    Clear();
    int32_t count = ReadAs("Cannot read block count!", [&] { return ReadI32(f); });
    // A negative count raises the list's capacity error here, before the tile size changes.
    SetCapacity(count);
    TileWidth = tileWidth;
    TileHeight = tileHeight;
    // Refuses an impossible count before any record is read or a canvas is made.
    CheckBlockCount(f, count, tileWidth);
    if (count == 0)
        return;
    // One canvas for the whole chunk: making one costs far more than drawing a block on it.
    TGLCanvas canvas(tileWidth, tileHeight, false);
    for (int32_t k = 0; k < count; ++k) {
        TBlock* block = ReadBlock(f, tileWidth, tileHeight);
        AddRendered(block, [&] { return RenderBlockOn(canvas, block); });
    }
}
