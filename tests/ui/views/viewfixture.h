// What the view tests share: a paint box on the test form, images the tests draw in distinct
// colours (solid tiles, blocks and sprites, noisy tiles whose every texel differs, action
// icons with a transparent corner), and reading a view's frame back from its surface before it
// is presented.
#pragma once

#include "guitest.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "XPaintBox.h"
#include "bitmaplist.h"
#include "blocklist.h"
#include "maprender.h"
#include "ogl2dwrapper.h"
#include "tiles.h"

struct RGB3 {
    int R, G, B;
    bool operator==(const RGB3& o) const { return R == o.R && G == o.G && B == o.B; }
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

constexpr RGB3 Background{60, 60, 60};   // the views' clear colour
constexpr RGB3 Border{204, 204, 204};    // the map view's colour outside the map

// A distinct, saturated colour for number n.
inline RGB3 ColourOf(int n)
{
    static const RGB3 table[] = {{230, 30, 30}, {30, 200, 40}, {40, 60, 230}, {240, 220, 20}, {220, 30, 220},
                                 {20, 220, 220}, {250, 140, 10}, {130, 40, 250}, {120, 250, 120}, {250, 250, 250},
                                 {10, 10, 10}, {150, 90, 40}};
    const int k = int(sizeof table / sizeof table[0]);
    return table[((n % k) + k) % k];
}

// w x h pixels of one colour (alpha 255), or a pattern whose texels all differ (seeded by n).
inline std::vector<uint8_t> Solid(int w, int h, RGB3 c)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = uint8_t(c.R);
        px[i + 1] = uint8_t(c.G);
        px[i + 2] = uint8_t(c.B);
        px[i + 3] = 255;
    }
    return px;
}
inline std::vector<uint8_t> Noise(int w, int h, int n, uint8_t alpha = 255)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    uint32_t s = 2166136261u ^ uint32_t(n * 7919);
    for (size_t i = 0; i < px.size(); i += 4) {
        s = s * 1664525u + 1013904223u;
        px[i] = uint8_t(s >> 24);
        px[i + 1] = uint8_t(s >> 16);
        px[i + 2] = uint8_t(s >> 8);
        px[i + 3] = alpha;
    }
    return px;
}

// The tile sheet, block list and sprite list built from the tests' own pictures.
struct TestImages {
    TTileList Tiles;
    TBlockList Blocks{16, 16};
    TGLBitmapStringList Sprites;

    void AddTile(int w, int h, const std::vector<uint8_t>& px, uint8_t defaultBlock = 0)
    {
        Tiles.TList::Add(new TTileInfo{defaultBlock, 255});
        Tiles.Images->Add(new TGLBitmap(w, h, px.data(), true, true));
    }
    void AddBlock(int w, int h, const std::vector<uint8_t>& px)
    {
        Blocks.TList::Add(NewBlock(uint8_t(w), uint8_t(h)));
        // Block images are made without mipmaps, as the block renderer makes them.
        Blocks.Images->Add(new TGLBitmap(w, h, px.data(), false, true));
    }
    void AddSprite(int w, int h, const std::vector<uint8_t>& px)
    {
        Sprites.AddNamed(new TGLBitmap(w, h, px.data(), true, true), "s");
    }
};

// 20 action icons of 16 x 16: icon k solid in ColourOf(100 + k) with a fuchsia (transparent)
// top-left quarter.
inline TActionImages TestIcons()
{
    TActionImages icons;
    for (int k = 0; k < 20; ++k) {
        const RGB3 c = ColourOf(100 + k);
        std::vector<TColor> image(256);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                image[size_t(y * 16 + x)] = (x < 8 && y < 8) ? clFuchsia : TColor(c.R | c.G << 8 | c.B << 16);
        icons.Images.push_back(image);
    }
    return icons;
}

// A surface's pixels read back, addressed in top-left client coordinates.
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
// Whether some pixel of the rectangle x0..x1 x y0..y1 (inclusive) is near colour c. Outlines
// are looked for this way: the surface's rectangle outline runs along pixel edges, where
// OpenGL's line rules decide on which side of the edge a pixel lights.
inline bool Has(const Frame& f, RGB3 c, int x0, int y0, int x1, int y1)
{
    for (int y = std::max(0, y0); y <= std::min(f.Height - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(f.Width - 1, x1); ++x)
            if (Near(f.At(x, y), c))
                return true;
    return false;
}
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

class ViewTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        InitOGL();
        Box = new TXPaintBox(Form);
        Box->SetParent(Form);
        Box->SetBounds(0, 0, 260, 200);
        Application->ProcessMessages();
    }
    TXPaintBox* Box = nullptr;
};
