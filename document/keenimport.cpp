#include "keenimport.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "carmack.h"
#include "classes.h"
#include "fileops.h"
#include "messagesink.h"
#include "rlew.h"
#include "sysutils.h"

const TExeVersionEntry ExeVersions[9] = {
    {4, 100, 246288, 0x235B0}, {4, 110, 246944, 0x23780}, {4, 120, 247632, 0x239E0},
    {4, 140, 251712, 0x24830}, {5, 100, 250400, 0x24980}, {5, 140, 254832, 0x25990},
    {6, 100, 254768, 0x23C50}, {6, 140, 260432, 0x25080}, {6, 999, 226896, 0x1F560},
};

namespace {

const char Ted5Signature[8] = {'T', 'E', 'D', '5', 'v', '1', '.', '0'};
constexpr int LevelHeaderSize = 42;
// The largest RLEW stream a plane's 16-bit length word describes, and so the work area a plane
// is unpacked into.
constexpr int PlaneWorkArea = 65536;
// The editor's largest map side, and the most cells a level plane holds: its expanded length
// is a 16-bit word.
constexpr int MaxSide = 512;
constexpr uint32_t MaxLevelCells = 32767;

struct TLevelHeader {
    uint32_t PlaneStart[3] = {};
    uint16_t PlaneLength[3] = {};
    uint16_t Width = 0, Height = 0;
    char Name[16] = {};
    char Signature[4] = {};
};

uint16_t Get16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    Put16(p, uint16_t(v));
    Put16(p + 2, uint16_t(v >> 16));
}

// Closes its file when it goes out of scope; Close reports whether the close succeeded.
class TFile {
public:
    TFile(const std::string& name, const char* mode) : F(std::fopen(name.c_str(), mode)) {}
    ~TFile() { Close(); }
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;
    bool Close()
    {
        bool ok = true;
        if (F)
            ok = std::fclose(F) == 0;
        F = nullptr;
        return ok;
    }
    FILE* F;
};

bool Read(FILE* f, void* buffer, size_t size)
{
    return std::fread(buffer, 1, size, f) == size;
}

bool Write(FILE* f, const void* buffer, size_t size)
{
    return size == 0 || std::fwrite(buffer, 1, size, f) == size;
}

bool Seek(FILE* f, uint32_t position)
{
    // A 32-bit long (Win32) reaches only half of the format's positions.
    constexpr uint64_t reach = uint64_t(LONG_MAX) < 0xFFFFFFFFu ? uint64_t(LONG_MAX) : 0xFFFFFFFFu;
    if (uint64_t(position) > reach)
        return false;
    return std::fseek(f, long(position), SEEK_SET) == 0;
}

// The current position as a 32-bit file position of the level format; false beyond it.
bool Tell(FILE* f, uint32_t& position)
{
    long p = std::ftell(f);
    if (p < 0 || uint64_t(p) > 0xFFFFFFFFu)
        return false;
    position = uint32_t(p);
    return true;
}

bool ReadHeader(FILE* f, uint32_t offset, TLevelHeader& h)
{
    uint8_t b[LevelHeaderSize];
    if (!Seek(f, offset) || !Read(f, b, sizeof b))
        return false;
    for (int p = 0; p < 3; ++p) {
        h.PlaneStart[p] = Get32(b + 4 * p);
        h.PlaneLength[p] = Get16(b + 12 + 2 * p);
    }
    h.Width = Get16(b + 18);
    h.Height = Get16(b + 20);
    std::memcpy(h.Name, b + 22, 16);
    std::memcpy(h.Signature, b + 38, 4);
    return true;
}

bool WriteHeader(FILE* f, const TLevelHeader& h)
{
    uint8_t b[LevelHeaderSize];
    for (int p = 0; p < 3; ++p) {
        Put32(b + 4 * p, h.PlaneStart[p]);
        Put16(b + 12 + 2 * p, h.PlaneLength[p]);
    }
    Put16(b + 18, h.Width);
    Put16(b + 20, h.Height);
    std::memcpy(b + 22, h.Name, 16);
    std::memcpy(b + 38, h.Signature, 4);
    return Write(f, b, sizeof b);
}

void ParseMapHead(const uint8_t* b, TKeenLevelData* data)
{
    data->Tag = Get16(b);
    for (int i = 0; i < LevelSlots; ++i)
        data->Offsets[i] = Get32(b + 2 + 4 * i);
}

// The fourth character of the name's extension (".ck4" gives '4'); ERangeError when missing.
char EpisodeDigit(const std::string& mapheadPath)
{
    return CharAt(ExtractFileExt(mapheadPath), 4);
}

std::string EditMapsName(const std::string& mapheadPath, const std::string& episode)
{
    return ExtractFilePath(mapheadPath) + "editmaps.ck" + episode;
}

// True when both files can be read and hold the same bytes.
bool SameContents(const std::string& a, const std::string& b)
{
    TFile fa(a, "rb"), fb(b, "rb");
    if (!fa.F || !fb.F)
        return false;
    std::vector<char> ba(65536), bb(65536);
    for (;;) {
        size_t na = std::fread(ba.data(), 1, ba.size(), fa.F);
        size_t nb = std::fread(bb.data(), 1, bb.size(), fb.F);
        if (na != nb || std::memcmp(ba.data(), bb.data(), na) != 0)
            return false;
        if (na < ba.size())
            return !std::ferror(fa.F) && !std::ferror(fb.F);
    }
}

// Copies from to to and reads the copy back: the copy counts only once it holds every byte.
bool VerifiedCopy(const std::string& from, const std::string& to)
{
    return CopyFileReplacing(from, to) && SameContents(from, to);
}

// The size check shared by the reader and the writer: a side in 1..512 and no more cells than
// a plane's 16-bit expanded length holds. Computed in 32 bits from 16-bit sides.
bool LevelSizeFits(uint32_t width, uint32_t height)
{
    return width >= 1 && height >= 1 && width <= MaxSide && height <= MaxSide && width * height <= MaxLevelCells;
}

// Reads and unpacks plane p of the level; none after showing a message.
uint16_t* ExpandPlane(FILE* f, const TLevelHeader& header, int p, uint16_t tag)
{
    const uint32_t length = header.PlaneLength[p];
    const uint32_t expected = uint32_t(header.Width) * header.Height * 2;
    std::vector<uint16_t> packed((length + 1) / 2 + 1, 0);
    if (length < 2 || !Seek(f, header.PlaneStart[p]) || std::fread(packed.data(), 2, (length + 1) / 2, f) < length / 2) {
        NotifyUser("Error reading GAMEMAPS!");
        return nullptr;
    }
    std::vector<uint16_t> work(PlaneWorkArea / 2, 0);
    const int rlewBytes = packed[0];   // C
    if (rlewBytes < 2 || carmack_decompress(packed.data() + 1, int(length) - 2, work.data(), PlaneWorkArea) != rlewBytes) {
        NotifyUser("Error occured while uncompressing carmack data!");
        return nullptr;
    }
    const uint32_t expanded = work[0];   // E
    uint16_t* plane = new uint16_t[(expanded + 1) / 2 + 1]();
    if (expanded != expected ||
        RlewExpand(work.data() + 1, rlewBytes - 2, int(expanded), tag, plane) != int(expected)) {
        delete[] plane;
        NotifyUser("Error occured while uncompressing RLE data!");
        return nullptr;
    }
    return plane;
}

bool ReadLevel(FILE* f, TKeenLevelData* data)
{
    TLevelHeader header;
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
    std::memcpy(data->Name, header.Name, 16);
    static const char* const failed[3] = {"Couldn't extract background layer!", "Couldn't extract foreground layer!",
                                          "Couldn't extract info plane data!"};
    for (int p = 0; p < 3; ++p) {
        data->Planes[p] = ExpandPlane(f, header, p, data->Tag);
        if (!data->Planes[p]) {
            for (int q = 0; q < p; ++q)
                delete[] data->Planes[q];
            for (auto& plane : data->Planes)
                plane = nullptr;
            NotifyUser(failed[p]);
            return false;
        }
    }
    return true;
}

// Opens EDITMAPS and checks its signature; null after showing a message.
FILE* OpenEditMaps(const std::string& name, const char* openFailed)
{
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) {
        NotifyUser(openFailed);
        return nullptr;
    }
    char signature[8];
    if (!Read(f, signature, 8)) {
        std::fclose(f);
        NotifyUser("Bad file signature! Not a Ted format!");
        return nullptr;
    }
    if (std::memcmp(signature, Ted5Signature, 8) != 0) {
        std::fclose(f);
        NotifyUser("Bad EDITMAPS format!");
        return nullptr;
    }
    return f;
}

// One plane as the level file stores it: the RLEW stream's length C, then the Carmack packing
// of that stream (which begins with the expanded length E). False when C or the packed length
// would not fit their 16-bit words. The buffers hold the worst case of each stage.
bool PackPlane(const uint16_t* plane, uint32_t cells, uint16_t tag, std::vector<uint8_t>& out)
{
    const int expanded = int(cells * 2);   // E, at most 65534
    std::vector<uint16_t> rlew(size_t(RlewWorstCase(expanded) / 2 + 1));
    rlew[0] = uint16_t(expanded);
    const int rlewBytes = RlewCompress(plane, expanded, rlew.data() + 1, tag) + 2;   // C
    if (rlewBytes > 0xFFFF)
        return false;
    out.assign(size_t(CarmackWorstCase(rlewBytes)) + 2 + 1, 0);
    const int packed = carmack_compress(rlew.data(), rlewBytes, reinterpret_cast<uint16_t*>(out.data() + 2),
                                        int(out.size()) - 3);
    if (packed < 0 || packed + 2 > 0xFFFF)
        return false;
    Put16(out.data(), uint16_t(rlewBytes));
    out.resize(size_t(packed) + 2);
    return true;
}

enum class CopyResult { Done, ReadFailed, WriteFailed };

// Copies the level of slot i from in to out, its packed planes byte for byte, and sets
// offsets[i] to the new position of its header.
CopyResult CopyLevel(FILE* out, FILE* in, uint32_t* offsets, int i)
{
    if (offsets[i] == 0)
        return CopyResult::Done;
    TLevelHeader header;
    if (!ReadHeader(in, offsets[i], header))
        return CopyResult::ReadFailed;
    std::vector<uint8_t> bytes;
    for (int p = 0; p < 3; ++p) {
        bytes.resize(header.PlaneLength[p]);
        if (!Seek(in, header.PlaneStart[p]) || !Read(in, bytes.data(), bytes.size()))
            return CopyResult::ReadFailed;
        if (!Tell(out, header.PlaneStart[p]) || !Write(out, bytes.data(), bytes.size()))
            return CopyResult::WriteFailed;
    }
    if (!Tell(out, offsets[i]) || !WriteHeader(out, header))
        return CopyResult::WriteFailed;
    return CopyResult::Done;
}

// Writes the new level's packed planes and its header, and sets offsets[slot].
bool WriteLevel(FILE* out, const std::vector<uint8_t> (&planes)[3], TLevelHeader header, uint32_t* offsets, int slot)
{
    for (int p = 0; p < 3; ++p) {
        if (!Tell(out, header.PlaneStart[p]) || !Write(out, planes[p].data(), planes[p].size()))
            return false;
        header.PlaneLength[p] = uint16_t(planes[p].size());
    }
    return Tell(out, offsets[slot]) && WriteHeader(out, header);
}

// Puts a rewritten file back from its backup after a failed export.
void RestoreFromBackup(const std::string& backup, const std::string& name, const char* failed)
{
    if (!SameContents(backup, name) && !VerifiedCopy(backup, name))
        NotifyUser(std::string(failed) + " Its previous contents are in " + ExtractFileName(backup) + ".");
}

}  // namespace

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
    const std::string editMaps = EditMapsName(mapheadPath, std::string(1, EpisodeDigit(mapheadPath)));
    if (!FileExists(editMaps)) {
        NotifyUser("Couldn't find EDITMAPS!");
        return false;
    }
    uint8_t head[MapHeadSize];
    {
        TFile f(mapheadPath, "rb");
        if (!f.F) {
            NotifyUser("Couldn't open MAPHEAD!");
            return false;
        }
        if (!Read(f.F, head, sizeof head)) {
            NotifyUser("Couldn't read MAPHEAD!");
            return false;
        }
    }
    TKeenLevelData data;
    ParseMapHead(head, &data);
    FILE* f = OpenEditMaps(editMaps, "Couldn't open EDITMAPS!");
    if (!f)
        return false;
    for (int i = 0; i < LevelSlots; ++i) {
        if (data.Offsets[i] == 0) {
            list->AddObject("", intptr_t(0));
            continue;
        }
        TLevelHeader header;
        if (!ReadHeader(f, data.Offsets[i], header)) {
            std::fclose(f);
            list->Clear();
            NotifyUser("Bad EDITMAPS format! Couldn't find level!");
            return false;
        }
        list->AddObject(std::string(header.Name, strnlen(header.Name, 16)), intptr_t(i + 1));
    }
    std::fclose(f);
    return true;
}

bool ImportLevel(const std::string& mapheadPath, TKeenLevelData* data)
{
    const std::string ext = ExtractFileExt(mapheadPath);
    data->Episode = uint8_t(StrToInt(ext.size() >= 4 ? ext.substr(3, 1) : std::string()));
    {
        TFile f(mapheadPath, "rb");
        if (!f.F) {
            NotifyUser("Couldn't open file!");
            return false;
        }
        uint8_t head[MapHeadSize];
        if (!Read(f.F, head, 2) || Get16(head) != MapHeadTag) {
            NotifyUser("Invalid magic number in MAPHEAD!");
            return false;
        }
        data->Tag = Get16(head);
        if (!Read(f.F, head + 2, MapHeadSize - 2)) {
            NotifyUser("Invalid offsets in MAPHEAD!");
            return false;
        }
        ParseMapHead(head, data);
    }
    FILE* f = OpenEditMaps(EditMapsName(mapheadPath, IntToStr(data->Episode)), "Could not open EDITMAPS!");
    if (!f)
        return false;
    bool ok = ReadLevel(f, data);
    std::fclose(f);
    return ok;
}

void ExportLevel(const std::string& mapheadPath, TKeenLevelData* data)
{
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
        TFile f(mapheadPath, "rb");
        if (!f.F) {
            NotifyUser("Couldn't open MAPHEAD!");
            return;
        }
        if (!Read(f.F, head, sizeof head)) {
            NotifyUser("Couldn't read MAPHEAD!");
            return;
        }
    }
    ParseMapHead(head, data);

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
    if (!VerifiedCopy(editMaps, editBackup)) {
        NotifyUser("Couldn't back up EDITMAPS!");
        return;
    }
    TFile in(editBackup, "rb");
    if (!in.F) {
        NotifyUser("Cannot open EDITMAPS for reading!");
        return;
    }
    uint32_t offsets[LevelSlots];
    std::memcpy(offsets, data->Offsets, sizeof offsets);
    {
        TFile out(editMaps, "wb");
        if (!out.F) {
            NotifyUser("Cannot open EDITMAPS for writing!");
            RestoreFromBackup(editBackup, editMaps, "Couldn't restore EDITMAPS!");
            return;
        }
        TLevelHeader header;
        header.Width = data->Width;
        header.Height = data->Height;
        std::memcpy(header.Name, data->Name, strnlen(data->Name, 15));   // at most 15, NUL-padded
        std::memcpy(header.Signature, "!ID!", 4);
        CopyResult result = Write(out.F, Ted5Signature, 8) ? CopyResult::Done : CopyResult::WriteFailed;
        for (int i = 0; i < LevelSlots && result == CopyResult::Done; ++i) {
            if (i != data->Slot)
                result = CopyLevel(out.F, in.F, offsets, i);
            else if (!WriteLevel(out.F, planes, header, offsets, i))
                result = CopyResult::WriteFailed;
        }
        if (!out.Close() && result == CopyResult::Done)
            result = CopyResult::WriteFailed;
        if (result != CopyResult::Done) {
            NotifyUser(result == CopyResult::ReadFailed ? "Bad EDITMAPS format! Couldn't copy level!"
                                                        : "Error writing EDITMAPS!");
            RestoreFromBackup(editBackup, editMaps, "Couldn't restore EDITMAPS!");
            return;
        }
    }
    in.Close();

    // EDITMAPS now holds the new level; MAPHEAD must follow it, or both go back.
    if (!VerifiedCopy(mapheadPath, headBackup)) {
        NotifyUser("Couldn't back up MAPHEAD!");
        RestoreFromBackup(editBackup, editMaps, "Couldn't restore EDITMAPS!");
        return;
    }
    Put16(head, data->Tag);
    for (int i = 0; i < LevelSlots; ++i)
        Put32(head + 2 + 4 * i, offsets[i]);
    bool written;
    {
        TFile f(mapheadPath, "wb");
        written = f.F && Write(f.F, head, sizeof head);
        written = f.Close() && written;
    }
    if (!written) {
        NotifyUser("Error writing MAPHEAD!");
        RestoreFromBackup(headBackup, mapheadPath, "Couldn't restore MAPHEAD!");
        RestoreFromBackup(editBackup, editMaps, "Couldn't restore EDITMAPS!");
        return;
    }
    std::memcpy(data->Offsets, offsets, sizeof offsets);
}

uint8_t ExtractMapHeadFromExe(const std::string& exePath, uint8_t* out)
{
    TFile f(exePath, "rb");
    if (!f.F) {
        NotifyUser("Couldn't open file!");
        return 0;
    }
    uint8_t h[28];
    if (!Read(f.F, h, sizeof h) || !((h[0] == 'M' && h[1] == 'Z') || (h[0] == 'Z' && h[1] == 'M'))) {
        NotifyUser("Invalid exe file!");
        return 0;
    }
    const int32_t headerSize = int32_t(Get16(h + 8)) * 16;
    const int32_t imageSize = int32_t(Get16(h + 4)) * 512 + Get16(h + 2) - 512 - headerSize;
    const TExeVersionEntry* entry = nullptr;
    for (const auto& e : ExeVersions)
        if (e.ImageSize == imageSize) {
            entry = &e;
            break;
        }
    if (!entry) {
        NotifyUser("Couldn't determin exe version number!");
        return 0;
    }
    uint8_t table[MapHeadSize];
    if (!Seek(f.F, uint32_t(entry->TablePos + headerSize)) || !Read(f.F, table, sizeof table) ||
        Get16(table) != MapHeadTag) {
        NotifyUser("Possibly incorrect header file!");
        return 0;
    }
    std::memcpy(out, table, sizeof table);
    return entry->Episode;
}
