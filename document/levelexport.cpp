// The level export and its backups. The pair of files about to become the backups is checked
// first; the new EDITMAPS and MAPHEAD are written, flushed and closed under temporary names in
// the game's folder, and only then put in place, EDITMAPS first. So a failure or a stopped
// process leaves each file either as it was or new and whole, and a damaged or mismatched pair
// never replaces the backups, which then hold the last levels that belonged together.
#include <cstring>
#include <vector>

#include "keenimport.h"
#include "levelformat.h"
#include "messagesink.h"
#include "sysutils.h"

using namespace levelformat;

namespace {

// Copies the level of slot i from in to out, its packed planes byte for byte, and sets
// offsets[i] to the new position of its header.
TStep CopyLevel(TFile& out, TFile& in, uint32_t* offsets, int i)
{
    if (offsets[i] == 0)
        return TStep::Done;
    TLevelHeader header;
    if (!ReadHeader(in, offsets[i], header))
        return TStep::ReadFailed;
    std::vector<uint8_t> bytes;
    for (int p = 0; p < 3; ++p) {
        bytes.resize(header.PlaneLength[p]);
        if (!in.Seek(header.PlaneStart[p]) || !in.Read(bytes.data(), bytes.size()))
            return TStep::ReadFailed;
        if (!out.Tell(header.PlaneStart[p]) || !out.Write(bytes.data(), bytes.size()))
            return TStep::WriteFailed;
    }
    if (!out.Tell(offsets[i]) || !WriteHeader(out, header))
        return TStep::WriteFailed;
    return TStep::Done;
}

// Writes the new level's packed planes and its header, and sets offsets[slot].
bool WriteLevel(TFile& out, const std::vector<uint8_t> (&planes)[3], TLevelHeader header, uint32_t* offsets, int slot)
{
    for (int p = 0; p < 3; ++p) {
        if (!out.Tell(header.PlaneStart[p]) || !out.Write(planes[p].data(), planes[p].size()))
            return false;
        header.PlaneLength[p] = uint16_t(planes[p].size());
    }
    return out.Tell(offsets[slot]) && WriteHeader(out, header);
}

// Where the last good levels are, for a message after which EDITMAPS and MAPHEAD may not
// belong together.
std::string LastGoodLevels(const std::string& editBackup, const std::string& headBackup)
{
    return "The last good levels are in " + ExtractFileName(editBackup) + " and " + ExtractFileName(headBackup) + ".";
}

}  // namespace

void ExportLevel(const std::string& mapheadPath, TKeenLevelData* data)
{
    TFileSystem& files = Files();
    if (data->Slot < 0 || data->Slot >= LevelSlots) {
        NotifyUser("Invalid level slot!");
        return;
    }
    if (!LevelSizeFits(data->Width, data->Height)) {
        NotifyUser("Map too large for a game level! A level holds at most 32767 cells, 512 a side.");
        return;
    }
    uint8_t head[MapHeadSize];
    {
        auto f = files.Open(mapheadPath, "rb");
        if (!f) {
            NotifyUser("Couldn't open MAPHEAD!");
            return;
        }
        if (!f->Read(head, sizeof head)) {
            NotifyUser("Couldn't read MAPHEAD!");
            return;
        }
    }
    ParseMapHead(head, data->Tag, data->Offsets);

    // Everything that can refuse the level is done before a file is touched.
    std::vector<uint8_t> planes[3];
    for (int p = 0; p < 3; ++p)
        if (!PackPlane(data->Planes[p], uint32_t(data->Width) * data->Height, data->Tag, planes[p])) {
            NotifyUser("Map cannot be stored as a game level! A packed plane would exceed 65535 bytes.");
            return;
        }

    const std::string episode = IntToStr(data->Episode);
    const std::string folder = ExtractFilePath(mapheadPath);
    const std::string editMaps = folder + "editmaps.ck" + episode;
    const std::string editBackup = folder + "editmaps.~k" + episode;
    std::string headBackup = mapheadPath;   // maphead.ck4 becomes maphead.~k4
    if (headBackup.size() < 3)
        throw ERangeError("Range check error");
    headBackup[headBackup.size() - 3] = '~';

    // The pair about to become the backups must hold levels: an EDITMAPS left empty or cut by
    // an earlier failure, or one beside a MAPHEAD it does not belong to, would otherwise
    // replace the only good copy.
    {
        auto f = files.Open(editMaps, "rb");
        if (!f) {
            NotifyUser("Cannot open EDITMAPS for reading!");
            return;
        }
        switch (CheckLevelPair(*f, data->Offsets)) {
        case TPairCheck::Sound:
            break;
        case TPairCheck::ReadFailed:
            NotifyUser("Error reading EDITMAPS!");
            return;
        case TPairCheck::Damaged:
            f.reset();
            NotifyUser("EDITMAPS is damaged or does not belong to MAPHEAD, so nothing was exported. " +
                       (CheckLevelFiles(files, headBackup, editBackup) == TPairCheck::Sound
                            ? LastGoodLevels(editBackup, headBackup)
                            : ExtractFileName(editBackup) + " and " + ExtractFileName(headBackup) +
                                  " hold no good levels either."));
            return;
        }
    }

    switch (CopyInPlace(files, editMaps, editBackup)) {
    case TStep::Done:
        break;
    case TStep::ReadFailed:
        NotifyUser("Error reading EDITMAPS!");
        return;
    case TStep::WriteFailed:
        NotifyUser("Couldn't back up EDITMAPS!");
        return;
    }
    switch (CopyInPlace(files, mapheadPath, headBackup)) {
    case TStep::Done:
        break;
    case TStep::ReadFailed:
        NotifyUser("Couldn't read MAPHEAD!");
        return;
    case TStep::WriteFailed:
        NotifyUser("Couldn't back up MAPHEAD!");
        return;
    }

    // The new EDITMAPS, its other levels read from the backup.
    auto in = files.Open(editBackup, "rb");
    if (!in) {
        NotifyUser("Cannot open EDITMAPS for reading!");
        return;
    }
    TTempFile editTemp(files, TempName(editMaps));
    uint32_t offsets[LevelSlots];
    std::memcpy(offsets, data->Offsets, sizeof offsets);
    {
        auto out = files.Open(editTemp.Name, "wb");
        if (!out) {
            NotifyUser("Cannot open EDITMAPS for writing!");
            return;
        }
        TLevelHeader header;
        header.Width = data->Width;
        header.Height = data->Height;
        std::memcpy(header.Name, data->Name, strnlen(data->Name, 15));   // at most 15, NUL-padded
        std::memcpy(header.Signature, "!ID!", 4);
        TStep result = out->Write(Ted5Signature, 8) ? TStep::Done : TStep::WriteFailed;
        for (int i = 0; i < LevelSlots && result == TStep::Done; ++i) {
            if (i != data->Slot)
                result = CopyLevel(*out, *in, offsets, i);
            else if (!WriteLevel(*out, planes, header, offsets, i))
                result = TStep::WriteFailed;
        }
        if (result == TStep::Done && !(out->Flush() && out->Close()))
            result = TStep::WriteFailed;
        if (result != TStep::Done) {
            // The backup was checked as a level file, so a failed read is the disk's.
            NotifyUser(result == TStep::ReadFailed ? "Error reading " + ExtractFileName(editBackup) + "!"
                                                   : std::string("Error writing EDITMAPS!"));
            return;
        }
    }
    in->Close();

    TTempFile headTemp(files, TempName(mapheadPath));
    FormatMapHead(data->Tag, offsets, head);
    bool written;
    {
        auto f = files.Open(headTemp.Name, "wb");
        written = f && f->Write(head, sizeof head) && f->Flush() && f->Close();
    }
    if (!written) {
        NotifyUser("Error writing MAPHEAD!");
        return;
    }

    if (!files.Replace(editTemp.Name, editMaps)) {
        NotifyUser("Error writing EDITMAPS!");
        return;
    }
    editTemp.Placed = true;
    if (!files.Replace(headTemp.Name, mapheadPath)) {
        // EDITMAPS holds the new levels beside the old MAPHEAD: it goes back to the backup.
        NotifyUser("Error writing MAPHEAD!");
        if (CopyInPlace(files, editBackup, editMaps) != TStep::Done)
            NotifyUser("Couldn't restore EDITMAPS! " + LastGoodLevels(editBackup, headBackup));
        return;
    }
    headTemp.Placed = true;
    std::memcpy(data->Offsets, offsets, sizeof offsets);
}
