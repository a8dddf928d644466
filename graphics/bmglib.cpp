// The image-file layer over stb, and a small reader of PCX files (which stb does not read).
#include "bmglib.h"
#include "fileio.h"
#include "imagecheck.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

namespace {

bool SizeAllowed(int64_t w, int64_t h)
{
    return w > 0 && h > 0 && w <= BMGMaxSide && h <= BMGMaxSide && w * h <= BMGMaxPixels;
}

// Turns a top-down array of w x h RGBA pixels into a bottom-up one, in place.
void FlipRows(uint8_t* p, int w, int h)
{
    const size_t row = size_t(w) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = p + size_t(y) * row;
        uint8_t* b = p + size_t(h - 1 - y) * row;
        memcpy(tmp.data(), a, row);
        memcpy(a, b, row);
        memcpy(b, tmp.data(), row);
    }
}

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// PCX: a 128-byte header, run-length coded scan lines of planes x bytesPerLine bytes each
// (a byte with its top two bits set counts the repeats of the byte after it), and for 8-bit
// single-plane pictures a 256-colour palette after a 0x0C byte at the end of the file.
// Returns a malloc'd bottom-up RGBA array or null with *error set.
uint8_t* ReadPcx(FILE* f, int* width, int* height, uint8_t* error)
{
    *error = BMGErrorFormat;
    uint8_t hdr[128];
    if (fseek(f, 0, SEEK_SET) != 0 || fread(hdr, 1, 128, f) != 128)
        return nullptr;
    const int bits = hdr[3];
    const int planes = hdr[65];
    const int bytesPerLine = Le16(hdr + 66);
    if (hdr[0] != 0x0A || hdr[2] != 1)
        return nullptr;
    const int64_t w = int64_t(Le16(hdr + 8)) - Le16(hdr + 4) + 1;
    const int64_t h = int64_t(Le16(hdr + 10)) - Le16(hdr + 6) + 1;
    if (!SizeAllowed(w, h)) {
        *error = BMGErrorSize;
        return nullptr;
    }
    const bool paletted = (planes == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8)) ||
                          (bits == 1 && planes >= 2 && planes <= 4);
    const bool direct = bits == 8 && (planes == 3 || planes == 4);
    if (!paletted && !direct)
        return nullptr;
    // Every plane's line must hold the picture's width.
    if (int64_t(bytesPerLine) * 8 < w * bits)
        return nullptr;

    // The palette: 16 colours in the header; 256 at the end of 8-bit pictures; a plain
    // black and white one for monochrome pictures whose header palette is empty.
    uint8_t palette[256 * 3] = {};
    memcpy(palette, hdr + 16, 48);
    if (bits == 8 && planes == 1) {
        uint8_t tail[769];
        if (fseek(f, -769, SEEK_END) != 0 || fread(tail, 1, 769, f) != 769 || tail[0] != 0x0C)
            return nullptr;
        memcpy(palette, tail + 1, 768);
    } else if (bits == 1 && planes == 1) {
        bool empty = true;
        for (int i = 0; i < 6; ++i)
            empty = empty && hdr[16 + i] == 0;
        if (empty)
            memset(palette + 3, 0xFF, 3);
    }
    if (fseek(f, 128, SEEK_SET) != 0)
        return nullptr;

    const size_t lineBytes = size_t(planes) * bytesPerLine;
    std::vector<uint8_t> line(lineBytes);
    uint8_t* out = static_cast<uint8_t*>(malloc(size_t(w) * size_t(h) * 4));
    if (!out) {
        *error = BMGErrorMemory;
        return nullptr;
    }
    for (int64_t y = 0; y < h; ++y) {
        // Runs may cross the end of a line (older writers do that); the rest carries over.
        size_t filled = 0;
        while (filled < lineBytes) {
            int c = fgetc(f);
            if (c == EOF) {
                free(out);
                return nullptr;
            }
            int count = 1;
            if ((c & 0xC0) == 0xC0) {
                count = c & 0x3F;
                c = fgetc(f);
                if (c == EOF) {
                    free(out);
                    return nullptr;
                }
            }
            while (count-- > 0 && filled < lineBytes)
                line[filled++] = uint8_t(c);
        }
        // The file's first line is the top of the picture: it goes last.
        uint8_t* dst = out + size_t(h - 1 - y) * size_t(w) * 4;
        for (int64_t x = 0; x < w; ++x, dst += 4) {
            if (direct) {
                dst[0] = line[x];
                dst[1] = line[bytesPerLine + x];
                dst[2] = line[2 * bytesPerLine + x];
                dst[3] = planes == 4 ? line[3 * bytesPerLine + x] : 0xFF;
                continue;
            }
            int index = 0;
            if (planes == 1) {
                const int64_t bit = x * bits;
                const int shift = 8 - bits - int(bit % 8);
                index = (line[bit / 8] >> shift) & ((1 << bits) - 1);
            } else {
                for (int p = 0; p < planes; ++p)
                    index |= ((line[p * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p;
            }
            dst[0] = palette[index * 3];
            dst[1] = palette[index * 3 + 1];
            dst[2] = palette[index * 3 + 2];
            dst[3] = 0xFF;
        }
    }
    *width = int(w);
    *height = int(h);
    *error = 0;
    return out;
}

// Turns stb's top-down array (null when stb failed) into a bottom-up one that free() takes.
// Null with *error set on failure; stb's array is freed in any case.
uint8_t* TakeStbArray(uint8_t* data, int w, int h, uint8_t* error)
{
    if (!data) {
        *error = BMGErrorFormat;
        return nullptr;
    }
    FlipRows(data, w, h);
    // stb's array comes from its own allocator; hand out one that free() takes.
    void* copy = malloc(size_t(w) * size_t(h) * 4);
    if (copy)
        memcpy(copy, data, size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    if (!copy)
        *error = BMGErrorMemory;
    return static_cast<uint8_t*>(copy);
}

// The file's stated sizes against its length, before stb decodes it; the position is put back
// at the start for the decoder.
bool FileBytesComplete(FILE* f)
{
    TFileImageBytes whole(f);
    const bool complete = ImageBytesComplete(whole);
    return fseek(f, 0, SEEK_SET) == 0 && complete;
}

struct WriteTarget {
    FILE* f;
    bool ok;
};

void WriteToFile(void* context, void* data, int size)
{
    auto* t = static_cast<WriteTarget*>(context);
    if (t->ok && !WriteToStream(t->f, data, size_t(size)))
        t->ok = false;
}

struct MemoryTarget {
    std::vector<uint8_t>* out;
    bool ok;
};

// stb is C: nothing may be thrown through it, so a failed allocation is only noted here.
void AppendTo(void* context, void* data, int size)
{
    auto* t = static_cast<MemoryTarget*>(context);
    if (!t->ok || size <= 0)
        return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    try {
        t->out->insert(t->out->end(), bytes, bytes + size);
    } catch (const std::bad_alloc&) {
        t->ok = false;
    }
}

} // namespace

uint8_t _GetUnpackedArray(const char* fileName, int* width, int* height, void** pixels, int)
{
    if (!fileName || !width || !height || !pixels)
        return BMGErrorArguments;
    FILE* f = fopen(fileName, "rb");
    if (!f)
        return BMGErrorOpen;
    uint8_t magic = 0;
    const bool pcx = fread(&magic, 1, 1, f) == 1 && magic == 0x0A;
    fseek(f, 0, SEEK_SET);
    int w = 0, h = 0, comp = 0;
    uint8_t* data = nullptr;
    uint8_t result = 0;
    if (pcx) {
        data = ReadPcx(f, &w, &h, &result);
    } else if (!stbi_info_from_file(f, &w, &h, &comp)) {
        result = BMGErrorFormat;
    } else if (!SizeAllowed(w, h)) {
        result = BMGErrorSize;
    } else if (!FileBytesComplete(f)) {
        result = BMGErrorFormat;
    } else {
        data = TakeStbArray(stbi_load_from_file(f, &w, &h, &comp, 4), w, h, &result);
    }
    fclose(f);
    if (!data)
        return result != 0 ? result : uint8_t(BMGErrorFormat);
    *width = w;
    *height = h;
    *pixels = data;
    return 0;
}

uint8_t _GetUnpackedArrayFromMemory(const void* bytes, size_t size, int* width, int* height, void** pixels,
                                    int)
{
    if (!width || !height || !pixels)
        return BMGErrorArguments;
    // stb takes the length as an int; a longer buffer is no picture this program wrote.
    if (size == 0 || size > size_t(INT_MAX))
        return BMGErrorFormat;
    if (!bytes)
        return BMGErrorArguments;
    const auto* in = static_cast<const stbi_uc*>(bytes);
    const int length = int(size);
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(in, length, &w, &h, &comp))
        return BMGErrorFormat;
    if (!SizeAllowed(w, h))
        return BMGErrorSize;
    TMemoryImageBytes whole(bytes, size);
    if (!ImageBytesComplete(whole))
        return BMGErrorFormat;
    uint8_t result = 0;
    uint8_t* data = TakeStbArray(stbi_load_from_memory(in, length, &w, &h, &comp, 4), w, h, &result);
    if (!data)
        return result;
    *width = w;
    *height = h;
    *pixels = data;
    return 0;
}

uint8_t _SaveUnpackedArray(const char* fileName, int bytesPerPixel, int width, int height,
                           const void* pixels, int)
{
    if (!fileName || !pixels || bytesPerPixel != 4)
        return BMGErrorArguments;
    if (!SizeAllowed(width, height))
        return BMGErrorSize;
    // The PNG writer wants the top row first; write from the last row with a negative stride.
    const int stride = width * 4;
    const uint8_t* top = static_cast<const uint8_t*>(pixels) + size_t(height - 1) * size_t(stride);
    FILE* f = fopen(fileName, "wb");
    if (!f)
        return BMGErrorOpen;
    WriteTarget target{f, true};
    const int done = stbi_write_png_to_func(WriteToFile, &target, width, height, 4, top, -stride);
    // The last write is the flush: fclose alone does not report it everywhere.
    const bool flushed = fflush(f) == 0 && !ferror(f);
    const bool closed = fclose(f) == 0 && flushed;
    if (!done || !target.ok || !closed) {
        remove(fileName);
        return done ? BMGErrorWrite : BMGErrorMemory;
    }
    return 0;
}

uint8_t _SaveUnpackedArrayToMemory(int bytesPerPixel, int width, int height, const void* pixels,
                                   std::vector<uint8_t>& png)
{
    png.clear();
    if (!pixels || bytesPerPixel != 4)
        return BMGErrorArguments;
    if (!SizeAllowed(width, height))
        return BMGErrorSize;
    const int stride = width * 4;
    const uint8_t* top = static_cast<const uint8_t*>(pixels) + size_t(height - 1) * size_t(stride);
    MemoryTarget target{&png, true};
    if (stbi_write_png_to_func(AppendTo, &target, width, height, 4, top, -stride) && target.ok)
        return 0;
    png = std::vector<uint8_t>();
    return BMGErrorMemory;
}

void _FreeBMGMemory(void* pixels)
{
    free(pixels);
}
