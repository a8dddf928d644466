// Drawing surfaces and textures. TGLBitmap is one texture with its size; TGLSurface bundles a
// device context, a rendering context and the current colours and draws in OpenGL window
// coordinates; TGLSizedSurface takes the usual top-left pixel coordinates instead; TGLRender is
// the on-screen surface of one paint box; TGLCanvas is an off-screen surface whose pixels can
// be read back. None of these has a virtual destructor: delete each through its own type.
//
// Failures: the constructors of TGLRender and TGLCanvas pass on ETextError "Bad format!" and
// ECodeError (a Windows error code) from CreateContext and MakeCurrent; every drawing operation
// can raise the ECodeError of a failed MakeCurrent. Nothing else reports failures.
#pragma once

#include <vector>

#include "ogl2d.h"

class TWinControl;

// One RGBA texture. It belongs to the share group of the context it was made in (the master's
// when made with useMaster); reading it back and deleting it happen in a context of that group,
// whichever context is current, and do nothing once every context of the group is gone.
class TGLBitmap {
public:
    // rgba holds width x height x 4 bytes, the first row drawn at the bottom; it stays the
    // caller's.
    TGLBitmap(int width, int height, const void* rgba, bool mipmap, bool useMaster);
    ~TGLBitmap();
    TGLBitmap(const TGLBitmap&) = delete;
    TGLBitmap& operator=(const TGLBitmap&) = delete;

    void Draw(int x, int y, unsigned flags);
    void DrawStretched(int x, int y, int w, int h, unsigned flags);
    // Level 0 as R, G, B, A into buffer (ByteSize bytes), rows in the order they were handed in.
    // Zeros when the texture's share group no longer exists. A mipmapped texture whose sides are
    // not powers of two was rescaled when it was made: its level 0 is scaled back to Width x
    // Height (the pixels are then near the original, not equal).
    void GetPixels(void* buffer);
    int ByteSize() const { return Width * Height * 4; }

    int32_t Width;
    int32_t Height;
    GLuint Texture;
    int Group;   // the share group that owns Texture
    // A number no other bitmap of this run has had: caches of copies key on it, since a new
    // bitmap may get a freed one's address and texture name.
    const uint64_t Serial;
};

class TGLSurface {
public:
    explicit TGLSurface(bool shared);
    TGLSurface(const TGLSurface&) = delete;
    TGLSurface& operator=(const TGLSurface&) = delete;

    void MakeCurrent();
    void SetColor(TGLColor c);
    void SetColorAlpha(TGLColorA c);
    void SetClearColor(TGLColor c);
    void SetModulate(bool on);
    void SetViewport(int w, int h);
    void Clear();
    // These two act on the current context without making the surface current.
    void EnableStipple(uint16_t pattern);
    void DisableStipple();

    virtual void DrawPixel(int x, int y);
    virtual void DrawRect(int x1, int y1, int x2, int y2);
    virtual void FillRect(int x1, int y1, int x2, int y2);
    virtual void DrawLine(int x1, int y1, int x2, int y2);
    virtual void DrawPolygon(const int points[][2], int count);
    virtual void DrawBitmap(TGLBitmap* b, int x, int y);
    virtual void DrawBitmapStretched(TGLBitmap* b, int x, int y, int w, int h);
    virtual void SetClip(int x, int y, int w, int h);
    virtual void ResetClip();
    virtual void Flush();

    bool Shared;
    HDC DC = nullptr;
    HGLRC RC = nullptr;
    TGLColor Color;
    TGLColorA ColorA;
    TGLColor ClearColor;
    uint32_t BitmapFlags = 3;
    bool Modulate = false;

protected:
    ~TGLSurface() = default;
};

// Top-left pixel coordinates: y is flipped about Height.
class TGLSizedSurface : public TGLSurface {
public:
    explicit TGLSizedSurface(bool shared);

    void DrawPixel(int x, int y) override;
    void DrawRect(int x1, int y1, int x2, int y2) override;
    void FillRect(int x1, int y1, int x2, int y2) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void DrawBitmap(TGLBitmap* b, int x, int y) override;
    void DrawBitmapStretched(TGLBitmap* b, int x, int y, int w, int h) override;
    void SetClip(int x, int y, int w, int h) override;
    void ApplySize();

    int32_t Width = 0;
    int32_t Height = 0;

protected:
    ~TGLSizedSurface() = default;
};

// The surface of one paint box. Normally a double-buffered context on the control's window,
// presented by SwapBuffers. Where OffscreenViews() holds (Wine), the context lives on the
// hidden helper window and draws into a framebuffer object of the control's client size, and
// Flush copies the frame to the window with SetDIBitsToDevice; the window itself never gets a
// pixel format. Either way, what was drawn can be read back with glReadPixels before Flush.
class TGLRender final : public TGLSizedSurface {
public:
    TGLRender(TWinControl* control, bool shared);
    ~TGLRender();
    // Follows the control's client size.
    void Resize();
    void Flush() override;
    // Copies the last flushed frame to the window again (off-screen path; the normal path
    // does nothing): lets a paint message that draws nothing new still show the frame.
    void Present();

    // For the views' pixel tests: while KeepFrames is set, every Flush keeps a copy of the
    // frame it presents (on the normal path read back before the buffers are swapped, when it
    // can still be read).
    static bool KeepFrames;
    // The last frame kept: FrameWidth x FrameHeight pixels of R, G, B, A, the bottom row first
    // (as every read-back of the editor); empty when none was kept.
    const std::vector<uint8_t>& LastFrame() const { return Kept; }
    int FrameWidth() const { return KeptWidth; }
    int FrameHeight() const { return KeptHeight; }
    // One pixel of the last frame kept, in the views' top-left coordinates, as a Windows colour
    // (0xBBGGRR); clNone outside the frame or when none was kept.
    TColor FramePixel(int x, int y) const;

    TWinControl* Control;

private:
    void Allocate();
    HDC WindowDC = nullptr;
    bool Offscreen = false;
    GLuint Framebuffer = 0;
    GLuint ColorBuffer = 0;
    std::vector<uint32_t> Frame;   // BGRA, bottom row first
    std::vector<uint8_t> Kept;     // RGBA, bottom row first
    int KeptWidth = 0;
    int KeptHeight = 0;
};

// An off-screen surface on a 24-bit DIB section; ReadPixels returns R, G, B, A whatever order
// the driver renders the DIB in. Where OffscreenViews() holds (Wine), whose DIB contexts can
// neither share textures with window contexts nor render a 24-bit DIB reliably, the canvas
// draws into a framebuffer object of a context on the hidden helper window instead; the DIB
// is still made, so the fields mean the same.
class TGLCanvas final : public TGLSizedSurface {
public:
    TGLCanvas(int width, int height, bool shared);
    ~TGLCanvas();
    // The rectangle whose bottom-left pixel is (x, y) in window coordinates, rows from the
    // bottom up, w x h x 4 bytes.
    void ReadPixels(int x, int y, int w, int h, void* buffer);

    HBITMAP OldBitmap = nullptr;
    HBITMAP DIB = nullptr;
    void* Bits = nullptr;

private:
    bool SwapRedBlue = false;
    bool Offscreen = false;
    GLuint Framebuffer = 0;
    GLuint ColorBuffer = 0;
    HDC MemoryDC = nullptr;   // the DIB's device context on the off-screen path
};
