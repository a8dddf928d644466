// How a project of one of the game's episodes 4, 5 and 6 meets the game's levels, without
// windows: the episode's constants, the mapping between the game's plane values and the map's
// tile and item numbers for the level import and export, the tiles' default layers, the
// MAPHEAD name test and the file dialog's texts of the two commands. Pure functions; the only
// one that can fail, MapHeadEpisode, says how.
#pragma once

#include <cstdint>
#include <string>

#include "keenimport.h"

class TMap;

// The episode's base value B: the game's foreground tile n is the editor's tile n + B + 1,
// after the background tiles. 1206 (episode 4), 1386 (5), 2250 (6), 0 for any other value.
uint16_t EpisodeBase(uint8_t episode);
// The last background tile of the episode's tile sheet: B + 90 for episode 4, B + 126 else.
int LastBackgroundTile(uint8_t episode);
// The default layer of tile t (from 1) in a project of the episode: 0 (lower) up to the last
// background tile, else 1 (middle).
uint8_t EpisodeDefaultLayer(uint8_t episode, int tile);

// Game plane value to map value (sums in 16 bits, as the map holds them).
uint16_t ImportBackground(uint16_t p0);                     // p0 + 1
uint16_t ImportForeground(uint16_t p1, uint8_t episode);    // p1 + B + 1; 0 for p1 = 0
// The game's info value n is stored as n + 1 where that names a sprite (1..spriteCount), and
// as n itself otherwise; 0 (nothing) stays 0. The sum is taken in full, so the info value
// 65535 is kept as it is.
uint16_t ImportInfo(uint16_t p2, int spriteCount);

// Map value to game plane value.
uint16_t ExportBackground(uint16_t v);                      // v - 1; 0 stays 0
uint16_t ExportForeground(uint16_t v, uint8_t episode);     // v - (B + 1), 0 when below
uint16_t ExportInfo(uint16_t v, int spriteCount);           // v - 1 for a sprite 1..count, else v

// The two do not undo each other everywhere: the info value S (the sprite count) is stored as
// S, as is S - 1, and S comes back as S - 1. So the map keeps what the import stored
// (TMap::ImportedItems, ImportedInfo), and a cell is read through it:
// The game's info value of a cell: the one the import read there while the cell still holds
// the value the import stored for it, otherwise ExportInfo of the cell's value (a value the
// user wrote, or one read from a project file).
uint16_t CellInfoValue(const TMap& map, uint16_t x, uint16_t y, int spriteCount);
// Stores info value n at the cell as the import does (ImportInfo) and records it, so that
// CellInfoValue gives n back while the cell is not changed. A map without a record gets one
// first that gives each cell what ExportInfo makes of it. Nothing for a cell outside the map.
void SetCellInfoValue(TMap& map, uint16_t x, uint16_t y, uint16_t n, int spriteCount);
// The resize's shift of the info values that hold a cell (x * 256 + y) by the offsets the
// resize applied (new cell (x, y) was old cell (x + dx, y + dy)): every cell whose info value
// is not a sprite's (below the sprite count) nor 0 gets x - dx, y - dy, stored as the import
// stores it; a value that would leave 0..255 on either axis stays as it is.
void ShiftInfoValues(TMap& map, int dx, int dy, int spriteCount);

// Sets tile layers 0 and 1 and the item plane of map from the level's three planes, cell by
// cell over the level's width x height (the caller has given the map that size first; cells
// outside the map are skipped), recording the item plane as SetCellInfoValue does. Tile
// layer 2, the block plane and the places stay.
void ImportLevelPlanes(TMap& map, const TKeenLevelData& level, int spriteCount);
// Fills planes[0..2] (map width x height words each, row-major) from tile layers 0 and 1 and
// the item plane of map (CellInfoValue): an imported level that was not changed comes back as
// it was read.
void ExportLevelPlanes(const TMap& map, uint8_t episode, int spriteCount, uint16_t* const planes[3]);

// The name test of both commands: the chosen file's name without its folder, cut to its first
// 10 characters and upper-cased, is "MAPHEAD.CK".
bool IsMapHeadName(const std::string& path);
// The message when it is not: "Please select the MAPHEAD.CKX file! " (with the blank).
extern const char* const NotMapHeadMessage;
// The episode the export takes from the MAPHEAD name: the number its eleventh character
// (after "MAPHEAD.CK") writes. Raises EConvertError when that character is missing or not a
// digit.
uint8_t MapHeadEpisode(const std::string& path);

// The file dialog of both commands for episode N: default extension "ckN", filter
// "maphead.ckN|maphead.ckN|All files (*.*)|*.*".
std::string MapHeadDialogExt(int episode);
std::string MapHeadDialogFilter(int episode);

// The level name written for a map title: its first 15 characters, NUL-padded to the 16 bytes
// of the level header's name.
void LevelNameFromTitle(const std::string& title, char name[16]);
// The map title made from a level's name: at most its first 16 characters, up to a NUL.
std::string TitleFromLevelName(const char name[16]);
