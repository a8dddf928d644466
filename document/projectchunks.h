// What the project file and the map file share without OpenGL: the order of their chunks, the
// tile sizes they allow, and the reading of the chunks whose lists live in the graphics half
// (the tile sheet, the sprite images, the blocks) into plain data. Those chunks are parsed here
// into bytes and records: the embedded PNG picture is kept as it stands, its size checked
// against the image count, and the graphics half later decodes it and makes the textures. The
// other chunks (animations, brushes, action groups, areas, map) are read by their own lists,
// which need no window.
//
// Every reader checks a count or size against what the file still holds before it allocates
// anything for it, raises the class library's read errors with the chunk's own texts, and
// leaves nothing behind but what it returns.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "blocks.h"
#include "tilecut.h"

class TUndoList;

// The chunks of the project and map files.
enum class TChunkKind : uint8_t {
    TileSheet,            // image-list chunk of the tiles, then two bytes per tile
    Sprites,              // image-list chunk with names
    Blocks,
    Animations,
    Brushes,
    ActionGroups,
    AreasWithCurrent,     // the project file's form of the area chunk
    AreasWithoutCurrent,  // the map file's form
    Map,
};

// A short name of the chunk for messages and test output ("tile sheet", "map", ...).
const char* ChunkName(TChunkKind kind);

// The chunks of a project file in file order: an own-game project holds all eight, an episode
// project only the tile sheet, the sprites, the brushes and the map.
std::vector<TChunkKind> ProjectChunkOrder(bool keenProject);
// The chunks of a map file in file order: areas (without the current area), animations,
// blocks, action groups, map.
std::vector<TChunkKind> MapFileChunkOrder();

// One of the tile sizes the editor makes and reads: 8, 16, 32 or 64 pixels.
bool IsValidTileSize(uint8_t size);

// Where a chunk lay in the file that was read.
struct TChunkSpan {
    TChunkKind Kind;
    int64_t Offset;   // of its first byte
    int64_t Size;     // in bytes
};

// The most images an image-list chunk may hold (its reader refuses more).
constexpr int32_t MaxImageListCount = 65536;
// The longest sprite name the reader accepts: ReadString's limit of 255 takes up to 256.
constexpr int MaxSpriteNameLength = 256;

// An image-list chunk as plain data: Count images of the tile size, packed into the PNG
// picture Png of PictureWidth x PictureHeight pixels (a square of n x n tiles, n the smallest
// with n * n >= Count), and for a sprite list one name per image.
struct TImageListData {
    int32_t Count = 0;
    std::vector<uint8_t> Png;          // the embedded picture, byte for byte; empty for Count 0
    uint32_t PictureWidth = 0, PictureHeight = 0;
    std::vector<std::string> Names;    // sprite lists only
};

// The side of the square of tiles that an image-list picture of count images holds.
int ImageGridSide(int32_t count);

// Reads an image-list chunk (with the names of a sprite list when withNames) for tiles of
// tileW x tileH pixels. Raises EReadError "Cannot read image count!" (a short read, or more
// images than MaxSavedImages allows), the list capacity's EListError for a negative count, "Cannot read image
// size!" (a short read or a size of 0 or less), "Cannot read image file!" (a picture longer
// than the rest of the file), "Error reading image!" (the bytes are not a PNG picture),
// "Image size does not match the image count!" (a picture of another size than the count and
// the tile size give), and ReadString's errors for a name.
TImageListData ParseImageList(FILE* f, uint8_t tileW, uint8_t tileH, bool withNames);

// The tile sheet chunk: the image list, then the default block and layer of each tile.
struct TTileSheetData {
    TImageListData Images;
    std::vector<TTileInfo> Infos;      // one per image, tile 1 first
};

// Reads a tile sheet chunk: ParseImageList's errors, and EReadError "Cannot read tile data!"
// when the file ends inside the per-tile bytes.
TTileSheetData ParseTileSheet(FILE* f, uint8_t tileW, uint8_t tileH);

// Owned block records, as the block list takes them.
struct TBlockDeleter {
    void operator()(TBlock* b) const { FreeBlock(b); }
};
using TBlockPtr = std::unique_ptr<TBlock, TBlockDeleter>;

// Reads a block chunk for tiles tileW pixels wide. Raises EReadError "Cannot read block
// count!", the list capacity's EListError for a negative count, EReadError "Too many blocks!"
// above 255, and "Cannot read block data!" for a short chunk (a count the rest of the file
// cannot hold is refused before any block is made).
std::vector<TBlockPtr> ParseBlocks(FILE* f, uint8_t tileW, uint8_t tileH);

// The bounds of the textures the graphics half can make, which a file is read against.
struct TTextureLimits {
    int MaxSide = 16384;                      // the OpenGL layer's largest texture side here
    int64_t MaxPixels = int64_t(1) << 26;     // 64 Mi pixels (256 MiB of RGBA), as the image layer
};

// The most images of tileW x tileH pixels a list can hold and still be saved: MaxImageListCount,
// or fewer where the square picture of that many images would pass limits (for 64-pixel tiles
// 16384, a picture of 8192 x 8192 pixels).
int32_t MaxSavedImages(uint8_t tileW, uint8_t tileH, const TTextureLimits& limits = {});

// Whether the preview of a brush of width x height cells with tiles of tileW x tileH pixels
// can be made as one texture within limits.
bool BrushPreviewFits(int width, int height, uint8_t tileW, uint8_t tileH, const TTextureLimits& limits);
// The message shown for brush number (from 1) whose preview is refused.
std::string BrushPreviewRefusedMessage(int number, int width, int height, uint8_t tileW, uint8_t tileH);

// Runs read, the reader of the chunk at f's position, and appends the chunk's span to spans.
template <class F>
void ReadChunk(FILE* f, TChunkKind kind, std::vector<TChunkSpan>& spans, F&& read)
{
    const int64_t start = std::ftell(f);
    read();
    spans.push_back({kind, start, std::ftell(f) - start});
}

// Stops the map's setters from recording into the global undo history while a file is read
// into new objects (nothing outside what the reader returns may change), and restores it.
class TUndoRecordingPause {
public:
    TUndoRecordingPause();
    ~TUndoRecordingPause();
    TUndoRecordingPause(const TUndoRecordingPause&) = delete;
    TUndoRecordingPause& operator=(const TUndoRecordingPause&) = delete;

private:
    TUndoList* Saved;
};
