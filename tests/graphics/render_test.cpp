// The views' surface on a real paint box: two views share the master's textures, what a view
// draws reads back pixel-exact in top-left coordinates, and after Flush the frame is in the
// window (on the off-screen path, the window's pixels are the frame's).
#include "guitest.h"

#include "XPaintBox.h"
#include "ogl2dwrapper.h"

namespace {

class Render : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        InitOGL();
        for (TXPaintBox*& b : Boxes) {
            b = new TXPaintBox(Form);
            b->SetParent(Form);
        }
        Boxes[0]->SetBounds(0, 0, 100, 80);
        Boxes[1]->SetBounds(150, 0, 120, 90);
        Application->ProcessMessages();
    }
    std::vector<uint8_t> ReadBack(TGLRender& r)
    {
        r.MakeCurrent();
        std::vector<uint8_t> px(size_t(r.Width) * r.Height * 4);
        glReadPixels(0, 0, r.Width, r.Height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
    TXPaintBox* Boxes[2] = {};
};

} // namespace

TEST_F(Render, TwoViewsShareTheMastersTexturesAndDrawPixelExact)
{
    auto* first = new TGLRender(Boxes[0], true);
    auto* second = new TGLRender(Boxes[1], true);
    EXPECT_EQ(MasterRC, first->RC);
    EXPECT_EQ(first->Width, Boxes[0]->ClientWidth());
    EXPECT_EQ(second->Height, Boxes[1]->ClientHeight());

    // A 2 x 2 texture: bottom row red, green; top row blue, white.
    const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    TGLBitmap tile(2, 2, px, false, true);
    EXPECT_EQ(CurrentRC, second->RC);
    for (TGLRender* r : {first, second}) {
        r->SetClearColor(ColorToGL(0x3C3C3C));
        r->Clear();
        r->DrawBitmapStretched(&tile, 10, 20, 8, 8);   // each texel 4 x 4 pixels
        r->SetColor(MakeColor(1, 1, 0));
        r->FillRect(0, 0, 3, 2);
        const std::vector<uint8_t> got = ReadBack(*r);
        auto at = [&](int x, int yFromTop) {
            const uint8_t* p = &got[(size_t(r->Height - 1 - yFromTop) * size_t(r->Width) + size_t(x)) * 4];
            return std::vector<int>{p[0], p[1], p[2]};
        };
        EXPECT_EQ(at(10, 20), (std::vector<int>{0, 0, 255})) << "top-left texel is the top row's first";
        EXPECT_EQ(at(17, 23), (std::vector<int>{255, 255, 255}));
        EXPECT_EQ(at(10, 27), (std::vector<int>{255, 0, 0}));
        EXPECT_EQ(at(17, 27), (std::vector<int>{0, 255, 0}));
        EXPECT_EQ(at(18, 27), (std::vector<int>{60, 60, 60}));
        EXPECT_EQ(at(2, 1), (std::vector<int>{255, 255, 0}));
        EXPECT_EQ(at(3, 1), (std::vector<int>{60, 60, 60}));
        EXPECT_EQ(at(2, 2), (std::vector<int>{60, 60, 60}));
        r->Flush();
    }
    if (OffscreenViews()) {
        // The frame went to the window with SetDIBitsToDevice.
        HDC dc = GetDC(Boxes[1]->Handle());
        EXPECT_EQ(GetPixel(dc, 10, 20), RGB(0, 0, 255));
        EXPECT_EQ(GetPixel(dc, 2, 1), RGB(255, 255, 0));
        ReleaseDC(Boxes[1]->Handle(), dc);
    }
    delete second;
    delete first;
    EXPECT_EQ(MasterRC, nullptr);
}

TEST_F(Render, ResizeFollowsThePaintBox)
{
    auto* r = new TGLRender(Boxes[0], false);
    Boxes[0]->OnResize = [&](TObject*) { r->Resize(); };
    Boxes[0]->SetBounds(0, 0, 160, 120);
    EXPECT_EQ(r->Width, Boxes[0]->ClientWidth());
    EXPECT_EQ(r->Height, Boxes[0]->ClientHeight());
    r->SetColor(MakeColor(0, 1, 0));
    r->FillRect(r->Width - 1, r->Height - 1, r->Width, r->Height);   // the bottom-right pixel
    const std::vector<uint8_t> got = ReadBack(*r);
    EXPECT_EQ(got[size_t(r->Width - 1) * 4 + 1], 255);
    Boxes[0]->OnResize = nullptr;
    delete r;
}

TEST_F(Render, DirectPathDrawsIntoTheWindowsOwnContext)
{
    // The path a view takes on Windows: a double-buffered context on the control's window,
    // read back before the buffers are swapped (afterwards the front buffer reads as zeros).
    const bool offscreen = OffscreenViews();
    SetOffscreenViews(false);
    auto* box = new TXPaintBox(Form);
    box->SetParent(Form);
    box->SetBounds(0, 100, 64, 48);
    auto* r = new TGLRender(box, false);
    SetOffscreenViews(offscreen);
    EXPECT_EQ(WindowFromDC(r->DC), box->Handle());
    r->SetColor(MakeColor(1, 0, 1));
    r->FillRect(0, 0, 1, 1);
    const std::vector<uint8_t> got = ReadBack(*r);
    const size_t topLeft = size_t(r->Height - 1) * size_t(r->Width) * 4;
    EXPECT_EQ((std::vector<int>{got[topLeft], got[topLeft + 1], got[topLeft + 2]}), (std::vector<int>{255, 0, 255}));
    r->Flush();
    delete r;
}

TEST_F(Render, AViewMovedToAnotherFormKeepsItsWindowAndDraws)
{
    // As the brush palette floats into its tool window and docks back.
    auto* r = new TGLRender(Boxes[0], true);
    const HWND before = Boxes[0]->Handle();
    TForm floating(nullptr);
    floating.BorderStyle = bsToolWindow;
    floating.SetBounds(600, 100, 200, 200);
    floating.Show();
    Boxes[0]->SetParent(&floating);
    EXPECT_EQ(Boxes[0]->Handle(), before);
    EXPECT_EQ(GetParent(before), floating.Handle());
    r->SetColor(MakeColor(0, 1, 1));
    r->FillRect(0, 0, 2, 2);
    const std::vector<uint8_t> got = ReadBack(*r);
    const size_t topLeft = size_t(r->Height - 1) * size_t(r->Width) * 4;
    EXPECT_EQ((std::vector<int>{got[topLeft], got[topLeft + 1], got[topLeft + 2]}), (std::vector<int>{0, 255, 255}));
    r->Flush();
    Boxes[0]->SetParent(Form);
    EXPECT_EQ(GetParent(before), Form->Handle());
    delete r;
}
