// The project file (.kdp) without windows: its header, the reading of a whole file into new,
// plain objects (the parse stage, which the graphics half turns into textures and hands to
// the main window only when it succeeded), the checks a project must pass before it is
// written so that every file the editor saves opens again, and the texts of the file
// commands' messages.
//
// Layout: "KDRAV000" (own game) or "VUVER00" and the episode byte (episode project), the tile
// width and height (one byte each, 8, 16, 32 or 64), then the chunks of ProjectChunkOrder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "actiongroups.h"
#include "anim.h"
#include "arealist.h"
#include "brushlist.h"
#include "mapobject.h"
#include "projectchunks.h"

extern const char ProjectMagicOwn[8];       // "KDRAV000"
extern const char ProjectMagicEpisode[7];   // "VUVER00", followed by the episode byte

// A whole project file read into new objects. The lists that an episode project does not
// store are there, empty, so that the caller replaces every list alike.
struct TProjectData {
    bool KeenProject = false;
    uint8_t Episode = 0;              // as stored (episode projects only; any value is taken)
    uint8_t TileWidth = 0, TileHeight = 0;
    TTileSheetData Tiles;
    TImageListData Sprites;
    std::vector<TBlockPtr> Blocks;
    std::unique_ptr<TAnimList> Anims;
    std::unique_ptr<TBrushList> Brushes;            // previews all null
    std::unique_ptr<TActionGroupList> ActionGroups;
    std::unique_ptr<TAreaList> Areas;               // no areas: no current area
    std::unique_ptr<TMap> Map;
    // The brushes (numbers from 1) whose previews cannot be made within the texture limits:
    // they are kept and shown without a preview, after BrushPreviewRefusedMessage.
    std::vector<int> PreviewsRefused;
    std::vector<TChunkSpan> Chunks;                 // in file order
};

// Reads a project file from f's position into new objects. Raises Exception (or a class
// derived from it) with the text the file commands show inside their message: "Invalid
// project file!" (a wrong or short magic), "Invalid tile sizes in project file!" (a size
// byte missing or not 8, 16, 32 or 64), or the error of the chunk that failed. Changes nothing
// outside what it returns: the undo history records nothing and no folder is set.
std::unique_ptr<TProjectData> ParseProject(FILE* f, const TTextureLimits& limits = {});

// Opens path and parses it. On success out takes the project and true is returned; otherwise
// message is the text the Open command shows and out is untouched: "Could not find file!",
// "Could not open file!", or "An error occured while reading the project! (" + the error's
// text + ")".
bool ReadProjectFile(const std::string& path, TProjectData& out, std::string& message,
                     const TTextureLimits& limits = {});

// Writes the header: the magic of the project's kind (with the episode byte) and the tile
// size. Raises EWriteError "Cannot write project header!" when the stream refuses.
void WriteProjectHeader(FILE* f, bool keenProject, uint8_t episode, uint8_t tileW, uint8_t tileH);

// What the writer needs to know of a project before it writes it: the lists that live in the
// graphics half are given by their counts and the sprites' names.
struct TProjectContent {
    bool KeenProject = false;
    uint8_t TileWidth = 0, TileHeight = 0;
    int TileCount = 0;
    int SpriteCount = 0;
    const std::vector<std::string>* SpriteNames = nullptr;   // may be null: no names to check
    int BlockCount = 0;
    const TAreaList* Areas = nullptr;
    const TMap* Map = nullptr;
};

// The most cells a map side may have: the map chunk's reader refuses more.
constexpr int MaxMapSide = 512;
// The longest map title the map chunk's reader takes back: ReadString's limit of 255 takes up
// to 256, and what opens must save again.
constexpr int MaxMapTitleLength = 256;

// The first reason why content cannot be written as a file that opens again, or "" when it
// can: "Invalid tile sizes!", "There is no map to save!", "The map must have 1 to 512 cells
// a side!", "The map title is longer than 256 characters!", "Too many tiles!", "Too many
// sprites!", "A sprite name is longer than 256 characters!", and for an own-game project
// "Too many blocks!" and "Too many areas!". The project file's writer and the map file's
// writer both ask it first and write nothing when it names a reason.
std::string CheckProjectForSave(const TProjectContent& content);

// The texts of the project commands' messages around an error's text.
std::string ProjectReadMessage(const std::string& text);   // "An error occured while reading the project! (" ...
std::string ProjectSaveMessage(const std::string& text);   // "An error occured while saving the project! (" ...
