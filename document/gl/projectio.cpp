/*
 * Saves a set of document objects as one project file and builds a new set from such a file.
 * Saving runs the content and size checks first, then sends the header and the chunks through
 * SaveReplacing, so a refusal or a failed write reaches the caller as a message. Opening goes over
 * the file twice: ParseProject yields the sizes, the chunk positions and the finished plain lists,
 * then ReadChunkAgain returns to the chunks that hold pictures. Both directions hold a
 * TProjectFolderScope while they work, because ProjectFolder is shared state.
 */
#include "projectio.h"

#include <functional>
#include <new>

#include "backupname.h"
#include "brushpreviews.h"
#include "fileio.h"
#include "folders.h"
#include "ogl2d.h"
#include "projectfile.h"
#include "safesave.h"
#include "sysutils.h"

namespace {

// A null entry counts as a misfit, while an empty list fits.
bool ImagesFit(TGLBitmapList* list, uint8_t w, uint8_t h)
{
    for (int i = 0; i < list->Count(); ++i) {
        TGLBitmap* b = list->Get(i);
        if (!b || b->Width != w || b->Height != h)
            return false;
    }
    return true;
}

}  // namespace

// Saved takes the old value in the initializer list, before the body overwrites it. Scopes can
// therefore nest, each giving back what it found.
TProjectFolderScope::TProjectFolderScope(const std::string& folder) : Saved(ProjectFolder)
{
    ProjectFolder = folder;
}

TProjectFolderScope::~TProjectFolderScope()
{
    ProjectFolder = Saved;
}

void ReadChunkAgain(FILE* f, const std::vector<TChunkSpan>& spans, TChunkKind kind, const std::function<void()>& read)
{
    const TChunkSpan* span = nullptr;
    // There is no break, so if a kind occurred twice the last span would be used.
    for (const TChunkSpan& s : spans)
        if (s.Kind == kind)
            span = &s;
    if (!span)
        throw EReadError(std::string("Missing ") + ChunkName(kind) + " chunk!");
    if (std::fseek(f, long(span->Offset), SEEK_SET) != 0)
        throw EReadError("Stream read error");
    read();
    // The end position shows whether the reader took the whole chunk: for a chunk at offset 100
    // with size 40 it must stop at 140. Stopping short or running into the next chunk both count
    // as damage.
    if (std::ftell(f) != long(span->Offset + span->Size))
        throw EReadError(std::string("Damaged ") + ChunkName(kind) + " chunk!");
}

std::string CheckTileSizes(uint8_t tileW, uint8_t tileH, TTileList* tiles, TGLBitmapStringList* sprites,
                           TBlockList* blocks)
{
    const std::string size = Format("%d x %d", tileW, tileH);
    // An empty tile list is let through before its size is looked at, since a list that was never
    // loaded still has the size 0 x 0. Otherwise both the list's own size and every single picture
    // must match.
    if (tiles && tiles->Count() > 0 &&
        (tiles->TileWidth != tileW || tiles->TileHeight != tileH || !ImagesFit(tiles->Images, tileW, tileH)))
        return "The tiles are not " + size + " pixels!";
    // The sprite list is judged by its pictures alone, so an empty one passes without a count
    // test.
    if (sprites && !ImagesFit(sprites, tileW, tileH))
        return "The sprites are not " + size + " pixels!";
    if (blocks && blocks->Count() > 0 && (blocks->TileWidth != tileW || blocks->TileHeight != tileH))
        return "The blocks are not " + size + " pixels!";
    return "";
}

bool SaveProjectFile(const std::string& path, const TProjectSource& p, std::string& message)
{
    message.clear();
    TProjectContent content;
    content.KeenProject = p.KeenProject;
    content.TileWidth = p.TileWidth;
    content.TileHeight = p.TileHeight;
    content.TileCount = p.Tiles ? p.Tiles->Count() : 0;
    content.SpriteCount = p.Sprites ? p.Sprites->Count() : 0;
    std::vector<std::string> names;
    for (int i = 0; i < content.SpriteCount; ++i)
        names.push_back(p.Sprites->GetName(i));
    // Only the address is stored, so names has to stay alive until CheckProjectForSave has run.
    content.SpriteNames = &names;
    content.BlockCount = p.Blocks ? p.Blocks->Count() : 0;
    content.Areas = p.Areas;
    content.Map = p.Map;
    std::string reason = CheckProjectForSave(content);
    // The blocks of an episode project are left out of the check because they are not written, so
    // their size cannot spoil the file.
    if (reason.empty())
        reason = CheckTileSizes(p.TileWidth, p.TileHeight, p.Tiles, p.Sprites, p.KeenProject ? nullptr : p.Blocks);
    if (!reason.empty()) {
        message = ProjectSaveMessage(reason);
        return false;
    }

    // Must be in place before SaveReplacing runs the writer, as the image lists make their
    // temporary picture in ProjectFolder.
    TProjectFolderScope folder(ExtractFilePath(path));
    // Errors raised by the Save calls inside the writer are caught by SaveReplacing and come back
    // as report.Error. The writer runs before SaveReplacing returns, so capturing locals by
    // reference is fine.
    const TSaveReport report = SaveReplacing(path, ProjectBackupName(path), [&](FILE* f) {
        // Empty stand-ins for the lists not given; they need no context.
        TTileList noTiles;
        TGLBitmapStringList noSprites;
        TBlockList noBlocks(p.TileWidth, p.TileHeight);
        TAnimList noAnims;
        TBrushList noBrushes;
        TActionGroupList noGroups;
        TAreaList noAreas;
        WriteProjectHeader(f, p.KeenProject, p.Episode, p.TileWidth, p.TileHeight);
        // The order list alone decides which chunks are written and in what sequence; a kind that
        // is not in it is skipped even if its list was given.
        for (TChunkKind kind : ProjectChunkOrder(p.KeenProject)) {
            switch (kind) {
            case TChunkKind::TileSheet: (p.Tiles ? p.Tiles : &noTiles)->Save(f); break;
            case TChunkKind::Sprites: (p.Sprites ? p.Sprites : &noSprites)->Save(f, p.TileWidth, p.TileHeight); break;
            case TChunkKind::Blocks: (p.Blocks ? p.Blocks : &noBlocks)->Save(f); break;
            case TChunkKind::Animations: (p.Anims ? p.Anims : &noAnims)->Save(f); break;
            case TChunkKind::Brushes: (p.Brushes ? p.Brushes : &noBrushes)->Save(f); break;
            case TChunkKind::ActionGroups: (p.ActionGroups ? p.ActionGroups : &noGroups)->Save(f); break;
            // Both area kinds write the same list; the flag is the only difference between them.
            case TChunkKind::AreasWithCurrent: (p.Areas ? p.Areas : &noAreas)->Save(f, true); break;
            case TChunkKind::AreasWithoutCurrent: (p.Areas ? p.Areas : &noAreas)->Save(f, false); break;
            case TChunkKind::Map: p.Map->Save(f); break;
            }
        }
    });
    if (!report.Saved) {
        // The text for a file that could not be created is shown as it is; other errors are
        // wrapped by ProjectSaveMessage.
        message = report.CannotCreate ? report.Error : ProjectSaveMessage(report.Error);
        return false;
    }
    message = report.Warning;
    return true;
}

bool OpenProjectFile(const std::string& path, TProjectObjects& out, std::string& message, const TTextureLimits& limits)
{
    message.clear();
    if (!FileExists(path)) {
        message = "Could not find file!";
        return false;
    }
    std::unique_ptr<TFile> file = Files().Open(path, "rb");
    FILE* f = file ? file->Stream() : nullptr;
    if (!f) {
        message = "Could not open file!";
        return false;
    }
    // Declared outside the try block so that it outlives it. Everything is built in here and
    // reaches out only at the end, which keeps out unchanged on each failing path.
    std::unique_ptr<TProjectObjects> o;
    try {
        TProjectFolderScope folder(ExtractFilePath(path));
        std::unique_ptr<TProjectData> data = ParseProject(f, limits);
        const uint8_t w = data->TileWidth, h = data->TileHeight;
        o = std::make_unique<TProjectObjects>();
        o->KeenProject = data->KeenProject;
        o->Episode = data->Episode;
        o->TileWidth = w;
        o->TileHeight = h;
        // The parse stage has checked every count and size; the lists that hold textures read
        // their chunks again with their own readers, which decode the pictures.
        o->Tiles = std::make_unique<TTileList>();
        ReadChunkAgain(f, data->Chunks, TChunkKind::TileSheet, [&] { o->Tiles->Load(f, w, h); });
        o->Sprites = std::make_unique<TGLBitmapStringList>();
        ReadChunkAgain(f, data->Chunks, TChunkKind::Sprites, [&] { o->Sprites->Load(f, w, h); });
        // Episode projects have no block chunk to read, so this list stays empty but still knows
        // the tile size.
        o->Blocks = std::make_unique<TBlockList>(w, h);
        if (!data->KeenProject)
            ReadChunkAgain(f, data->Chunks, TChunkKind::Blocks, [&] { o->Blocks->Load(f, w, h); });
        o->Anims = std::move(data->Anims);
        o->Brushes = std::move(data->Brushes);
        o->Brushes->PreviewOwner = GLBrushPreviews();
        o->ActionGroups = std::move(data->ActionGroups);
        o->Areas = std::move(data->Areas);
        o->Map = std::move(data->Map);
        o->PreviewsRefused = data->PreviewsRefused;
        // The numbers count from 1, as GetBrush expects them. The refused brush itself stays in
        // the list; only its preview is missing.
        for (int n : o->PreviewsRefused) {
            const TBrushItem* b = o->Brushes->GetBrush(n);
            o->Notices.push_back(BrushPreviewRefusedMessage(n, b->Width, b->Height, w, h));
        }
    } catch (const Exception& e) {
        message = ProjectReadMessage(e.Message);
        // Frees the lists filled so far, textures included, and makes the test below return false.
        o.reset();
    } catch (const std::bad_alloc&) {
        message = ProjectReadMessage("Out of memory!");
        o.reset();
    }
    if (!o)
        return false;
    out = std::move(*o);
    return true;
}

TTextureLimits MasterTextureLimits()
{
    TTextureLimits limits;
    // glGetIntegerv answers for the current context, so the master context has to be made current
    // first.
    MakeMasterCurrent();
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    // If the query fails, side keeps its 0 and the default limit stays in force.
    if (side > 0)
        limits.MaxSide = side;
    return limits;
}
