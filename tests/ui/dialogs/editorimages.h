// What the tile selector's and the block editor's tests share: tiles of one solid colour each,
// a surface's pixels read back in top-left coordinates, and clicks and drags sent to a paint
// box as real mouse messages.
#pragma once

#include "guitest.h"

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "XPaintBox.h"
#include "ogl2dwrapper.h"
#include "tiles.h"

// A namespace of its own: other tests of this program may have helpers of these names.
namespace editorimages {

struct RGB3 {
    int R, G, B;
    bool operator==(const RGB3& o) const { return R == o.R && G == o.G && B == o.B; }
    bool operator!=(const RGB3& o) const { return !(*this == o); }
};
inline std::ostream& operator<<(std::ostream& os, const RGB3& c)
{
    return os << "(" << c.R << ", " << c.G << ", " << c.B << ")";
}
// Within 2 per channel (blending rounds).
inline bool Near(const RGB3& a, const RGB3& b)
{
    return std::abs(a.R - b.R) <= 2 && std::abs(a.G - b.G) <= 2 && std::abs(a.B - b.B) <= 2;
}
inline RGB3 Blend(RGB3 src, double a, RGB3 dst)
{
    auto mix = [&](int s, int d) { return int(s * a + d * (1 - a) + 0.5); };
    return RGB3{mix(src.R, dst.R), mix(src.G, dst.G), mix(src.B, dst.B)};
}

// Tile n's colour: distinct for the first few hundred numbers, never grey.
inline RGB3 TileColour(int n) { return RGB3{40 + (n * 37) % 200, 250 - (n * 53) % 120, (n * 91) % 256}; }

// count tiles of w x h, tile n (from 1) solid in TileColour(n).
inline void FillTiles(TTileList& tiles, int count, int w, int h)
{
    for (int n = 1; n <= count; ++n) {
        const RGB3 c = TileColour(n);
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = uint8_t(c.R);
            px[i + 1] = uint8_t(c.G);
            px[i + 2] = uint8_t(c.B);
            px[i + 3] = 255;
        }
        tiles.TList::Add(new TTileInfo{0, LayerNotSet});
        tiles.Images->Add(new TGLBitmap(w, h, px.data(), true, true));
    }
    tiles.TileWidth = uint8_t(w);
    tiles.TileHeight = uint8_t(h);
}

// A surface's pixels, addressed in top-left client coordinates.
struct Frame {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Px;
    RGB3 At(int x, int y) const
    {
        const uint8_t* p = &Px[(size_t(Height - 1 - y) * size_t(Width) + size_t(x)) * 4];
        return RGB3{p[0], p[1], p[2]};
    }
};
// What was drawn on the surface last; read it before the frame is presented (a view's
// DrawFrame), as a swap leaves the back buffer undefined.
inline Frame ReadBack(TGLRender& r)
{
    Frame f;
    r.MakeCurrent();
    glFinish();
    f.Width = r.Width;
    f.Height = r.Height;
    f.Px.resize(size_t(r.Width) * size_t(r.Height) * 4);
    glReadPixels(0, 0, r.Width, r.Height, GL_RGBA, GL_UNSIGNED_BYTE, f.Px.data());
    return f;
}

// Mouse messages as the system sends them to a paint box: a move (the real pointer put there
// first, so that the box's own check of where the pointer is agrees), a press, a release.
inline void MouseTo(TWinControl* c, int x, int y, WPARAM keys = 0)
{
    POINT p{x, y};
    ClientToScreen(c->Handle(), &p);
    SetCursorPos(p.x, p.y);
    SendMessageA(c->Handle(), WM_MOUSEMOVE, keys, MAKELPARAM(WORD(int16_t(x)), WORD(int16_t(y))));
}
inline void Press(TWinControl* c, int x, int y, bool right = false, WPARAM keys = 0)
{
    MouseTo(c, x, y, keys);
    SendMessageA(c->Handle(), right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, keys | (right ? MK_RBUTTON : MK_LBUTTON),
                 MAKELPARAM(WORD(int16_t(x)), WORD(int16_t(y))));
}
inline void ReleaseAt(TWinControl* c, int x, int y, bool right = false, WPARAM keys = 0)
{
    SendMessageA(c->Handle(), right ? WM_RBUTTONUP : WM_LBUTTONUP, keys, MAKELPARAM(WORD(int16_t(x)), WORD(int16_t(y))));
}
inline void ClickAt(TWinControl* c, int x, int y, bool right = false)
{
    Press(c, x, y, right);
    ReleaseAt(c, x, y, right);
}

// A test form with the master context on a small paint box of its own (as the main window's
// tile palette holds it), so that the tiles and blocks the tests make are textures every view
// of the dialogs can draw.
class EditorTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        InitOGL();
        MasterBox = new TXPaintBox(Form);
        MasterBox->SetParent(Form);
        MasterBox->SetBounds(0, 0, 40, 40);
        Master = new TGLRender(MasterBox, true);
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        // The textures go while their share group still has a context.
        Tiles.Clear();
        BeforeMasterGoes();
        delete Master;
        Master = nullptr;
        GuiTest::TearDown();
    }
    virtual void BeforeMasterGoes() {}

    TXPaintBox* MasterBox = nullptr;
    TGLRender* Master = nullptr;
    TTileList Tiles;
};

} // namespace editorimages
