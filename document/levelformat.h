// The byte layout of the game's level files, shared by the level reader, the export and the
// executable's table (callers include keenimport.h, not this): little-endian fields, the
// 42-byte level header, packing and unpacking of one plane, the soundness check of an
// EDITMAPS and MAPHEAD pair that the export makes before it backs the pair up, and the file
// steps that the export and the making of the working files share: a file is written under a
// temporary name beside its own and put in place only when it is whole.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fileio.h"
#include "keenimport.h"

namespace levelformat {

extern const char Ted5Signature[8];
constexpr int LevelHeaderSize = 42;
// The largest RLEW stream a plane's 16-bit length word describes, and so the work area a plane
// is unpacked into.
constexpr int PlaneWorkArea = 65536;

struct TLevelHeader {
    uint32_t PlaneStart[3] = {};
    uint16_t PlaneLength[3] = {};
    uint16_t Width = 0, Height = 0;
    char Name[16] = {};
    char Signature[4] = {};
};

inline uint16_t Get16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

inline uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

inline void Put32(uint8_t* p, uint32_t v)
{
    Put16(p, uint16_t(v));
    Put16(p + 2, uint16_t(v >> 16));
}

// Reads the header at offset; false when it cannot be reached or read in full.
bool ReadHeader(TFile& f, uint32_t offset, TLevelHeader& h);
// Writes the header at the current position; false when the write failed.
bool WriteHeader(TFile& f, const TLevelHeader& h);

// The MAPHEAD image: tag and offsets out of and into its 402 bytes.
void ParseMapHead(const uint8_t* b, uint16_t& tag, uint32_t* offsets);
void FormatMapHead(uint16_t tag, const uint32_t* offsets, uint8_t* b);

// A side in 1..512 (the editor's largest map) and no more cells than a plane's 16-bit
// expanded length holds.
bool LevelSizeFits(uint32_t width, uint32_t height);

// Reads and unpacks plane p of the level; none after showing the message of the failure.
uint16_t* ExpandPlane(TFile& f, const TLevelHeader& header, int p, uint16_t tag);

// One plane as the level file stores it: the RLEW stream's length C, then the Carmack packing
// of that stream (which begins with the expanded length E). False when C or the packed length
// would not fit their 16-bit words.
bool PackPlane(const uint16_t* plane, uint32_t cells, uint16_t tag, std::vector<uint8_t>& out);

enum class TPairCheck { Sound, Damaged, ReadFailed };

// Whether the level file f and the offsets of its MAPHEAD belong together: f begins with the
// level file's signature, and every offset that is not 0 points at a whole level header
// inside f whose size the format can describe and whose three planes lie inside f. Damaged
// when they do not; ReadFailed when f could not be read (a fault of the disk, not of the
// levels). The position of f is left anywhere.
TPairCheck CheckLevelPair(TFile& f, const uint32_t* offsets);

// Opens the pair of level files (MAPHEAD at mapheadPath, EDITMAPS at editMapsPath) and checks
// them with CheckLevelPair; a MAPHEAD that is missing or shorter than its table counts as
// damaged, as does a missing EDITMAPS.
TPairCheck CheckLevelFiles(TFileSystem& files, const std::string& mapheadPath, const std::string& editMapsPath);

// The name a file is written under before it is put in place: the name with ".tmp" added.
std::string TempName(const std::string& name);

// A file that is deleted when it goes out of scope, unless it was put in place (Placed). The
// deletion is not checked: a file left behind holds nothing that is read again.
struct TTempFile {
    TTempFile(TFileSystem& files, std::string name) : Files(files), Name(std::move(name)) {}
    ~TTempFile()
    {
        if (!Placed)
            Files.Remove(Name);
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    TFileSystem& Files;
    std::string Name;
    bool Placed = false;
};

enum class TStep { Done, ReadFailed, WriteFailed };

// Copies from to a new file to (created anew), flushed and closed. ReadFailed when from cannot
// be opened or read in full, WriteFailed when to cannot be created, written, flushed or closed;
// to is then incomplete, and the caller deletes it.
TStep CopyFileTo(TFileSystem& files, const std::string& from, const std::string& to);

// Puts a copy of from in place of to: written and flushed under to's temporary name first, so
// that to is either as it was or the whole copy. The temporary file is deleted on failure.
TStep CopyInPlace(TFileSystem& files, const std::string& from, const std::string& to);

}  // namespace levelformat
