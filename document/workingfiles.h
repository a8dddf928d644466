// What the new project and the preparation of the game's working files need without windows:
// the tile sizes of the project properties dialog, the episode's sprite image, and the names
// and checks of the working files made from the game's executable (EDITMAPS, a copy of
// GAMEMAPS, and MAPHEAD, the level header table taken out of the executable).
#pragma once

#include <cstdint>
#include <string>

// The tile sizes of the dialog's size list, by item index: 16, 32 and 64 pixels.
extern const uint8_t NewProjectTileSizes[3];

// The episode's sprite image beneath the program's folder: "Keen" + N + "\sprites.png".
std::string EpisodeSpriteImage(const std::string& programFolder, int episode);

// The test of the chosen file: its extension, upper-cased, is ".EXE".
bool IsExecutableName(const std::string& path);
extern const char* const NotExecutableMessage;   // "Please choose a Keen executable!"

// The working files beside an executable, named with the fifth character of its file name
// (the episode digit of the game's names such as KEEN4E.EXE).
struct TWorkingFileNames {
    char Digit;
    std::string GameMaps;   // folder + "gamemaps.ck" + digit: must exist, only copied
    std::string EditMaps;   // folder + "editmaps.ck" + digit
    std::string MapHead;    // folder + "maphead.ck" + digit
};
// Raises ERangeError "Range check error" when the file name has fewer than five characters.
TWorkingFileNames WorkingFileNames(const std::string& exePath);

// "" when the working files named with digit may take the level header table of an
// executable of exeEpisode; otherwise the message that refuses them (a table of one episode
// under another episode's name would make the game read the wrong levels).
std::string CheckWorkingFilesEpisode(char digit, uint8_t exeEpisode);
