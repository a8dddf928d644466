/*
 * Wraps a system image list that is made only when first needed, so the size can be set beforehand
 * at no cost. Loading a resource goes through AddMasked, and GetBitmap goes through Draw. Methods
 * taking an index call Check first, which also proves that the list exists, since Count is 0
 * without one.
 */
#include "imagelist.h"

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

TImageList::~TImageList()
{
    if (FHandle)
        ImageList_Destroy(FHandle);
}

HIMAGELIST TImageList::Handle()
{
    if (!FHandle) {
        InitCommonControls();
        // Room for 4 images at first, growing by 4.
        FHandle = ImageList_Create(FWidth, FHeight, ILC_COLOR24 | ILC_MASK, 4, 4);
        if (!FHandle)
            throw ECodeError(int32_t(GetLastError()));
    }
    return FHandle;
}

void TImageList::SetSize(int width, int height)
{
    // A bad size is refused before anything is destroyed, so the existing images survive the
    // exception.
    if (width <= 0 || height <= 0)
        throw EInvalidGraphic(Format("Invalid image size %d x %d", width, height));
    if (FHandle)
        ImageList_Destroy(FHandle);
    FHandle = nullptr;
    FWidth = width;
    FHeight = height;
}

int TImageList::Count() const
{
    return FHandle ? ImageList_GetImageCount(FHandle) : 0;
}

void TImageList::Check(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(Format("List index out of bounds (%d)", index));
}

int TImageList::AddMasked(HBITMAP bitmap, TColor maskColor)
{
    BITMAP bm = {};
    if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm))
        throw EInvalidGraphic("Invalid bitmap");
    // With 16 x 16 images a 64 x 16 bitmap gives four; one of 60 x 16 is refused, as 60 leaves a
    // remainder of 12.
    if (bm.bmHeight != FHeight || bm.bmWidth <= 0 || bm.bmWidth % FWidth != 0)
        throw EInvalidGraphic(Format("Bitmap of %d x %d pixels does not cut into %d x %d images", int(bm.bmWidth),
                                     int(bm.bmHeight), FWidth, FHeight));
    // The system paints the masked pixels of the bitmap it is given black: work on a copy.
    HBITMAP copy = HBITMAP(CopyImage(bitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!copy)
        throw ECodeError(int32_t(GetLastError()));
    const int first = ImageList_AddMasked(Handle(), copy, COLORREF(ColorToRGB(maskColor)));
    DeleteObject(copy);
    if (first < 0)
        throw ECodeError(int32_t(GetLastError()));
    return first;
}

void TImageList::ResourceLoad(const std::string& name, TColor maskColor)
{
    // A DIB section keeps the resource's exact colours, whatever the screen's depth, so that
    // the mask colour matches exactly.
    HBITMAP strip = HBITMAP(LoadImageA(GetModuleHandleA(nullptr), name.c_str(), IMAGE_BITMAP, 0, 0,
                                       LR_CREATEDIBSECTION));
    if (!strip)
        throw EResNotFound(Format("Resource %s not found", name.c_str()));
    try {
        AddMasked(strip, maskColor);
    } catch (...) {
        DeleteObject(strip);
        throw;
    }
    // The list holds its own copy of the pixels, so the strip is freed on success as well as on
    // failure.
    DeleteObject(strip);
}

void TImageList::Delete(int index)
{
    Check(index);
    // Images after the removed one move down by one index.
    ImageList_Remove(FHandle, index);
}

void TImageList::Clear()
{
    if (FHandle)
        ImageList_RemoveAll(FHandle);
}

void TImageList::GetBitmap(int index, TBitmap& image)
{
    Check(index);
    image.SetSize(FWidth, FHeight);
    // The fill shows through only where BkColor is clNone, because Draw then leaves the masked
    // pixels untouched.
    image.Fill(BkColor == clNone ? clBlack : BkColor);
    Draw(image.DC(), 0, 0, index);
}

void TImageList::Draw(HDC dc, int x, int y, int index)
{
    Check(index);
    const COLORREF bk = BkColor == clNone ? CLR_NONE : COLORREF(ColorToRGB(BkColor));
    ImageList_DrawEx(FHandle, index, dc, x, y, 0, 0, bk, CLR_NONE, ILD_NORMAL);
}
