#include "workingfiles.h"

#include "sysutils.h"

const uint8_t NewProjectTileSizes[3] = {16, 32, 64};
const char* const NotExecutableMessage = "Please choose a Keen executable!";

std::string EpisodeSpriteImage(const std::string& programFolder, int episode)
{
    return programFolder + "Keen" + IntToStr(episode) + "\\sprites.png";
}

bool IsExecutableName(const std::string& path)
{
    return UpperCase(ExtractFileExt(path)) == ".EXE";
}

TWorkingFileNames WorkingFileNames(const std::string& exePath)
{
    const char c = CharAt(ExtractFileName(exePath), 5);
    const std::string folder = ExtractFilePath(exePath);
    return {c, folder + "gamemaps.ck" + c, folder + "editmaps.ck" + c, folder + "maphead.ck" + c};
}

std::string CheckWorkingFilesEpisode(char digit, uint8_t exeEpisode)
{
    if (digit == char('0' + exeEpisode))
        return "";
    return Format("This executable is of episode %d, but the files would be named for episode %c!", exeEpisode,
                  digit);
}
