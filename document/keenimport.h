// The level files of the game's episodes 4, 5 and 6: MAPHEAD (the table of the level headers'
// positions, 402 bytes), EDITMAPS (the editor's working copy of the game's GAMEMAPS, a
// "TED5v1.0" file whose planes are packed with RLEW and then Carmack), and the game's
// executable, which holds the level header table the working files are first made from.
//
// The functions report every failure to the user themselves, through the message sink, and
// then return false (or 0, or nothing); every file they opened is closed again. Planes are
// checked before use: a level whose size is outside 1..512 cells a side, or whose planes do
// not unpack to exactly width x height words, is refused.
//
// This header is the unit's face; behind it, levelformat holds the byte layout, keenimport.cpp
// the level list and the import, levelexport.cpp the export with its backups, gameexe.cpp the
// table of the game's executables. Every file is opened, read, written and put in place through
// the file operations in use (Files() of fileio.h), so that a test can make any of them fail.
#pragma once

#include <cstdint>
#include <string>

class TStringList;

constexpr int LevelSlots = 100;
constexpr int MapHeadSize = 2 + 4 * LevelSlots;   // the tag word and the 100 offsets
constexpr uint16_t MapHeadTag = 0xABCD;

// The level work area that levels travel in between these functions and the commands.
struct TKeenLevelData {
    uint16_t Tag = 0;                      // RLEW tag word of MAPHEAD (0xABCD)
    uint32_t Offsets[LevelSlots] = {};     // position of slot i's header in EDITMAPS, 0 if empty
    uint8_t Episode = 0;                   // 4, 5 or 6
    uint16_t Width = 0, Height = 0;        // the level's size in cells
    char Name[16] = {};                    // NUL-terminated when shorter than 16
    int32_t Slot = 0;                      // the slot 0..99 to read or write
    // Background, foreground and info plane, Width x Height words each, row-major. ImportLevel
    // allocates them with new[]; whoever takes them frees them with delete[].
    uint16_t* Planes[3] = {};
};

// Frees the planes of data and sets them to none.
void FreeLevelPlanes(TKeenLevelData* data);

// A release of the game's executable, known by the size of its load image.
struct TExeVersionEntry {
    uint8_t Episode;
    uint16_t Version;      // release number x 100, for information only
    int32_t ImageSize;     // bytes of the load image
    int32_t TablePos;      // position of the level header table in the load image
};
extern const TExeVersionEntry ExeVersions[9];

// Fills list with the 100 slots of the EDITMAPS file beside the MAPHEAD file: the level's name
// with the object value slot + 1, or an empty entry with the object value 0. Shows a message
// and returns false when a file cannot be read or is not a level file. Raises ERangeError
// "Range check error" when the MAPHEAD name's extension has fewer than four characters.
bool ReadLevelList(const std::string& mapheadPath, TStringList* list);

// Reads MAPHEAD into data (the episode from the fourth character of its extension) and the
// level of slot data->Slot from EDITMAPS: size, name and the three planes. Shows a message and
// returns false, with data->Planes left empty, when a file cannot be read or a level is
// damaged. Raises EConvertError when the extension's fourth character is not a digit.
bool ImportLevel(const std::string& mapheadPath, TKeenLevelData* data);

// Writes the level in data into slot data->Slot of EDITMAPS, keeping every other level's
// packed planes byte for byte, and writes the new MAPHEAD. A level that does not fit the level
// format (more than 32767 cells, or a plane whose packed form exceeds the 16-bit lengths) is
// refused before any file is touched, and so is a pair of files that does not hold levels
// (an offset of MAPHEAD that points at no whole level header of EDITMAPS, or at one whose
// planes lie outside it): the message then names the backups, which hold the last good
// levels. Otherwise both files are first copied to their backups ("editmaps.~k" + episode, and
// the MAPHEAD name with its third-last character "~"); the new files are written and flushed
// under temporary names (the names with ".tmp" added) and then put in place, EDITMAPS first.
// Every read, write, flush, close and rename is checked, and a failure leaves EDITMAPS and
// MAPHEAD as they were (or names the backups when EDITMAPS cannot be put back); a process
// stopped at any point leaves each file whole, old or new. Reports every failure with a
// message; the callers look for no result.
void ExportLevel(const std::string& mapheadPath, TKeenLevelData* data);

// Fills out (MapHeadSize bytes) with the level header table of the game's executable and
// returns its episode; shows a message and returns 0, leaving out as it was, when the file is
// not an executable of a known release or holds no table where that release keeps it.
uint8_t ExtractMapHeadFromExe(const std::string& exePath, uint8_t* out);
