// Tests of the editor's resources (resources/tesmar.rc), linked into this program as into the
// editor: every cursor loads by name with its size and hotspot, the action-icon strip loads
// and cuts into twenty distinct fuchsia-backed images, and the program icon has both sizes.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

const COLORREF Fuchsia = RGB(255, 0, 255);

// The pixels of a bitmap as 0x00RRGGBB values, top row first; empty when it cannot be read.
std::vector<uint32_t> PixelsOf(HBITMAP bitmap, int width, int height)
{
    std::vector<uint32_t> bgra(size_t(width) * height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;   // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(nullptr);
    int rows = GetDIBits(dc, bitmap, 0, height, bgra.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    if (rows != height)
        return {};
    for (uint32_t& p : bgra)
        p &= 0xFFFFFF;
    return bgra;
}

uint32_t Rgb(COLORREF c) { return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }

struct CursorCase {
    const char* name;
    DWORD hotX, hotY;
};

// The cursor table of the main window: numbers 1 to 7 in this order.
const CursorCase Cursors[] = {
    {"DRAWCURSOR", 2, 14}, {"DRAGCURSOR", 9, 9},   {"HANDCURSOR", 9, 9},  {"PICKCURSOR", 0, 16},
    {"FILLCURSOR", 4, 18}, {"SELECTCURSOR", 2, 2}, {"ACTIONCURSOR", 9, 17},
};

TEST(Cursors, EachLoadsByNameAsA32x32MonochromeCursorWhoseHotspotIsOnItsDrawing)
{
    std::vector<std::vector<uint32_t>> masks;
    for (const CursorCase& c : Cursors) {
        SCOPED_TRACE(c.name);
        HCURSOR cursor = LoadCursorA(GetModuleHandleA(nullptr), c.name);
        ASSERT_NE(cursor, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(cursor, &info));
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, c.hotX);
        EXPECT_EQ(info.yHotspot, c.hotY);
        EXPECT_EQ(info.hbmColor, nullptr) << "a monochrome cursor has no colour bitmap";
        BITMAP bm{};
        ASSERT_TRUE(GetObjectA(info.hbmMask, sizeof bm, &bm));
        EXPECT_EQ(bm.bmWidth, 32);
        EXPECT_EQ(bm.bmHeight, 64) << "AND mask over XOR mask, 32 rows each";
        // The AND mask's top half is 0 where the cursor covers the screen: the hotspot must be
        // such a pixel, so that the point that acts is the tip the user sees.
        std::vector<uint32_t> mask = PixelsOf(info.hbmMask, 32, 64);
        ASSERT_EQ(mask.size(), 32u * 64u);
        EXPECT_EQ(mask[c.hotY * 32 + c.hotX], 0u) << "hotspot is a transparent pixel";
        masks.push_back(mask);
        DeleteObject(info.hbmMask);
    }
    for (size_t i = 0; i < masks.size(); ++i)
        for (size_t j = i + 1; j < masks.size(); ++j)
            EXPECT_NE(masks[i], masks[j]) << Cursors[i].name << " and " << Cursors[j].name;
}

HBITMAP LoadStrip()
{
    return HBITMAP(LoadImageA(GetModuleHandleA(nullptr), "ACTIONICONS", IMAGE_BITMAP, 0, 0,
                              LR_CREATEDIBSECTION));
}

TEST(ActionIcons, StripHoldsTwentyDistinct16x16ImagesOnFuchsia)
{
    HBITMAP strip = LoadStrip();
    ASSERT_NE(strip, nullptr);
    BITMAP bm{};
    ASSERT_TRUE(GetObjectA(strip, sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, 20 * 16);
    EXPECT_EQ(bm.bmHeight, 16);
    std::vector<uint32_t> px = PixelsOf(strip, 20 * 16, 16);
    DeleteObject(strip);
    ASSERT_EQ(px.size(), 20u * 16u * 16u);

    auto at = [&](int image, int x, int y) { return px[size_t(y) * 320 + image * 16 + x]; };
    std::vector<std::vector<uint32_t>> images(20);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        // Corners are background in every image, so that a centred icon never shows a square.
        for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}})
            EXPECT_EQ(at(i, x, y), Rgb(Fuchsia)) << x << "," << y;
        int drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                images[i].push_back(at(i, x, y));
                drawn += at(i, x, y) != Rgb(Fuchsia);
            }
        EXPECT_GT(drawn, 16 * 16 / 4) << "an image a user can see at 16 x 16";
    }
    for (int i = 0; i < 20; ++i)
        for (int j = i + 1; j < 20; ++j)
            EXPECT_NE(images[i], images[j]) << "images " << i << " and " << j;
}

TEST(ActionIcons, StripCutsIntoAMaskedImageListOfTwenty)
{
    HBITMAP strip = LoadStrip();
    ASSERT_NE(strip, nullptr);
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 20, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ImageList_AddMasked(list, strip, Fuchsia), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 20);
    // The mask marks the fuchsia corner of an image as transparent (1) and its middle not.
    IMAGEINFO info{};
    ASSERT_TRUE(ImageList_GetImageInfo(list, 19, &info));
    BITMAP bm{};
    ASSERT_TRUE(GetObjectA(info.hbmMask, sizeof bm, &bm));
    std::vector<uint32_t> mask = PixelsOf(info.hbmMask, bm.bmWidth, bm.bmHeight);
    ImageList_Destroy(list);
    DeleteObject(strip);
    ASSERT_FALSE(mask.empty());
    auto maskAt = [&](int x, int y) {
        return mask[size_t(info.rcImage.top + y) * bm.bmWidth + info.rcImage.left + x];
    };
    EXPECT_NE(maskAt(0, 0), 0u);
    EXPECT_EQ(maskAt(8, 8), 0u);
}

TEST(ProgramIcon, HoldsA32And16PixelImage)
{
    // The icon group's directory: a 6-byte header, then 14 bytes per image (width and height
    // first, 0 meaning 256).
    HINSTANCE self = GetModuleHandleA(nullptr);
    HRSRC group = FindResourceA(self, "MAINICON", MAKEINTRESOURCEA(14));   // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    const uint8_t* dir = static_cast<const uint8_t*>(LockResource(LoadResource(self, group)));
    ASSERT_NE(dir, nullptr);
    ASSERT_GE(SizeofResource(self, group), 6u);
    int count = dir[4] | dir[5] << 8;
    ASSERT_EQ(SizeofResource(self, group), 6u + 14u * count);
    std::vector<int> sizes;
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(dir[6 + 14 * i], dir[6 + 14 * i + 1]) << "square";
        sizes.push_back(dir[6 + 14 * i]);
    }
    EXPECT_EQ(sizes, (std::vector<int>{32, 16}));

    EXPECT_NE(LoadIconA(self, "MAINICON"), nullptr);
    for (int size : {32, 16}) {
        SCOPED_TRACE(size);
        HICON icon = HICON(LoadImageA(self, "MAINICON", IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        EXPECT_TRUE(info.fIcon);
        BITMAP bm{};
        ASSERT_NE(info.hbmColor, nullptr);
        ASSERT_TRUE(GetObjectA(info.hbmColor, sizeof bm, &bm));
        EXPECT_EQ(bm.bmWidth, size);
        EXPECT_EQ(bm.bmHeight, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

}  // namespace
