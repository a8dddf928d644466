// The map file (.kdm) of the editor's own game without windows: its header, the reading of a
// whole file into new objects (the parse stage; the map-file import replaces the project's
// lists with them only when it succeeded and the tile size fits the project), the checks
// before one is written, and the texts of the two commands' messages.
//
// Layout: "VASKDRAV1MAP", the tile width and height (one byte each), then the chunks of
// MapFileChunkOrder: areas without the current area, animations, blocks, action groups, map.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "actiongroups.h"
#include "anim.h"
#include "arealist.h"
#include "mapobject.h"
#include "projectchunks.h"
#include "projectfile.h"

extern const char MapFileMagic[12];   // "VASKDRAV1MAP"

struct TMapFileData {
    uint8_t TileWidth = 0, TileHeight = 0;
    std::unique_ptr<TAreaList> Areas;               // no current area is stored: none is current
    std::unique_ptr<TAnimList> Anims;
    std::vector<TBlockPtr> Blocks;
    std::unique_ptr<TActionGroupList> ActionGroups;
    std::unique_ptr<TMap> Map;
    std::vector<TChunkSpan> Chunks;                 // in file order
};

// Reads a map file from f's position into new objects. Raises Exception (or a class derived
// from it) with the text the import shows after "An error occured: ": "Bad file format!
// Cannot read ID!" (a wrong or short magic), "Invalid tile sizes in map file!" (a size byte
// missing or not 8, 16, 32 or 64), or the error of the chunk that failed. Changes nothing
// outside what it returns.
std::unique_ptr<TMapFileData> ParseMapFile(FILE* f);

// Whether a map file of fileW x fileH tiles may replace the map of a project of projectW x
// projectH tiles: "" when it may, else the reason. A project that holds tiles or sprites keeps
// them, so their size must match: "The map file's tiles are W x H pixels, the project's
// W x H!". A tile size other than 8, 16, 32 or 64 gives "Invalid tile sizes in map file!".
std::string CheckMapFileTileSize(uint8_t fileW, uint8_t fileH, uint8_t projectW, uint8_t projectH,
                                 bool projectHoldsImages);

// Opens path and parses it. On success out takes the map file and true is returned; otherwise
// message is the text the import shows and out is untouched: "No such file!", "Could not open
// file!", or "An error occured: " + the error's text.
bool ReadMapFile(const std::string& path, TMapFileData& out, std::string& message);

// Writes the magic and the tile size. Raises EWriteError "Cannot write map file header!" when
// the stream refuses.
void WriteMapFileHeader(FILE* f, uint8_t tileW, uint8_t tileH);

// The first reason why a map file of this content would not open again, or "" (the texts of
// CheckProjectForSave that concern the tile size, the map, the blocks and the areas).
std::string CheckMapFileForSave(uint8_t tileW, uint8_t tileH, const TMap* map, int blockCount, const TAreaList* areas);

// The text of the map-file commands' message around an error's text: "An error occured: " + text.
std::string MapFileErrorMessage(const std::string& text);
