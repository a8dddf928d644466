// The project's tile sheet: TTileList, one texture and one TTileInfo (default block, default
// layer) per tile, numbered from 1, cut from one image file, and the tile sheet chunk. The map's
// tile planes hold these numbers (0 none; above the tile count an animation). LoadTileSheet, the
// cutting routine, also fills the sprite list from an image file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "bitmaplist.h"
#include "classes.h"
#include "tilecut.h"

// Cuts the image file into tileWidth x tileHeight tiles, numbered row by row from the image's
// top-left corner, and appends them (made with mipmaps in the master context) after the
// entries the list held. False, and the list unchanged, when the file cannot be read, or when
// the list would then hold more than MaxSavedImages images, which no project can save (the
// count is known before anything is cut); *tooMany, when given, is set in the second case.
// True otherwise, also when the image is smaller than one tile and nothing is added.
bool LoadTileSheet(TGLBitmapList* list, const std::string& fileName, uint8_t tileWidth, uint8_t tileHeight,
                   bool* tooMany = nullptr);

class TTileList : public TList {
public:
    TTileList();
    ~TTileList() override;

    void Clear() override;                 // deletes tile 1 until the list is empty
    void Delete(int i);                    // nothing outside 1..Count
    TTileInfo* Get(int i) const;           // null outside 1..Count
    TGLBitmap* GetBitmap(int i) const;     // null outside 1..Count
    uint8_t GetDefaultBlock(int i) const;  // 0 outside 1..Count
    uint8_t GetDefaultLayer(int i) const;  // 0 outside 1..Count (though "not set" is 255)
    void SetDefaultBlock(int i, uint8_t value);   // ignored outside 1..Count
    void SetDefaultLayer(int i, uint8_t value);

    // Makes a new sheet from an image file, every tile with default block 0 and layer 255.
    // Raises EInvalidGraphic "Cannot open tile image!" when the file cannot be read, and
    // "Too many tiles! A project holds at most N tiles of this size." when it holds more tiles
    // than a project can save; the sheet is empty then.
    void LoadImage(const std::string& fileName, uint8_t tileWidth, uint8_t tileHeight);
    // Writes the tile sheet chunk: the image-list chunk, then per tile its default block and
    // layer. The image list's errors pass through; EWriteError "Cannot write tile data!" when
    // a pair is refused.
    void Save(FILE* f) const;
    // Clears the sheet and reads a tile sheet chunk written for that tile size. The image
    // list's errors pass through; EReadError "Cannot read tile data!" when the chunk ends inside
    // the per-tile pairs, and the sheet is left empty (images and records always match).
    void Load(FILE* f, uint8_t tileWidth, uint8_t tileHeight);

    uint8_t TileWidth = 0;
    uint8_t TileHeight = 0;
    TGLBitmapList* Images;
};
