#include "ogl2dwrapper.h"

#include "wincontrol.h"

#include <GL/glu.h>

#include <cstring>

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif
#ifndef GL_FRAMEBUFFER_EXT
#define GL_FRAMEBUFFER_EXT 0x8D40
#define GL_RENDERBUFFER_EXT 0x8D41
#define GL_COLOR_ATTACHMENT0_EXT 0x8CE0
#define GL_FRAMEBUFFER_COMPLETE_EXT 0x8CD5
#endif
#ifndef GL_RGBA8
#define GL_RGBA8 0x8058
#endif

namespace {

// A frame buffer object with one colour render buffer of w x h in the current context, left
// bound there (such objects are never shared), so every drawing of that context lands in it.
bool CreateFramebuffer(GLuint& framebuffer, GLuint& color, int w, int h)
{
    TGLFramebufferApi fb;
    if (!LoadFramebufferApi(fb))
        return false;
    fb.GenFramebuffers(1, &framebuffer);
    fb.GenRenderbuffers(1, &color);
    fb.BindFramebuffer(GL_FRAMEBUFFER_EXT, framebuffer);
    fb.BindRenderbuffer(GL_RENDERBUFFER_EXT, color);
    fb.RenderbufferStorage(GL_RENDERBUFFER_EXT, GL_RGBA8, w > 0 ? w : 1, h > 0 ? h : 1);
    fb.FramebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, color);
    return fb.CheckFramebufferStatus(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
}

// The context of an off-screen surface: on the hidden helper window, drawing into a frame
// buffer object of w x h. Raises what CreateContext raises, and "Bad format!" when the driver
// offers no complete frame buffer (the context is deleted again).
HGLRC CreateHelperContext(bool shared, int w, int h, GLuint& framebuffer, GLuint& color)
{
    HGLRC rc = CreateContext(HelperDC(), shared, false);
    if (!CreateFramebuffer(framebuffer, color, w, h)) {
        DeleteContext(HelperDC(), rc);
        throw ETextError("Bad format!");
    }
    return rc;
}

// Deletes such a context with its frame buffer. Raises nothing (destructors call it): when the
// context cannot be made current, deleting it frees its frame buffer all the same.
void DeleteHelperContext(HGLRC rc, GLuint& framebuffer, GLuint& color)
{
    TGLFramebufferApi fb;
    bool current = true;
    try {
        MakeCurrent(HelperDC(), rc);
    } catch (const ECodeError&) {
        current = false;
    }
    if (current && LoadFramebufferApi(fb)) {
        fb.BindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
        fb.DeleteRenderbuffers(1, &color);
        fb.DeleteFramebuffers(1, &framebuffer);
    }
    framebuffer = color = 0;
    DeleteContext(HelperDC(), rc);
}

} // namespace

// --- TGLBitmap ---------------------------------------------------------------------------

namespace {

uint64_t NextBitmapSerial()
{
    static uint64_t last = 0;
    return ++last;
}

}  // namespace

TGLBitmap::TGLBitmap(int width, int height, const void* rgba, bool mipmap, bool useMaster)
    : Width(width), Height(height), Group(TextureGroupFor(useMaster)), Serial(NextBitmapSerial())
{
    Texture = CreateTexture(width, height, rgba, mipmap, useMaster);
}

TGLBitmap::~TGLBitmap()
{
    // A texture name means something only in its own share group: deleting it in another
    // context would delete that context's texture of the same number.
    if (!GroupAlive(Group))
        return;
    const bool entered = EnterGroup(Group);
    DeleteTexture(Texture);
    if (entered)
        RestoreCurrent();
}

void TGLBitmap::Draw(int x, int y, unsigned flags)
{
    DrawStretched(x, y, Width, Height, flags);
}

void TGLBitmap::DrawStretched(int x, int y, int w, int h, unsigned flags)
{
    DrawTexture2D(Texture, x, y, w, h, flags);
}

void TGLBitmap::GetPixels(void* buffer)
{
    if (!GroupAlive(Group)) {
        memset(buffer, 0, size_t(ByteSize()));
        return;
    }
    const bool entered = EnterGroup(Group);
    glBindTexture(GL_TEXTURE_2D, Texture);
    // The mipmap builder rescales a picture whose sides are not powers of two, so level 0 may
    // be larger or smaller than the bitmap: read it at its own size and scale it back, rather
    // than let the driver write past the caller's Width x Height pixels.
    GLint levelW = 0, levelH = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &levelW);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &levelH);
    if (levelW == Width && levelH == Height) {
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
    } else if (levelW > 0 && levelH > 0) {
        std::vector<uint8_t> level(size_t(levelW) * size_t(levelH) * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        gluScaleImage(GL_RGBA, levelW, levelH, GL_UNSIGNED_BYTE, level.data(), Width, Height, GL_UNSIGNED_BYTE, buffer);
    } else {
        memset(buffer, 0, size_t(ByteSize()));
    }
    if (entered)
        RestoreCurrent();
}

// --- TGLSurface --------------------------------------------------------------------------

TGLSurface::TGLSurface(bool shared)
    : Shared(shared), Color{1, 1, 1}, ColorA{1, 1, 1, 1}, ClearColor{0, 0, 0}
{
}

void TGLSurface::MakeCurrent()
{
    ::MakeCurrent(DC, RC);
}

void TGLSurface::SetColor(TGLColor c)
{
    MakeCurrent();
    Color = c;
    glColor4f(c.r, c.g, c.b, 1.0f);
}

void TGLSurface::SetColorAlpha(TGLColorA c)
{
    MakeCurrent();
    ColorA = c;
    glColor4f(c.r, c.g, c.b, c.a);
}

void TGLSurface::SetClearColor(TGLColor c)
{
    MakeCurrent();
    ClearColor = c;
    glClearColor(c.r, c.g, c.b, 1.0f);
}

void TGLSurface::SetModulate(bool on)
{
    MakeCurrent();
    if (on == Modulate)
        return;
    Modulate = on;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, on ? GL_MODULATE : GL_REPLACE);
}

void TGLSurface::SetViewport(int w, int h)
{
    MakeCurrent();
    SetupOrtho(w, h);
}

void TGLSurface::Clear()
{
    MakeCurrent();
    glClear(GL_COLOR_BUFFER_BIT);
}

void TGLSurface::EnableStipple(uint16_t pattern)
{
    glLineStipple(1, pattern);
    if (!glIsEnabled(GL_LINE_STIPPLE))
        glEnable(GL_LINE_STIPPLE);
}

void TGLSurface::DisableStipple()
{
    glDisable(GL_LINE_STIPPLE);
}

void TGLSurface::DrawPixel(int x, int y)
{
    MakeCurrent();
    DrawPixel2D(x, y);
}

void TGLSurface::DrawRect(int x1, int y1, int x2, int y2)
{
    MakeCurrent();
    DrawRect2D(x1, y1, x2, y2);
}

void TGLSurface::FillRect(int x1, int y1, int x2, int y2)
{
    MakeCurrent();
    FillRect2D(x1, y1, x2, y2);
}

void TGLSurface::DrawLine(int x1, int y1, int x2, int y2)
{
    MakeCurrent();
    DrawLine2D(x1, y1, x2, y2);
}

void TGLSurface::DrawPolygon(const int points[][2], int count)
{
    MakeCurrent();
    glBegin(GL_POLYGON);
    for (int i = 0; i < count; ++i)
        glVertex2i(points[i][0], points[i][1]);
    glEnd();
}

void TGLSurface::DrawBitmap(TGLBitmap* b, int x, int y)
{
    MakeCurrent();
    b->Draw(x, y, BitmapFlags);
}

void TGLSurface::DrawBitmapStretched(TGLBitmap* b, int x, int y, int w, int h)
{
    MakeCurrent();
    b->DrawStretched(x, y, w, h, BitmapFlags);
}

void TGLSurface::SetClip(int x, int y, int w, int h)
{
    MakeCurrent();
    SetScissor2D(x, y, w, h);
}

void TGLSurface::ResetClip()
{
    MakeCurrent();
    ResetScissor2D();
}

void TGLSurface::Flush()
{
    glFlush();
}

// --- TGLSizedSurface ---------------------------------------------------------------------

TGLSizedSurface::TGLSizedSurface(bool shared) : TGLSurface(shared) {}

void TGLSizedSurface::DrawPixel(int x, int y)
{
    TGLSurface::DrawPixel(x, Height - y - 1);
}

void TGLSizedSurface::DrawRect(int x1, int y1, int x2, int y2)
{
    TGLSurface::DrawRect(x1, Height - y1 - 1, x2 - 1, Height - y2 - 1);
}

void TGLSizedSurface::FillRect(int x1, int y1, int x2, int y2)
{
    TGLSurface::FillRect(x1, Height - y1 - 1, x2, Height - y2 - 1);
}

void TGLSizedSurface::DrawLine(int x1, int y1, int x2, int y2)
{
    TGLSurface::DrawLine(x1, Height - y1 - 1, x2, Height - y2 - 1);
}

void TGLSizedSurface::DrawBitmap(TGLBitmap* b, int x, int y)
{
    TGLSurface::DrawBitmap(b, x, Height - y - b->Height);
}

void TGLSizedSurface::DrawBitmapStretched(TGLBitmap* b, int x, int y, int w, int h)
{
    TGLSurface::DrawBitmapStretched(b, x, Height - y - h, w, h);
}

void TGLSizedSurface::SetClip(int x, int y, int w, int h)
{
    TGLSurface::SetClip(x, Height - y - h, w, h);
}

void TGLSizedSurface::ApplySize()
{
    SetViewport(Width, Height);
}

// --- TGLRender ---------------------------------------------------------------------------

TGLRender::TGLRender(TWinControl* control, bool shared) : TGLSizedSurface(shared), Control(control)
{
    HWND wnd = control->Handle();
    Offscreen = OffscreenViews();
    if (Offscreen) {
        DC = HelperDC();
        RC = CreateHelperContext(shared, control->ClientWidth(), control->ClientHeight(), Framebuffer, ColorBuffer);
        // Taken once the context stands, so that a failure above leaves no device context held.
        WindowDC = GetDC(wnd);
    } else {
        DC = GetDC(wnd);
        try {
            RC = CreateContext(DC, shared, false);
        } catch (...) {
            ReleaseDC(wnd, DC);   // a view that could not be made holds no device context
            throw;
        }
    }
    Resize();
    SetColor(MakeColor(1, 1, 1));
    SetClearColor(MakeColor(0, 0, 0));
    Clear();
}

TGLRender::~TGLRender()
{
    if (Offscreen)
        DeleteHelperContext(RC, Framebuffer, ColorBuffer);
    else
        DeleteContext(DC, RC);
    if (WindowDC && Control->HandleAllocated())
        ReleaseDC(Control->Handle(), WindowDC);
}

void TGLRender::Allocate()
{
    TGLFramebufferApi fb;
    LoadFramebufferApi(fb);
    MakeCurrent();
    const int w = Width > 0 ? Width : 1;
    const int h = Height > 0 ? Height : 1;
    fb.BindRenderbuffer(GL_RENDERBUFFER_EXT, ColorBuffer);
    fb.RenderbufferStorage(GL_RENDERBUFFER_EXT, GL_RGBA8, w, h);
    fb.FramebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, ColorBuffer);
    Frame.assign(size_t(w) * size_t(h), 0);
}

void TGLRender::Resize()
{
    Width = Control->ClientWidth();
    Height = Control->ClientHeight();
    if (Offscreen)
        Allocate();
    ApplySize();
}

bool TGLRender::KeepFrames = false;

void TGLRender::Flush()
{
    MakeCurrent();
    glFlush();
    const bool keep = KeepFrames && Width > 0 && Height > 0;
    if (keep) {
        Kept.resize(size_t(Width) * size_t(Height) * 4);
        KeptWidth = Width;
        KeptHeight = Height;
    }
    if (!Offscreen) {
        // After the swap the back buffer's contents are undefined (and the front buffer
        // reads as zeros under Wine): the copy is taken before.
        if (keep)
            glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, Kept.data());
        SwapBuffers(DC);
        return;
    }
    if (Width <= 0 || Height <= 0)
        return;
    // GL_BGRA into a 32-bit bottom-up DIB: the rows and the colours match without a flip.
    glReadPixels(0, 0, Width, Height, GL_BGRA, GL_UNSIGNED_BYTE, Frame.data());
    if (keep) {
        for (size_t i = 0; i < Frame.size(); ++i) {
            const uint32_t p = Frame[i];
            uint8_t* out = &Kept[i * 4];
            out[0] = uint8_t(p >> 16);
            out[1] = uint8_t(p >> 8);
            out[2] = uint8_t(p);
            out[3] = uint8_t(p >> 24);
        }
    }
    Present();
}

TColor TGLRender::FramePixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= KeptWidth || y >= KeptHeight || Kept.empty())
        return clNone;
    const uint8_t* p = &Kept[(size_t(KeptHeight - 1 - y) * size_t(KeptWidth) + size_t(x)) * 4];
    return TColor(p[0] | (p[1] << 8) | (p[2] << 16));
}

void TGLRender::Present()
{
    if (!Offscreen || Width <= 0 || Height <= 0)
        return;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = Width;
    bmi.bmiHeader.biHeight = Height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(WindowDC, 0, 0, DWORD(Width), DWORD(Height), 0, 0, 0, UINT(Height), Frame.data(),
                      &bmi, DIB_RGB_COLORS);
}

// --- TGLCanvas ---------------------------------------------------------------------------

TGLCanvas::TGLCanvas(int width, int height, bool shared) : TGLSizedSurface(shared)
{
    DC = CreateCompatibleDC(nullptr);
    Width = width;
    Height = height;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = 40;
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    bmi.bmiHeader.biCompression = BI_RGB;
    bmi.bmiHeader.biXPelsPerMeter = 1;
    bmi.bmiHeader.biYPelsPerMeter = 1;
    DIB = CreateDIBSection(DC, &bmi, DIB_RGB_COLORS, &Bits, nullptr, 0);
    OldBitmap = static_cast<HBITMAP>(SelectObject(DC, DIB));
    Offscreen = OffscreenViews();
    try {
        if (Offscreen) {
            RC = CreateHelperContext(shared, width, height, Framebuffer, ColorBuffer);
        } else {
            RC = CreateContext(DC, shared, true);
        }
    } catch (...) {
        SelectObject(DC, OldBitmap);
        DeleteObject(DIB);
        DeleteDC(DC);
        throw;
    }
    if (Offscreen) {
        // The surface's context lives on the helper window; the memory DC stays for the DIB.
        MemoryDC = DC;
        DC = HelperDC();
    }
    glMatrixMode(GL_MODELVIEW);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width - 0.1, 0, height - 0.1, -1, 1);
    glMatrixMode(GL_MODELVIEW);

    if (!Offscreen) {
        // Find out once whether this driver hands the DIB's pixels back with red and blue
        // exchanged: clear to pure red and look.
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        uint8_t probe[4] = {};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, probe);
        SwapRedBlue = probe[0] == 0 && probe[2] == 0xFF;
    }

    SetColor(MakeColor(1, 1, 1));
    SetClearColor(MakeColor(0, 0, 0));
    Clear();
}

TGLCanvas::~TGLCanvas()
{
    if (Offscreen)
        DeleteHelperContext(RC, Framebuffer, ColorBuffer);
    else
        DeleteContext(DC, RC);
    HDC memory = Offscreen ? MemoryDC : DC;
    SelectObject(memory, OldBitmap);
    DeleteObject(DIB);
    DeleteDC(memory);
}

void TGLCanvas::ReadPixels(int x, int y, int w, int h, void* buffer)
{
    MakeCurrent();
    Flush();
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
    if (SwapRedBlue) {
        uint8_t* p = static_cast<uint8_t*>(buffer);
        for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i, p += 4) {
            const uint8_t t = p[0];
            p[0] = p[2];
            p[2] = t;
        }
    }
}
