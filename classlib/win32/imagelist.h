// TImageList: images of one size in one system image list, each with a mask. The editor's
// action icons come from a bitmap resource cut into images, its fuchsia pixels the mask
// (ResourceLoad). GetBitmap draws an image into a TBitmap over the list's background colour
// BkColor, so that a reader that compares each pixel with BkColor finds exactly the masked
// pixels (the map view turns those transparent).
//
// Errors: ResourceLoad raises EResNotFound "Resource %s not found" when the program has no
// such bitmap, and EInvalidGraphic when its height is not the list's or its width not a
// multiple of it; an index outside 0..Count - 1 raises EListError "List index out of bounds
// (%d)"; ECodeError when the system cannot make the list. A failed load adds nothing.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "bitmap.h"
#include "colors.h"
#include "sysutils.h"

class EResNotFound : public Exception { public: using Exception::Exception; };

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* owner);
    ~TImageList() override;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Changes the images' size; the list is emptied.
    void SetSize(int width, int height);
    // The colour under the masked pixels when an image is drawn; clNone draws them
    // transparently over what is there.
    TColor BkColor = clNone;

    int Count() const;
    // Cuts the bitmap (of the list's height, images side by side) into images whose pixels
    // of maskColor are masked; returns the index of the first one added.
    // The bitmap must not be selected into a device context; it is left unchanged.
    int AddMasked(HBITMAP bitmap, TColor maskColor);
    // The program's bitmap resource of that name, added as AddMasked does.
    void ResourceLoad(const std::string& name, TColor maskColor);
    void Delete(int index);
    void Clear();

    // image becomes Width x Height and shows the image on BkColor (black where BkColor is
    // clNone).
    void GetBitmap(int index, TBitmap& image);
    // Draws the image at (x, y) of the context, masked pixels in BkColor or left as they were.
    void Draw(HDC dc, int x, int y, int index);

    HIMAGELIST Handle();

private:
    void Check(int index) const;
    int FWidth = 16, FHeight = 16;
    HIMAGELIST FHandle = nullptr;
};
