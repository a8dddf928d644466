/*
 * Reads a map file into a fresh TMapFileData and supplies the header, checks and message texts
 * around it. ParseMapFile raises on the first fault; ReadMapFile turns that into a false result
 * and a message, and fills the caller's object only after the whole file was read. The tile size
 * comes before the chunks because the block chunk is parsed with it.
 */
#include "mapfile.h"
#include "fileio.h"

#include <cstring>
#include <new>

#include "sysutils.h"

// Twelve characters without a closing NUL: compare and copy by length, not as a C string.
const char MapFileMagic[12] = {'V', 'A', 'S', 'K', 'D', 'R', 'A', 'V', '1', 'M', 'A', 'P'};

std::unique_ptr<TMapFileData> ParseMapFile(FILE* f)
{
    // Lives until the function returns, since TMap::Load sets items through SetItem, which records
    // into UndoList when there is one.
    TUndoRecordingPause pause;
    auto m = std::make_unique<TMapFileData>();
    uint8_t magic[12];
    if (std::fread(magic, 1, 12, f) != 12 || std::memcmp(magic, MapFileMagic, 12) != 0)
        throw EReadError("Bad file format! Cannot read ID!");
    uint8_t size[2];
    if (std::fread(size, 1, 2, f) != 2 || !IsValidTileSize(size[0]) || !IsValidTileSize(size[1]))
        throw EReadError("Invalid tile sizes in map file!");
    m->TileWidth = size[0];
    m->TileHeight = size[1];

    m->Areas = std::make_unique<TAreaList>();
    m->Anims = std::make_unique<TAnimList>();
    m->ActionGroups = std::make_unique<TActionGroupList>();
    // The 1 x 1 size is provisional: TMap::Load resizes the map to the size in the file.
    m->Map = std::make_unique<TMap>(1, 1);
    for (TChunkKind kind : MapFileChunkOrder()) {
        ReadChunk(f, kind, m->Chunks, [&] {
            switch (kind) {
            case TChunkKind::AreasWithoutCurrent: m->Areas->Load(f, false); break;
            case TChunkKind::Animations: m->Anims->Load(f); break;
            case TChunkKind::Blocks: m->Blocks = ParseBlocks(f, m->TileWidth, m->TileHeight); break;
            case TChunkKind::ActionGroups: m->ActionGroups->Load(f); break;
            case TChunkKind::Map: m->Map->Load(f); break;
            default: break;   // not in a map file
            }
        });
    }
    return m;
}

std::string CheckMapFileTileSize(uint8_t fileW, uint8_t fileH, uint8_t projectW, uint8_t projectH,
                                 bool projectHoldsImages)
{
    if (!IsValidTileSize(fileW) || !IsValidTileSize(fileH))
        return "Invalid tile sizes in map file!";
    // A 32 x 32 file is refused for a 16 x 16 project that holds images and accepted for one
    // without.
    if (projectHoldsImages && (fileW != projectW || fileH != projectH))
        return Format("The map file's tiles are %d x %d pixels, the project's %d x %d!", fileW, fileH, projectW,
                      projectH);
    return "";
}

bool ReadMapFile(const std::string& path, TMapFileData& out, std::string& message)
{
    if (!FileExists(path)) {
        message = "No such file!";
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        message = "Could not open file!";
        return false;
    }
    std::unique_ptr<TMapFileData> m;
    try {
        m = ParseMapFile(f);
    } catch (const Exception& e) {
        message = MapFileErrorMessage(e.Message);
    } catch (const std::bad_alloc&) {
        // std::bad_alloc is not an Exception, so it needs its own handler. In both handlers m is
        // still null, which marks the failure below.
        message = MapFileErrorMessage("Out of memory");
    }
    std::fclose(f);
    if (!m)
        return false;
    out = std::move(*m);
    return true;
}

void WriteMapFileHeader(FILE* f, uint8_t tileW, uint8_t tileH)
{
    uint8_t header[14];
    std::memcpy(header, MapFileMagic, 12);
    header[12] = tileW;
    header[13] = tileH;
    if (!WriteToStream(f, header, sizeof header))
        throw EWriteError("Cannot write map file header!");
}

std::string CheckMapFileForSave(uint8_t tileW, uint8_t tileH, const TMap* map, int blockCount, const TAreaList* areas)
{
    // Only the parts a map file has are filled in; the other fields keep their initial values.
    TProjectContent c;
    c.KeenProject = false;
    c.TileWidth = tileW;
    c.TileHeight = tileH;
    c.BlockCount = blockCount;
    c.Areas = areas;
    c.Map = map;
    return CheckProjectForSave(c);
}

std::string MapFileErrorMessage(const std::string& text)
{
    return "An error occured: " + text;
}
