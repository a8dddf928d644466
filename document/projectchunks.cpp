/*
 * Reads the image, tile and block chunks of an open file into plain records, and holds the rules
 * on chunk order, tile sizes and texture bounds that reading and saving share. Data is taken in
 * file order from the stream's position, so ParseTileSheet lets ParseImageList finish before it
 * reads the per-tile bytes. TUndoRecordingPause is the part that changes global state, the
 * UndoList pointer.
 */
#include "projectchunks.h"

#include <cstring>

#include "classes.h"
#include "listchunk.h"
#include "mapglobals.h"
#include "undolist.h"

const char* ChunkName(TChunkKind kind)
{
    switch (kind) {
    case TChunkKind::TileSheet: return "tile sheet";
    case TChunkKind::Sprites: return "sprites";
    case TChunkKind::Blocks: return "blocks";
    case TChunkKind::Animations: return "animations";
    case TChunkKind::Brushes: return "brushes";
    case TChunkKind::ActionGroups: return "action groups";
    case TChunkKind::AreasWithCurrent: return "areas with the current area";
    case TChunkKind::AreasWithoutCurrent: return "areas";
    case TChunkKind::Map: return "map";
    }
    return "?";
}

// The order returned here is the file layout itself: ParseProject reads one chunk per entry and
// looks for no tag between them, so moving an entry makes existing files unreadable.
std::vector<TChunkKind> ProjectChunkOrder(bool keenProject)
{
    if (keenProject)
        return {TChunkKind::TileSheet, TChunkKind::Sprites, TChunkKind::Brushes, TChunkKind::Map};
    return {TChunkKind::TileSheet,  TChunkKind::Sprites,      TChunkKind::Blocks,
            TChunkKind::Animations, TChunkKind::Brushes,      TChunkKind::ActionGroups,
            TChunkKind::AreasWithCurrent, TChunkKind::Map};
}

std::vector<TChunkKind> MapFileChunkOrder()
{
    return {TChunkKind::AreasWithoutCurrent, TChunkKind::Animations, TChunkKind::Blocks,
            TChunkKind::ActionGroups, TChunkKind::Map};
}

bool IsValidTileSize(uint8_t size)
{
    return size == 8 || size == 16 || size == 32 || size == 64;
}

int ImageGridSide(int32_t count)
{
    int n = 0;
    // The product is formed in 64 bits because for a count near the int32_t maximum n * n would
    // pass the int range. A count of 5 stops at n = 3; 0 or less gives 0.
    while (int64_t(n) * n < count)
        ++n;
    return n;
}

namespace {

// The size a PNG picture states in its header (the signature, then the IHDR chunk first);
// false when the bytes do not begin like a PNG picture.
bool PngSize(const std::vector<uint8_t>& png, uint32_t& width, uint32_t& height)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width and height at 16 and 20.
    if (png.size() < 24 || std::memcmp(png.data(), signature, 8) != 0 || std::memcmp(png.data() + 12, "IHDR", 4) != 0)
        return false;
    auto be32 = [&](size_t at) {
        return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
    };
    width = be32(16);
    height = be32(20);
    return true;
}

}  // namespace

TImageListData ParseImageList(FILE* f, uint8_t tileW, uint8_t tileH, bool withNames)
{
    TImageListData data;
    const int32_t count = ReadAs("Cannot read image count!", [&] { return ReadI32(f); });
    if (count > MaxSavedImages(tileW, tileH))
        throw EReadError("Cannot read image count!");
    TList().SetCapacity(count);   // the list's own error for a negative count
    data.Count = count;
    // An empty list ends after its count: no picture size, picture or names follow, so reading on
    // would eat into the next chunk.
    if (count == 0)
        return data;
    const int32_t pngSize = ReadAs("Cannot read image size!", [&] { return ReadI32(f); });
    if (pngSize <= 0)
        throw EReadError("Cannot read image size!");
    CheckRoom(f, uint64_t(pngSize), 1, "Cannot read image file!");
    data.Png.resize(size_t(pngSize));
    ReadAs("Cannot read image file!", [&] { ReadBuffer(f, data.Png.data(), data.Png.size()); });
    if (!PngSize(data.Png, data.PictureWidth, data.PictureHeight))
        throw EReadError("Error reading image!");
    // The picture must be the square of tiles the count says, or the images would be cut from
    // the wrong places or past the end of the decoded pixels.
    const int n = ImageGridSide(count);
    if (data.PictureWidth != uint32_t(tileW) * n || data.PictureHeight != uint32_t(tileH) * n)
        throw EReadError("Image size does not match the image count!");
    if (withNames) {
        // Each name holds at least its 0 byte.
        CheckRoom(f, uint64_t(count), 1, "Cannot read sprite names!");
        data.Names.reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i)
            data.Names.push_back(ReadString(f, MaxSpriteNameLength - 1));
    }
    return data;
}

TTileSheetData ParseTileSheet(FILE* f, uint8_t tileW, uint8_t tileH)
{
    TTileSheetData data;
    data.Images = ParseImageList(f, tileW, tileH, false);
    CheckRoom(f, uint64_t(data.Images.Count), 2, "Cannot read tile data!");
    data.Infos.reserve(size_t(data.Images.Count));
    for (int32_t i = 0; i < data.Images.Count; ++i)
        data.Infos.push_back(ReadTileInfo(f));
    return data;
}

std::vector<TBlockPtr> ParseBlocks(FILE* f, uint8_t tileW, uint8_t tileH)
{
    const int32_t count = ReadAs("Cannot read block count!", [&] { return ReadI32(f); });
    TList().SetCapacity(count);   // the list's own error for a negative or huge count
    CheckBlockCount(f, count, tileW);
    std::vector<TBlockPtr> blocks;
    blocks.reserve(size_t(count));
    // Each record gets its owner as soon as it is read, so when a later ReadBlock raises, the
    // earlier ones are freed with the vector.
    for (int32_t k = 0; k < count; ++k)
        blocks.emplace_back(ReadBlock(f, tileW, tileH));
    return blocks;
}

int32_t MaxSavedImages(uint8_t tileW, uint8_t tileH, const TTextureLimits& limits)
{
    // The search goes down from 256, the side for 65536 images. With tiles of 64 x 32 pixels and
    // the default limits, 256 gives 2^27 pixels, twice the bound, and the loop stops at 181, so
    // the answer is 181 * 181 = 32761. Limits too small for one tile give 0.
    int64_t n = ImageGridSide(MaxImageListCount);
    while (n > 0 && (n * tileW > limits.MaxSide || n * tileH > limits.MaxSide ||
                     n * tileW * n * tileH > limits.MaxPixels))
        --n;
    return n * n < MaxImageListCount ? int32_t(n * n) : MaxImageListCount;
}

bool BrushPreviewFits(int width, int height, uint8_t tileW, uint8_t tileH, const TTextureLimits& limits)
{
    const int64_t w = int64_t(width) * tileW, h = int64_t(height) * tileH;
    return w <= limits.MaxSide && h <= limits.MaxSide && w * h <= limits.MaxPixels;
}

std::string BrushPreviewRefusedMessage(int number, int width, int height, uint8_t tileW, uint8_t tileH)
{
    return Format("Brush %d is too large for a preview (%d x %d pixels)! It is kept without one.", number,
                  width * tileW, height * tileH);
}

TUndoRecordingPause::TUndoRecordingPause() : Saved(UndoList)
{
    UndoList = nullptr;
}

// Runs during unwinding too, so a failed read still brings the history back. Pauses may nest: an
// inner one saves null and puts null back, and the outer one restores the list.
TUndoRecordingPause::~TUndoRecordingPause()
{
    UndoList = Saved;
}
