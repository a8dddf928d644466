/*
 * Converts level headers, the MAPHEAD table and packed planes between their file bytes and memory,
 * checks that a pair of level files fits together, and copies files by way of a temporary name. A
 * plane is packed in two stages, RLEW and then Carmack, each preceded by the byte length of what
 * it expands to; unpacking undoes them in reverse and compares both lengths. The pair check looks
 * at bounds only and does not unpack a plane.
 */
#include "levelformat.h"

#include <cstring>

#include "carmack.h"
#include "messagesink.h"
#include "rlew.h"

namespace levelformat {

const char Ted5Signature[8] = {'T', 'E', 'D', '5', 'v', '1', '.', '0'};

namespace {

// The editor's largest map side, and the most cells a level plane holds: its expanded length
// is a 16-bit word.
constexpr uint32_t MaxSide = 512;
constexpr uint32_t MaxLevelCells = 32767;

}  // namespace

// The fields lie at bytes 0 (three starts), 12 (three lengths), 18 (width), 20 (height), 22 (name)
// and 38 (signature), 42 in all. The signature is handed back without a check, and h is untouched
// on failure.
bool ReadHeader(TFile& f, uint32_t offset, TLevelHeader& h)
{
    uint8_t b[LevelHeaderSize];
    if (!f.Seek(offset) || !f.Read(b, sizeof b))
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

bool WriteHeader(TFile& f, const TLevelHeader& h)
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
    return f.Write(b, sizeof b);
}

// The tag takes bytes 0 and 1 and slot i the four bytes from 2 + 4 * i, so slot 99 ends at byte
// 401.
void ParseMapHead(const uint8_t* b, uint16_t& tag, uint32_t* offsets)
{
    tag = Get16(b);
    for (int i = 0; i < LevelSlots; ++i)
        offsets[i] = Get32(b + 2 + 4 * i);
}

void FormatMapHead(uint16_t tag, const uint32_t* offsets, uint8_t* b)
{
    Put16(b, tag);
    for (int i = 0; i < LevelSlots; ++i)
        Put32(b + 2 + 4 * i, offsets[i]);
}

// The sides are tested before the product, which therefore cannot overflow. 512 by 63 gives 32256
// cells and fits; 512 by 64 gives 32768, whose 65536 bytes a 16-bit length cannot express.
bool LevelSizeFits(uint32_t width, uint32_t height)
{
    // Computed in 32 bits from 16-bit sides.
    return width >= 1 && height >= 1 && width <= MaxSide && height <= MaxSide && width * height <= MaxLevelCells;
}

// The plane comes from new[], so the caller releases it with delete[].
uint16_t* ExpandPlane(TFile& f, const TLevelHeader& header, int p, uint16_t tag)
{
    const uint32_t length = header.PlaneLength[p];
    const uint32_t expected = uint32_t(header.Width) * header.Height * 2;
    // Whole words are read; an odd length's last byte may lie at the end of the file.
    std::vector<uint16_t> packed((length + 1) / 2 + 1, 0);
    if (length < 2 || !f.Seek(header.PlaneStart[p]) || f.ReadUpTo(packed.data(), (length + 1) / 2 * 2) < length / 2 * 2) {
        NotifyUser("Error reading GAMEMAPS!");
        return nullptr;
    }
    std::vector<uint16_t> work(PlaneWorkArea / 2, 0);
    const int rlewBytes = packed[0];   // C
    // The packed length counts the word C, hence length - 2 bytes of input. C itself counts the
    // word E, so it is at least 2.
    if (rlewBytes < 2 || carmack_decompress(packed.data() + 1, int(length) - 2, work.data(), PlaneWorkArea) != rlewBytes) {
        NotifyUser("Error occured while uncompressing carmack data!");
        return nullptr;
    }
    const uint32_t expanded = work[0];   // E
    uint16_t* plane = new uint16_t[(expanded + 1) / 2 + 1]();
    // E must match the header's size before anything is expanded: a 64 by 64 level needs 8192. The
    // buffer is sized from E, and a stream that yields another length is refused too.
    if (expanded != expected ||
        RlewExpand(work.data() + 1, rlewBytes - 2, int(expanded), tag, plane) != int(expected)) {
        delete[] plane;
        NotifyUser("Error occured while uncompressing RLE data!");
        return nullptr;
    }
    return plane;
}

// The caller keeps cells within 32767, or E would be cut to 16 bits. For 4096 cells E is 8192, and
// C is the RLEW length plus 2 for E's own word. On false, out may hold a partial result.
bool PackPlane(const uint16_t* plane, uint32_t cells, uint16_t tag, std::vector<uint8_t>& out)
{
    // The buffers hold the worst case of each stage.
    const int expanded = int(cells * 2);   // E, at most 65534
    std::vector<uint16_t> rlew(size_t(RlewWorstCase(expanded) / 2 + 1));
    rlew[0] = uint16_t(expanded);
    const int rlewBytes = RlewCompress(plane, expanded, rlew.data() + 1, tag) + 2;   // C
    if (rlewBytes > 0xFFFF)
        return false;
    // Two bytes for C and one spare surround the Carmack worst case; the capacity passed below
    // leaves out all three.
    out.assign(size_t(CarmackWorstCase(rlewBytes)) + 2 + 1, 0);
    const int packed = carmack_compress(rlew.data(), rlewBytes, reinterpret_cast<uint16_t*>(out.data() + 2),
                                        int(out.size()) - 3);
    // The stored plane length also covers C's two bytes, so they count against the 16-bit limit.
    if (packed < 0 || packed + 2 > 0xFFFF)
        return false;
    Put16(out.data(), uint16_t(rlewBytes));
    out.resize(size_t(packed) + 2);
    return true;
}

TPairCheck CheckLevelPair(TFile& f, const uint32_t* offsets)
{
    // Every bound is checked against the size first, so a read that fails afterwards is a fault
    // of the disk rather than of the file.
    uint32_t size;
    if (!f.Size(size))
        return TPairCheck::ReadFailed;
    char signature[8];
    if (size < sizeof signature)
        return TPairCheck::Damaged;
    // Read without a seek, which relies on Size leaving the position at the start.
    if (!f.Read(signature, sizeof signature))
        return TPairCheck::ReadFailed;
    if (std::memcmp(signature, Ted5Signature, sizeof signature) != 0)
        return TPairCheck::Damaged;
    for (int i = 0; i < LevelSlots; ++i) {
        const uint64_t at = offsets[i];
        if (at == 0)
            continue;
        // The sum is made in 64 bits: in 32 bits an offset of 0xFFFFFFF0 plus 42 would wrap to 26
        // and pass. An offset below 8 would point into the signature.
        if (at < sizeof signature || at + LevelHeaderSize > size)
            return TPairCheck::Damaged;
        TLevelHeader h;
        if (!ReadHeader(f, uint32_t(at), h))
            return TPairCheck::ReadFailed;
        const uint32_t cells = uint32_t(h.Width) * h.Height;
        if (cells == 0 || cells * 2 > 0xFFFF)
            return TPairCheck::Damaged;
        for (int p = 0; p < 3; ++p)
            if (h.PlaneStart[p] < sizeof signature || uint64_t(h.PlaneStart[p]) + h.PlaneLength[p] > size)
                return TPairCheck::Damaged;
    }
    return TPairCheck::Sound;
}

TPairCheck CheckLevelFiles(TFileSystem& files, const std::string& mapheadPath, const std::string& editMapsPath)
{
    uint8_t head[MapHeadSize];
    {
        auto f = files.Open(mapheadPath, "rb");
        if (!f || !f->Read(head, sizeof head))
            return TPairCheck::Damaged;
    }
    uint16_t tag;
    uint32_t offsets[LevelSlots];
    // The tag is parsed along with the offsets but plays no part in the check.
    ParseMapHead(head, tag, offsets);
    auto f = files.Open(editMapsPath, "rb");
    if (!f)
        return TPairCheck::Damaged;
    return CheckLevelPair(*f, offsets);
}

std::string TempName(const std::string& name)
{
    return name + ".tmp";
}

TStep CopyFileTo(TFileSystem& files, const std::string& from, const std::string& to)
{
    auto in = files.Open(from, "rb");
    uint32_t size;
    if (!in || !in->Size(size))
        return TStep::ReadFailed;
    // Opened only after the source and its size are known, since "wb" creates or empties the
    // target at once.
    auto out = files.Open(to, "wb");
    if (!out)
        return TStep::WriteFailed;
    std::vector<uint8_t> buffer(65536);
    // A file of 70000 bytes goes over as 65536 and then 4464; an empty one skips the loop and
    // still gives an empty copy.
    for (uint32_t left = size; left > 0;) {
        const size_t n = left < buffer.size() ? left : buffer.size();
        if (!in->Read(buffer.data(), n))
            return TStep::ReadFailed;
        if (!out->Write(buffer.data(), n))
            return TStep::WriteFailed;
        left -= uint32_t(n);
    }
    if (!out->Flush() || !out->Close())
        return TStep::WriteFailed;
    return TStep::Done;
}

TStep CopyInPlace(TFileSystem& files, const std::string& from, const std::string& to)
{
    TTempFile temp(files, TempName(to));
    const TStep copied = CopyFileTo(files, from, temp.Name);
    if (copied != TStep::Done)
        return copied;
    if (!files.Replace(temp.Name, to))
        return TStep::WriteFailed;
    // Set only after the rename, so that every earlier return lets the destructor delete the
    // temporary file.
    temp.Placed = true;
    return TStep::Done;
}

}  // namespace levelformat
