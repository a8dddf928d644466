#include "imagecheck.h"

#include <climits>
#include <cstring>

bool TMemoryImageBytes::Read(uint64_t offset, void* out, size_t n)
{
    if (offset > Length || n > Length - offset)
        return false;
    if (n > 0)
        std::memcpy(out, Bytes + offset, n);
    return true;
}

TFileImageBytes::TFileImageBytes(FILE* f) : F(f)
{
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long end = std::ftell(f);
        Length = end > 0 ? uint64_t(end) : 0;
    }
    Pos = Length + 1;   // unknown: the first read seeks
}

bool TFileImageBytes::Read(uint64_t offset, void* out, size_t n)
{
    if (offset > Length || n > Length - offset || offset > uint64_t(LONG_MAX))
        return false;
    // The walks read forward in small steps: a short gap is read over rather than sought over,
    // which would empty the stream's buffer each time on some C libraries.
    const uint64_t from = Pos;
    Pos = Length + 1;   // unknown until the read succeeded
    if (offset < from || offset - from > 4096) {
        if (std::fseek(F, long(offset), SEEK_SET) != 0)
            return false;
    } else {
        uint8_t gap[4096];
        const size_t skip = size_t(offset - from);
        if (skip > 0 && std::fread(gap, 1, skip, F) != skip)
            return false;
    }
    if (std::fread(out, 1, n, F) != n)
        return false;
    Pos = offset + n;
    return true;
}

namespace {

uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// A chunk is its length (big-endian), its type, its data and a CRC. The walk stops at IEND;
// a file that ends before it is left to the decoder, which refuses it.
bool PngChunksFit(TImageBytes& in)
{
    const uint64_t size = in.Size();
    uint64_t at = 8;
    uint8_t head[8];
    while (in.Read(at, head, 8)) {
        const uint64_t length = Be32(head);
        if (std::memcmp(head + 4, "IEND", 4) == 0)
            return true;
        if (length + 12 > size - at)
            return false;
        at += length + 12;
    }
    return true;
}

// TGA: an 18-byte header, the image ID, the colour map (when the second byte says there is
// one), then the pixels, plain or in run-length packets of at most 128 pixels each.
bool TgaLongEnough(TImageBytes& in, const uint8_t* h)
{
    const bool mapped = h[1] == 1;
    const int kind = h[2];
    const bool plain = kind == 1 || kind == 2 || kind == 3;
    const bool packed = kind == 9 || kind == 10 || kind == 11;
    if (h[1] > 1 || (!plain && !packed))
        return true;   // no TGA the decoder takes
    const uint64_t width = Le16(h + 12), height = Le16(h + 14);
    const uint64_t pixelBytes = (uint64_t(h[16]) + 7) / 8;
    uint64_t need = 18 + uint64_t(h[0]);
    // The decoder skips the first-entry field's worth of bytes before the map.
    if (mapped)
        need += Le16(h + 3) + uint64_t(Le16(h + 5)) * ((uint64_t(h[7]) + 7) / 8);
    const uint64_t pixels = width * height;
    if (plain)
        return need + pixels * pixelBytes <= in.Size();
    // Each packet's first byte counts 1 to 128 pixels: one value repeated (top bit set), or as
    // many values. Packets may run on from one row into the next.
    uint64_t at = need;
    for (uint64_t done = 0; done < pixels;) {
        uint8_t packet;
        if (!in.Read(at, &packet, 1))
            return false;
        const uint64_t count = (packet & 0x7F) + 1u;
        at += 1 + ((packet & 0x80) ? pixelBytes : count * pixelBytes);
        done += count;
    }
    return at <= in.Size();
}

// BMP: the pixels start at the offset the file header gives, rows padded to four bytes; the
// last row's padding may be missing. Only the uncoded kinds the decoder reads are measured.
bool BmpLongEnough(TImageBytes& in, const uint8_t* h)
{
    const uint32_t offset = Le32(h + 10);
    const uint32_t headerSize = Le32(h + 14);
    int64_t width, height;
    uint32_t bits, coding = 0;
    if (headerSize == 12) {
        width = Le16(h + 18);
        height = Le16(h + 20);
        bits = Le16(h + 24);
    } else {
        width = int32_t(Le32(h + 18));
        height = int32_t(Le32(h + 22));
        bits = Le16(h + 28);
        coding = Le32(h + 30);
    }
    if (height < 0)
        height = -height;   // a top-down picture
    if ((coding != 0 && coding != 3) || width <= 0 || height <= 0 || bits == 0 || bits > 32)
        return true;   // the decoder refuses these itself
    const uint64_t lineBytes = (uint64_t(width) * bits + 7) / 8;
    const uint64_t stride = (lineBytes + 3) / 4 * 4;
    const uint64_t need = uint64_t(offset) + stride * (uint64_t(height) - 1) + lineBytes;
    return need <= in.Size();
}

// GIF: header, screen descriptor and global colour table, then blocks up to the first
// picture: extensions (a label and sub-blocks) and the image descriptor with its own colour
// table, code size and data sub-blocks. Each run of sub-blocks ends with an empty one.
bool GifBlocksFit(TImageBytes& in, const uint8_t* h)
{
    uint64_t at = 13;
    if (h[10] & 0x80)
        at += 3u << ((h[10] & 7) + 1);
    auto skipSubBlocks = [&]() {
        uint8_t n;
        do {
            if (!in.Read(at, &n, 1))
                return false;
            at += 1 + uint64_t(n);
        } while (n != 0);
        return at <= in.Size();
    };
    for (;;) {
        uint8_t tag;
        if (!in.Read(at, &tag, 1))
            return false;
        ++at;
        if (tag == 0x21) {
            at += 1;   // the extension's label
            if (!skipSubBlocks())
                return false;
        } else if (tag == 0x2C) {
            uint8_t d[9];
            if (!in.Read(at, d, 9))
                return false;
            at += 9;
            if (d[8] & 0x80)
                at += 3u << ((d[8] & 7) + 1);
            at += 1;   // the code size
            return at <= in.Size() && skipSubBlocks();
        } else {
            return true;   // a trailer or a stray byte: the decoder's to refuse
        }
    }
}

// JPEG: markers up to the first scan, each but the start marker with a two-byte length. Every
// scan codes each block of its components with at least one bit, and the first scan of a
// component holds all its blocks: the coded data after the first scan's header must hold at
// least one bit per block of the component with the fewest blocks.
bool JpegLongEnough(TImageBytes& in)
{
    uint64_t at = 2;
    uint64_t width = 0, height = 0, fewestBlocks = 0;
    for (;;) {
        uint8_t m[4];
        if (!in.Read(at, m, 2))
            return true;   // no scan: the decoder's to refuse
        if (m[0] != 0xFF)
            return true;
        if (m[1] == 0xFF) {   // fill bytes before a marker
            ++at;
            continue;
        }
        if ((m[1] >= 0xD0 && m[1] <= 0xD9) || m[1] == 0x01) {   // markers without a length
            at += 2;
            continue;
        }
        if (!in.Read(at + 2, m + 2, 2))
            return true;
        const uint64_t length = uint64_t(m[2]) << 8 | m[3];
        const uint8_t kind = m[1];
        const bool frame = kind >= 0xC0 && kind <= 0xCF && kind != 0xC4 && kind != 0xC8 && kind != 0xCC;
        if (frame) {
            uint8_t f[6 + 3 * 255];
            const size_t n = length >= 8 && length - 2 <= sizeof f ? size_t(length - 2) : 0;
            if (n == 0 || !in.Read(at + 4, f, n))
                return true;
            height = uint64_t(f[1]) << 8 | f[2];
            width = uint64_t(f[3]) << 8 | f[4];
            const unsigned components = f[5];
            if (n < 6 + 3 * size_t(components) || components == 0)
                return true;
            unsigned hMax = 1, vMax = 1;
            for (unsigned c = 0; c < components; ++c) {
                hMax = f[7 + 3 * c] >> 4 > hMax ? f[7 + 3 * c] >> 4 : hMax;
                vMax = (f[7 + 3 * c] & 15) > vMax ? (f[7 + 3 * c] & 15) : vMax;
            }
            for (unsigned c = 0; c < components; ++c) {
                const unsigned h = f[7 + 3 * c] >> 4, v = f[7 + 3 * c] & 15;
                if (h == 0 || v == 0)
                    return true;
                const uint64_t columns = ((width * h + hMax - 1) / hMax + 7) / 8;
                const uint64_t rows = ((height * v + vMax - 1) / vMax + 7) / 8;
                if (c == 0 || columns * rows < fewestBlocks)
                    fewestBlocks = columns * rows;
            }
        } else if (kind == 0xDA) {
            const uint64_t data = at + 2 + length;
            return data + (fewestBlocks + 7) / 8 <= in.Size();
        }
        at += 2 + length;
    }
}

} // namespace

bool ImageBytesComplete(TImageBytes& in)
{
    uint8_t h[64] = {};
    const uint64_t size = in.Size();
    if (!in.Read(0, h, size < sizeof h ? size_t(size) : sizeof h))
        return false;
    if (size >= 8 && std::memcmp(h, "\x89PNG\r\n\x1a\n", 8) == 0)
        return PngChunksFit(in);
    if (size >= 6 && (std::memcmp(h, "GIF87a", 6) == 0 || std::memcmp(h, "GIF89a", 6) == 0))
        return size >= 13 && GifBlocksFit(in, h);
    if (size >= 3 && h[0] == 0xFF && h[1] == 0xD8 && h[2] == 0xFF)
        return JpegLongEnough(in);
    if (size >= 2 && h[0] == 'B' && h[1] == 'M')
        return size < 34 || BmpLongEnough(in, h);
    // What the decoder takes as a TGA (its last guess) has a colour map type of 0 or 1; no
    // other format it reads starts so.
    if (size >= 18 && h[1] <= 1)
        return TgaLongEnough(in, h);
    return true;
}
