// What the new project and the preparation of the game's working files need without windows:
// the tile sizes of the project properties dialog, the episode's sprite image, and the names,
// checks and making of the working files from the game's executable (EDITMAPS, a copy of
// GAMEMAPS, and MAPHEAD, the level header table taken out of the executable).
#pragma once

#include <cstdint>
#include <functional>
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

// What the main window shows while the files are made (its notice window): Show before the
// executable is read, Hide afterwards on every path, an error raised included. Either may be
// empty.
struct TWorkNotice {
    std::function<void()> Show, Hide;
};

// Makes the working files beside the executable exePath that the user chose: EDITMAPS a copy
// of GAMEMAPS (which must exist and is only read) and MAPHEAD the executable's level header
// table. Refuses a name whose extension is not ".EXE", a folder without GAMEMAPS, and an
// executable whose episode is not the one the files are named for; asks "Do you want to
// replace existing files?" (caption "Warning!") when EDITMAPS exists, and stops on No. Both
// files are written, flushed and closed under temporary names and only then put in place,
// EDITMAPS first; when MAPHEAD cannot be put in place, the EDITMAPS of before is put back (a
// copy of it is kept beside it until then), so a failure leaves both files as they were and
// a process stopped at any point leaves each file whole, old or new. Every failure is shown
// through the message sink; true when both files were made. Raises ERangeError "Range check
// error" when the file name has fewer than five characters.
bool CreateWorkingFiles(const std::string& exePath, const TWorkNotice& notice = {});
