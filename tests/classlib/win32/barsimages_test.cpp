// The status bar, bitmaps with pixel access, the image list of the editor's action icons
// (from its own resources) and the screen's cursor table with the seven map-tool cursors.
#include "guitest.h"

#include "bitmap.h"
#include "errorof.h"
#include "imagelist.h"
#include "statusbar.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

// Asks the window itself rather than the wrapper, so it shows what the control really holds. The
// message carries no buffer size, so the part's text has to fit in the 256 bytes.
std::string PartText(TStatusBar* bar, int part)
{
    char buf[256] = {};
    SendMessageA(bar->Handle(), SB_GETTEXTA, part, LPARAM(buf));
    return buf;
}

// Takes the client area its siblings leave over, so its height shows where the status bar begins.
class Fill : public TCustomControl {
public:
    explicit Fill(TWinControl* parent) : TCustomControl(parent)
    {
        SetParent(parent);
        SetAlign(alClient);
    }
};

} // namespace

using StatusBar = GuiTest;
using ImageList = GuiTest;
using Cursors = GuiTest;

TEST_F(StatusBar, PanelsTextsAndPlaceAtTheBottom)
{
    auto* fill = new Fill(Form);
    auto* bar = new TStatusBar(Form);
    bar->SetParent(Form);
    bar->AddPanel(80, "3");
    Application->ProcessMessages();
    // Fill was created before the bar, yet the bar gets the bottom strip and fill ends at its top
    // edge.
    EXPECT_EQ(bar->Top() + bar->Height(), Form->ClientHeight());
    EXPECT_EQ(bar->Width(), Form->ClientWidth());
    EXPECT_EQ(fill->Height(), bar->Top());
    // Panels added, widened and written after the window exists; the last takes the rest.
    bar->AddPanel(60, "4");
    bar->AddPanel(40);
    bar->SetPanelWidth(1, 70);
    bar->SetPanelText(2, "12 : 0 : 0 : 3 : 0");
    int edges[3] = {};
    // SB_GETPARTS returns the number of parts and fills in right edges, not widths: 80, then 80 +
    // 70 = 150, and -1 for a part that reaches the window's border.
    ASSERT_EQ(SendMessageA(bar->Handle(), SB_GETPARTS, 3, LPARAM(edges)), 3);
    EXPECT_EQ(edges[0], 80);
    EXPECT_EQ(edges[1], 150);
    EXPECT_EQ(edges[2], -1);
    EXPECT_EQ(PartText(bar, 0), "3");
    EXPECT_EQ(PartText(bar, 1), "4");
    EXPECT_EQ(PartText(bar, 2), "12 : 0 : 0 : 3 : 0");

    bar->SetSimplePanel(true);
    bar->SetSimpleText("Please wait...");
    EXPECT_TRUE(SendMessageA(bar->Handle(), SB_ISSIMPLE, 0, 0));
    bar->SetSimplePanel(false);
    EXPECT_EQ(PartText(bar, 2), "12 : 0 : 0 : 3 : 0") << "the panels keep their texts";

    Form->SetBounds(100, 100, 300, 250);
    Application->ProcessMessages();
    EXPECT_EQ(bar->Top() + bar->Height(), 250);
    EXPECT_EQ(bar->Width(), 300);

    EXPECT_EQ(ErrorOf<EListError>([&] { bar->SetPanelText(3, "x"); }), "List index out of bounds (3)");
    EXPECT_EQ(ErrorOf<EListError>([&] { bar->PanelWidth(-1); }), "List index out of bounds (-1)");
}

TEST_F(ImageList, BitmapPixels)
{
    TBitmap bmp(3, 2);
    EXPECT_EQ(bmp.Pixel(2, 1), clBlack);
    bmp.SetPixel(2, 1, TColor(0x123456));
    EXPECT_EQ(bmp.Pixel(2, 1), TColor(0x123456));
    EXPECT_EQ(bmp.Pixel(1, 1), clBlack);
    // GDI drawing into its context is what the pixels show; colours are 0xBBGGRR both ways.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // FillRect leaves out the right and bottom edges, so this covers just pixel 0,0.
    RECT r{0, 0, 1, 1};
    FillRect(bmp.DC(), &r, red);
    DeleteObject(red);
    EXPECT_EQ(bmp.Pixel(0, 0), clRed);
    EXPECT_EQ(GetPixel(bmp.DC(), 2, 1), COLORREF(0x123456));
    bmp.Fill(clBtnFace);
    // clBtnFace names a system colour; the stored pixel is the RGB value it resolves to.
    EXPECT_EQ(bmp.Pixel(1, 0), ColorToRGB(clBtnFace));
    // Outside the picture: -1, and writing there changes nothing.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, 2}, {0, -1}}) {
        EXPECT_EQ(bmp.Pixel(x, y), TColor(-1)) << x << "," << y;
        bmp.SetPixel(x, y, clWhite);
    }
    EXPECT_EQ(ErrorOf<EInvalidGraphic>([&] { bmp.SetSize(-1, 4); }), "Invalid bitmap size -1 x 4");
    EXPECT_EQ(bmp.Width(), 3) << "a refused size keeps the picture";
    // Both sides are positive here, but 16384 * 16384 is 268435456 pixels, which is refused as
    // well. A size of 0 x 0 is accepted and leaves a picture without pixels.
    EXPECT_EQ(ErrorOf<EInvalidGraphic>([&] { bmp.SetSize(1 << 14, 1 << 14); }), "Invalid bitmap size 16384 x 16384");
    bmp.SetSize(0, 0);
    EXPECT_TRUE(bmp.Empty());
    EXPECT_EQ(bmp.Pixel(0, 0), TColor(-1));
}

TEST_F(ImageList, ActionIconsFromTheResourceOnFuchsia)
{
    TImageList list(nullptr);
    list.BkColor = clFuchsia;
    list.ResourceLoad("ACTIONICONS", clFuchsia);
    // The strip is 320 x 16 pixels, so it cuts into 320 / 16 = 20 images.
    EXPECT_EQ(list.Count(), 20);
    EXPECT_EQ(list.Width(), 16);
    EXPECT_EQ(list.Height(), 16);

    // Each image shows the strip's own pixels, and its background (the strip's fuchsia) comes
    // out exactly as BkColor, so that comparing with BkColor finds it.
    HBITMAP strip = HBITMAP(LoadImageA(GetModuleHandleA(nullptr), "ACTIONICONS", IMAGE_BITMAP, 0, 0,
                                       LR_CREATEDIBSECTION));
    ASSERT_NE(strip, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, strip);
    TBitmap image;
    // First, last and two neighbours. Image i starts at x = i * 16 in the strip, so image 19
    // covers columns 304 to 319.
    for (int i : {0, 4, 5, 19}) {
        SCOPED_TRACE("image " + std::to_string(i));
        list.GetBitmap(i, image);
        ASSERT_EQ(image.Width(), 16);
        int background = 0, differing = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const TColor want = TColor(GetPixel(dc, i * 16 + x, y));
                background += want == clFuchsia;
                differing += image.Pixel(x, y) != want;
            }
        EXPECT_EQ(differing, 0);
        // Both background and drawing must occur among the 256 pixels; otherwise an image of one
        // kind alone could pass the comparison.
        EXPECT_GT(background, 0);
        EXPECT_LT(background, 256);
        EXPECT_EQ(image.Pixel(0, 0), clFuchsia);
    }
    // Another background colour shows under the same mask.
    list.BkColor = clLime;
    // BkColor is applied when an image is fetched, so changing it needs no reload.
    list.GetBitmap(19, image);
    EXPECT_EQ(image.Pixel(0, 0), clLime);
    EXPECT_NE(image.Pixel(8, 8), clLime);
    // GDI does not delete a bitmap that is still selected into a context, so the old object goes
    // back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(strip);

    EXPECT_EQ(ErrorOf<EListError>([&] { list.GetBitmap(20, image); }), "List index out of bounds (20)");
    EXPECT_EQ(ErrorOf<EResNotFound>([&] { list.ResourceLoad("NOSUCHBITMAP", clFuchsia); }), "Resource NOSUCHBITMAP not found");
    // The width of 320 divides by 32 but the height of 16 does not, so the strip is refused. The
    // zero count afterwards also shows that the twenty smaller images are gone.
    list.SetSize(32, 32);
    EXPECT_EQ(ErrorOf<EInvalidGraphic>([&] { list.ResourceLoad("ACTIONICONS", clFuchsia); }),
              "Bitmap of 320 x 16 pixels does not cut into 32 x 32 images");
    EXPECT_EQ(list.Count(), 0) << "a refused strip adds nothing";
}

TEST_F(Cursors, TheSevenMapToolCursorsFromTheResources)
{
    const struct {
        const char* Name;
        DWORD HotX, HotY;
    } cursors[] = {
        {"DRAWCURSOR", 2, 14}, {"DRAGCURSOR", 9, 9},   {"HANDCURSOR", 9, 9},  {"PICKCURSOR", 0, 16},
        {"FILLCURSOR", 4, 18}, {"SELECTCURSOR", 2, 2}, {"ACTIONCURSOR", 9, 17},
    };
    // All seven are loaded before the first is checked, so a load that overwrote another's number
    // would show. Numbers start at 1.
    for (int i = 0; i < 7; ++i)
        LoadCursorResource(i + 1, cursors[i].Name);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(cursors[i].Name);
        HCURSOR c = Screen->Cursors(i + 1);
        // LoadCursor returns the same shared handle for a resource already loaded, so handles can
        // be compared.
        EXPECT_EQ(c, LoadCursorA(GetModuleHandleA(nullptr), cursors[i].Name));
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(c, &info));
        EXPECT_EQ(info.xHotspot, cursors[i].HotX);
        EXPECT_EQ(info.yHotspot, cursors[i].HotY);
        // GetIconInfo creates these bitmaps for the caller, who has to delete them; a monochrome
        // cursor has no colour bitmap.
        DeleteObject(info.hbmMask);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
    }
    EXPECT_NE(Screen->Cursors(1), Screen->Cursors(2));

    // A control showing number 3 sets that cursor when the pointer is over it.
    auto* fill = new Fill(Form);
    fill->SetCursor(3);
    Application->ProcessMessages();
    // Clears the cursor first, so that the shape found afterwards comes from the message sent
    // next.
    SetCursor(nullptr);
    Send(fill, WM_SETCURSOR, WPARAM(fill->Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), Screen->Cursors(3));

    const HCURSOR before = Screen->Cursors(8);
    EXPECT_FALSE(ErrorOf<ECodeError>([] { LoadCursorResource(8, "NOSUCHCURSOR"); }).empty());
    EXPECT_EQ(Screen->Cursors(8), before) << "a missing resource leaves the table";

    // The screen's size is the desktop's.
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(Screen->Width(), desktop.right - desktop.left);
    EXPECT_EQ(Screen->Height(), desktop.bottom - desktop.top);
}
