// Map view benchmark: milliseconds a frame (planning, drawing and presenting) of a 256 x 256
// map whose every cell is filled, in a 1280 x 1024 view at 100 %, for 16- and 32-pixel tiles
// and with 1, 3 and 5 layers shown (the tile layers, then blocks and items), drawn the fast way
// and the plain way (one bind and one quad per image); and beside each the fill-rate floor
// measured in the same run: a frame of as many blended textured quads over the whole view as
// layers are shown, cleared and presented the same way. Runs under Wine on the test display
// (bench/mapview.sh starts one). Prints a table of medians; figures vary with the machine's load.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "XPaintBox.h"
#include "anim.h"
#include "arealist.h"
#include "bitmaplist.h"
#include "blocklist.h"
#include "blocks.h"
#include "forms.h"
#include "mapobject.h"
#include "maprender.h"
#include "tiles.h"

namespace {

constexpr int ViewWidth = 1280;
constexpr int ViewHeight = 1024;
constexpr int MapSide = 256;
constexpr int TileCount = 500;

std::vector<uint8_t> Pattern(int w, int h, int n, bool holes)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    uint32_t s = 2166136261u ^ uint32_t(n * 7919);
    for (size_t i = 0; i < px.size(); i += 4) {
        s = s * 1664525u + 1013904223u;
        px[i] = uint8_t(s >> 24);
        px[i + 1] = uint8_t(s >> 16);
        px[i + 2] = uint8_t(s >> 8);
        // Upper layers are mostly see-through, as real tiles over a background are.
        px[i + 3] = holes ? ((s >> 4) % 3 == 0 ? 255 : 0) : 255;
    }
    return px;
}

double Seconds()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / double(f.QuadPart);
}

// The paint box's client must be exactly the view size: add what the bars and border take.
void SizeClient(TXPaintBox* box)
{
    box->SetBounds(0, 0, ViewWidth, ViewHeight);
    box->SetBounds(0, 0, 2 * ViewWidth - box->ClientWidth(), 2 * ViewHeight - box->ClientHeight());
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// ms a frame for each of the paints: medians of frames rounds, the paints taking turns in each
// round after two to warm up. Each paint ends in a present, which waits for the drawing, so
// single frames time right; taking turns and the median keep other work on the machine from
// favouring one figure over another.
std::vector<double> TimeFrames(int frames, const std::vector<std::function<void()>>& paints)
{
    std::vector<std::vector<double>> times(paints.size());
    for (int i = -2; i < frames; ++i)
        for (size_t k = 0; k < paints.size(); ++k) {
            const double start = Seconds();
            paints[k]();
            if (i >= 0)
                times[k].push_back((Seconds() - start) * 1000.0);
        }
    std::vector<double> medians;
    for (auto& t : times)
        medians.push_back(Median(t));
    return medians;
}

// The floor: clear, `layers` blended textured quads over the whole view (texels 1:1, from a
// texture of the tile size repeated), present.
void FloorFrame(TGLRender& r, TGLBitmap* texture, int side, int layers)
{
    r.Clear();
    r.MakeCurrent();
    BeginTexturing();
    glBindTexture(GL_TEXTURE_2D, texture->Texture);
    const float u = float(r.Width) / float(side), v = float(r.Height) / float(side);
    for (int l = 0; l < layers; ++l) {
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2i(0, 0);
        glTexCoord2f(u, 0);
        glVertex2i(r.Width, 0);
        glTexCoord2f(u, v);
        glVertex2i(r.Width, r.Height);
        glTexCoord2f(0, v);
        glVertex2i(0, r.Height);
        glEnd();
    }
    EndTexturing();
    r.Flush();
}

}  // namespace

int main()
{
    Application->Initialize();
    InitOGL();
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->BorderStyle = bsNone;
    form->SetBounds(0, 0, ViewWidth + 40, ViewHeight + 40);
    auto* box = new TXPaintBox(form);
    box->SetParent(form);
    form->Show();
    SizeClient(box);
    Application->ProcessMessages();

    printf("Map view, %d x %d map, every cell filled, %d x %d view at 100 %%: ms a frame\n", MapSide, MapSide,
           box->ClientWidth(), box->ClientHeight());
    printf("%5s %7s %9s %9s %9s %11s %12s\n", "tile", "layers", "fast", "plain", "floor", "fast/floor",
           "plain/fast");
    TDrawState state;
    state.DrawToolActive = 0;
    for (int side : {16, 32}) {
        auto* view = new TMapRender(box, &state, nullptr);
        TTileList tiles;
        TBlockList blocks{uint8_t(side), uint8_t(side)};
        TGLBitmapStringList sprites;
        TAnimList anims;
        TAreaList areas;
        for (int t = 1; t <= TileCount; ++t) {
            tiles.TList::Add(new TTileInfo{0, 255});
            const std::vector<uint8_t> px = Pattern(side, side, t, t > TileCount / 5);
            tiles.Images->Add(new TGLBitmap(side, side, px.data(), true, true));
        }
        for (int b = 1; b <= 16; ++b) {
            blocks.TList::Add(NewBlock(uint8_t(side), uint8_t(side)));
            const std::vector<uint8_t> px = Pattern(side, side, 1000 + b, true);
            blocks.Images->Add(new TGLBitmap(side, side, px.data(), false, true));
        }
        for (int s = 1; s <= 16; ++s) {
            const std::vector<uint8_t> px = Pattern(side, side, 2000 + s, true);
            sprites.AddNamed(new TGLBitmap(side, side, px.data(), true, true), "s");
        }
        TMap map(MapSide, MapSide);
        uint32_t s = 1;
        auto next = [&](int n) {
            s = s * 1103515245u + 12345u;
            return int((s >> 16) % uint32_t(n));
        };
        for (int y = 0; y < MapSide; ++y)
            for (int x = 0; x < MapSide; ++x) {
                map.SetTile(0, uint16_t(x), uint16_t(y), uint16_t(1 + next(TileCount / 5)));
                map.SetTile(1, uint16_t(x), uint16_t(y), uint16_t(1 + TileCount / 5 + next(TileCount * 4 / 5)));
                map.SetTile(2, uint16_t(x), uint16_t(y), uint16_t(1 + TileCount / 5 + next(TileCount * 4 / 5)));
                map.SetBlock(uint16_t(x), uint16_t(y), uint16_t(1 + next(16)));
                map.SetItem(uint16_t(x), uint16_t(y), uint16_t(1 + next(16)));
            }
        view->SetProject(&map, uint8_t(side), uint8_t(side), &tiles, &anims, &blocks, &sprites, &areas);
        view->LayerVisible[mlInfo] = 0;
        TGLBitmap* floorTexture = tiles.GetBitmap(1);
        for (int layers : {1, 3, 5}) {
            for (int l = 0; l < mlInfo; ++l)
                view->LayerVisible[l] = l < layers;
            auto paint = [&](TReplayMode mode) {
                view->Replay.Mode = mode;
                view->Paint();
            };
            const std::vector<double> quick =
                TimeFrames(30, {[&] { paint(TReplayMode::Fast); },
                                [&] { FloorFrame(*view->Render, floorTexture, side, layers); }});
            const double plain = TimeFrames(side == 16 ? 4 : 8, {[&] { paint(TReplayMode::Plain); }})[0];
            const double fast = quick[0], floor = quick[1];
            printf("%5d %7d %9.1f %9.1f %9.1f %11.2f %12.1f\n", side, layers, fast, plain, floor, fast / floor,
                   plain / fast);
            fflush(stdout);
        }
        tiles.Clear();
        blocks.Clear();
        sprites.Clear();
        delete view;
    }
    return 0;
}
