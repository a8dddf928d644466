// Whole project files (.kdp) written from the editor's document objects and read into new
// ones. Reading builds every list anew (tiles and sprites as textures of the master context,
// blocks with their rendered images) and hands them over in one record only when the whole
// file was read, so that a failed Open leaves the caller's project as it was; the caller swaps
// the record's objects in. Saving writes the file beside the previous one and puts it in place
// only when everything was written (safesave.h); the previous file goes to its backup
// (ProjectBackupName). Neither changes the caller's objects, the undo history or
// ProjectFolder. The image-list chunks' pictures are encoded and decoded in memory: a save
// writes no file but the project's own and its backup, and opening writes no file, so a
// project opens from a folder that cannot be written to.
//
// Layout and parse stage: projectfile.h. A master context must exist (ogl2d.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actiongroups.h"
#include "anim.h"
#include "arealist.h"
#include "bitmaplist.h"
#include "blocklist.h"
#include "brushlist.h"
#include "mapobject.h"
#include "project.h"
#include "projectchunks.h"
#include "tiles.h"

// The objects a project is saved from; none is owned or changed. A list given as null is
// written as an empty one (an episode project writes no blocks, animations, action groups or
// areas at all); the map must be there.
struct TProjectSource {
    bool KeenProject = false;
    uint8_t Episode = 0;                  // episode projects: 4, 5 or 6
    uint8_t TileWidth = 0, TileHeight = 0;
    TTileList* Tiles = nullptr;
    TGLBitmapStringList* Sprites = nullptr;
    TBlockList* Blocks = nullptr;
    TAnimList* Anims = nullptr;
    TBrushList* Brushes = nullptr;
    TActionGroupList* ActionGroups = nullptr;
    TAreaList* Areas = nullptr;
    TMap* Map = nullptr;
};

// The source of a save of the project p as it stands: its facts and its lists. An episode
// project gives no blocks, animations, action groups or areas, which it does not store.
inline TProjectSource ProjectSourceOf(const TProject& p)
{
    const bool keen = p.KeenProject;
    return {keen,
            p.Episode,
            p.TileWidth,
            p.TileHeight,
            p.Tiles.get(),
            p.Sprites.get(),
            keen ? nullptr : p.Blocks.get(),
            keen ? nullptr : p.Anims.get(),
            p.Brushes.get(),
            keen ? nullptr : p.ActionGroups.get(),
            keen ? nullptr : p.Areas.get(),
            p.Map.get()};
}

// A project read from a file: every object new and owned. The lists an episode project does not
// store are there and empty. Brush previews are all null, for the caller to make in the brush
// palette's context (the list's PreviewOwner is GLBrushPreviews()), except those of
// PreviewsRefused, which stay null.
struct TProjectObjects : TProject {
    std::vector<int> PreviewsRefused;     // brush numbers (from 1) too large for one texture
    std::vector<std::string> Notices;     // one message per refused preview, for the user
};

// Checks the project (CheckProjectForSave, and that every tile, sprite and block is of the
// project's tile size, since the chunks store no size of their own), then writes it to path.
// True when the file is in place; message is then empty, or a warning to show when the backup
// could not be made (the previous version's name is in it). False when nothing was put in
// place; message is the text to show: "Cannot write to file!" when the file cannot be made in
// its folder, else "An error occured while saving the project! (" + the reason + ")". Path and
// backup are then byte for byte as before.
bool SaveProjectFile(const std::string& path, const TProjectSource& project, std::string& message);
// The same for a whole project object (ProjectSourceOf).
inline bool SaveProjectFile(const std::string& path, const TProject& project, std::string& message)
{
    return SaveProjectFile(path, ProjectSourceOf(project), message);
}

// Reads the project file at path into out. True on success; out then holds the project (its
// previous contents are freed). False otherwise, with out untouched and message the text to
// show: "Could not find file!", "Could not open file!", or "An error occured while reading the
// project! (" + the error's text + ")" (the parse stage's texts, the image list's "Error
// reading image!" for a picture that does not decode, the OpenGL layer's errors).
bool OpenProjectFile(const std::string& path, TProjectObjects& out, std::string& message,
                     const TTextureLimits& limits = {});

// The texture bounds of the master context's OpenGL (its largest texture side), for the brush
// previews' check.
TTextureLimits MasterTextureLimits();

// Sets ProjectFolder for the lifetime of the object and gives it back its value afterwards.
class TProjectFolderScope {
public:
    explicit TProjectFolderScope(const std::string& folder);
    ~TProjectFolderScope();
    TProjectFolderScope(const TProjectFolderScope&) = delete;
    TProjectFolderScope& operator=(const TProjectFolderScope&) = delete;

private:
    std::string Saved;
};

// The first reason why lists of another tile size than tileW x tileH would be written ("" when
// they fit; null lists fit): the chunks store no size per image or block, so such a file would
// not open again, or open with other pictures. Shared with the map-file writer.
std::string CheckTileSizes(uint8_t tileW, uint8_t tileH, TTileList* tiles, TGLBitmapStringList* sprites,
                           TBlockList* blocks);

// Runs read, a list's own chunk reader, on the chunk of that kind that the parse stage found
// among spans, from its first byte; the reader must take exactly the chunk's bytes. Raises
// EReadError "Missing <chunk> chunk!" or "Damaged <chunk> chunk!" otherwise, and passes the
// reader's errors on. Shared with the map-file reader.
void ReadChunkAgain(FILE* f, const std::vector<TChunkSpan>& spans, TChunkKind kind, const std::function<void()>& read);
