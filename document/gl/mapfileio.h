// Map files (.kdm) of the editor's own game written from the document objects and read into
// new ones: the areas (without the current area), animations, blocks, action groups and the
// map. As with the project file (projectio.h), a read hands over a record of new objects only
// when the whole file was read and its tile size suits the project that takes it, and a write
// puts the file in place only when everything was written, keeping the previous file as its
// backup (MapFileBackupName). Neither changes the caller's objects or the undo history.
//
// Layout and parse stage: mapfile.h. A master context must exist (the blocks' images).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "actiongroups.h"
#include "anim.h"
#include "arealist.h"
#include "blocklist.h"
#include "mapobject.h"
#include "project.h"

// The objects a map file is written from; none is owned or changed. A list given as null is
// written as an empty one; the map must be there.
struct TMapFileSource {
    uint8_t TileWidth = 0, TileHeight = 0;
    TAreaList* Areas = nullptr;
    TAnimList* Anims = nullptr;
    TBlockList* Blocks = nullptr;
    TActionGroupList* ActionGroups = nullptr;
    TMap* Map = nullptr;
};

// What a map file is written from for the project p: its tile size and the lists a map file
// holds.
inline TMapFileSource MapFileSourceOf(const TProject& p)
{
    return {p.TileWidth, p.TileHeight, p.Areas.get(), p.Anims.get(), p.Blocks.get(), p.ActionGroups.get(), p.Map.get()};
}

// A map file read: every object new and owned, with the tile size. A map file carries no
// brushes, tile sheet or sprites: those stay null (the caller keeps its own tile sheet and
// sprites and empties its brushes), and the file stores no current area, so none is current.
struct TMapFileObjects : TProject {};

// The project a map file is read into: its tile size, and whether it holds tiles or sprites,
// which keep their size (CheckMapFileTileSize).
struct TMapFileTarget {
    uint8_t TileWidth = 0, TileHeight = 0;
    bool HoldsImages = false;
};

// The project p as the target of a map file read.
inline TMapFileTarget MapFileTargetOf(const TProject& p)
{
    return {p.TileWidth, p.TileHeight,
            (p.Tiles && p.Tiles->Count() > 0) || (p.Sprites && p.Sprites->Count() > 0)};
}

// Checks the content (CheckMapFileForSave, and the blocks' tile size), then writes it to path.
// True when the file is in place; message is then empty, or a warning to show when the backup
// could not be made. False when nothing was put in place, with message the text to show:
// "Cannot write to file!" when the file cannot be made in its folder, else "An error occured: "
// + the reason. Path and backup are then byte for byte as before.
bool ExportMapFile(const std::string& path, const TMapFileSource& source, std::string& message);
// The same for a whole project object (MapFileSourceOf).
inline bool ExportMapFile(const std::string& path, const TProject& project, std::string& message)
{
    return ExportMapFile(path, MapFileSourceOf(project), message);
}

// Reads the map file at path into out for the project target. True on success (out's previous
// contents are freed). False with out untouched and message the text to show: "No such file!",
// "Could not open file!", or "An error occured: " + the parse stage's text, the tile-size
// refusal of CheckMapFileTileSize, or the blocks' rendering error.
bool ImportMapFile(const std::string& path, const TMapFileTarget& target, TMapFileObjects& out,
                   std::string& message);
