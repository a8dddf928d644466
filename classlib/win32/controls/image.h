// TImage: shows a picture, an icon or a bitmap, at its own size in the top-left corner (or
// centred with Center, or stretched to the control with Stretch). The image owns the picture
// it is given and frees it when it gets another or goes. A null picture leaves the image
// empty; nothing here raises beyond what making its window raises (ECodeError).
#pragma once

#include "wincontrol.h"

class TImage : public TCustomControl {
public:
    explicit TImage(TComponent* owner);
    ~TImage() override;

    // Takes ownership; the previous picture is freed.
    void SetIcon(HICON icon);
    void SetBitmap(HBITMAP bitmap);
    HICON Icon() const { return FIcon; }
    HBITMAP Bitmap() const { return FBitmap; }
    bool Empty() const { return !FIcon && !FBitmap; }
    // The picture's own size (0 x 0 when empty).
    SIZE PictureSize() const;

    bool Center = false;
    bool Stretch = false;

protected:
    void Dispatch(TMessage& msg) override;
    void Paint() override;

private:
    void Clear();
    HICON FIcon = nullptr;
    HBITMAP FBitmap = nullptr;
};
