#include "bitmaplist.h"
#include "fileio.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bmglib.h"
#include "streams.h"

namespace {

int GridSide(int count)
{
    int n = 0;
    while (n * n < count)
        ++n;
    return n;
}

bool WriteInt32(FILE* f, int32_t v)
{
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    return WriteToStream(f, b, 4);
}

bool ReadInt32(FILE* f, int32_t& v)
{
    uint8_t b[4];
    if (fread(b, 1, 4, f) != 4)
        return false;
    v = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
}

} // namespace

// --- TGLBitmapList -----------------------------------------------------------------------

TGLBitmapList::~TGLBitmapList()
{
    Clear();
}

void TGLBitmapList::Clear()
{
    while (Count() > 0)
        Delete(0);
    TList::Clear();
}

TGLBitmap* TGLBitmapList::Get(int i)
{
    if (i < 0 || i >= Count())
        return nullptr;
    return static_cast<TGLBitmap*>(TList::Get(i));
}

void TGLBitmapList::Put(int i, TGLBitmap* b)
{
    if (i >= 0 && i < Count())
        TList::Put(i, b);
}

int TGLBitmapList::Add(TGLBitmap* b)
{
    return TList::Add(b);
}

void TGLBitmapList::Delete(int i)
{
    if (i < 0 || i >= Count())
        return;
    delete static_cast<TGLBitmap*>(TList::Get(i));
    TList::Delete(i);
}

void TGLBitmapList::Insert(int i, TGLBitmap* b)
{
    TList::Insert(i, b);
}

void TGLBitmapList::Save(FILE* f, uint8_t tileW, uint8_t tileH)
{
    const int count = Count();
    if (!WriteInt32(f, count))
        throw EWriteError("Cannot write image count!");
    if (count == 0)
        return;
    const int n = GridSide(count);
    const size_t tileBytes = size_t(tileW) * tileH * 4;
    // Zeros after the last image.
    uint8_t* picture = static_cast<uint8_t*>(calloc(size_t(n) * n, tileBytes ? tileBytes : 1));
    if (!picture)
        throw EFCreateError("Cannot save image!");
    {
        std::vector<uint8_t> work(tileBytes);
        for (int i = 0; i < count; ++i) {
            TGLBitmap* b = Get(i);
            // Every image of a saved list has the tile size; one that has not must not make
            // the read-back overrun the work array.
            if (b && b->Width == tileW && b->Height == tileH)
                b->GetPixels(work.data());
            else
                memset(work.data(), 0, tileBytes);
            memcpy(picture + size_t(i) * tileBytes, work.data(), tileBytes);
        }
    }
    // Encoded in memory and written into the chunk directly: no file of the user's folder is
    // involved, and every byte written is checked.
    std::vector<uint8_t> png;
    const uint8_t encoded = _SaveUnpackedArrayToMemory(4, tileW * n, tileH * n, picture, png);
    free(picture);
    if (encoded != 0 || png.empty() || png.size() > size_t(INT32_MAX))
        throw EFCreateError("Cannot save image!");
    if (!WriteInt32(f, int32_t(png.size())) || !WriteToStream(f, png.data(), png.size()))
        throw EWriteError("Cannot write image!");
}

void TGLBitmapList::Load(FILE* f, uint8_t tileW, uint8_t tileH)
{
    Clear();
    int32_t count = 0;
    if (!ReadInt32(f, count) || count > 65536)
        throw EReadError("Cannot read image count!");
    SetCapacity(count);   // a negative count fails here with the list's own error
    if (count == 0)
        return;
    int32_t pngSize = 0;
    if (!ReadInt32(f, pngSize) || pngSize <= 0)
        throw EReadError("Cannot read image size!");
    // The picture is decoded where it was read, so that opening needs no writable folder (a
    // CD, a shared folder). The size is checked against what the file still holds before the
    // buffer is made: a damaged size must not ask for gigabytes.
    int64_t left = 0;
    try {
        left = BytesLeft(f);
    } catch (const EReadError&) {
        left = -1;
    }
    if (left < int64_t(pngSize)) {
        SetCapacity(0);
        throw EReadError("Cannot read image file!");
    }
    std::vector<uint8_t> png(static_cast<size_t>(pngSize));
    if (fread(png.data(), 1, png.size(), f) != png.size()) {
        SetCapacity(0);
        throw EReadError("Cannot read image file!");
    }
    int width = 0, height = 0;
    void* pixels = nullptr;
    if (_GetUnpackedArrayFromMemory(png.data(), png.size(), &width, &height, &pixels, 0) != 0) {
        SetCapacity(0);
        throw EReadError("Error reading image!");
    }
    png = std::vector<uint8_t>();   // its memory back before the textures are made
    // The picture must be the square of tiles the count says, or the images would be cut
    // from the wrong places or past the end of the array.
    const int n = GridSide(count);
    if (width != int(tileW) * n || height != int(tileH) * n) {
        _FreeBMGMemory(pixels);
        SetCapacity(0);
        throw EReadError("Image size does not match the image count!");
    }
    const size_t tileBytes = size_t(tileW) * tileH * 4;
    const uint8_t* src = static_cast<const uint8_t*>(pixels);
    for (int i = 0; i < count; ++i)
        Add(new TGLBitmap(tileW, tileH, src + size_t(i) * tileBytes, true, true));
    _FreeBMGMemory(pixels);
}

// --- TGLBitmapStringList -----------------------------------------------------------------

TGLBitmapStringList::~TGLBitmapStringList()
{
    Clear();   // with this class's Delete
}

TGLBitmap* TGLBitmapStringList::Get(int i)
{
    if (i < 0 || i >= Count())
        return nullptr;
    return Item(i)->Bitmap;
}

void TGLBitmapStringList::Put(int i, TGLBitmap* b)
{
    if (i >= 0 && i < Count())
        Item(i)->Bitmap = b;
}

int TGLBitmapStringList::Add(TGLBitmap* b)
{
    Insert(Count(), b);
    return Count() - 1;
}

void TGLBitmapStringList::Insert(int i, TGLBitmap* b)
{
    auto* item = new TGLListItem{b, std::string()};
    try {
        TList::Insert(i, item);
    } catch (...) {
        delete item;
        throw;
    }
}

void TGLBitmapStringList::Delete(int i)
{
    TGLListItem* item = Item(i);   // raises the list's index error out of range
    delete item->Bitmap;
    delete item;
    TList::Delete(i);
}

std::string TGLBitmapStringList::GetName(int i)
{
    if (i < 0 || i >= Count())
        return "0";
    return Item(i)->Name;
}

void TGLBitmapStringList::SetName(int i, const std::string& name)
{
    if (i >= 0 && i < Count())
        Item(i)->Name = name;
}

int TGLBitmapStringList::AddNamed(TGLBitmap* b, const std::string& name)
{
    Add(b);
    SetName(Count() - 1, name);
    return Count() - 1;
}

void TGLBitmapStringList::Assign(TGLBitmapStringList* other)
{
    Clear();
    for (int i = 0; i < other->Count(); ++i) {
        TGLBitmap* b = other->Get(i);
        std::vector<uint8_t> pixels(size_t(b->ByteSize()));
        b->GetPixels(pixels.data());
        AddNamed(new TGLBitmap(b->Width, b->Height, pixels.data(), true, true), other->GetName(i));
    }
}

void TGLBitmapStringList::Save(FILE* f, uint8_t tileW, uint8_t tileH)
{
    TGLBitmapList::Save(f, tileW, tileH);
    for (int i = 0; i < Count(); ++i) {
        const std::string name = GetName(i);
        if (!WriteToStream(f, name.c_str(), name.size() + 1))
            throw EWriteError("Cannot write sprite names!");
    }
}

void TGLBitmapStringList::Load(FILE* f, uint8_t tileW, uint8_t tileH)
{
    TGLBitmapList::Load(f, tileW, tileH);
    // A name that cannot be read fails the whole chunk: the images go too, so that a failed
    // Load leaves the list empty as it does for every other error.
    try {
        for (int i = 0; i < Count(); ++i)
            SetName(i, ReadString(f, 255));
    } catch (...) {
        Clear();
        throw;
    }
}
