// The editor's one place that talks to WGL and holds OpenGL state spanning windows: rendering
// contexts on window and memory-bitmap device contexts, the master context whose textures
// every shared context sees, a cache of the current context that spares redundant switches,
// textures made from R, G, B, A pixel arrays, and the immediate-mode primitives the surfaces
// draw with. Coordinates are OpenGL window coordinates: origin bottom-left, y upwards, one unit
// a pixel once SetupOrtho has been applied. OpenGL 1.1 and GLU; user-interface thread only.
//
// Failures: no usable pixel format raises ETextError "Bad format!"; a context that cannot be
// made or made current raises ECodeError with the Windows error code (also kept in
// LastGLError); a test can make the making fail on purpose (FailContextCreation). Nothing
// else here reports failures.
//
// Under Wine, OpenGL drawn into a child window never reaches the X screen. There the views
// render into a framebuffer object of a context on a hidden helper window and copy the frame
// to their window (see TGLRender); OffscreenViews() says whether that path is in use. The
// master, the sharing and the cache work the same on both paths.
#pragma once

#include <windows.h>
#include <GL/gl.h>

#include <cstdint>

#include "classes.h"
#include "colors.h"

struct TGLColor {
    float r, g, b;
};
struct TGLColorA {
    float r, g, b, a;
};

TGLColor MakeColor(float r, float g, float b);
TGLColorA MakeColorA(float r, float g, float b, float a);
TGLColorA WithAlpha(TGLColor c, float a);
// System colours are resolved to their current RGB first.
TGLColor ColorToGL(TColor color);

extern const TGLColor GLBlack;

// Module state, read by the surfaces and by tests.
extern TList* ContextList;   // holds the master only
extern HGLRC MasterRC;
extern HDC MasterDC;
extern HGLRC CurrentRC;
extern HDC CurrentDC;
extern int32_t LastGLError;
// How often a context was made current through the system (for tests of the cache).
extern uint32_t GLMakeCurrentCalls;

// Once at start-up, before any context: the context list, and all x87 exceptions masked.
void InitOGL();

HGLRC CreateContext(HDC dc, bool shared, bool toBitmap);
// For tests of what happens when OpenGL cannot be had: from the fromNth context made after
// this call on (1: the next one), CreateContext fails as wglCreateContext does on a machine
// without a usable driver, raising ECodeError with ERROR_INVALID_PIXEL_FORMAT (kept in
// LastGLError). 0 lets contexts be made again.
void FailContextCreation(int fromNth);
// Also clears the current-context cache: no context is current afterwards, so the next
// MakeCurrent always reaches the system (a new context may get the deleted one's handle).
void DeleteContext(HDC dc, HGLRC rc);
void MakeCurrent(HDC dc, HGLRC rc);
void MakeMasterCurrent();
void SetupOrtho(int w, int h);

GLuint CreateTexture(int w, int h, const void* rgba, bool mipmap, bool useMaster);
// The share group the texture made by the next CreateTexture (useMaster) will belong to: a
// texture may be read back or deleted only in a context of its own group.
int TextureGroupFor(bool useMaster);
void DeleteTexture(GLuint tex);
void BeginTexturing();
void EndTexturing();

void DrawTexture2D(GLuint tex, int x, int y, int w, int h, unsigned flags);
void FillRect2D(int x1, int y1, int x2, int y2);
void DrawPixel2D(int x, int y);
void DrawRect2D(int x1, int y1, int x2, int y2);
void DrawLine2D(int x1, int y1, int x2, int y2);
void SetScissor2D(int x, int y, int w, int h);
void ResetScissor2D();
void SwapInts(int& a, int& b);

// --- Share groups: which contexts see which textures ----------------------------------------
// Every context made here belongs to one group: a shared context to the master's, the master
// and every unshared context to a group of its own. 0 means none (no context current).
int ContextGroup(HGLRC rc);
int CurrentGroup();
// Whether some context of the group still lives (its textures exist only while one does).
bool GroupAlive(int group);
// Makes some live context of the group current through the system, without touching the
// cache, and returns true; returns false (and changes nothing) when the group has no live
// context or is the current one. RestoreCurrent undoes it.
bool EnterGroup(int group);
void RestoreCurrent();

// --- The display path of the views under Wine -------------------------------------------------
// True when running under Wine (ntdll exports wine_get_version).
bool RunningUnderWine();
// Whether TGLRender renders off screen and copies its frames to the window. Decided once from
// RunningUnderWine(); SetOffscreenViews lets a test choose before any view exists.
bool OffscreenViews();
void SetOffscreenViews(bool on);
// The device context of the hidden helper window that off-screen views' contexts live on
// (made on first use; it has the window pixel format).
HDC HelperDC();

// Framebuffer-object entry points (GL_EXT_framebuffer_object), loaded on first use. Returns
// false when the driver has none.
struct TGLFramebufferApi {
    void(APIENTRY* GenFramebuffers)(GLsizei, GLuint*);
    void(APIENTRY* DeleteFramebuffers)(GLsizei, const GLuint*);
    void(APIENTRY* BindFramebuffer)(GLenum, GLuint);
    void(APIENTRY* GenRenderbuffers)(GLsizei, GLuint*);
    void(APIENTRY* DeleteRenderbuffers)(GLsizei, const GLuint*);
    void(APIENTRY* BindRenderbuffer)(GLenum, GLuint);
    void(APIENTRY* RenderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei);
    void(APIENTRY* FramebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint);
    GLenum(APIENTRY* CheckFramebufferStatus)(GLenum);
};
bool LoadFramebufferApi(TGLFramebufferApi& api);
