// Lists of textures. TGLBitmapList holds TGLBitmap objects numbered from 0 (the tile sheet,
// the block images, the brush previews); TGLBitmapStringList gives each image a name (the
// sprites). A list is stored as one image-list chunk: the count, then, when there are images,
// the byte length of a PNG picture and the picture, which holds all images back to back in its
// pixel array (image i at byte i x tileW x tileH x 4, bottom row first), in a square of n x n
// tiles with n the smallest whole number whose square holds the count; a named list adds each
// name with a 0 byte. Save encodes the PNG in memory and Load decodes it from memory: neither
// touches a file but the stream it is given, so a project saves and opens without a file of
// its own in the user's folder, and opens from a folder that cannot be written to.
//
// Failures raise the class library's stream errors: EWriteError ("Cannot write image count!",
// "Cannot write image!", "Cannot write sprite names!"), EFCreateError ("Cannot save image!"
// when the picture cannot be encoded), EReadError ("Cannot read image count!", "Cannot read image size!",
// "Cannot read image file!" also for a picture longer than the rest of the file, "Error reading
// image!", "Image size does not match the image count!", and ReadString's errors); EListError
// for a negative count. After a failed Load the list is empty.
#pragma once

#include <cstdio>
#include <string>

#include "classes.h"
#include "ogl2dwrapper.h"

class TGLBitmapList : public TList {
public:
    TGLBitmapList() = default;
    ~TGLBitmapList() override;
    // Deletes every image (through Delete(0) until the list is empty).
    void Clear() override;

    // Null outside 0..Count-1.
    virtual TGLBitmap* Get(int i);
    // Stores b at i in range (the image that was there is not freed); nothing otherwise.
    virtual void Put(int i, TGLBitmap* b);
    virtual int Add(TGLBitmap* b);
    // Deletes the image at i in range; nothing otherwise.
    virtual void Delete(int i);
    virtual void Insert(int i, TGLBitmap* b);

    // Reads the images back in the contexts that own them; every image must be tileW x tileH.
    void Save(FILE* f, uint8_t tileW, uint8_t tileH);
    // Replaces the contents; the images are made with mipmaps in the master context.
    void Load(FILE* f, uint8_t tileW, uint8_t tileH);
};

struct TGLListItem {
    TGLBitmap* Bitmap;
    std::string Name;
};

class TGLBitmapStringList : public TGLBitmapList {
public:
    TGLBitmapStringList() = default;
    ~TGLBitmapStringList() override;

    TGLBitmap* Get(int i) override;
    void Put(int i, TGLBitmap* b) override;
    int Add(TGLBitmap* b) override;
    // Raises the list's index error out of range.
    void Delete(int i) override;
    void Insert(int i, TGLBitmap* b) override;

    // "0" out of range.
    std::string GetName(int i);
    // Ignored out of range.
    void SetName(int i, const std::string& name);
    int AddNamed(TGLBitmap* b, const std::string& name);
    // Replaces the contents with copies of other's images (made with mipmaps in the master
    // context) and names.
    void Assign(TGLBitmapStringList* other);

    void Save(FILE* f, uint8_t tileW, uint8_t tileH);
    void Load(FILE* f, uint8_t tileW, uint8_t tileH);

private:
    TGLListItem* Item(int i) { return static_cast<TGLListItem*>(TList::Get(i)); }
};

