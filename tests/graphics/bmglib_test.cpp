// The image-file layer: what is saved reads back byte for byte, bottom row first; every format
// of the open dialogs reads; damaged files and absurd sizes fail with an error, not a crash.
#include "bmglib.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string TempName(const char* name)
{
    return std::string("bmglib_") + name;
}

void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::vector<uint8_t> ReadBytes(const std::string& name)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(name.c_str(), "rb");
    if (!f)
        return bytes;
    int c;
    while ((c = fgetc(f)) != EOF)
        bytes.push_back(uint8_t(c));
    fclose(f);
    return bytes;
}

struct Image {
    int W = 0, H = 0;
    std::vector<uint8_t> Px;
    uint8_t Result = 255;
    std::vector<int> At(int x, int yFromBottom) const
    {
        const uint8_t* p = &Px[(size_t(yFromBottom) * size_t(W) + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

Image Load(const std::string& name)
{
    Image img;
    void* px = nullptr;
    img.Result = _GetUnpackedArray(name.c_str(), &img.W, &img.H, &px, 0);
    if (img.Result == 0) {
        img.Px.assign(static_cast<uint8_t*>(px), static_cast<uint8_t*>(px) + size_t(img.W) * img.H * 4);
        _FreeBMGMemory(px);
    }
    return img;
}

Image LoadFromMemory(const std::vector<uint8_t>& bytes)
{
    Image img;
    void* px = nullptr;
    img.Result = _GetUnpackedArrayFromMemory(bytes.data(), bytes.size(), &img.W, &img.H, &px, 0);
    if (img.Result == 0) {
        img.Px.assign(static_cast<uint8_t*>(px), static_cast<uint8_t*>(px) + size_t(img.W) * img.H * 4);
        _FreeBMGMemory(px);
    }
    return img;
}

// A PCX file: header, then the given coded scan lines, then an optional 256-colour palette.
std::vector<uint8_t> Pcx(int bits, int planes, int w, int h, int bytesPerLine, const std::vector<uint8_t>& data,
                         const std::vector<uint8_t>& headerPalette = {}, const std::vector<uint8_t>& vgaPalette = {})
{
    std::vector<uint8_t> f(128, 0);
    f[0] = 0x0A;
    f[1] = 5;
    f[2] = 1;
    f[3] = uint8_t(bits);
    f[8] = uint8_t(w - 1);
    f[9] = uint8_t((w - 1) >> 8);
    f[10] = uint8_t(h - 1);
    f[11] = uint8_t((h - 1) >> 8);
    for (size_t i = 0; i < headerPalette.size() && i < 48; ++i)
        f[16 + i] = headerPalette[i];
    f[65] = uint8_t(planes);
    f[66] = uint8_t(bytesPerLine);
    f.insert(f.end(), data.begin(), data.end());
    if (!vgaPalette.empty()) {
        f.push_back(0x0C);
        std::vector<uint8_t> pal(768, 0);
        std::copy(vgaPalette.begin(), vgaPalette.end(), pal.begin());
        f.insert(f.end(), pal.begin(), pal.end());
    }
    return f;
}

} // namespace

TEST(BmgLib, SavedArrayReadsBackIdenticallyBottomRowFirst)
{
    const int w = 7, h = 5;   // odd sizes: no row padding may creep in
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = uint8_t(i * 37 + 11);
    const std::string name = TempName("roundtrip.png");
    ASSERT_EQ(_SaveUnpackedArray(name.c_str(), 4, w, h, px.data(), 0), 0);
    const std::vector<uint8_t> file = ReadBytes(name);
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(memcmp(file.data(), "\x89PNG", 4), 0);
    Image img = Load(name);
    ASSERT_EQ(img.Result, 0);
    EXPECT_EQ(img.W, w);
    EXPECT_EQ(img.H, h);
    EXPECT_EQ(img.Px, px);
    // The same file's bytes decoded in memory give the same array.
    Image fromMemory = LoadFromMemory(file);
    ASSERT_EQ(fromMemory.Result, 0);
    EXPECT_EQ(fromMemory.W, w);
    EXPECT_EQ(fromMemory.H, h);
    EXPECT_EQ(fromMemory.Px, px);
    remove(name.c_str());
}

TEST(BmgLib, ReadsGifAndPcxInTheirColoursBottomRowFirst)
{
    // The classic 1 x 1 GIF whose one pixel is palette entry 0, red.
    const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0,
                                      0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B};
    WriteBytes(TempName("red.gif"), gif);
    Image g = Load(TempName("red.gif"));
    ASSERT_EQ(g.Result, 0);
    EXPECT_EQ(g.At(0, 0), (std::vector<int>{255, 0, 0, 255}));

    struct Case {
        const char* Name;
        std::vector<uint8_t> File;
        std::vector<int> TopLeft, BottomRight;
    };
    // 2 x 2 pictures: top row first in the file.
    const Case cases[] = {
        // 8 bits, one plane, palette at the end; a run of two (0xC2) for the top row.
        {"vga.pcx", Pcx(8, 1, 2, 2, 2, {0xC2, 1, 2, 3}, {}, {0, 0, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90}),
         {10, 20, 30, 255}, {70, 80, 90, 255}},
        // 8 bits in three planes: R line, G line, B line for each row.
        {"rgb.pcx", Pcx(8, 3, 2, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), {1, 3, 5, 255}, {8, 10, 12, 255}},
        // 1 bit in four planes (16 colours from the header): top row colours 1 and 2, bottom 4 and 8.
        {"ega.pcx",
         Pcx(1, 4, 2, 2, 1, {0x80, 0x40, 0, 0, 0, 0, 0x80, 0x40},
             {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8}),
         {1, 1, 1, 255}, {8, 8, 8, 255}},
    };
    for (const Case& c : cases) {
        WriteBytes(TempName(c.Name), c.File);
        Image img = Load(TempName(c.Name));
        ASSERT_EQ(img.Result, 0) << c.Name;
        EXPECT_EQ(img.W, 2);
        EXPECT_EQ(img.H, 2);
        EXPECT_EQ(img.At(0, 1), c.TopLeft) << c.Name;
        EXPECT_EQ(img.At(1, 0), c.BottomRight) << c.Name;
        remove(TempName(c.Name).c_str());
    }
    remove(TempName("red.gif").c_str());
}

TEST(BmgLib, DamagedFilesAndAbsurdSizesFailWithAnError)
{
    std::vector<uint8_t> px(4 * 4 * 4, 200);
    const std::string good = TempName("good.png");
    ASSERT_EQ(_SaveUnpackedArray(good.c_str(), 4, 4, 4, px.data(), 0), 0);
    const std::vector<uint8_t> png = ReadBytes(good);

    std::vector<uint8_t> huge = png;   // IHDR width at offset 16: claim 65536
    huge[16] = 0;
    huge[17] = 1;
    huge[18] = 0;
    huge[19] = 0;
    std::vector<uint8_t> truncated(png.begin(), png.begin() + long(png.size() / 2));
    // A PCX of 65535 x 65535 whose header alone is there.
    std::vector<uint8_t> bigPcx = Pcx(8, 1, 2, 2, 2, {});
    bigPcx[8] = bigPcx[9] = bigPcx[10] = bigPcx[11] = 0xFF;
    // A PCX whose scan lines end early.
    std::vector<uint8_t> shortPcx = Pcx(8, 3, 2, 2, 2, {1, 2, 3});

    struct Case {
        const char* Name;
        std::vector<uint8_t> File;
        uint8_t Result;
    };
    const Case cases[] = {
        {"huge.png", huge, BMGErrorSize},
        {"truncated.png", truncated, BMGErrorFormat},
        {"big.pcx", bigPcx, BMGErrorSize},
        {"short.pcx", shortPcx, BMGErrorFormat},
        {"text.png", {'h', 'e', 'l', 'l', 'o'}, BMGErrorFormat},
        {"empty.png", {}, BMGErrorFormat},
    };
    for (const Case& c : cases) {
        WriteBytes(TempName(c.Name), c.File);
        Image img = Load(TempName(c.Name));
        EXPECT_EQ(img.Result, c.Result) << c.Name;
        remove(TempName(c.Name).c_str());
        // In memory the same, except that PCX is read from files only.
        const bool pcx = std::string(c.Name).find(".pcx") != std::string::npos;
        EXPECT_EQ(LoadFromMemory(c.File).Result, pcx ? int(BMGErrorFormat) : int(c.Result)) << c.Name << " in memory";
    }
    EXPECT_EQ(Load(TempName("missing.png")).Result, BMGErrorOpen);
    EXPECT_EQ(_SaveUnpackedArray(TempName("zero.png").c_str(), 4, 0, 4, px.data(), 0), BMGErrorSize);
    EXPECT_EQ(_SaveUnpackedArray(TempName("three.png").c_str(), 3, 4, 4, px.data(), 0), BMGErrorArguments);
    EXPECT_EQ(_SaveUnpackedArray("no-such-folder/x.png", 4, 4, 4, px.data(), 0), BMGErrorOpen);
    remove(good.c_str());
}

// BMP, TGA and JPEG as stb's writer makes them (top row first in its input).
#include <stb_image_write.h>

TEST(BmgLib, ReadsBmpTgaAndJpeg)
{
    // 8 x 8: top half red, bottom half blue (JPEG keeps such blocks close to their colour).
    std::vector<uint8_t> top(8 * 8 * 3);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &top[size_t(y * 8 + x) * 3];
            p[0] = y < 4 ? 255 : 0;
            p[2] = y < 4 ? 0 : 255;
        }
    struct Case {
        const char* Name;
        int (*Write)(stbi_write_func*, void*, const std::vector<uint8_t>&);
        int Tolerance;
    };
    auto toFile = [](void* ctx, void* data, int size) { fwrite(data, 1, size_t(size), static_cast<FILE*>(ctx)); };
    const Case cases[] = {
        {"x.bmp", [](stbi_write_func* f, void* c, const std::vector<uint8_t>& p) { return stbi_write_bmp_to_func(f, c, 8, 8, 3, p.data()); }, 0},
        {"x.tga", [](stbi_write_func* f, void* c, const std::vector<uint8_t>& p) { return stbi_write_tga_to_func(f, c, 8, 8, 3, p.data()); }, 0},
        {"x.jpg", [](stbi_write_func* f, void* c, const std::vector<uint8_t>& p) { return stbi_write_jpg_to_func(f, c, 8, 8, 3, p.data(), 95); }, 40},
    };
    for (const Case& c : cases) {
        const std::string name = TempName(c.Name);
        FILE* f = fopen(name.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_NE(c.Write(toFile, f, top), 0);
        fclose(f);
        Image img = Load(name);
        ASSERT_EQ(img.Result, 0) << c.Name;
        ASSERT_EQ(img.W, 8);
        const std::vector<int> bottom = img.At(0, 0), upper = img.At(0, 7);
        EXPECT_NEAR(bottom[2], 255, c.Tolerance) << c.Name << ": the first row is the bottom (blue) one";
        EXPECT_NEAR(bottom[0], 0, c.Tolerance) << c.Name;
        EXPECT_NEAR(upper[0], 255, c.Tolerance) << c.Name;
        EXPECT_EQ(bottom[3], 255);
        remove(name.c_str());
    }
}

namespace {

std::vector<uint8_t> Encoded(int (*write)(stbi_write_func*, void*, int, int, int, const void*), int w, int h)
{
    std::vector<uint8_t> rgb(size_t(w) * h * 3, 90);
    std::vector<uint8_t> out;
    write([](void* ctx, void* data, int size) {
        auto* o = static_cast<std::vector<uint8_t>*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    }, &out, w, h, 3, rgb.data());
    return out;
}

int WriteBmp(stbi_write_func* f, void* c, int w, int h, int n, const void* p) { return stbi_write_bmp_to_func(f, c, w, h, n, p); }
int WriteTga(stbi_write_func* f, void* c, int w, int h, int n, const void* p) { return stbi_write_tga_to_func(f, c, w, h, n, p); }
int WriteJpg(stbi_write_func* f, void* c, int w, int h, int n, const void* p) { return stbi_write_jpg_to_func(f, c, w, h, n, p, 90); }

// The JPEG with its frame header stating w x h; empty when it has no baseline frame header.
std::vector<uint8_t> JpegClaiming(std::vector<uint8_t> jpeg, int w, int h)
{
    for (size_t i = 0; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = uint8_t(h >> 8), jpeg[i + 6] = uint8_t(h);
            jpeg[i + 7] = uint8_t(w >> 8), jpeg[i + 8] = uint8_t(w);
            return jpeg;
        }
    return {};
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t keep)
{
    bytes.resize(keep);
    return bytes;
}

// An uncoded 24-bit TGA header stating w x h, and fill bytes up to total.
std::vector<uint8_t> TgaClaiming(int kind, int w, int h, size_t total)
{
    std::vector<uint8_t> t(total, 0x30);
    const uint8_t header[18] = {0, 0, uint8_t(kind), 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 24, 0};
    std::copy(header, header + 18, t.begin());
    return t;
}

} // namespace

// stb fills what a TGA, BMP or GIF lacks with zeros and reports success, and takes a PNG chunk's
// length for the bytes to allocate: the layer measures the file against what it states first.
TEST(BmgLib, FilesShorterThanTheyStateAreRefused)
{
    const std::vector<uint8_t> tga = Encoded(WriteTga, 16, 16);   // run-length coded
    const std::vector<uint8_t> bmp = Encoded(WriteBmp, 16, 16);
    // stb's writer uses the standard code tables, in which the zeros the decoder puts in place
    // of missing data decode as blocks: the 700-byte file became a 4096 x 4096 picture.
    const std::vector<uint8_t> jpeg = Encoded(WriteJpg, 8, 8);
    const std::vector<uint8_t> bigJpeg = JpegClaiming(jpeg, 4096, 4096);
    ASSERT_FALSE(bigJpeg.empty());
    const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0,
                                      0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B};
    std::vector<uint8_t> px(4 * 4 * 4, 200);
    ASSERT_EQ(_SaveUnpackedArray(TempName("chunks.png").c_str(), 4, 4, 4, px.data(), 0), 0);
    const std::vector<uint8_t> png = ReadBytes(TempName("chunks.png"));
    remove(TempName("chunks.png").c_str());
    ASSERT_EQ(memcmp(&png[37], "IDAT", 4), 0);   // after the signature and IHDR
    std::vector<uint8_t> hugeChunk = png;       // the IDAT claims nearly 2 GiB
    hugeChunk[33] = 0x7F;
    hugeChunk[34] = hugeChunk[35] = hugeChunk[36] = 0xF0;
    std::vector<uint8_t> longChunk = png;       // one byte more than the file has left
    const size_t tooLong = png.size() - 33 - 12 + 1;
    longChunk[33] = 0;
    longChunk[34] = uint8_t(tooLong >> 16);
    longChunk[35] = uint8_t(tooLong >> 8);
    longChunk[36] = uint8_t(tooLong);
    // A 24-bit BMP one pixel wide, whose last row lacks its padding byte: still whole.
    std::vector<uint8_t> narrowBmp = Encoded(WriteBmp, 1, 3);
    narrowBmp.pop_back();

    const struct {
        const char* Name;
        std::vector<uint8_t> File;
        bool Taken;
    } cases[] = {
        {"366-byte TGA stating 4097 x 12336", TgaClaiming(2, 4097, 12336, 366), false},
        {"run-length TGA stating 4097 x 12336", TgaClaiming(10, 4097, 12336, 366), false},
        {"TGA cut in its last packet", Cut(tga, tga.size() - 1), false},
        {"whole TGA", tga, true},
        {"BMP cut by a row", Cut(bmp, bmp.size() - 16 * 3), false},
        {"whole BMP", bmp, true},
        {"BMP without the last row's padding", narrowBmp, true},
        {"JPEG stating 4096 x 4096", bigJpeg, false},
        {"whole JPEG", jpeg, true},
        {"GIF cut in its picture's data", Cut(gif, 32), false},
        {"GIF cut in its colour table", Cut(gif, 15), false},
        {"PNG chunk of nearly 2 GiB", hugeChunk, false},
        {"PNG chunk one byte too long", longChunk, false},
    };
    for (const auto& c : cases) {
        const std::string name = TempName("short.img");
        WriteBytes(name, c.File);
        const uint8_t expected = c.Taken ? 0 : BMGErrorFormat;
        EXPECT_EQ(Load(name).Result, expected) << c.Name << " from a file";
        EXPECT_EQ(LoadFromMemory(c.File).Result, expected) << c.Name << " in memory";
        remove(name.c_str());
    }
}

#ifdef __SANITIZE_ADDRESS__
// The sanitizer's runtime reports every allocation to a hook; the native build has it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));

namespace {
size_t largestRequest = 0;
void NoteRequest(const volatile void*, size_t size)
{
    if (size > largestRequest)
        largestRequest = size;
}
void NoteFree(const volatile void*) {}
} // namespace

// A 64-bit process may well be given 2 GiB for a chunk that is not there; it must not be asked.
TEST(BmgLib, ALongChunkIsRefusedBeforeAnythingIsAllocated)
{
    std::vector<uint8_t> px(4 * 4 * 4, 200);
    ASSERT_EQ(_SaveUnpackedArray(TempName("claim.png").c_str(), 4, 4, 4, px.data(), 0), 0);
    std::vector<uint8_t> png = ReadBytes(TempName("claim.png"));
    ASSERT_EQ(memcmp(&png[37], "IDAT", 4), 0);
    png[33] = 0x7F;   // nearly 2 GiB: the decoder itself refuses lengths from 2 GiB on
    png[34] = png[35] = png[36] = 0xF0;
    WriteBytes(TempName("claim.png"), png);
    __sanitizer_install_malloc_and_free_hooks(NoteRequest, NoteFree);
    const uint8_t fromFile = Load(TempName("claim.png")).Result;
    const uint8_t fromMemory = LoadFromMemory(png).Result;
    __sanitizer_install_malloc_and_free_hooks(nullptr, nullptr);
    EXPECT_EQ(fromFile, BMGErrorFormat);
    EXPECT_EQ(fromMemory, BMGErrorFormat);
    EXPECT_LT(largestRequest, size_t(1) << 20);
    remove(TempName("claim.png").c_str());
}
#endif
