/*
 * Cuts a picture into textures and keeps two parallel lists in step: the textures in Images and
 * one heap-made record per tile in the list itself. Tile numbers start at 1 and list entries at 0,
 * so tile i is entry i - 1 in both. Loading fills Images first and then makes one record per
 * image; saving writes in the order that loading reads, images before records.
 */
#include "tiles.h"

#include "bmglib.h"
#include "ogl2dwrapper.h"
#include "projectchunks.h"

bool LoadTileSheet(TGLBitmapList* list, const std::string& fileName, uint8_t tileWidth, uint8_t tileHeight,
                   bool* tooMany)
{
    if (tooMany)
        *tooMany = false;
    int width = 0, height = 0;
    void* pixels = nullptr;
    if (_GetUnpackedArray(fileName.c_str(), &width, &height, &pixels, 0) != 0)
        return false;
    // Remembered before the list grows: with 5 entries held and 3 cells cut, the new tiles take
    // entries 5 to 7.
    const int base = list->Count();
    const int cells = TileCellCount(uint32_t(width), uint32_t(height), tileWidth, tileHeight);
    // A large picture cut into small tiles gives hundreds of thousands of textures, and then a
    // project that cannot be saved: refuse before making any.
    if (int64_t(base) + cells > MaxSavedImages(tileWidth, tileHeight)) {
        _FreeBMGMemory(pixels);
        if (tooMany)
            *tooMany = true;
        return false;
    }
    list->SetCapacity(base + cells);
    for (int n = 0; n < cells; ++n)
        list->Add(nullptr);
    CutTileSheet(static_cast<const uint8_t*>(pixels), uint32_t(width), uint32_t(height), tileWidth, tileHeight,
                 [&](int n, const uint8_t* rgba) {
                     list->Put(base + n, new TGLBitmap(tileWidth, tileHeight, rgba, true, true));
                 });
    _FreeBMGMemory(pixels);
    return true;
}

TTileList::TTileList() : Images(new TGLBitmapList()) {}

TTileList::~TTileList()
{
    // Must come before Images is deleted, since Clear removes the textures through it.
    Clear();
    delete Images;
}

void TTileList::Clear()
{
    // Ends only because no record is null: Delete returns early on a null one, and Count would not
    // fall.
    while (Count() > 0)
        Delete(1);
    TList::Clear();
    Images->Clear();   // images without records (a failed load) go too
}

void TTileList::Delete(int i)
{
    TTileInfo* info = Get(i);
    if (!info)
        return;
    // Both lists lose the same entry, so later tiles move down together: after tile 3 goes, the
    // old tile 4 is number 3 in each.
    Images->Delete(i - 1);
    delete info;
    TList::Delete(i - 1);
}

TTileInfo* TTileList::Get(int i) const
{
    if (i < 1 || i > Count())
        return nullptr;
    return static_cast<TTileInfo*>(TList::Get(i - 1));
}

TGLBitmap* TTileList::GetBitmap(int i) const
{
    if (i < 1 || i > Count())
        return nullptr;
    return Images->Get(i - 1);
}

uint8_t TTileList::GetDefaultBlock(int i) const
{
    TTileInfo* info = Get(i);
    return info ? info->DefaultBlock : 0;
}

uint8_t TTileList::GetDefaultLayer(int i) const
{
    TTileInfo* info = Get(i);
    return info ? info->DefaultLayer : 0;
}

void TTileList::SetDefaultBlock(int i, uint8_t value)
{
    if (TTileInfo* info = Get(i))
        info->DefaultBlock = value;
}

void TTileList::SetDefaultLayer(int i, uint8_t value)
{
    if (TTileInfo* info = Get(i))
        info->DefaultLayer = value;
}

void TTileList::LoadImage(const std::string& fileName, uint8_t tileWidth, uint8_t tileHeight)
{
    TileWidth = tileWidth;
    TileHeight = tileHeight;
    Clear();
    bool tooMany = false;
    if (!LoadTileSheet(Images, fileName, tileWidth, tileHeight, &tooMany))
        throw EInvalidGraphic(tooMany ? "Too many tiles! A project holds at most " +
                                            std::to_string(MaxSavedImages(tileWidth, tileHeight)) +
                                            " tiles of this size."
                                      : std::string("Cannot open tile image!"));
    SetCapacity(Images->Count());
    for (int n = 0; n < Images->Count(); ++n)
        Add(new TTileInfo{0, LayerNotSet});
}

void TTileList::Save(FILE* f) const
{
    Images->Save(f, TileWidth, TileHeight);
    // One pair per record; Load reads one per image, so the two counts must be equal here.
    for (int i = 1; i <= Count(); ++i)
        WriteTileInfo(f, *Get(i));
}

void TTileList::Load(FILE* f, uint8_t tileWidth, uint8_t tileHeight)
{
    Clear();
    TileWidth = tileWidth;
    TileHeight = tileHeight;
    Images->Load(f, tileWidth, tileHeight);
    try {
        SetCapacity(Images->Count());
        for (int n = 0; n < Images->Count(); ++n) {
            // Read into a local first, so a failed read leaves no allocated record behind.
            TTileInfo info = ReadTileInfo(f);
            Add(new TTileInfo(info));
        }
    } catch (...) {
        // If the fourth of 10 pairs fails, 3 records exist: Clear removes those with their images,
        // then the 7 images left over.
        Clear();
        throw;
    }
}
