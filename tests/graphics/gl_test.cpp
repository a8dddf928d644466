// The OpenGL layer on the real WGL: the master context and its share group, the current-
// context cache, the primitives' vertex rules (checked through OpenGL's feedback mode, which
// hands back the window coordinates of every vertex), the sized surface's y flip, and
// canvases read back pixel-exact.
#include "ogl2dwrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A hidden popup window whose device context a window context can live on.
struct TestWindow {
    HWND Wnd;
    HDC DC;
    // The window class is CS_OWNDC, so DC belongs to Wnd for the window's whole life and goes with
    // it in DestroyWindow; it needs no ReleaseDC. Contexts made on it have to be deleted by the
    // test before the object leaves scope.
    TestWindow()
    {
        // A class name can be registered once per process, while tests make several windows, so
        // only the first construction registers it.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc = {};
            wc.style = CS_OWNDC;
            wc.lpfnWndProc = DefWindowProcA;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = "GLTestWindow";
            RegisterClassA(&wc);
            registered = true;
        }
        // WS_POPUP without WS_VISIBLE keeps the window off the screen.
        Wnd = CreateWindowExA(0, "GLTestWindow", "", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
        DC = GetDC(Wnd);
    }
    ~TestWindow() { DestroyWindow(Wnd); }
};

// Every test starts without master and with an empty cache.
class GL : public ::testing::Test {
protected:
    // The tests share one process and its global master, so a test must delete the shared contexts
    // it makes; one left over would become the master of the next test and falsify its checks.
    void SetUp() override
    {
        InitOGL();
        ASSERT_EQ(MasterRC, nullptr) << "a test left a master behind";
    }
};

// The vertices a drawing call sends, in window coordinates, as (x, y) pairs per primitive
// token, read through feedback mode on a canvas whose projection is one unit a pixel.
struct Feedback {
    std::vector<std::vector<int>> Primitives;
};

// Runs draw in feedback mode, where OpenGL rasterizes nothing and writes the transformed, clipped
// vertices to the buffer instead. The parameter is a plain function pointer, so only lambdas
// without captures fit; tests that need an object reach it through a static pointer.
Feedback Capture(void (*draw)())
{
    std::vector<GLfloat> buffer(4096);
    // The buffer has to be set before feedback mode is entered, or glRenderMode fails. GL_2D asks
    // for x and y only, hence the steps of two below.
    glFeedbackBuffer(GLsizei(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of values written, not of primitives. If the buffer
    // overflowed it is negative, the loop does not run and the result is empty.
    const int n = glRenderMode(GL_RENDER);
    Feedback f;
    for (int i = 0; i < n;) {
        // Tokens arrive as floats among the coordinates. Only a polygon is followed by its vertex
        // count; an unhandled token ends the walk, since its length is not known here.
        const int token = int(buffer[size_t(i++)]);
        int count = 0;
        if (token == GL_POINT_TOKEN)
            count = 1;
        else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
            count = 2;
        else if (token == GL_POLYGON_TOKEN)
            count = int(buffer[size_t(i++)]);
        else
            break;
        std::vector<int> v;
        for (int k = 0; k < count; ++k) {
            // Rounded, not truncated: a transformed 3 may come back as 2.9999.
            v.push_back(int(std::lround(buffer[size_t(i)])));
            v.push_back(int(std::lround(buffer[size_t(i + 1)])));
            i += 2;
        }
        f.Primitives.push_back(v);
    }
    return f;
}

std::vector<uint8_t> Read(TGLCanvas& c)
{
    std::vector<uint8_t> px(size_t(c.Width) * c.Height * 4);
    c.ReadPixels(0, 0, c.Width, c.Height, px.data());
    return px;
}

} // namespace

TEST_F(GL, FirstSharedContextIsMasterAndItsTexturesAreSeenByTheShareGroup)
{
    TestWindow w1, w2;
    HGLRC first = CreateContext(w1.DC, true, false);
    HGLRC second = CreateContext(w2.DC, true, false);
    // Creating the second shared context neither replaces the master nor enters it in ContextList,
    // but does leave it current.
    EXPECT_EQ(MasterRC, first);
    EXPECT_EQ(MasterDC, w1.DC);
    ASSERT_EQ(ContextList->Count(), 1);
    EXPECT_EQ(ContextList->First(), first);
    EXPECT_EQ(CurrentRC, second);

    const uint8_t red[4] = {255, 0, 0, 255};
    // Made while second is current. The checks after it ask both the system and the cache, which
    // must agree that second is current afterwards.
    GLuint tex = CreateTexture(1, 1, red, false, true);
    EXPECT_EQ(wglGetCurrentContext(), second) << "the cached context is current again";
    EXPECT_EQ(CurrentRC, second);
    for (HGLRC rc : {first, second}) {
        MakeCurrent(rc == first ? w1.DC : w2.DC, rc);
        EXPECT_TRUE(glIsTexture(tex)) << "texture visible in every context of the group";
    }
    // The master goes last, and its deletion clears MasterRC.
    DeleteContext(w2.DC, second);
    DeleteContext(w1.DC, first);
    EXPECT_EQ(MasterRC, nullptr);
}

TEST_F(GL, UnsharedContextNeverBecomesMasterAndDeletedMasterIsReplacedByTheNextShared)
{
    TestWindow w1, w2;
    HGLRC alone = CreateContext(w1.DC, false, false);
    EXPECT_EQ(MasterRC, nullptr);
    EXPECT_EQ(ContextList->Count(), 0);
    HGLRC master = CreateContext(w2.DC, true, false);
    EXPECT_EQ(MasterRC, master);
    DeleteContext(w2.DC, master);
    EXPECT_EQ(MasterRC, nullptr);
    // The place of master is free again, so the next shared context takes it, even on the same
    // window.
    HGLRC next = CreateContext(w2.DC, true, false);
    EXPECT_EQ(MasterRC, next);
    DeleteContext(w2.DC, next);
    DeleteContext(w1.DC, alone);
}

TEST_F(GL, CacheSparesSystemCallsAndDeletingAContextClearsIt)
{
    TestWindow w1, w2;
    HGLRC a = CreateContext(w1.DC, false, false);
    // Read after CreateContext, which makes its context current and so may count calls of its own.
    const uint32_t calls = GLMakeCurrentCalls;
    MakeCurrent(w2.DC, a);   // same context, other DC: no call
    EXPECT_EQ(GLMakeCurrentCalls, calls);

    // A failing switch raises the system's code and leaves the cache as it was.
    HGLRC b = CreateContext(w2.DC, false, false);
    // Creating b left it current. Without this switch back, the attempt on b below would be
    // answered from the cache and could not fail.
    MakeCurrent(w1.DC, a);
    const uint32_t before = GLMakeCurrentCalls;
    bool raised = false;
    try {
        // No valid device context has this handle value, so the system refuses the switch.
        MakeCurrent(reinterpret_cast<HDC>(0x1234), b);
    } catch (const ECodeError& e) {
        raised = true;
        EXPECT_EQ(e.Code, LastGLError);
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(CurrentRC, a);
    // The cache still names a, so this call adds nothing and the count stays at before + 1.
    MakeCurrent(w1.DC, a);
    EXPECT_EQ(GLMakeCurrentCalls, before + 1) << "only the failed attempt reached the system";

    // After a deletion nothing is current, so the next MakeCurrent must reach the system.
    DeleteContext(w2.DC, b);
    EXPECT_EQ(CurrentRC, nullptr);
    const uint32_t afterDelete = GLMakeCurrentCalls;
    MakeCurrent(w1.DC, a);
    EXPECT_EQ(GLMakeCurrentCalls, afterDelete + 1);
    EXPECT_EQ(wglGetCurrentContext(), a);
    DeleteContext(w1.DC, a);
}

TEST_F(GL, PrimitivesSendTheirExactVertices)
{
    // With a 100 x 100 canvas and projection, one unit is one pixel. These free functions do not
    // flip y, so the expected values are plain window coordinates counted from the bottom.
    TGLCanvas canvas(100, 100, false);
    SetupOrtho(100, 100);
    struct Case {
        void (*Draw)();
        std::vector<std::vector<int>> Expected;
    };
    // In the rectangles one is added to the second corner before the corners are sorted:
    // (0,0)-(3,2) spans to (4,3), but (3,2)-(0,0) becomes (3,2)-(1,1), so x runs 1 to 3 and y 1 to
    // 2. The right side is drawn one unit inside, at 3 and at 2. Lines send the end with the
    // smaller y first; one goes onto the x of the end given second and onto the larger y, so
    // (5,9)-(1,2) gives (2,2) to (5,10).
    const Case cases[] = {
        {[] { DrawRect2D(0, 0, 3, 2); }, {{0, 0, 4, 0}, {0, 0, 0, 3}, {0, 3, 4, 3}, {3, 3, 3, 0}}},
        {[] { DrawRect2D(3, 2, 0, 0); }, {{1, 1, 3, 1}, {1, 1, 1, 2}, {1, 2, 3, 2}, {2, 2, 2, 1}}},
        {[] { DrawLine2D(5, 9, 1, 2); }, {{2, 2, 5, 10}}},
        {[] { DrawLine2D(1, 2, 5, 9); }, {{1, 2, 6, 10}}},
        {[] { DrawPixel2D(7, 8); }, {{7, 8}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Capture(c.Draw).Primitives, c.Expected);
    // The quad strip of FillRect2D comes back as two triangles over the same four corners.
    auto fill = Capture([] { FillRect2D(2, 3, 6, 8); }).Primitives;
    ASSERT_EQ(fill.size(), 2u);
    // The two triangles repeat two of the corners, six in all for four places, so each expected
    // corner is searched for and the order is left open.
    std::vector<std::pair<int, int>> corners;
    for (auto& p : fill)
        for (size_t i = 0; i < p.size(); i += 2)
            corners.emplace_back(p[i], p[i + 1]);
    // y comes out one higher than passed (3 and 8 become 4 and 9), x unchanged.
    for (auto corner : {std::make_pair(2, 4), std::make_pair(6, 4), std::make_pair(2, 9), std::make_pair(6, 9)})
        EXPECT_NE(std::find(corners.begin(), corners.end(), corner), corners.end());
}

TEST_F(GL, TextureFlagsBracketOnlyWhatTheyAskFor)
{
    TGLCanvas canvas(8, 8, false);
    const uint8_t px[4] = {1, 2, 3, 4};
    TGLBitmap b(1, 1, px, false, false);
    DrawTexture2D(b.Texture, 0, 0, 1, 1, 0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    BeginTexturing();
    DrawTexture2D(b.Texture, 0, 0, 1, 1, 0);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << "flags 0 leave the caller's state alone";
    EndTexturing();
    // Flags 3 turn texturing on for this one draw and off again after it.
    DrawTexture2D(b.Texture, 0, 0, 1, 1, 3);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST(GLColor, ColorToGLTakesWindowsByteOrder)
{
    // Windows keeps red in the lowest byte (0x00BBGGRR), so 255 is pure red and 255 << 16 pure
    // blue.
    const TGLColor red = ColorToGL(255);
    const TGLColor blue = ColorToGL(255 << 16);
    EXPECT_EQ((std::vector<float>{red.r, red.g, red.b}), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ((std::vector<float>{blue.r, blue.g, blue.b}), (std::vector<float>{0, 0, 1}));
    const TGLColor face = ColorToGL(clBtnFace);
    // The button colour depends on the user's theme, so the expected value is asked of the system
    // at run time.
    const DWORD sys = GetSysColor(COLOR_BTNFACE);
    EXPECT_FLOAT_EQ(face.g, float((sys >> 8) & 0xFF) / 255.0f) << "system colours are resolved";
}

TEST_F(GL, SizedSurfaceFlipsAboutItsHeight)
{
    TGLCanvas canvas(100, 100, false);
    SetupOrtho(100, 100);   // whole units, as a view's surface has
    // Static because the lambdas given to Capture cannot capture locals.
    static TGLCanvas* c;
    c = &canvas;
    // Row 0 is the top one: window y is 100 - 1 - 0 = 99, and row 99 lands on 0.
    EXPECT_EQ(Capture([] { c->DrawPixel(3, 0); }).Primitives, (std::vector<std::vector<int>>{{3, 99}}));
    EXPECT_EQ(Capture([] { c->DrawPixel(3, 99); }).Primitives, (std::vector<std::vector<int>>{{3, 0}}));
    const uint8_t px[16 * 16 * 4] = {};
    static TGLBitmap* b;
    TGLBitmap bitmap(16, 16, px, false, false);
    b = &bitmap;
    auto quad = Capture([] { c->DrawBitmap(b, 0, 0); }).Primitives;
    int lo = 1000, hi = -1000;
    // Starting at 1 and stepping by 2 visits the y values only. A 16-high bitmap at the top covers
    // 100 - 16 = 84 up to 100.
    for (auto& p : quad)
        for (size_t i = 1; i < p.size(); i += 2) {
            lo = std::min(lo, p[i]);
            hi = std::max(hi, p[i]);
        }
    EXPECT_EQ(lo, 84);
    EXPECT_EQ(hi, 100);
    canvas.SetClip(5, 10, 20, 30);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // OpenGL's scissor box starts at its lower edge: 100 - 10 - 30 = 60.
    EXPECT_EQ((std::vector<GLint>{box[0], box[1], box[2], box[3]}), (std::vector<GLint>{5, 60, 20, 30}));
    canvas.ResetClip();
}

TEST_F(GL, CanvasFillsExactPixelsAndReadsBackBottomRowFirstInRGBA)
{
    TGLCanvas canvas(100, 100, false);
    canvas.SetClearColor(MakeColor(0, 0, 0));
    canvas.Clear();
    canvas.SetColor(MakeColor(1, 0, 0));
    // The right and bottom edges are exclusive.
    canvas.FillRect(0, 0, 10, 10);            // the 10 x 10 pixels at the top-left
    canvas.SetColor(MakeColor(0, 0, 1));
    canvas.FillRect(50, 99, 51, 100);         // one pixel of the bottom row
    canvas.SetColor(MakeColor(0, 1, 0));
    canvas.DrawPixel(20, 30);
    const std::vector<uint8_t> px = Read(canvas);
    // Turns a row counted from the top into the bottom-first row of the buffer: (20,30) is row 69,
    // byte (69 * 100 + 20) * 4 = 27680.
    auto at = [&](int x, int yFromTop) {
        const uint8_t* p = &px[(size_t(99 - yFromTop) * 100 + size_t(x)) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    int red = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (at(x, y) == std::vector<int>{255, 0, 0, 255}) {
                ++red;
                EXPECT_TRUE(x < 10 && y < 10) << x << "," << y;
            }
    // With the position check in the loop, exactly 100 red pixels means the square is filled
    // without a gap and nothing outside it is red.
    EXPECT_EQ(red, 100);
    EXPECT_EQ((std::vector<int>{px[50 * 4], px[50 * 4 + 1], px[50 * 4 + 2]}), (std::vector<int>{0, 0, 255}))
        << "the first row read is the bottom one, blue where blue was drawn";
    EXPECT_EQ(at(20, 30), (std::vector<int>{0, 255, 0, 255}));
}

TEST_F(GL, BitmapIsReadAndDeletedInTheContextThatOwnsIt)
{
    // Two unshared canvases: texture names are per context, so both get the same number.
    TGLCanvas a(4, 4, false);
    const uint8_t redPx[4] = {255, 0, 0, 255};
    auto* ofA = new TGLBitmap(1, 1, redPx, false, false);
    TGLCanvas b(4, 4, false);
    const uint8_t bluePx[4] = {0, 0, 255, 255};
    TGLBitmap ofB(1, 1, bluePx, false, false);
    // b was made last and is current, so reading ofA has to switch to a's context and back. Read
    // in b, the same number would give blue.
    ASSERT_EQ(CurrentRC, b.RC);

    uint8_t got[4] = {};
    ofA->GetPixels(got);
    EXPECT_EQ((std::vector<int>{got[0], got[1], got[2]}), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(CurrentRC, b.RC);
    EXPECT_EQ(wglGetCurrentContext(), b.RC);

    // The name is kept because the object is gone when it is checked.
    const GLuint nameOfA = ofA->Texture;
    delete ofA;   // while b is current
    ofB.GetPixels(got);
    EXPECT_EQ((std::vector<int>{got[0], got[1], got[2]}), (std::vector<int>{0, 0, 255}))
        << "b's texture of the same number survives";
    // glIsTexture answers for the current context, so a must be current first.
    a.MakeCurrent();
    EXPECT_FALSE(glIsTexture(nameOfA)) << "a's own texture is gone";
}

TEST_F(GL, SharedCanvasDrawsTheMastersTextures)
{
    // Made first so that it is the master, and destroyed last, after the tile whose texture lives
    // in its share group.
    TGLCanvas master(8, 8, true);
    std::vector<uint8_t> green(4 * 4 * 4);
    for (size_t i = 0; i < green.size(); i += 4) {
        green[i + 1] = 255;
        green[i + 3] = 255;
    }
    TGLBitmap tile(4, 4, green.data(), true, true);
    {
        TGLCanvas other(8, 8, true);
        other.DrawBitmap(&tile, 2, 2);
        std::vector<uint8_t> px = Read(other);
        // Returns the green byte alone. The 4 x 4 tile at (2,2) covers 2 to 5 both ways, so (5,5)
        // is its last pixel and (6,6) and (1,1) lie just outside.
        auto at = [&](int x, int yFromTop) { return px[(size_t(7 - yFromTop) * 8 + size_t(x)) * 4 + 1]; };
        EXPECT_EQ(at(2, 2), 255);
        EXPECT_EQ(at(5, 5), 255);
        EXPECT_EQ(at(6, 6), 0);
        EXPECT_EQ(at(1, 1), 0);
    }
}

TEST_F(GL, ModulateChangesTheEnvironmentOnlyWhenTheModeChangesAndBadFormatsAreRefused)
{
    TGLCanvas canvas(4, 4, false);
    GLint mode = 0;
    canvas.SetModulate(true);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_MODULATE);
    // Changed behind the surface's back: a second SetModulate(true) must not touch it.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // The surface remembers its mode and skips the OpenGL call when it is unchanged, so the
    // GL_REPLACE set directly above survives.
    canvas.SetModulate(true);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_REPLACE);
    canvas.SetModulate(false);
    EXPECT_FALSE(canvas.Modulate);

    // A device context with no pixel formats at all.
    HDC metafile = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    std::string error;
    try {
        CreateContext(metafile, true, false);
    } catch (const ETextError& e) {
        error = e.Message;
    }
    // Closing the metafile's device context yields the metafile handle, which must then be deleted
    // separately.
    DeleteEnhMetaFile(CloseEnhMetaFile(metafile));
    EXPECT_EQ(error, "Bad format!");
    EXPECT_EQ(MasterRC, nullptr) << "nothing was made";
}

TEST_F(GL, AMipmappedBitmapOfNoPowerOfTwoSizeReadsBackAtItsOwnSize)
{
    // The mipmap builder rescales such a texture to powers of two; reading it back must still
    // hand over Width x Height pixels and not write past them.
    TGLCanvas canvas(4, 4, false);
    const int w = 20, h = 12;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    // One colour throughout, so that rescaling cannot change any pixel and the comparison can be
    // exact; a pattern would be blurred.
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = 10;
        px[i + 1] = 200;
        px[i + 2] = 30;
        px[i + 3] = 255;
    }
    TGLBitmap b(w, h, px.data(), true, false);
    // The image takes 20 * 12 * 4 = 960 bytes; the 4096 after it hold a marker value that shows
    // any write past the end.
    std::vector<uint8_t> got(size_t(b.ByteSize()) + 4096, 0xEE);
    b.GetPixels(got.data());
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + b.ByteSize()), px);
    EXPECT_EQ(std::count(got.begin() + b.ByteSize(), got.end(), 0xEE), 4096) << "nothing written past the image";
}
