// Thousands of random events on a small map, with a fixed seed: presses, moves and releases of
// the three buttons inside and outside the map, tool and mode keys, Shift, Ctrl, Alt, Space,
// Undo and Redo, the map-cursor keys and the dialogs' answers. After every release no undo step
// is open and nothing raised; at the end undoing everything gives back the first map exactly
// and redoing everything the last.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <string>

#include "toolfixture.h"

namespace {

class TRandomRun {
public:
    TRandomRun(uint32_t seed, bool keen) : Rng(seed), H(8, 6)
    {
        H.Tools.Doc.KeenProject = keen;
        H.Tiles.Count = 6;
        H.Window.TileCount = 6;
        H.Window.TilesPerLine = 3;
        H.Areas.Add(TRect{1, 1, 4, 3});
        H.Areas.SetCurrent(0);
        // Something to erase, pick and fill around from the start.
        UndoList = nullptr;
        for (int i = 0; i < 12; ++i)
            H.Map->SetTile(uint8_t(i % 3), uint16_t(i % 8), uint16_t(i % 6), uint16_t(1 + i % 6));
        H.Map->SetItem(3, 3, 2);
        H.Map->SetItem(4, 2, 50);
        H.State.Tile = 3;
        // The paint box shows the map and most of its margin: a little room to scroll.
        H.Box = TScrollBox{0, 0, 100, 80, 80, 60};
        UndoList = &H.History();
    }

    int Below(int n) { return int(Rng() % uint32_t(n)); }

    // A pixel anywhere from two cells left of / above the map to two cells beyond it.
    int32_t Pixel(int cells) { return Below((cells + 4) * 10) - 10; }

    // The last events, for the message of a failure.
    void Note(int what)
    {
        const TMapTools& t = H.Tools;
        Recent.push_back("event " + std::to_string(what) + " in state " + std::to_string(t.ToolState) +
                         (t.ButtonHeld() ? " held" : "") + " cell " + std::to_string(t.LastTileX) + "," +
                         std::to_string(t.LastTileY) + (UndoList->Recording ? " recording" : ""));
        if (Recent.size() > 12)
            Recent.pop_front();
    }
    std::string Trace() const
    {
        std::string s;
        for (const std::string& e : Recent)
            s += "\n  " + e;
        return s;
    }

    void Event()
    {
        TMapTools& t = H.Tools;
        const int what = Below(100);
        Note(what);
        if (what < 16) {
            const uint8_t b = uint8_t(Below(10) < 6 ? TToolButton::mbLeft : Below(2) ? TToolButton::mbRight : TToolButton::mbMiddle);
            t.MouseDown(b, Shift(), Pixel(8), Pixel(6));
        } else if (what < 44) {
            t.MouseMove(Shift(), Pixel(8), Pixel(6));
        } else if (what < 58) {
            const bool wasHeld = t.ButtonHeld();
            t.MouseUp(uint8_t(Below(3)), Shift(), Pixel(8), Pixel(6));
            if (wasHeld) {
                ASSERT_FALSE(UndoList->Recording) << "an undo step is open after a release";
            }
        } else if (what < 64) {
            static const char keys[] = "defgipbnstrm123[]{}aA ";
            H.Key(uint16_t(uint8_t(keys[Below(int(sizeof keys) - 1)])));
        } else if (what < 68) {
            // A click on a tool button (no key chooses the area tool).
            static const uint8_t buttons[] = {tsDraw, tsHand, tsPick, tsFill, tsSelect, tsAction, tsArea, tsArea};
            t.ChooseTool(buttons[Below(int(sizeof buttons))]);
        } else if (what < 73) {
            Modifier(vkShift, ksShift);
        } else if (what < 78) {
            Modifier(vkControl, ksCtrl);
        } else if (what < 81) {
            Modifier(vkMenu, ksAlt);
        } else if (what < 85) {
            Modifier(vkSpace, 0);
        } else if (what < 88) {
            t.Undo();
        } else if (what < 90) {
            t.Redo();
        } else if (what < 91) {
            // Another tool button: drawing and filling are what most strokes do.
            t.ChooseTool(Below(2) ? tsDraw : tsFill);
        } else if (what < 94) {
            // A click in a palette; the stamp gets a size and hotspot near the pointer again
            // (random hotspot drags soon push it off the small map).
            H.State.HotspotX = int8_t(Below(2));
            H.State.HotspotY = int8_t(Below(2));
            if (!H.State.Pattern)
                H.State.Width = H.State.Height = uint8_t(1 + Below(2));
            switch (Below(4)) {
            case 0: H.SelectTile(uint16_t(1 + Below(6))); break;
            case 1: H.SelectBlock(uint8_t(1 + Below(5))); break;
            case 2: H.SelectAnim(uint16_t(1 + Below(2))); break;
            default: H.SetDrawMode(uint8_t(Below(7))); break;
            }
        } else if (what < 96) {
            // The map cursor comes on now and then, for a while.
            if (Below(t.Doc.MapCursorMode ? 2 : 8) == 0)
                t.Doc.MapCursorMode = !t.Doc.MapCursorMode;
        } else if (what < 97) {
            static const uint16_t keys[] = {vkLeft, vkUp, vkRight, vkDown, vkDelete, vkReturn, vkEscape};
            t.KeyDown(keys[Below(7)], Shift(), H.Window);
        } else if (what < 98) {
            t.AutoScroll(Shift());
        } else if (what < 99) {
            t.MouseLeave();
        } else {
            t.Deactivate(Down[2], Down[0], Down[1]);
            Down[0] = Down[1] = Down[2] = Down[3] = false;
        }
        Note(what);
        // The dialogs answer at random.
        H.InfoAnswer = Below(4) == 0 ? -1 : Below(256);
        H.ActionOk = Below(3) != 0;
        H.ActionAnswer[0] = uint16_t(Below(15));
        H.ActionAnswer[1] = uint16_t(Below(4));
    }

    uint16_t Shift() const
    {
        return uint16_t((Down[0] ? ksShift : 0) | (Down[1] ? ksCtrl : 0) | (Down[2] ? ksAlt : 0));
    }

    // Shift, Ctrl, Alt and Space go down (with key repeat) or up.
    void Modifier(uint16_t key, uint16_t bit)
    {
        const int i = key == vkShift ? 0 : key == vkControl ? 1 : key == vkMenu ? 2 : 3;
        if (!Down[i] || Below(4) == 0) {
            Down[i] = true;
            H.Tools.KeyDown(key, Shift() | bit, H.Window);
        } else {
            Down[i] = false;
            H.Tools.KeyUp(key, Shift(), H.Window);
        }
    }

    std::mt19937 Rng;
    TToolHost H;
    bool Down[4] = {false, false, false, false};   // Shift, Ctrl, Alt, Space
    std::deque<std::string> Recent;
};

void RunMany(uint32_t seed, bool keen, int events)
{
    SCOPED_TRACE(keen ? "episode project" : "own game");
    TRecordingSink sink;   // a full area list tells the user
    TRandomRun r(seed, keen);
    const TMapShot first = r.H.Shot();
    for (int i = 0; i < events; ++i) {
        try {
            r.Event();
        } catch (const Exception& e) {
            FAIL() << "event " << i << " raised: " << e.Message << r.Trace();
        }
        if (::testing::Test::HasFatalFailure())
            FAIL() << "event " << i << r.Trace();
    }
    r.H.Tools.Deactivate(r.Down[2], r.Down[0], r.Down[1]);
    ASSERT_FALSE(UndoList->Recording);
    // The run may have ended with steps undone: the last map is the one after all of them.
    while (UndoList->Position < UndoList->StepCount - 1)
        r.H.Tools.Redo();
    const TMapShot last = r.H.Shot();
    EXPECT_GT(UndoList->StepCount, 20) << "the run should have made many steps";

    while (UndoList->Position >= 0)
        r.H.Tools.Undo();
    EXPECT_TRUE(r.H.Shot() == first) << "undoing everything gives back the first map";
    while (UndoList->Position < UndoList->StepCount - 1)
        r.H.Tools.Redo();
    EXPECT_TRUE(r.H.Shot() == last) << "redoing everything gives back the last map";
}

TEST(MapToolsRandom, OwnGameProject)
{
    RunMany(20260412u, false, 6000);
}

TEST(MapToolsRandom, GameEpisodeProject)
{
    RunMany(777u, true, 6000);
}

}  // namespace
