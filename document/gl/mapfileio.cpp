/*
 * Moves map files between disk and the document objects. Export checks the content, then lets
 * SaveReplacing run a callback that writes the header and the chunks in order. Import checks the
 * tile size from the header, parses the file, then goes back to the block chunk to build blocks
 * with images. Both report failure through the return value and a message text, and import fills a
 * private record that is handed over only at the end.
 */
#include "mapfileio.h"

#include <cstring>
#include <new>

#include "backupname.h"
#include "fileio.h"
#include "mapfile.h"
#include "projectio.h"
#include "safesave.h"
#include "sysutils.h"

bool ExportMapFile(const std::string& path, const TMapFileSource& m, std::string& message)
{
    message.clear();
    std::string reason =
        CheckMapFileForSave(m.TileWidth, m.TileHeight, m.Map, m.Blocks ? m.Blocks->Count() : 0, m.Areas);
    // Runs only when the first check found nothing, so the first reason is the one shown.
    if (reason.empty())
        reason = CheckTileSizes(m.TileWidth, m.TileHeight, nullptr, nullptr, m.Blocks);
    if (!reason.empty()) {
        message = MapFileErrorMessage(reason);
        return false;
    }
    const TSaveReport report = SaveReplacing(path, MapFileBackupName(path), [&](FILE* f) {
        // Empty lists written in place of null ones, so that each chunk is still present in the
        // file.
        TAreaList noAreas;
        TAnimList noAnims;
        TBlockList noBlocks(m.TileWidth, m.TileHeight);
        TActionGroupList noGroups;
        WriteMapFileHeader(f, m.TileWidth, m.TileHeight);
        for (TChunkKind kind : MapFileChunkOrder()) {
            switch (kind) {
            case TChunkKind::AreasWithoutCurrent: (m.Areas ? m.Areas : &noAreas)->Save(f, false); break;
            case TChunkKind::AreasWithCurrent: (m.Areas ? m.Areas : &noAreas)->Save(f, true); break;
            case TChunkKind::Animations: (m.Anims ? m.Anims : &noAnims)->Save(f); break;
            case TChunkKind::Blocks: (m.Blocks ? m.Blocks : &noBlocks)->Save(f); break;
            case TChunkKind::ActionGroups: (m.ActionGroups ? m.ActionGroups : &noGroups)->Save(f); break;
            // The map has no empty substitute: m.Map must not be null.
            case TChunkKind::Map: m.Map->Save(f); break;
            default: break;   // not in a map file
            }
        }
    });
    if (!report.Saved) {
        // A file that could not be created is reported with its own text, without the prefix that
        // MapFileErrorMessage adds.
        message = report.CannotCreate ? report.Error : MapFileErrorMessage(report.Error);
        return false;
    }
    message = report.Warning;
    return true;
}

bool ImportMapFile(const std::string& path, const TMapFileTarget& target, TMapFileObjects& out, std::string& message)
{
    message.clear();
    if (!FileExists(path)) {
        message = "No such file!";
        return false;
    }
    std::unique_ptr<TFile> file = Files().Open(path, "rb");
    FILE* f = file ? file->Stream() : nullptr;
    if (!f) {
        message = "Could not open file!";
        return false;
    }
    std::unique_ptr<TMapFileObjects> o;
    try {
        // The tile size decides how the blocks are read: a file of another size than the
        // project's is refused by it, before its chunks would fail with a less telling error.
        uint8_t header[14];
        // A short file or a wrong magic is not refused here but falls through to ParseMapFile.
        // Bytes 12 and 13 hold the tile width and height.
        if (std::fread(header, 1, sizeof header, f) == sizeof header &&
            std::memcmp(header, MapFileMagic, sizeof MapFileMagic) == 0) {
            const std::string refused = CheckMapFileTileSize(header[12], header[13], target.TileWidth,
                                                             target.TileHeight, target.HoldsImages);
            if (!refused.empty())
                throw ETextError(refused);
        }
        // The header read has moved the position 14 bytes on, and ParseMapFile has to start at the
        // beginning.
        if (std::fseek(f, 0, SEEK_SET) != 0)
            throw EReadError("Stream read error");
        std::unique_ptr<TMapFileData> data = ParseMapFile(f);
        const uint8_t w = data->TileWidth, h = data->TileHeight;
        o = std::make_unique<TMapFileObjects>();
        o->TileWidth = w;
        o->TileHeight = h;
        o->Blocks = std::make_unique<TBlockList>(w, h);
        // The blocks are loaded from their chunk through TBlockList, which renders an image for
        // each. data->Chunks tells where that chunk lies, so this must follow the parse.
        ReadChunkAgain(f, data->Chunks, TChunkKind::Blocks, [&] { o->Blocks->Load(f, w, h); });
        o->Areas = std::move(data->Areas);
        o->Anims = std::move(data->Anims);
        o->ActionGroups = std::move(data->ActionGroups);
        o->Map = std::move(data->Map);
    } catch (const Exception& e) {
        message = MapFileErrorMessage(e.Message);
        // Dropping the half-built record frees what was loaded and marks the failure for the test
        // below.
        o.reset();
    } catch (const std::bad_alloc&) {
        message = MapFileErrorMessage("Out of memory!");
        o.reset();
    }
    if (!o)
        return false;
    // The only write to out, reached after everything has succeeded; the move frees the objects
    // out held before.
    out = std::move(*o);
    return true;
}
