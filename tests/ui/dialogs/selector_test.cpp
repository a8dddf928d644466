// The tile selector run through ChooseTile: the grid sized to whole cells of the screen with
// the buttons centred under it, the tiles drawn there, and what each way of closing returns;
// the form is freed after each choice.
#include "editorimages.h"

#include <functional>

#include "selector.h"
#include "tilerender.h"

using namespace editorimages;

namespace {

// Tiles are numbered from 1, and 0 means none. ChooseTile makes the form and the form frees itself
// afterwards, so a form pointer is good only inside a modal step.
class TileSelector : public EditorTest {
protected:
    // Client point of the centre of tile n's cell.
    static POINT CellOf(TfrmTileSelector* f, int n, int tileSide)
    {
        const int cell = tileSide + 2, per = f->View->PerLine;
        return POINT{((n - 1) % per) * cell + cell / 2, ((n - 1) / per) * cell + cell / 2};
    }
    static TfrmTileSelector* Selector(TForm* form)
    {
        // The modal form must be the one the global names before the cast to the selector is
        // justified.
        EXPECT_EQ(form, frmTileSelector);
        return static_cast<TfrmTileSelector*>(form);
    }
    // Runs the form's messages until it has freed itself.
    static void ExpectFreed()
    {
        // The form is still waiting to be freed when ChooseTile returns; processing the messages
        // lets that happen.
        Application->ProcessMessages();
        EXPECT_EQ(frmTileSelector, nullptr);
        EXPECT_EQ(FindByPath("frmTileSelector"), nullptr);
    }
};

TEST_F(TileSelector, GridIsTheScreenLessFourCellsInWholeCells)
{
    // The test screen (Xvfb) is 1280 x 1024.
    ASSERT_EQ(Screen->Width(), 1280);
    // The sizes below are worked out from this screen, so on another one the test stops here.
    ASSERT_EQ(Screen->Height(), 1024);
    struct Case {
        int Side;
        // For 16-pixel tiles, 1280 - 4 * 18 = 1208 holds 67 whole cells, 1206 pixels; 1024 - 72 =
        // 952 holds 52, 936 pixels.
        int Width, Height;   // of the grid's client area
    } cases[] = {
        {16, 1206, 936},   // 67 x 52 cells of 18
        {8, 1240, 980},    // 124 x 98 cells of 10
        {32, 1122, 884},   // 33 x 26 cells of 34
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Side);
        // The list outlives each case, so the tiles of the former size have to go first.
        Tiles.Clear();
        FillTiles(Tiles, 5, c.Side, c.Side);
        QueueModalSteps({[&](TForm* form) {
            TfrmTileSelector* f = Selector(form);
            EXPECT_EQ(f->Caption(), "Tile selector");
            EXPECT_EQ(f->BorderStyle, bsToolWindow);
            EXPECT_EQ(f->xbTiles->ClientWidth(), c.Width);
            EXPECT_EQ(f->xbTiles->ClientHeight(), c.Height);
            EXPECT_EQ(f->View->PerLine, c.Width / (c.Side + 2));
            EXPECT_EQ(f->pButtons->Top() + f->pButtons->Height(), f->ClientHeight()) << "the buttons stay at the bottom";
            EXPECT_EQ(f->pButtons->Left(), (f->ClientWidth() - f->pButtons->Width()) / 2);
            EXPECT_EQ(f->BitBtn1->Kind(), bkOK);
            EXPECT_EQ(f->BitBtn2->Kind(), bkCancel);
            EXPECT_EQ(f->View->Selected, 0);
            // The sheet's tiles at their natural size in the cells, in order.
            f->View->DrawFrame();
            // Read back right after DrawFrame, so the pixels are those of a finished frame.
            const Frame px = ReadBack(*f->View->Render);
            const int cell = c.Side + 2;
            for (int n = 1; n <= 5; ++n) {
                // A tile covers offsets 1 to Side of its cell, leaving one pixel free on each
                // side. Its first and last corners are checked: for tile 2 of side 16, x = 19 and
                // x = 34. Five tiles fit on the first line, so y needs no line offset.
                EXPECT_EQ(px.At((n - 1) * cell + 1, 1), TileColour(n)) << n;
                EXPECT_EQ(px.At((n - 1) * cell + c.Side, c.Side), TileColour(n)) << n;
            }
            PostMessageA(f->BitBtn2->Handle(), BM_CLICK, 0, 0);
        }});
        EXPECT_EQ(ChooseTile(&Tiles, uint8_t(c.Side), uint8_t(c.Side)), 0);
        ExpectFreed();
    }
    EXPECT_EQ(ModalStepsLeft(), 0u);
}

TEST_F(TileSelector, OnlyOkWithATileSelectedReturnsIt)
{
    FillTiles(Tiles, 100, 16, 16);
    using Step = std::function<void(TfrmTileSelector*)>;
    // The number is captured by value, since the step runs long after click has returned.
    auto click = [](int n) -> Step {
        return [n](TfrmTileSelector* f) {
            const POINT p = CellOf(f, n, 16);
            ClickAt(f->xbTiles, p.x, p.y);
        };
    };
    const Step ok = [](TfrmTileSelector* f) { PostMessageA(f->BitBtn1->Handle(), BM_CLICK, 0, 0); };
    const Step enter = [](TfrmTileSelector* f) {
        PostMessageA(f->xbTiles->Handle(), WM_KEYDOWN, VK_RETURN, 1);
        PostMessageA(f->xbTiles->Handle(), WM_KEYUP, VK_RETURN, 0xC0000001);
    };
    const Step cancel = [](TfrmTileSelector* f) { PostMessageA(f->BitBtn2->Handle(), BM_CLICK, 0, 0); };
    const Step escape = [](TfrmTileSelector* f) { PostMessageA(f->xbTiles->Handle(), WM_KEYDOWN, VK_ESCAPE, 1); };
    const Step closeBox = [](TfrmTileSelector* f) { PostMessageA(f->Handle(), WM_CLOSE, 0, 0); };
    struct Case {
        const char* What;
        TTileList* List;
        // Each step is queued as a modal step of its own, so a posted click is handled before the
        // closing key or button follows.
        std::vector<Step> Steps;
        uint16_t Expected;
    } cases[] = {
        {"a tile, OK", &Tiles, {click(3), ok}, 3},
        {"a tile on the second line, then another, Enter", &Tiles, {click(70), click(99), enter}, 99},
        {"the last tile, OK", &Tiles, {click(100), ok}, 100},
        {"OK without a tile", &Tiles, {ok}, 0},
        {"a cell past the last tile, OK", &Tiles, {click(110), ok}, 0},
        {"a tile, Cancel", &Tiles, {click(3), cancel}, 0},
        {"a tile, Escape", &Tiles, {click(3), escape}, 0},
        {"a tile, close box", &Tiles, {click(3), closeBox}, 0},
        {"a tile double-clicked, Cancel", &Tiles,
         {click(4),
          [](TfrmTileSelector* f) {
              // The double-click message stands for the second press, so only a release follows
              // it. Cancel comes as a further step, which can run only if the double-click left
              // the dialog open.
              const POINT p = CellOf(f, 4, 16);
              SendMessageA(f->xbTiles->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
              ReleaseAt(f->xbTiles, p.x, p.y);
          },
          cancel},
         0},
        {"no tile list, OK", nullptr, {click(1), ok}, 0},
    };
    for (const Case& c : cases) {
        std::vector<TModalHook> steps;
        for (const Step& s : c.Steps)
            steps.push_back([s](TForm* form) { s(Selector(form)); });
        QueueModalSteps(steps);
        // Tile 110 would be at column 42 of the second line, but the last tile, 100, is at column
        // 32, so that click selects nothing and OK gives 0.
        EXPECT_EQ(ChooseTile(c.List, 16, 16), c.Expected) << c.What;
        // A step left over would mean the dialog closed earlier than the case intends.
        EXPECT_EQ(ModalStepsLeft(), 0u) << c.What;
        ExpectFreed();
    }
}

} // namespace
