// The floating brush window sizes in height only: the non-client hit test at its edges and
// corners, against what a plain tool-window dock form answers at the same points.
#include "guitest.h"

#include "tiledock.h"

using RenderDockForm = GuiTest;

TEST_F(RenderDockForm, EdgesAndCornersSizeItInHeightOnly)
{
    TToolDockForm plain(nullptr);
    TRenderDockForm form(nullptr);
    for (TForm* f : {static_cast<TForm*>(&plain), static_cast<TForm*>(&form)}) {
        f->SetBounds(300, 200, 220, 300);
        f->SetCaption("Brushes");
        f->Show();
    }
    Application->ProcessMessages();
    RECT r;
    GetWindowRect(form.Handle(), &r);
    const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    struct Case {
        const char* Where;
        int X, Y;
        LRESULT Plain, Render;
    } cases[] = {
        {"left edge", r.left + 1, midY, HTLEFT, HTBORDER},
        {"right edge", r.right - 2, midY, HTRIGHT, HTBORDER},
        {"top edge", midX, r.top + 1, HTTOP, HTTOP},
        {"bottom edge", midX, r.bottom - 2, HTBOTTOM, HTBOTTOM},
        {"top left", r.left + 1, r.top + 1, HTTOPLEFT, HTTOP},
        {"top right", r.right - 2, r.top + 1, HTTOPRIGHT, HTTOP},
        {"bottom left", r.left + 1, r.bottom - 2, HTBOTTOMLEFT, HTBOTTOM},
        {"bottom right", r.right - 2, r.bottom - 2, HTBOTTOMRIGHT, HTBOTTOM},
        {"client", midX, midY, HTCLIENT, HTCLIENT},
    };
    for (const Case& c : cases) {
        // The plain form stands at the same place, so the same offsets hit the same parts.
        RECT p;
        GetWindowRect(plain.Handle(), &p);
        const LPARAM plainAt = MAKELPARAM(c.X - r.left + p.left, c.Y - r.top + p.top);
        EXPECT_EQ(Send(&plain, WM_NCHITTEST, 0, plainAt), c.Plain) << c.Where;
        EXPECT_EQ(Send(&form, WM_NCHITTEST, 0, MAKELPARAM(c.X, c.Y)), c.Render) << c.Where;
    }
}
