/*
 * Derives the names of the working files from the executable's path and makes the files in stages,
 * so that a late failure can still be undone. CreateWorkingFiles first runs the checks that write
 * nothing, then prepares both files under temporary names, keeps a copy of an existing EDITMAPS
 * and only then swaps the new files in. The small functions before it hold the naming and matching
 * rules it relies on.
 */
#include "workingfiles.h"

#include "keenimport.h"
#include "levelformat.h"
#include "messagesink.h"
#include "sysutils.h"

using namespace levelformat;

const uint8_t NewProjectTileSizes[3] = {16, 32, 64};
const char* const NotExecutableMessage = "Please choose a Keen executable!";

// The folder is joined as it stands, so it must end in a backslash: "C:\Ed\" and 4 give
// "C:\Ed\Keen4\sprites.png".
std::string EpisodeSpriteImage(const std::string& programFolder, int episode)
{
    return programFolder + "Keen" + IntToStr(episode) + "\\sprites.png";
}

bool IsExecutableName(const std::string& path)
{
    return UpperCase(ExtractFileExt(path)) == ".EXE";
}

// For "C:\Keen\KEEN4E.EXE" the fifth character is '4' and the first name is
// "C:\Keen\gamemaps.ck4". ExtractFilePath keeps the trailing backslash, so none is added.
TWorkingFileNames WorkingFileNames(const std::string& exePath)
{
    const char c = CharAt(ExtractFileName(exePath), 5);
    const std::string folder = ExtractFilePath(exePath);
    return {c, folder + "gamemaps.ck" + c, folder + "editmaps.ck" + c, folder + "maphead.ck" + c};
}

// Compares characters, so a letter in the digit's place is refused as well: episode 4 matches only
// '4'.
std::string CheckWorkingFilesEpisode(char digit, uint8_t exeEpisode)
{
    if (digit == char('0' + exeEpisode))
        return "";
    return Format("This executable is of episode %d, but the files would be named for episode %c!", exeEpisode,
                  digit);
}

namespace {

// Hides the notice when the making of the files ends, however it ends.
class TNoticeShown {
public:
    explicit TNoticeShown(const TWorkNotice& notice) : Notice(notice)
    {
        if (Notice.Show)
            Notice.Show();
    }
    ~TNoticeShown()
    {
        if (Notice.Hide)
            Notice.Hide();
    }
    TNoticeShown(const TNoticeShown&) = delete;
    TNoticeShown& operator=(const TNoticeShown&) = delete;

private:
    // Held by reference, so the notice must outlive this object, as the parameter of
    // CreateWorkingFiles does.
    const TWorkNotice& Notice;
};

}  // namespace

bool CreateWorkingFiles(const std::string& exePath, const TWorkNotice& notice)
{
    if (!IsExecutableName(exePath)) {
        NotifyUser(NotExecutableMessage);
        return false;
    }
    const TWorkingFileNames names = WorkingFileNames(exePath);
    if (!FileExists(names.GameMaps)) {
        NotifyUser("Cannot find GAMEMAPS!");
        return false;
    }
    const bool hadEditMaps = FileExists(names.EditMaps);
    if (hadEditMaps && !AskUser("Do you want to replace existing files?", "Warning!"))
        return false;

    // Made after the question, so the notice is not up while the user decides; from here on every
    // return hides it.
    TNoticeShown shown(notice);
    uint8_t head[MapHeadSize];
    // An episode of 0 means that no table was found; head is used only after this test.
    const uint8_t episode = ExtractMapHeadFromExe(exePath, head);
    if (episode == 0) {
        NotifyUser("Couldn't extract MAPHEAD!");
        return false;
    }
    const std::string refused = CheckWorkingFilesEpisode(names.Digit, episode);
    if (!refused.empty()) {
        NotifyUser(refused);
        return false;
    }

    TFileSystem& files = Files();
    TTempFile editTemp(files, TempName(names.EditMaps));
    switch (CopyFileTo(files, names.GameMaps, editTemp.Name)) {
    case TStep::Done:
        break;
    case TStep::ReadFailed:
        NotifyUser("Error reading GAMEMAPS!");
        return false;
    case TStep::WriteFailed:
        NotifyUser("Error writing EDITMAPS!");
        return false;
    }
    TTempFile headTemp(files, TempName(names.MapHead));
    bool written;
    {
        auto f = files.Open(headTemp.Name, "wb");
        // The chain stops at the first failure. Flush and Close count as part of the write, since
        // buffered data may reach the disk only then.
        written = f && f->Write(head, sizeof head) && f->Flush() && f->Close();
    }
    if (!written) {
        NotifyUser("Error writing MAPHEAD!");
        return false;
    }
    // The EDITMAPS of before is kept until MAPHEAD is in place: without it, a MAPHEAD that
    // cannot be replaced would leave the new EDITMAPS beside a MAPHEAD that points into the old.
    TTempFile previous(files, names.EditMaps + ".old");
    if (hadEditMaps) {
        switch (CopyFileTo(files, names.EditMaps, previous.Name)) {
        case TStep::Done:
            break;
        case TStep::ReadFailed:
            NotifyUser("Error reading EDITMAPS!");
            return false;
        case TStep::WriteFailed:
            NotifyUser("Error writing EDITMAPS!");
            return false;
        }
    } else {
        previous.Placed = true;   // there is nothing to delete
    }

    if (!files.Replace(editTemp.Name, names.EditMaps)) {
        NotifyUser("Error writing EDITMAPS!");
        return false;
    }
    editTemp.Placed = true;
    if (!files.Replace(headTemp.Name, names.MapHead)) {
        NotifyUser("Error writing MAPHEAD!");
        // Takes back the first replacement: the kept copy returns, or, when there was no EDITMAPS
        // before, the new one is removed, so that it does not stay beside a MAPHEAD it does not
        // match.
        const bool restored =
            hadEditMaps ? files.Replace(previous.Name, names.EditMaps) : files.Remove(names.EditMaps);
        if (restored)
            previous.Placed = true;
        else
            NotifyUser("Couldn't restore EDITMAPS! EDITMAPS and MAPHEAD may not belong together: please create "
                       "the Keen files again.");
        return false;
    }
    headTemp.Placed = true;
    if (hadEditMaps) {
        files.Remove(previous.Name);   // not checked: the copy is never read again
        previous.Placed = true;
    }
    return true;
}
