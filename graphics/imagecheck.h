// The image layer's look at a file before it is decoded: do the sizes and lengths the file
// states fit into the bytes it has? stb fills what is missing of a TGA, BMP or GIF with zeros,
// and decodes the zeros it reads past a JPEG's data as blocks, and reports success, so a
// damaged header of a few hundred bytes would otherwise become a picture of thousands of pixels
// a side; and it believes a PNG chunk's length far enough to allocate it before it sees the
// bytes are not there. Portable: C stdio only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Random access to the bytes of an image file, in memory or on the disk.
class TImageBytes {
public:
    virtual ~TImageBytes() = default;
    virtual uint64_t Size() const = 0;
    // Copies n bytes from offset to out; false when they are not all there.
    virtual bool Read(uint64_t offset, void* out, size_t n) = 0;
};

class TMemoryImageBytes : public TImageBytes {
public:
    TMemoryImageBytes(const void* bytes, size_t size) : Bytes(static_cast<const uint8_t*>(bytes)), Length(size) {}
    uint64_t Size() const override { return Length; }
    bool Read(uint64_t offset, void* out, size_t n) override;

private:
    const uint8_t* Bytes;
    size_t Length;
};

// An open file; the position is left where the last read put it (callers seek back).
class TFileImageBytes : public TImageBytes {
public:
    explicit TFileImageBytes(FILE* f);
    uint64_t Size() const override { return Length; }
    bool Read(uint64_t offset, void* out, size_t n) override;

private:
    FILE* F;
    uint64_t Length = 0;
    uint64_t Pos = 0;   // where the stream stands, as far as this reader knows
};

// False when the file is a PNG one of whose chunks (before IEND) claims more bytes than the
// file has left, a TGA or BMP too short for the pixels its header states in its kind (colour
// depth, palette, run-length coding), a JPEG whose coded data cannot hold one bit for each
// block of the size it states, or a GIF that ends inside the blocks of its first picture. True otherwise: files of other kinds, and damage these checks do not see, are left
// to the decoder.
bool ImageBytesComplete(TImageBytes& bytes);
