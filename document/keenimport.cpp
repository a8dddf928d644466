// The level list and the import of one level out of EDITMAPS.
#include "keenimport.h"

#include <cstring>

#include "classes.h"
#include "levelformat.h"
#include "messagesink.h"
#include "sysutils.h"

using namespace levelformat;

namespace {

// The fourth character of the name's extension (".ck4" gives '4'); ERangeError when missing.
char EpisodeDigit(const std::string& mapheadPath)
{
    return CharAt(ExtractFileExt(mapheadPath), 4);
}

// The file is looked for beside MAPHEAD: "maps/maphead.ck4" with episode "4" gives
// "maps/editmaps.ck4".
std::string EditMapsName(const std::string& mapheadPath, const std::string& episode)
{
    return ExtractFilePath(mapheadPath) + "editmaps.ck" + episode;
}

// Opens EDITMAPS and checks its signature; none after showing a message.
std::unique_ptr<TFile> OpenEditMaps(const std::string& name, const char* openFailed)
{
    auto f = Files().Open(name, "rb");
    if (!f) {
        NotifyUser(openFailed);
        return nullptr;
    }
    char signature[8];
    if (!f->Read(signature, 8)) {
        NotifyUser("Bad file signature! Not a Ted format!");
        return nullptr;
    }
    // Compares exactly 8 bytes, because the buffer has no terminating NUL.
    if (std::memcmp(signature, Ted5Signature, 8) != 0) {
        NotifyUser("Bad EDITMAPS format!");
        return nullptr;
    }
    return f;
}

bool ReadLevel(TFile& f, TKeenLevelData* data)
{
    TLevelHeader header;
    // The slot range is tested first because the slot then indexes Offsets. An offset of 0 marks
    // an empty slot, which is reported like an unreadable header.
    if (data->Slot < 0 || data->Slot >= LevelSlots || data->Offsets[data->Slot] == 0 ||
        !ReadHeader(f, data->Offsets[data->Slot], header)) {
        NotifyUser("Can't read level header!");
        return false;
    }
    if (!LevelSizeFits(header.Width, header.Height)) {
        NotifyUser("Bad level size in EDITMAPS!");
        return false;
    }
    data->Width = header.Width;
    data->Height = header.Height;
    // Copies all 16 bytes and adds no terminator, so a name of full length must be read with a
    // bound.
    std::memcpy(data->Name, header.Name, 16);
    static const char* const failed[3] = {"Couldn't extract background layer!", "Couldn't extract foreground layer!",
                                          "Couldn't extract info plane data!"};
    for (int p = 0; p < 3; ++p) {
        // The new pointer replaces the old one without freeing it, so planes from an earlier
        // import must be released beforehand. If a later plane fails, FreeLevelPlanes also drops
        // those already expanded.
        data->Planes[p] = ExpandPlane(f, header, p, data->Tag);
        if (!data->Planes[p]) {
            FreeLevelPlanes(data);
            NotifyUser(failed[p]);
            return false;
        }
    }
    return true;
}

}  // namespace

// Deleting a null pointer does nothing, so this also works on a partly filled record or when
// called twice.
void FreeLevelPlanes(TKeenLevelData* data)
{
    for (auto& plane : data->Planes) {
        delete[] plane;
        plane = nullptr;
    }
}

bool ReadLevelList(const std::string& mapheadPath, TStringList* list)
{
    list->Clear();
    // The episode digit is taken before any file is opened, so a name with too short an extension
    // raises here, with the list already emptied.
    const std::string editMaps = EditMapsName(mapheadPath, std::string(1, EpisodeDigit(mapheadPath)));
    if (!FileExists(editMaps)) {
        NotifyUser("Couldn't find EDITMAPS!");
        return false;
    }
    uint8_t head[MapHeadSize];
    {
        auto f = Files().Open(mapheadPath, "rb");
        if (!f) {
            NotifyUser("Couldn't open MAPHEAD!");
            return false;
        }
        if (!f->Read(head, sizeof head)) {
            NotifyUser("Couldn't read MAPHEAD!");
            return false;
        }
    }
    TKeenLevelData data;
    ParseMapHead(head, data.Tag, data.Offsets);
    auto f = OpenEditMaps(editMaps, "Couldn't open EDITMAPS!");
    if (!f)
        return false;
    // Each slot gets an entry, empty or not, so the list index equals the slot number. The object
    // value is one higher: slot 0 with a level gives 1, which leaves 0 to mark an empty slot.
    for (int i = 0; i < LevelSlots; ++i) {
        if (data.Offsets[i] == 0) {
            list->AddObject("", intptr_t(0));
            continue;
        }
        TLevelHeader header;
        if (!ReadHeader(*f, data.Offsets[i], header)) {
            // Takes back the entries added so far, so a failure never leaves half a list.
            list->Clear();
            NotifyUser("Bad EDITMAPS format! Couldn't find level!");
            return false;
        }
        // strnlen stops at 16, as a name that fills the field has no NUL.
        list->AddObject(std::string(header.Name, strnlen(header.Name, 16)), intptr_t(i + 1));
    }
    return true;
}

bool ImportLevel(const std::string& mapheadPath, TKeenLevelData* data)
{
    const std::string ext = ExtractFileExt(mapheadPath);
    // ".ck4" gives "4". A shorter extension passes empty text on to StrToInt instead of letting
    // substr start beyond the end.
    data->Episode = uint8_t(StrToInt(ext.size() >= 4 ? ext.substr(3, 1) : std::string()));
    {
        auto f = Files().Open(mapheadPath, "rb");
        if (!f) {
            NotifyUser("Couldn't open file!");
            return false;
        }
        uint8_t head[MapHeadSize];
        // The tag word is read and checked on its own so that a wrong file and a cut-off offset
        // table get different messages. The remaining 400 bytes go in behind it, which gives
        // ParseMapHead the complete 402-byte table.
        if (!f->Read(head, 2) || Get16(head) != MapHeadTag) {
            NotifyUser("Invalid magic number in MAPHEAD!");
            return false;
        }
        data->Tag = Get16(head);
        if (!f->Read(head + 2, MapHeadSize - 2)) {
            NotifyUser("Invalid offsets in MAPHEAD!");
            return false;
        }
        ParseMapHead(head, data->Tag, data->Offsets);
    }
    auto f = OpenEditMaps(EditMapsName(mapheadPath, IntToStr(data->Episode)), "Could not open EDITMAPS!");
    if (!f)
        return false;
    // data->Slot is an input that the caller sets before the import; it is checked only here, once
    // the offsets are known.
    return ReadLevel(*f, data);
}
