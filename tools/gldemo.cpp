// A small demonstration of the graphics foundation: a top-level window with two paint boxes
// and a splitter between them, each view drawing a grid of textured tiles from the master
// context's share group.
//
// With --shot FOLDER it also serves the screenshot test: once both views have painted, it
// writes each view's frame as FOLDER\viewN.png (read back from the view before presenting it)
// and the views' client rectangles on the screen to FOLDER\views.txt, then FOLDER\ready, and
// keeps running (repainting when asked) until FOLDER\done appears or a minute has passed.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "XPaintBox.h"
#include "XSplitter.h"
#include "bmglib.h"
#include "forms.h"
#include "ogl2dwrapper.h"
#include "seams.h"

namespace {

// A 16 x 16 tile: four coloured quarters and a light frame, so that orientation shows.
std::vector<uint8_t> TilePixels()
{
    std::vector<uint8_t> px(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)      // y from the bottom
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &px[size_t(y * 16 + x) * 4];
            const bool top = y >= 8, right = x >= 8;
            const uint8_t c[4][3] = {{200, 40, 40}, {40, 160, 60}, {50, 80, 220}, {230, 200, 40}};
            const uint8_t* q = c[(top ? 2 : 0) + (right ? 1 : 0)];
            const bool frame = x == 0 || y == 0 || x == 15 || y == 15;
            p[0] = frame ? 255 : q[0];
            p[1] = frame ? 255 : q[1];
            p[2] = frame ? 255 : q[2];
            p[3] = 255;
        }
    return px;
}

struct View {
    TXPaintBox* Box = nullptr;
    TGLRender* Render = nullptr;
    int Zoom = 1;
    bool Painted = false;
};

TGLBitmap* Tile = nullptr;

void Draw(View& v)
{
    TGLRender& r = *v.Render;
    r.SetClearColor(ColorToGL(0x3C3C3C));
    r.Clear();
    const int cell = 16 * v.Zoom + 2;
    r.BitmapFlags = 0;
    BeginTexturing();
    for (int y = 2; y + cell <= r.Height; y += cell)
        for (int x = 2; x + cell <= r.Width; x += cell)
            r.DrawBitmapStretched(Tile, x + 1, y + 1, 16 * v.Zoom, 16 * v.Zoom);
    EndTexturing();
    r.BitmapFlags = 3;
    r.SetColor(ColorToGL(0x1A1A1A));
    for (int x = 2; x <= r.Width; x += cell)
        r.FillRect(x, 0, x + 1, r.Height);
    r.SetColor(ColorToGL(0x80FFFF));
    r.DrawRect(0, 0, r.Width, r.Height);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    std::string shotFolder;
    for (int i = 1; i + 1 < __argc; ++i)
        if (std::string(__argv[i]) == "--shot")
            shotFolder = std::string(__argv[i + 1]) + "\\";

    Application->Initialize();
    Application->Title = "tesmar graphics demonstration";
    InitOGL();
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption("tesmar graphics demonstration");
    form->FormStyle = fsStayOnTop;
    form->BorderStyle = bsSingle;
    form->SetBounds(700, 520, 200, 200);
    form->SetClientSize(460, 300);

    View views[2];
    views[0].Zoom = 1;
    views[1].Zoom = 2;
    views[0].Box = new TXPaintBox(form);
    views[0].Box->SetParent(form);
    views[0].Box->SetBounds(0, 0, 180, 300);
    views[0].Box->SetAlign(alLeft);
    auto* split = new TXSplitter(form);
    split->SetParent(form);
    split->SetBounds(180, 0, 3, 300);
    split->SetAlign(alLeft);
    views[1].Box = new TXPaintBox(form);
    views[1].Box->SetParent(form);
    views[1].Box->SetAlign(alClient);

    const std::vector<uint8_t> tile = TilePixels();
    for (View& v : views) {
        v.Render = new TGLRender(v.Box, true);
        if (!Tile)
            Tile = new TGLBitmap(16, 16, tile.data(), true, true);
        View* self = &v;
        v.Box->OnPaint = [self](TObject*) {
            Draw(*self);
            self->Render->Flush();
            self->Painted = true;
        };
        v.Box->OnResize = [self](TObject*) { self->Render->Resize(); };
    }
    form->Show();

    if (!shotFolder.empty()) {
        const DWORD start = GetTickCount();
        while (!(views[0].Painted && views[1].Painted) && GetTickCount() - start < 20000) {
            Application->HandleMessage();
            Sleep(1);
        }
        FILE* list = fopen((shotFolder + "views.txt").c_str(), "w");
        for (int i = 0; i < 2; ++i) {
            View& v = views[i];
            Draw(v);
            v.Render->MakeCurrent();
            std::vector<uint8_t> px(size_t(v.Render->Width) * v.Render->Height * 4);
            glReadPixels(0, 0, v.Render->Width, v.Render->Height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            v.Render->Flush();
            const std::string name = "view" + std::to_string(i) + ".png";
            const int saved = _SaveUnpackedArray((shotFolder + name).c_str(), 4, v.Render->Width, v.Render->Height, px.data(), 0);
            POINT origin{0, 0};
            ClientToScreen(v.Box->Handle(), &origin);
            if (list)
                fprintf(list, "%ld %ld %d %d %s %d\n", origin.x, origin.y, v.Render->Width, v.Render->Height, name.c_str(), saved);
        }
        if (list)
            fclose(list);
        fclose(fopen((shotFolder + "ready").c_str(), "w"));
        while (!FileExists(shotFolder + "done") && GetTickCount() - start < 60000) {
            Application->ProcessMessages();
            Sleep(20);
        }
        Application->Terminate();
    } else {
        Application->Run();
    }
    for (View& v : views)
        v.Box->OnPaint = nullptr;
    delete Tile;
    for (int i = 1; i >= 0; --i)
        delete views[i].Render;
    return 0;
}
