// The fast way of drawing (atlas, vertex arrays, batched lines and fills) gives exactly the
// pixels of the plain way (one bind and one quad per image, one call per line and fill): whole
// frames compared over maps that use every layer, fading, translucent images, markers,
// animations, the overlay callback, the brush preview, the selection and areas, at every zoom
// and with the map at a margin; and the tile grid with its selection looks.
#include "viewfixture.h"

#include <GL/glu.h>

#include <new>

#include "anim.h"
#include "arealist.h"
#include "mapobject.h"
#include "ogl2d.h"
#include "tilerender.h"

namespace {

int Differences(const Frame& a, const Frame& b, std::string& first)
{
    int n = 0;
    for (int y = 0; y < a.Height; ++y)
        for (int x = 0; x < a.Width; ++x)
            if (!(a.At(x, y) == b.At(x, y))) {
                if (n++ == 0) {
                    std::ostringstream os;
                    os << "first at " << x << "," << y << ": plain " << a.At(x, y) << " fast " << b.At(x, y);
                    first = os.str();
                }
            }
    return n;
}

template <class View>
void ExpectSameFrames(View& view, TGLRender& render)
{
    view.Replay.Mode = TReplayMode::Plain;
    view.DrawFrame();
    const Frame plain = ReadBack(render);
    const int quads = view.Replay.Stats.PlainQuads;
    view.Replay.Mode = TReplayMode::Fast;
    view.DrawFrame();
    const Frame fast = ReadBack(render);
    // The fast way did draw from the atlas, a screenful of cells in a few arrays (highlights,
    // overlays and images it cannot hold break the runs).
    const auto& stats = view.Replay.Stats;
    EXPECT_EQ(stats.AtlasQuads + stats.PlainQuads, quads);
    EXPECT_GE(stats.AtlasQuads, quads * 9 / 10);
    if (quads >= 1000) {
        EXPECT_LT(stats.Arrays, quads / 20);
        EXPECT_GT(stats.GridPasses, 0);
    }
    std::string first;
    EXPECT_EQ(Differences(plain, fast, first), 0) << first;
    // Twice: the second fast frame draws from copies already made.
    view.DrawFrame();
    EXPECT_EQ(Differences(plain, ReadBack(render), first), 0) << first;
}

class FastPath : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        Box->SetBounds(0, 0, 390, 290);
        Application->ProcessMessages();
    }
};

TEST_F(FastPath, MapFramesMatchThePlainWayPixelForPixel)
{
    for (int side : {16, 32}) {
        SCOPED_TRACE(testing::Message() << side << "-pixel tiles");
        TDrawState state;
        TActionImages icons = TestIcons();
        auto* view = new TMapRender(Box, &state, &icons);
        auto* images = new TestImages;
        // More images than a new atlas page holds: pages grow while a frame is gathered.
        const int tiles = 150;
        for (int t = 1; t <= tiles; ++t)
            images->AddTile(side, side, Noise(side, side, t, t % 3 == 0 ? 255 : uint8_t(t * 37)), uint8_t(t % 4));
        for (int b = 1; b <= 3; ++b)
            images->AddBlock(side, side, Noise(side, side, 100 + b, 160));
        for (int s = 1; s <= 3; ++s)
            images->AddSprite(side, side, Noise(side, side, 200 + s, uint8_t(90 * s)));
        TAnimList anims;
        anims.NewAnimation();
        anims.AddFrame(1, 7, 0, 0);
        anims.AddFrame(1, 9, 0, 0);
        anims.NewAnimation();
        anims.AddFrame(2, 5000, 0, 0);
        TAreaList areas;
        areas.Add(Rect(3, 3, 12, 9));
        areas.Add(Rect(20, 10, 31, 25));
        TMap map(48, 36);
        uint32_t s = 12345;
        auto next = [&](int n) {
            s = s * 1103515245u + 12345u;
            return int((s >> 16) % uint32_t(n));
        };
        for (int y = 0; y < map.Height; ++y)
            for (int x = 0; x < map.Width; ++x) {
                map.SetTile(0, uint16_t(x), uint16_t(y), uint16_t(1 + next(tiles + 3)));   // some animations
                if (next(3))
                    map.SetTile(1, uint16_t(x), uint16_t(y), uint16_t(next(tiles + 1)));
                if (next(4) == 0)
                    map.SetTile(2, uint16_t(x), uint16_t(y), uint16_t(next(tiles + 1)));
                if (next(5) == 0)
                    map.SetBlock(uint16_t(x), uint16_t(y), uint16_t(next(6)));   // some above the count
                if (next(6) == 0)
                    map.SetItem(uint16_t(x), uint16_t(y), uint16_t(next(5)));
                if (next(9) == 0)
                    map.SetActionPlace(uint16_t(x), uint16_t(y), uint16_t(1 + next(14)), 0);
            }
        view->SetProject(&map, uint8_t(side), uint8_t(side), &images->Tiles, &anims, &images->Blocks,
                         &images->Sprites, &areas);
        view->OnDrawCell = [&](TGLRender* r, uint16_t x, uint16_t y, int px, int py, uint8_t w, uint8_t h) {
            if ((x + y) % 7)
                return;
            r->SetColorAlpha(MakeColorA(0, 1, 0, 0.4f));
            r->FillRect(px + 2, py + 2, px + w - 2, py + h - 2);
            r->SetColor(MakeColor(1, 0, 0));
            r->DrawLine(px, py, px + w - 1, py + h - 1);
            view->DrawIcon(px, py, 1 + (x % 4), true);
        };
        uint16_t pattern[6] = {1, 2, uint16_t(tiles + 1), 4, 0, 6};
        state.Mode = dmBrushBlock;
        state.Width = 3;
        state.Height = 2;
        state.HotspotX = 1;
        state.Pattern = pattern;
        state.Brush = 1;
        view->Fade = 1;
        view->ActiveLayer = 1;
        view->SetShowSelection(true);
        view->SetSelection(Rect(5, 4, 14, 11));
        view->SetShowAreas(true);
        for (int zoom : {zlHalf, zlNormal, zlDouble}) {
            view->SetZoom(zoom);
            for (int place = 0; place < 3; ++place) {
                SCOPED_TRACE(testing::Message() << "zoom level " << zoom << ", place " << place);
                const int m = view->Margin(), cw = view->CellWidth();
                if (place == 0) {
                    Box->SetHPos(m - 3 * cw - 5);
                    Box->SetVPos(m - 2 * cw - 3);
                } else if (place == 1) {
                    Box->SetHPos(m + 4 * cw + 7);
                    Box->SetVPos(m + 3 * cw + 1);
                } else {
                    Box->SetHPos(Box->GetHMax());
                    Box->SetVPos(Box->GetVMax());
                }
                const TPoint at = view->PixelToTile(Box->ClientWidth() / 2, Box->ClientHeight() / 2);
                view->MouseTile = at;
                ExpectSameFrames(*view, *view->Render);
                Box->Tag = 1;   // animations play
                anims.Tick();
                ExpectSameFrames(*view, *view->Render);
                Box->Tag = 0;
            }
        }
        view->OnDrawCell = nullptr;
        delete images;
        delete view;
    }
}

TEST_F(FastPath, AnImageReplacedUnderItsNumberIsDrawnAnew)
{
    TDrawState state;
    auto* view = new TMapRender(Box, &state, nullptr);
    auto* images = new TestImages;
    images->AddTile(16, 16, Solid(16, 16, ColourOf(1)));
    TMap map(30, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            map.SetTile(0, uint16_t(x), uint16_t(y), 1);
    view->SetProject(&map, 16, 16, &images->Tiles, nullptr, nullptr, nullptr, nullptr);
    const TRect r = view->TileRect(10, 10);
    view->DrawFrame();
    EXPECT_EQ(ReadBack(*view->Render).At(r.Left + 4, r.Top + 4), ColourOf(1));
    // As the block editor and the tile sheet do: the new image is made before the old one goes.
    TGLBitmap* old = images->Tiles.Images->Get(0);
    images->Tiles.Images->Put(0, new TGLBitmap(16, 16, Solid(16, 16, ColourOf(2)).data(), true, true));
    delete old;
    view->DrawFrame();
    EXPECT_EQ(ReadBack(*view->Render).At(r.Left + 4, r.Top + 4), ColourOf(2));
    EXPECT_GT(view->Replay.Stats.AtlasQuads, 0);
    delete images;
    delete view;
}

TEST_F(FastPath, ABitmapMadeWhereAFreedOneWasIsDrawnAnew)
{
    // An editor that deletes an image and adds another: the new bitmap may get the freed one's
    // address and texture name. Made here in the very same memory, under the very same name.
    TDrawState state;
    auto* view = new TMapRender(Box, &state, nullptr);
    auto* images = new TestImages;
    images->AddTile(16, 16, Solid(16, 16, ColourOf(1)));
    TMap map(30, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            map.SetTile(0, uint16_t(x), uint16_t(y), 1);
    view->SetProject(&map, 16, 16, &images->Tiles, nullptr, nullptr, nullptr, nullptr);
    const TRect r = view->TileRect(10, 10);
    view->DrawFrame();
    EXPECT_EQ(ReadBack(*view->Render).At(r.Left + 4, r.Top + 4), ColourOf(1));
    TGLBitmap* b = images->Tiles.Images->Get(0);
    const GLuint name = b->Texture;
    b->Texture = 0;   // the name is handed on below instead of being deleted
    b->~TGLBitmap();
    const std::vector<uint8_t> picture = Solid(16, 16, ColourOf(2));
    new (b) TGLBitmap(16, 16, picture.data(), true, true);
    // A driver that gives the freed name out again (Mesa here does not): the new picture goes
    // into the old name.
    MakeMasterCurrent();
    const GLuint fresh = b->Texture;
    glBindTexture(GL_TEXTURE_2D, name);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 4, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glDeleteTextures(1, &fresh);
    b->Texture = name;
    view->DrawFrame();
    EXPECT_EQ(ReadBack(*view->Render).At(r.Left + 4, r.Top + 4), ColourOf(2));
    delete images;
    delete view;
}

TEST_F(FastPath, TileGridFramesMatchThePlainWay)
{
    // Shared, and with a context of its own as the brush palette has, whose previews live in it.
    for (bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared" : "own context");
        auto* view = new TTileRender(Box, shared);
        TGLBitmapList list;
        for (int i = 0; i < 300; ++i)
            list.Add(view->CreateBitmap(16, 16, Noise(16, 16, i, uint8_t(i * 53)).data(), true));
        view->SetBitmapList(&list, 16, 16);
        view->Select(12);
        view->MouseMove(0, 40, 30);
        ExpectSameFrames(*view, *view->Render);
        view->SetMultiSelect(true);
        view->MouseDown(mbLeft, ssShift, 100, 60);
        Box->SetVPos(25);
        ExpectSameFrames(*view, *view->Render);
        view->SetEnabled(false);
        ExpectSameFrames(*view, *view->Render);
        view->Render->MakeCurrent();
        list.Clear();
        delete view;
    }
}

}  // namespace
