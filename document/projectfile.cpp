/*
 * Reads a project file in two stages and checks a project before it is written. ParseProject
 * builds a complete TProjectData or raises; ReadProjectFile turns an error into message text and
 * moves the result into the caller's object only at the end. On the saving side,
 * CheckProjectForSave tests a project against the format's limits, and WriteProjectHeader puts out
 * the ten bytes that ParseProject expects first.
 */
#include "projectfile.h"
#include "fileio.h"

#include <cstring>
#include <new>

#include "streams.h"
#include "sysutils.h"

// Neither array ends in a 0 byte, so they are compared and copied by length, 8 and 7, never as C
// strings.
const char ProjectMagicOwn[8] = {'K', 'D', 'R', 'A', 'V', '0', '0', '0'};
const char ProjectMagicEpisode[7] = {'V', 'U', 'V', 'E', 'R', '0', '0'};

namespace {

// The brushes whose previews could not be made as one texture.
std::vector<int> RefusedPreviews(const TBrushList& brushes, uint8_t tileW, uint8_t tileH, const TTextureLimits& limits)
{
    std::vector<int> refused;
    for (int i = 1; i <= brushes.Count(); ++i) {
        const TBrushItem* b = brushes.GetBrush(i);
        if (!BrushPreviewFits(b->Width, b->Height, tileW, tileH, limits))
            refused.push_back(i);
    }
    return refused;
}

}  // namespace

std::unique_ptr<TProjectData> ParseProject(FILE* f, const TTextureLimits& limits)
{
    // Declared before p so that it is destroyed after it: when a chunk fails, the half-filled
    // objects, the map among them, are torn down while recording is still off.
    TUndoRecordingPause pause;
    auto p = std::make_unique<TProjectData>();

    uint8_t magic[8];
    if (std::fread(magic, 1, 8, f) != 8)
        throw EReadError("Invalid project file!");
    if (std::memcmp(magic, ProjectMagicOwn, 8) == 0) {
        p->KeenProject = false;
    } else if (std::memcmp(magic, ProjectMagicEpisode, 7) == 0) {
        p->KeenProject = true;
        p->Episode = magic[7];
    } else {
        throw EReadError("Invalid project file!");
    }
    uint8_t size[2];
    if (std::fread(size, 1, 2, f) != 2 || !IsValidTileSize(size[0]) || !IsValidTileSize(size[1]))
        throw EReadError("Invalid tile sizes in project file!");
    p->TileWidth = size[0];
    p->TileHeight = size[1];
    const uint8_t w = p->TileWidth, h = p->TileHeight;

    // The chunk readers below are called on these objects, so they must exist first. The map's
    // constructor needs a size, so it starts as a single cell until its own chunk is loaded.
    p->Anims = std::make_unique<TAnimList>();
    p->Brushes = std::make_unique<TBrushList>();
    p->ActionGroups = std::make_unique<TActionGroupList>();
    p->Areas = std::make_unique<TAreaList>();
    p->Map = std::make_unique<TMap>(1, 1);
    for (TChunkKind kind : ProjectChunkOrder(p->KeenProject)) {
        ReadChunk(f, kind, p->Chunks, [&] {
            switch (kind) {
            case TChunkKind::TileSheet: p->Tiles = ParseTileSheet(f, w, h); break;
            case TChunkKind::Sprites: p->Sprites = ParseImageList(f, w, h, true); break;
            case TChunkKind::Blocks: p->Blocks = ParseBlocks(f, w, h); break;
            case TChunkKind::Animations: p->Anims->Load(f); break;
            case TChunkKind::Brushes: p->Brushes->Load(f); break;
            case TChunkKind::ActionGroups: p->ActionGroups->Load(f); break;
            case TChunkKind::AreasWithCurrent: p->Areas->Load(f, true); break;
            case TChunkKind::AreasWithoutCurrent: p->Areas->Load(f, false); break;
            case TChunkKind::Map: p->Map->Load(f); break;
            }
        });
    }
    // Brush sizes are known only once their chunk is read. A refused brush is listed, not treated
    // as an error: 300 cells of 64 pixels make 19200, above the default side limit of 16384.
    p->PreviewsRefused = RefusedPreviews(*p->Brushes, w, h, limits);
    return p;
}

bool ReadProjectFile(const std::string& path, TProjectData& out, std::string& message, const TTextureLimits& limits)
{
    if (!FileExists(path)) {
        message = "Could not find file!";
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        message = "Could not open file!";
        return false;
    }
    // Stays null when either handler runs, which is how the code after fclose tells failure from
    // success.
    std::unique_ptr<TProjectData> p;
    try {
        p = ParseProject(f, limits);
    } catch (const Exception& e) {
        message = ProjectReadMessage(e.Message);
    } catch (const std::bad_alloc&) {
        message = ProjectReadMessage("Out of memory");
    }
    std::fclose(f);
    if (!p)
        return false;
    out = std::move(*p);
    return true;
}

void WriteProjectHeader(FILE* f, bool keenProject, uint8_t episode, uint8_t tileW, uint8_t tileH)
{
    uint8_t header[10];
    if (keenProject) {
        std::memcpy(header, ProjectMagicEpisode, 7);
        header[7] = episode;
    } else {
        std::memcpy(header, ProjectMagicOwn, 8);
    }
    header[8] = tileW;
    header[9] = tileH;
    if (!WriteToStream(f, header, sizeof header))
        throw EWriteError("Cannot write project header!");
}

std::string CheckProjectForSave(const TProjectContent& c)
{
    // The sizes are tested first because MaxSavedImages below computes with them, and the null
    // test must precede the reads through c.Map.
    if (!IsValidTileSize(c.TileWidth) || !IsValidTileSize(c.TileHeight))
        return "Invalid tile sizes!";
    if (!c.Map)
        return "There is no map to save!";
    if (c.Map->Width < 1 || c.Map->Width > MaxMapSide || c.Map->Height < 1 || c.Map->Height > MaxMapSide)
        return "The map must have 1 to 512 cells a side!";
    if (c.Map->Name.size() > size_t(MaxMapTitleLength))
        return "The map title is longer than 256 characters!";
    // The images of a list are saved as one square picture, which the image layer must take.
    const int32_t images = MaxSavedImages(c.TileWidth, c.TileHeight);
    // For 64 x 64 tiles the limit is 16384, so exactly 16384 tiles pass and 16385 are refused.
    // Sprites have the same size as tiles and so the same limit.
    if (c.TileCount > images)
        return "Too many tiles!";
    if (c.SpriteCount > images)
        return "Too many sprites!";
    if (c.SpriteNames)
        for (const std::string& name : *c.SpriteNames)
            if (name.size() > size_t(MaxSpriteNameLength))
                return "A sprite name is longer than 256 characters!";
    // An episode project's file has no block or area chunk (see ProjectChunkOrder), so these
    // counts do not matter to it.
    if (!c.KeenProject) {
        if (c.BlockCount > MaxBlocks)
            return "Too many blocks!";
        if (c.Areas && c.Areas->Count() > TAreaList::MaxAreas)
            return "Too many areas!";
    }
    return "";
}

std::string ProjectReadMessage(const std::string& text)
{
    return "An error occured while reading the project! (" + text + ")";
}

std::string ProjectSaveMessage(const std::string& text)
{
    return "An error occured while saving the project! (" + text + ")";
}
