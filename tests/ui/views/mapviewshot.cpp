// The map view on the screen, for the screenshot test beside it: a top-level window whose
// paint box shows a TMapRender over a small map with three tile layers, blocks, items, action
// icons, a brush preview with its cursor box, a selection and an area.
//
// With --shot FOLDER: once the view has painted, it draws the frame again, writes it as
// FOLDER\view0.png (read back before it is presented), presents it, writes the view's client
// rectangle on the screen to FOLDER\views.txt, then FOLDER\ready, and keeps running
// (repainting when asked) until FOLDER\done appears or a minute has passed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "XPaintBox.h"
#include "anim.h"
#include "arealist.h"
#include "bitmaplist.h"
#include "blocklist.h"
#include "blocks.h"
#include "bmglib.h"
#include "forms.h"
#include "sysutils.h"
#include "mapobject.h"
#include "maprender.h"
#include "tiles.h"

namespace {

// A 16 x 16 tile: a colour by number with a lighter diagonal, so that layers and orientation
// show; with holes, only the diagonal band is opaque (an upper layer's tile).
std::vector<uint8_t> Tile(int n, bool holes)
{
    static const uint8_t colours[6][3] = {{200, 40, 40}, {40, 160, 60}, {50, 80, 220}, {230, 200, 40}, {160, 60, 200}, {40, 190, 190}};
    const uint8_t* c = colours[n % 6];
    std::vector<uint8_t> px(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &px[size_t(y * 16 + x) * 4];
            const bool band = std::abs(x - y) < 3;
            p[0] = band ? 255 : c[0];
            p[1] = band ? 255 : c[1];
            p[2] = band ? 255 : c[2];
            p[3] = holes && !band ? 0 : 255;
        }
    return px;
}

TActionImages Icons()
{
    TActionImages icons;
    for (int k = 0; k < 20; ++k) {
        std::vector<TColor> image(256, clFuchsia);
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x)
                image[size_t(y * 16 + x)] = TColor(0x101010 * (k % 15 + 1));
        icons.Images.push_back(image);
    }
    return icons;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    std::string shotFolder;
    for (int i = 1; i + 1 < __argc; ++i)
        if (std::string(__argv[i]) == "--shot")
            shotFolder = std::string(__argv[i + 1]) + "\\";

    Application->Initialize();
    Application->Title = "tesmar map view";
    InitOGL();
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption("tesmar map view");
    form->FormStyle = fsStayOnTop;
    form->BorderStyle = bsSingle;
    form->SetBounds(120, 140, 200, 200);
    form->SetClientSize(420, 320);
    auto* box = new TXPaintBox(form);
    box->SetParent(form);
    box->SetAlign(alClient);

    TDrawState state;
    const TActionImages icons = Icons();
    auto* view = new TMapRender(box, &state, &icons);
    TTileList tiles;
    TBlockList blocks(16, 16);
    TGLBitmapStringList sprites;
    TAnimList anims;
    TAreaList areas;
    for (int t = 1; t <= 12; ++t) {
        tiles.TList::Add(new TTileInfo{0, 255});
        tiles.Images->Add(new TGLBitmap(16, 16, Tile(t, t > 6).data(), true, true));
    }
    blocks.TList::Add(NewBlock(16, 16));
    std::vector<uint8_t> block(16 * 16 * 4, 0);
    for (int i = 0; i < 16; ++i)
        for (int k : {0, 15}) {
            uint8_t* a = &block[size_t(k * 16 + i) * 4];
            uint8_t* b = &block[size_t(i * 16 + k) * 4];
            a[0] = a[1] = a[2] = a[3] = b[0] = b[1] = b[2] = b[3] = 255;
        }
    blocks.Images->Add(new TGLBitmap(16, 16, block.data(), false, true));
    sprites.AddNamed(new TGLBitmap(16, 16, Tile(3, false).data(), true, true), "s");

    TMap map(24, 18);
    for (int y = 0; y < map.Height; ++y)
        for (int x = 0; x < map.Width; ++x) {
            map.SetTile(0, uint16_t(x), uint16_t(y), uint16_t(1 + (x / 3 + y / 2) % 6));
            if ((x + y) % 4 == 0)
                map.SetTile(1, uint16_t(x), uint16_t(y), uint16_t(7 + x % 6));
            if (x % 5 == 2 && y % 3 == 1)
                map.SetTile(2, uint16_t(x), uint16_t(y), 9);
            if (y == 12 || x == 3)
                map.SetBlock(uint16_t(x), uint16_t(y), 1);
            if (x % 7 == 4 && y % 5 == 3)
                map.SetItem(uint16_t(x), uint16_t(y), 1);
            if (x % 6 == 1 && y % 4 == 2)
                map.SetActionPlace(uint16_t(x), uint16_t(y), uint16_t(1 + x % 14), 0);
        }
    areas.Add(Rect(14, 2, 20, 7));
    view->SetProject(&map, 16, 16, &tiles, &anims, &blocks, &sprites, &areas);
    view->SetShowSelection(true);
    view->SetSelection(Rect(2, 2, 8, 6));
    view->SetShowAreas(true);
    state.Mode = dmTile;
    state.Tile = 5;
    view->MouseTile = TPoint{10, 9};
    view->SetEnabled(true);

    bool painted = false;
    box->OnPaint = [&](TObject*) {
        view->Paint();
        painted = true;
    };
    box->OnResize = [&](TObject*) { view->Resize(); };
    form->Show();

    if (!shotFolder.empty()) {
        const DWORD start = GetTickCount();
        while (!painted && GetTickCount() - start < 20000) {
            Application->HandleMessage();
            Sleep(1);
        }
        view->DrawFrame();
        TGLRender& r = *view->Render;
        r.MakeCurrent();
        std::vector<uint8_t> px(size_t(r.Width) * r.Height * 4);
        glReadPixels(0, 0, r.Width, r.Height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        r.Flush();
        const int saved = _SaveUnpackedArray((shotFolder + "view0.png").c_str(), 4, r.Width, r.Height, px.data(), 0);
        POINT origin{0, 0};
        ClientToScreen(box->Handle(), &origin);
        if (FILE* list = fopen((shotFolder + "views.txt").c_str(), "w")) {
            fprintf(list, "%ld %ld %d %d view0.png %d\n", origin.x, origin.y, r.Width, r.Height, saved);
            fclose(list);
        }
        fclose(fopen((shotFolder + "ready").c_str(), "w"));
        while (!FileExists(shotFolder + "done") && GetTickCount() - start < 60000) {
            Application->ProcessMessages();
            Sleep(20);
        }
        Application->Terminate();
    } else {
        Application->Run();
    }
    box->OnPaint = nullptr;
    box->OnResize = nullptr;
    tiles.Clear();
    blocks.Clear();
    sprites.Clear();
    delete view;
    return 0;
}
