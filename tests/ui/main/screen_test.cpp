// The started editor on the virtual screen: a small project opened through File > Open, the main
// window shown, and what the screen shows in each view's window (the map, the tile palette, the
// block strip, the brush palette) compared with the frame that view drew. Frames are kept as the
// views present them (TGLRender::KeepFrames); the screen is read from the screen's device
// context, which under Wine is X's root window, so a frame that never reaches the screen, lands
// in the wrong place or is stale shows here. The comparison is exact: on the test run's 24-bit
// X screen a frame's colours arrive unchanged (the alpha byte aside, which X does not keep).
#include "mainfixture.h"

#include <process.h>

#include <cstdio>
#include <set>

#include "brushlist.h"
#include "projectio.h"
#include "screenpixels.h"
#include "viewcolors.h"

namespace {

constexpr int TileSide = 16;
constexpr int MapW = 20, MapH = 12;
constexpr int TileCount = 12;

// Tile n (from 1): one saturated colour each, none of them a colour the views draw themselves.
uint32_t TileColour(int n)
{
    static const uint32_t table[TileCount] = {0xE61E1E, 0x1EC828, 0x283CE6, 0xF0DC14, 0xDC1EDC, 0x14DCDC,
                                              0xFA8C0A, 0x8228FA, 0x78FA78, 0xFA7896, 0x965A28, 0x0A640A};
    return table[(n - 1) % TileCount];
}

// The map's tile at a cell: neighbours differ and the pattern has no symmetry, so that a frame
// shown flipped or shifted by a cell does not match.
uint16_t CellTile(int x, int y) { return uint16_t(1 + (x + 5 * y) % TileCount); }

std::string Hex(uint32_t c)
{
    char s[16];
    std::snprintf(s, sizeof s, "#%06X", unsigned(c & 0xFFFFFF));
    return s;
}

// A view's kept frame (R, G, B, A, the bottom row first) at top-left client pixel (x, y).
uint32_t FrameAt(const TGLRender& r, int x, int y)
{
    const uint8_t* p = &r.LastFrame()[(size_t(r.FrameHeight() - 1 - y) * size_t(r.FrameWidth()) + size_t(x)) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// One view's window on the screen against the frame it presented last.
struct ViewCheck {
    const char* Name;
    TXPaintBox* Box;
    TGLRender* Render;
    RECT OnScreen{};
    int Differ = 0;
    std::string FirstDifference;
};

}  // namespace

class MainScreen : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Every layer at full strength: the map's cells show their tiles' own colours.
        WriteIni("[Global]\r\nFade layers=0\r\n");
        // The test form of every GUI test stays on top: out of the way of the main window.
        Form->Hide();
        // The pointer off the window: a hovered cell or item would change the next frame.
        SetCursorPos(1279, 1023);
        TGLRender::KeepFrames = true;
        Start();
        ASSERT_NE(frmMain, nullptr);
        frmMain->SetBounds(20, 20, 1000, 700);
        Application->ProcessMessages();
        Path = Folder + "screen_" + std::to_string(_getpid()) + ".kdp";
        WriteProject();
        Dialogs.Dialogs.QueueFileAnswer(true, Path);
        frmMain->miOpen->Click();
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        TGLRender::KeepFrames = false;
        MainWindowTest::TearDown();
        DeleteFileA(Path.c_str());
    }

    // An own-game project of 16-pixel solid tiles, a map of distinct tiles on its lower layer,
    // two blocks and two brushes, written as the editor saves one (the editor's forms hold the
    // master context that the textures need).
    void WriteProject()
    {
        TTileList tiles;
        tiles.TileWidth = tiles.TileHeight = TileSide;
        for (int n = 1; n <= TileCount; ++n) {
            std::vector<uint8_t> px(size_t(TileSide) * TileSide * 4);
            const uint32_t c = TileColour(n);
            for (size_t i = 0; i < px.size(); i += 4) {
                px[i] = uint8_t(c >> 16);
                px[i + 1] = uint8_t(c >> 8);
                px[i + 2] = uint8_t(c);
                px[i + 3] = 255;
            }
            tiles.TList::Add(new TTileInfo{0, 255});
            tiles.Images->Add(new TGLBitmap(TileSide, TileSide, px.data(), true, true));
        }
        TBlockList blocks(TileSide, TileSide);
        for (uint8_t kind : {uint8_t(bkFull), uint8_t(bkDropThrough)}) {
            TBlock* b = NewBlock(TileSide, TileSide);
            b->Kind = kind;
            blocks.Add(b);
        }
        TBrushList brushes;
        brushes.AddBrush("Pairs", 2, 1, new uint16_t[2]{2, 3}, nullptr);
        brushes.AddBrush("Towers", 1, 2, new uint16_t[2]{7, 9}, nullptr);
        TGLBitmapStringList sprites;
        TAnimList anims;
        TActionGroupList groups;
        TAreaList areas;
        TMap map(MapW, MapH);
        map.Name = "Screen level";
        for (int y = 0; y < MapH; ++y)
            for (int x = 0; x < MapW; ++x)
                map.SetTile(0, uint16_t(x), uint16_t(y), CellTile(x, y));
        const TProjectSource source{false,   0,         TileSide, TileSide, &tiles, &sprites, &blocks,
                                    &anims,  &brushes,  &groups,  &areas,   &map};
        std::string message;
        ASSERT_TRUE(SaveProjectFile(Path, source, message)) << message;
    }

    std::vector<ViewCheck> Views() const
    {
        TfrmMain* f = frmMain;
        return {{"map view", f->xbMap, f->MapRender->Render, {}, 0, {}},
                {"tile palette", f->xbTiles, f->TileRender->Render, {}, 0, {}},
                {"block strip", f->xbBlocks, f->BlockRender->Render, {}, 0, {}},
                {"brush palette", f->xbBrushes, f->BrushRender->Render, {}, 0, {}}};
    }

    // Pumps messages until the screen shows each view's last frame pixel for pixel, or five
    // seconds have passed (Wine hands a window's drawing to X when its thread next waits for
    // messages), and expects that of every view. Nothing is repainted on purpose: the editor's
    // own painting must bring its views to the screen.
    void ExpectScreenShowsFrames()
    {
        std::vector<ViewCheck> views = Views();
        const DWORD start = GetTickCount();
        for (bool all = false; !all && GetTickCount() - start < 5000;) {
            Application->ProcessMessages();
            Sleep(20);
            Application->ProcessMessages();
            all = true;
            for (ViewCheck& v : views)
                all = Compare(v) && all;
        }
        for (const ViewCheck& v : views) {
            EXPECT_EQ(v.Differ, 0) << v.Name << ": " << v.FirstDifference << " (its window at " << v.OnScreen.left
                                   << "," << v.OnScreen.top << ", " << v.OnScreen.right - v.OnScreen.left << " x "
                                   << v.OnScreen.bottom - v.OnScreen.top << ")";
            // A view that drew nothing, or only its background, would match an empty screen.
            EXPECT_GE(ColoursOnScreen(v.Box).size(), 3u) << v.Name << " shows no more than its background";
        }
    }

    // Whether the view's window on the screen shows its last frame, noting the differences.
    static bool Compare(ViewCheck& v)
    {
        v.Differ = 0;
        v.FirstDifference.clear();
        const TGLRender& r = *v.Render;
        v.OnScreen = OnScreen(v.Box);
        if (r.LastFrame().empty() || r.FrameWidth() != v.Box->ClientWidth() || r.FrameHeight() != v.Box->ClientHeight()) {
            v.Differ = -1;
            v.FirstDifference = "no frame of its window's size was presented";
            return false;
        }
        const TScreenPixels screen = ScreenPixels(v.OnScreen);
        if (screen.Width == 0) {
            v.Differ = -1;
            v.FirstDifference = "the screen could not be read";
            return false;
        }
        for (int y = 0; y < r.FrameHeight(); ++y)
            for (int x = 0; x < r.FrameWidth(); ++x) {
                const uint32_t drew = FrameAt(r, x, y), shows = screen.At(screen.X + x, screen.Y + y);
                if (drew != shows && v.Differ++ == 0)
                    v.FirstDifference = "first at " + std::to_string(x) + "," + std::to_string(y) + " it drew " +
                                        Hex(drew) + ", the screen shows " + Hex(shows);
            }
        if (v.Differ)
            v.FirstDifference = std::to_string(v.Differ) + " pixels differ, " + v.FirstDifference;
        return v.Differ == 0;
    }

    // A paint box's client area in screen coordinates.
    static RECT OnScreen(TXPaintBox* box)
    {
        POINT origin{0, 0};
        ClientToScreen(box->Handle(), &origin);
        return RECT{origin.x, origin.y, origin.x + box->ClientWidth(), origin.y + box->ClientHeight()};
    }
    static std::set<uint32_t> ColoursOnScreen(TXPaintBox* box)
    {
        const TScreenPixels screen = ScreenPixels(OnScreen(box));
        return std::set<uint32_t>(screen.Px.begin(), screen.Px.end());
    }

    // The screen shows each visible cell's tile colour in the middle of the cell, where the map
    // view says the cell is.
    static void ExpectCellsShowTheirTiles()
    {
        TXPaintBox* box = frmMain->xbMap;
        const TScreenPixels screen = ScreenPixels(OnScreen(box));
        ASSERT_GT(screen.Width, 0);
        int checked = 0;
        for (int y = 0; y < MapH; ++y)
            for (int x = 0; x < MapW; ++x) {
                const TRect r = frmMain->MapRender->TileRect(x, y);
                const int mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
                if (mx < 0 || my < 0 || mx >= box->ClientWidth() || my >= box->ClientHeight())
                    continue;
                ++checked;
                EXPECT_EQ(Hex(screen.At(screen.X + mx, screen.Y + my)), Hex(TileColour(CellTile(x, y))))
                    << "cell " << x << "," << y;
            }
        EXPECT_GE(checked, MapW * 4) << "too few cells in sight to tell";
    }

    // The grid view holds count items, and every one shows on the screen: inside its cell's border something other
    // than the background the view clears to (an empty cell shows only that).
    static void ExpectItemsShow(const char* name, TTileRender* view, int count)
    {
        EXPECT_EQ(view->Count, count) << name;
        const TScreenPixels screen = ScreenPixels(OnScreen(view->PaintBox));
        ASSERT_GT(screen.Width, 0);
        const uint32_t background = uint32_t(ColorBackground);   // grey: the same in either byte order
        for (int item = 1; item <= view->Count; ++item) {
            const TRect r = view->ItemRect(item);
            bool drawn = false;
            for (int y = r.Top + 1; y < r.Bottom && y < screen.Height; ++y)
                for (int x = r.Left + 1; x < r.Right && x < screen.Width; ++x)
                    drawn = drawn || screen.At(screen.X + x, screen.Y + y) != background;
            EXPECT_TRUE(drawn) << name << ": item " << item << " shows only the background";
        }
    }

    std::string Path;
};

TEST_F(MainScreen, EachViewOnTheScreenShowsTheFrameItDrew)
{
    TfrmMain* f = frmMain;
    ASSERT_NE(f->Map, nullptr) << "the project did not open";
    const std::string caption = "K: Drav - The Editor - " + ExtractFileName(Path) + " [Screen level]";
    EXPECT_EQ(f->Caption(), caption);
    char shown[256] = {};
    GetWindowTextA(f->Handle(), shown, sizeof shown);
    EXPECT_EQ(std::string(shown), caption);

    ExpectScreenShowsFrames();
    ExpectCellsShowTheirTiles();
    // The palettes show what the project holds: every tile in the tile palette, and in the
    // brush palette the tiles of the two brushes and no other.
    ExpectItemsShow("tile palette", f->TileRender.get(), TileCount);
    ExpectItemsShow("block strip", f->BlockRender.get(), 2);
    ExpectItemsShow("brush palette", f->BrushRender.get(), 2);
    const std::set<uint32_t> palette = ColoursOnScreen(f->xbTiles);
    for (int n = 1; n <= TileCount; ++n)
        EXPECT_EQ(palette.count(TileColour(n)), 1u) << "tile " << n << " (" << Hex(TileColour(n)) << ") in the tile palette";
    const std::set<uint32_t> brushes = ColoursOnScreen(f->xbBrushes);
    for (int n = 1; n <= TileCount; ++n)
        EXPECT_EQ(brushes.count(TileColour(n)), (n == 2 || n == 3 || n == 7 || n == 9) ? 1u : 0u)
            << "tile " << n << " (" << Hex(TileColour(n)) << ") in the brush palette";
}

TEST_F(MainScreen, TheScreenFollowsZoomAndAResizedWindow)
{
    TfrmMain* f = frmMain;
    ASSERT_NE(f->Map, nullptr) << "the project did not open";
    ExpectScreenShowsFrames();

    // 200 %: the screen shows cells of 32 pixels (the middle of such a cell lies in another cell
    // at 100 %, so a frame left over from before shows).
    f->mi200->Click();
    const TRect cell = f->MapRender->TileRect(0, 0);
    EXPECT_EQ(cell.Right - cell.Left, 2 * TileSide);
    ExpectScreenShowsFrames();
    ExpectCellsShowTheirTiles();

    // A larger window: every view takes its new size, and its frames of that size show.
    const int mapWidth = f->xbMap->ClientWidth(), stripWidth = f->xbBlocks->ClientWidth();
    const int paletteHeight = f->xbTiles->ClientHeight();
    f->SetBounds(10, 10, 1200, 900);
    EXPECT_GT(f->xbMap->ClientWidth(), mapWidth);
    EXPECT_GT(f->xbBlocks->ClientWidth(), stripWidth);
    EXPECT_GT(f->xbTiles->ClientHeight(), paletteHeight);
    ExpectScreenShowsFrames();
    ExpectCellsShowTheirTiles();
}
