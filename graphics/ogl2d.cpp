/*
 * Keeps a registry of rendering contexts, each with its device context and share group, beside a
 * cache of the one the surfaces are drawing with. CreateContext fills the registry and
 * DeleteContext empties it; the group functions search it to find a context in which a given
 * texture exists. MakeCurrent goes through the cache, whereas CreateTexture and EnterGroup switch
 * behind its back, so a switch back to CurrentDC and CurrentRC has to follow before normal drawing
 * resumes. The drawing functions act on whatever context is current and check nothing, so the
 * caller selects its own first, as TGLSurface does.
 */
#include "ogl2d.h"

#include <GL/glu.h>

#include <map>

#ifndef GL_FRAMEBUFFER_EXT
#define GL_FRAMEBUFFER_EXT 0x8D40
#endif

const TGLColor GLBlack = {0.0f, 0.0f, 0.0f};

TList* ContextList = nullptr;
HGLRC MasterRC = nullptr;
HDC MasterDC = nullptr;
HGLRC CurrentRC = nullptr;
HDC CurrentDC = nullptr;
int32_t LastGLError = 0;
uint32_t GLMakeCurrentCalls = 0;

namespace {

// The device context is kept so that EnterGroup can select the context again without its owner's
// help; it must therefore stay valid until DeleteContext has removed the entry.
struct ContextInfo {
    HDC dc;
    int group;
};
// Every live context this unit made, with its device context and share group.
std::map<HGLRC, ContextInfo>& Contexts()
{
    static std::map<HGLRC, ContextInfo> contexts;
    return contexts;
}
// Starts at 1 because 0 means no group; numbers are not reused, so a texture that outlives its
// group cannot be mistaken for a member of a later one.
int NextGroup = 1;
int FailFrom = 0;        // FailContextCreation's n; 0 when contexts are made
int MadeSinceFail = 0;   // contexts asked for since FailContextCreation

// Leaves CurrentDC and CurrentRC alone: the caller either updates them or switches back to them.
// The counter also rises for failed switches and for releases with a null rc.
BOOL SystemMakeCurrent(HDC dc, HGLRC rc)
{
    ++GLMakeCurrentCalls;
    return wglMakeCurrent(dc, rc);
}

} // namespace

TGLColor MakeColor(float r, float g, float b)
{
    return TGLColor{r, g, b};
}

TGLColorA MakeColorA(float r, float g, float b, float a)
{
    return TGLColorA{r, g, b, a};
}

TGLColorA WithAlpha(TGLColor c, float a)
{
    return TGLColorA{c.r, c.g, c.b, a};
}

TGLColor ColorToGL(TColor color)
{
    // Red is in the lowest byte: 0x0080FF gives r = 255/255 = 1, g = 128/255 = about 0.5 and b =
    // 0.
    const uint32_t v = uint32_t(ColorToRGB(color));
    const float k = 1.0f / 255.0f;
    return TGLColor{float(v & 0xFF) * k, float((v >> 8) & 0xFF) * k, float((v >> 16) & 0xFF) * k};
}

void InitOGL()
{
    if (!ContextList)
        ContextList = new TList;
#if defined(__i386__) || defined(__x86_64__)
    // Mask invalid, denormal, zero divide, overflow, underflow and precision: drivers compute
    // with values that would otherwise raise.
    uint16_t cw;
    // The control word is read first so that setting the low six bits leaves its precision and
    // rounding bits as they were.
    __asm__ __volatile__("fnstcw %0" : "=m"(cw));
    cw |= 0x3F;
    __asm__ __volatile__("fldcw %0" : : "m"(cw));
#endif
}

HGLRC CreateContext(HDC dc, bool shared, bool toBitmap)
{
    if (!ContextList)
        InitOGL();
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = 40;
    pfd.nVersion = 1;
    pfd.dwFlags = toBitmap ? 0x28 : 0x25;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.cDepthBits = 32;
    pfd.iLayerType = PFD_MAIN_PLANE;
    // A device context keeps the first format set on it (the off-screen views all draw through
    // the one helper window's): the choice, a full enumeration of the driver's formats that
    // costs milliseconds under Wine, is made only for a context that has none yet.
    if (GetPixelFormat(dc) == 0) {
        const int format = ChoosePixelFormat(dc, &pfd);
        if (format == 0)
            throw ETextError("Bad format!");
        SetPixelFormat(dc, format, &pfd);
    }
    // Counting runs only while a limit is set. With FailFrom at 3, two calls pass and the third
    // and all later ones raise. The pixel format has been set by then, so dc keeps it even when
    // the call fails here.
    if (FailFrom > 0 && ++MadeSinceFail >= FailFrom) {
        LastGLError = ERROR_INVALID_PIXEL_FORMAT;
        throw ECodeError(LastGLError);
    }
    HGLRC rc = wglCreateContext(dc);
    if (!rc) {
        LastGLError = int32_t(GetLastError());
        throw ECodeError(LastGLError);
    }
    // Sharing must come before the new context holds any object of its own.
    int group = 0;
    // Nothing is reported when sharing fails (a bitmap context beside a window context of
    // another driver cannot share), but such a context then holds textures of its own.
    if (shared && MasterRC && wglShareLists(MasterRC, rc)) {
        // Joining the master's group number is what lets EnterGroup use either context for the
        // other's textures.
        group = Contexts()[MasterRC].group;
    } else {
        group = NextGroup++;
    }
    try {
        MakeCurrent(dc, rc);
    } catch (...) {
        // The context is not registered yet, so deleting the handle is all the undoing needed.
        wglDeleteContext(rc);
        throw;
    }
    Contexts()[rc] = ContextInfo{dc, group};
    glShadeModel(GL_FLAT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // The first shared context becomes the master and keeps the new group it got above. For
    // example, it gets group 1, a second shared context that joins it also gets 1, and an unshared
    // one made next gets 2.
    if (shared && !MasterRC) {
        MasterRC = rc;
        MasterDC = dc;
        ContextList->Add(rc);
    }
    return rc;
}

void FailContextCreation(int fromNth)
{
    FailFrom = fromNth > 0 ? fromNth : 0;
    MadeSinceFail = 0;
}

void DeleteContext(HDC dc, HGLRC rc)
{
    if (ContextList) {
        // Remove matters only for the master, the one context in the list. Deleting it leaves
        // MasterRC null, so the next shared context starts a new group; contexts that shared with
        // the old master keep their number and their textures.
        ContextList->Remove(rc);
        if (rc == MasterRC)
            MasterRC = ContextList->Count() > 0 ? static_cast<HGLRC>(ContextList->First()) : nullptr;
    }
    SystemMakeCurrent(dc, nullptr);
    wglDeleteContext(rc);
    Contexts().erase(rc);
    CurrentRC = nullptr;
    CurrentDC = nullptr;
}

void MakeCurrent(HDC dc, HGLRC rc)
{
    // Only the handle is compared, so a call with the current rc and a different dc changes
    // nothing. The cache is updated after the system has agreed, so a failed switch leaves its old
    // values.
    if (rc == CurrentRC)
        return;
    if (!SystemMakeCurrent(dc, rc)) {
        LastGLError = int32_t(GetLastError());
        throw ECodeError(LastGLError);
    }
    CurrentRC = rc;
    CurrentDC = dc;
}

void MakeMasterCurrent()
{
    MakeCurrent(MasterDC, MasterRC);
}

void SetupOrtho(int w, int h)
{
    glMatrixMode(GL_MODELVIEW);
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Maps 0..w and 0..h onto a viewport of the same size, which makes one unit a pixel. The
    // model-view matrix is selected again afterwards but not reset.
    glOrtho(0, w, 0, h, -1, 1);
    glMatrixMode(GL_MODELVIEW);
}

int TextureGroupFor(bool useMaster)
{
    // The same test as in CreateTexture, so both must change together; otherwise a texture would
    // be recorded under a group it does not belong to. Ask before anything changes the master or
    // the current context.
    if (useMaster && MasterRC)
        return ContextGroup(MasterRC);
    return CurrentGroup();
}

GLuint CreateTexture(int w, int h, const void* rgba, bool mipmap, bool useMaster)
{
    // Without a master there is no share group to put the texture in: it goes to the
    // current context like an unshared one.
    if (useMaster && MasterRC)
        SystemMakeCurrent(MasterDC, MasterRC);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    if (mipmap)
        gluBuild2DMipmaps(GL_TEXTURE_2D, 4, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, 4, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmap ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The cache still names the caller's context because the switch to the master bypassed it, so
    // this puts that context back, or releases the master if none was current.
    SystemMakeCurrent(CurrentDC, CurrentRC);
    return tex;
}

void DeleteTexture(GLuint tex)
{
    glDeleteTextures(1, &tex);
}

void BeginTexturing()
{
    // Saves all enable flags, not just texturing: a scissor test or line stipple switched on
    // before EndTexturing is undone there too. Each call needs its matching EndTexturing, or the
    // attribute stack keeps growing.
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_TEXTURE_2D);
}

void EndTexturing()
{
    glPopAttrib();
}

void DrawTexture2D(GLuint tex, int x, int y, int w, int h, unsigned flags)
{
    // Bit 1 opens texturing and bit 2 closes it, so 3 draws a single picture, while a run of
    // pictures can pass 1 for the first, 0 between and 2 for the last.
    if (flags & 1)
        BeginTexturing();
    glBindTexture(GL_TEXTURE_2D, tex);
    glBegin(GL_QUADS);
    // Texture row 0 goes to the lower edge, which suits pixel arrays stored bottom row first.
    glTexCoord2f(0, 0);
    glVertex2i(x, y);
    glTexCoord2f(1, 0);
    glVertex2i(x + w, y);
    glTexCoord2f(1, 1);
    glVertex2i(x + w, y + h);
    glTexCoord2f(0, 1);
    glVertex2i(x, y + h);
    glEnd();
    if (flags & 2)
        EndTexturing();
}

void FillRect2D(int x1, int y1, int x2, int y2)
{
    glBegin(GL_QUAD_STRIP);
    // y1 is the top row and y2 lies one row below the last one filled. TGLSizedSurface of height
    // 100 turns rows 10 to 20 into 89 and 79; the strip then spans 80 to 90, which is rows 10 to
    // 19 from the top.
    glVertex2i(x1, y1 + 1);
    glVertex2i(x2, y1 + 1);
    glVertex2i(x1, y2 + 1);
    glVertex2i(x2, y2 + 1);
    glEnd();
}

void DrawPixel2D(int x, int y)
{
    glBegin(GL_POINTS);
    glVertex2i(x, y);
    glEnd();
}

void DrawRect2D(int x1, int y1, int x2, int y2)
{
    // The coordinate that came from the second corner always receives the extra unit.
    if (y1 > y2) {
        SwapInts(y1, y2);
        ++y1;
    } else {
        ++y2;
    }
    if (x1 > x2) {
        SwapInts(x1, x2);
        ++x1;
    } else {
        ++x2;
    }
    glBegin(GL_LINES);
    glVertex2i(x1, y1);
    glVertex2i(x2, y1);
    glVertex2i(x1, y1);
    glVertex2i(x1, y2);
    glVertex2i(x1, y2);
    glVertex2i(x2, y2);
    // The right edge is drawn one unit inside x2. Corners (2, 9) and (6, 4) become x 2 to 7 and y
    // 5 to 9, so this edge runs at x = 6.
    glVertex2i(x2 - 1, y2);
    glVertex2i(x2 - 1, y1);
    glEnd();
}

void DrawLine2D(int x1, int y1, int x2, int y2)
{
    // Orders the ends upwards, with the extra x unit staying on the caller's second point: (2, 9)
    // to (5, 4) is drawn from (6, 4) to (2, 10).
    if (y1 > y2) {
        SwapInts(x1, x2);
        SwapInts(y1, y2);
        ++x1;
    } else {
        ++x2;
    }
    glBegin(GL_LINES);
    glVertex2i(x1, y1);
    glVertex2i(x2, y2 + 1);
    glEnd();
}

void SetScissor2D(int x, int y, int w, int h)
{
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
}

void ResetScissor2D()
{
    glDisable(GL_SCISSOR_TEST);
}

void SwapInts(int& a, int& b)
{
    const int t = a;
    a = b;
    b = t;
}

int ContextGroup(HGLRC rc)
{
    // Uses find rather than [] so that asking about an unknown or null handle adds no entry.
    auto it = Contexts().find(rc);
    return it == Contexts().end() ? 0 : it->second.group;
}

int CurrentGroup()
{
    return ContextGroup(CurrentRC);
}

bool EnterGroup(int group)
{
    // False covers both a group that is already current and one with no context left, so callers
    // that need the difference ask GroupAlive first, as TGLBitmap does.
    if (group == 0 || group == CurrentGroup())
        return false;
    for (const auto& c : Contexts()) {
        if (c.second.group == group) {
            SystemMakeCurrent(c.second.dc, c.first);
            return true;
        }
    }
    return false;
}

void RestoreCurrent()
{
    SystemMakeCurrent(CurrentDC, CurrentRC);
}

bool RunningUnderWine()
{
    static const bool wine = [] {
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

namespace {
int OffscreenChoice = -1;   // -1 undecided
}

bool OffscreenViews()
{
    // TGLRender and TGLCanvas copy the answer when constructed, so a later SetOffscreenViews
    // affects only surfaces made after it.
    if (OffscreenChoice < 0)
        OffscreenChoice = RunningUnderWine() ? 1 : 0;
    return OffscreenChoice == 1;
}

void SetOffscreenViews(bool on)
{
    OffscreenChoice = on ? 1 : 0;
}

HDC HelperDC()
{
    static HDC dc = [] {
        WNDCLASSA wc = {};
        // CS_OWNDC gives the window a device context of its own, which keeps its pixel format
        // between uses and is held here without being released.
        wc.style = CS_OWNDC;
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TesmarGLHelper";
        RegisterClassA(&wc);
        // A hidden popup: top-level windows get working GL drawables under Wine.
        HWND wnd = CreateWindowExA(WS_EX_TOOLWINDOW, "TesmarGLHelper", "", WS_POPUP, 0, 0, 16, 16,
                                   nullptr, nullptr, wc.hInstance, nullptr);
        return wnd ? GetDC(wnd) : nullptr;
    }();
    return dc;
}

bool LoadFramebufferApi(TGLFramebufferApi& api)
{
    static TGLFramebufferApi loaded = {};
    static bool ok = false;
    // wglGetProcAddress needs a current context, so a call made too early finds nothing; the
    // lookup is repeated until all nine entry points are found. api is filled in even when false
    // is returned, possibly with null pointers.
    if (!ok) {
        auto get = [](const char* name) { return reinterpret_cast<void*>(wglGetProcAddress(name)); };
        loaded.GenFramebuffers = reinterpret_cast<decltype(loaded.GenFramebuffers)>(get("glGenFramebuffersEXT"));
        loaded.DeleteFramebuffers = reinterpret_cast<decltype(loaded.DeleteFramebuffers)>(get("glDeleteFramebuffersEXT"));
        loaded.BindFramebuffer = reinterpret_cast<decltype(loaded.BindFramebuffer)>(get("glBindFramebufferEXT"));
        loaded.GenRenderbuffers = reinterpret_cast<decltype(loaded.GenRenderbuffers)>(get("glGenRenderbuffersEXT"));
        loaded.DeleteRenderbuffers = reinterpret_cast<decltype(loaded.DeleteRenderbuffers)>(get("glDeleteRenderbuffersEXT"));
        loaded.BindRenderbuffer = reinterpret_cast<decltype(loaded.BindRenderbuffer)>(get("glBindRenderbufferEXT"));
        loaded.RenderbufferStorage = reinterpret_cast<decltype(loaded.RenderbufferStorage)>(get("glRenderbufferStorageEXT"));
        loaded.FramebufferRenderbuffer = reinterpret_cast<decltype(loaded.FramebufferRenderbuffer)>(get("glFramebufferRenderbufferEXT"));
        loaded.CheckFramebufferStatus = reinterpret_cast<decltype(loaded.CheckFramebufferStatus)>(get("glCheckFramebufferStatusEXT"));
        ok = loaded.GenFramebuffers && loaded.DeleteFramebuffers && loaded.BindFramebuffer &&
             loaded.GenRenderbuffers && loaded.DeleteRenderbuffers && loaded.BindRenderbuffer &&
             loaded.RenderbufferStorage && loaded.FramebufferRenderbuffer && loaded.CheckFramebufferStatus;
    }
    api = loaded;
    return ok;
}

bool GroupAlive(int group)
{
    for (const auto& c : Contexts())
        if (c.second.group == group)
            return true;
    return false;
}
