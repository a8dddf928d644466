// The map view's pixels, read back from its surface: the order of the layers and the fade
// alphas, blocks and items over tiles, the markers of values without an image, animated
// tiles, the info layer's icons, zoom 50, 100 and 200 % with their margins, a view scrolled
// into its right margin, the brush preview with its cursor box, the marching ants under the
// clock seam, and the areas. Then what the view does to its bars, cursor and undo history.
#include "viewfixture.h"

#include "anim.h"
#include "arealist.h"
#include "mapobject.h"
#include "seams.h"
#include "undolist.h"

namespace {

class MapPaint : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        Icons = TestIcons();
        View = new TMapRender(Box, &State, &Icons);
        Images = new TestImages;
        for (int t = 1; t <= 8; ++t)
            Images->AddTile(16, 16, Solid(16, 16, ColourOf(t)));
        for (int b = 1; b <= 3; ++b)
            Images->AddBlock(16, 16, Solid(16, 16, ColourOf(20 + b)));
        for (int s = 1; s <= 2; ++s)
            Images->AddSprite(16, 16, Solid(16, 16, ColourOf(30 + s)));
        Map = new TMap(8, 6);
        State.Tile = 0;
        View->SetProject(Map, 16, 16, &Images->Tiles, &Anims, &Images->Blocks, &Images->Sprites, &Areas);
        Place(16, 16);
    }
    void TearDown() override
    {
        SetClock(nullptr);
        delete Images;
        delete View;
        delete Map;
        ViewTest::TearDown();
    }
    // Scrolls so that the map's top-left corner is at client pixel (x, y).
    void Place(int x, int y)
    {
        Box->SetHPos(View->Margin() - x);
        Box->SetVPos(View->Margin() - y);
    }
    Frame Draw()
    {
        View->DrawFrame();
        return ReadBack(*View->Render);
    }
    // A pixel of cell (c, r) with the map at (16, 16) and 16-pixel cells.
    static RGB3 Cell(const Frame& f, int c, int r, int dx = 10, int dy = 10)
    {
        return f.At(16 + c * 16 + dx, 16 + r * 16 + dy);
    }

    TDrawState State;
    TActionImages Icons;
    TMapRender* View = nullptr;
    TestImages* Images = nullptr;
    TMap* Map = nullptr;
    TAnimList Anims;
    TAreaList Areas;
};

TEST_F(MapPaint, LayersDrawInOrderWithTheirFadeAlphas)
{
    Map->SetTile(0, 0, 0, 1);
    Map->SetTile(1, 1, 0, 2);
    Map->SetTile(2, 2, 0, 3);
    for (int l = 0; l < 3; ++l)
        Map->SetTile(uint8_t(l), 3, 0, uint16_t(l + 1));
    Map->SetTile(0, 4, 0, 1);
    Map->SetBlock(4, 0, 1);
    Map->SetTile(2, 5, 0, 3);
    Map->SetBlock(5, 0, 1);
    Map->SetItem(5, 0, 2);
    const RGB3 c1 = ColourOf(1), c2 = ColourOf(2), c3 = ColourOf(3);
    struct Case {
        int Fade, Active, HideUpper;
        RGB3 Lower, Middle, Upper, Stack;
    } cases[] = {
        {0, 1, 0, c1, c2, c3, c3},
        {1, 1, 0, Blend(c1, 0.15, Background), c2, Blend(c3, 0.5, Background), Blend(c3, 0.5, c2)},
        {1, 0, 0, c1, Blend(c2, 0.3, Background), Blend(c3, 0.5, Background), Blend(c3, 0.5, Blend(c2, 0.3, c1))},
        {0, 0, 1, c1, c2, Background, c2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "fade " << k.Fade << " active " << k.Active << " upper hidden " << k.HideUpper);
        View->Fade = uint8_t(k.Fade);
        View->ActiveLayer = uint8_t(k.Active);
        View->LayerVisible[mlUpper] = uint8_t(!k.HideUpper);
        const Frame f = Draw();
        EXPECT_PRED2(Near, Cell(f, 0, 0), k.Lower);
        EXPECT_PRED2(Near, Cell(f, 1, 0), k.Middle);
        EXPECT_PRED2(Near, Cell(f, 2, 0), k.Upper);
        EXPECT_PRED2(Near, Cell(f, 3, 0), k.Stack);
        // Blocks over tiles, items over blocks, always opaque.
        EXPECT_EQ(Cell(f, 4, 0), ColourOf(21));
        EXPECT_EQ(Cell(f, 5, 0), ColourOf(32));
        EXPECT_EQ(Cell(f, 6, 0), Background) << "an empty cell keeps the clear colour";
        EXPECT_EQ(f.At(8, 8), Border);
    }
}

TEST_F(MapPaint, ValuesWithoutAnImageDrawNothingOrTheMarker)
{
    const int tiles = Images->Tiles.Count();
    Anims.NewAnimation();
    Anims.AddFrame(1, 5000, 0, 0);   // a frame naming a tile the sheet does not hold
    Anims.NewAnimation();            // an animation without frames
    Map->SetBlock(0, 0, 9);          // block 9 in a list of 3
    Map->SetItem(1, 0, 7);           // above the sprite count
    Map->SetTile(0, 2, 0, uint16_t(tiles + 1));
    Map->SetTile(0, 3, 0, uint16_t(tiles + 2));
    Map->SetTile(0, 4, 0, uint16_t(tiles + 3));   // beyond the last animation
    Map->SetBlock(5, 0, 0);
    const RGB3 marker = ColourOf(100);
    for (int info = 1; info >= 0; --info) {
        SCOPED_TRACE(testing::Message() << "info layer " << info);
        View->LayerVisible[mlInfo] = uint8_t(info);
        const Frame f = Draw();
        const RGB3 mark = info ? marker : Background;
        EXPECT_EQ(Cell(f, 0, 0, 12, 12), mark);
        EXPECT_EQ(Cell(f, 0, 0, 2, 2), Background) << "the marker's transparent corner";
        EXPECT_EQ(Cell(f, 1, 0, 12, 12), mark);
        EXPECT_EQ(Cell(f, 2, 0, 12, 12), Background);
        EXPECT_EQ(Cell(f, 3, 0, 12, 12), Background);
        EXPECT_EQ(Cell(f, 4, 0, 12, 12), mark);
        EXPECT_EQ(Cell(f, 5, 0, 12, 12), Background);
    }
}

TEST_F(MapPaint, TheLastTileBlockAnimationAndSpriteDrawTheirImages)
{
    // At the count, not one below it: each value still names an image.
    const int tiles = Images->Tiles.Count();
    Anims.NewAnimation();
    Anims.AddFrame(1, 1, 0, 0);
    Anims.NewAnimation();
    Anims.AddFrame(2, 5, 0, 0);
    Map->SetTile(0, 0, 0, uint16_t(tiles));
    Map->SetTile(0, 1, 0, uint16_t(tiles + Anims.Count()));
    Map->SetBlock(2, 0, uint16_t(Images->Blocks.Count()));
    Map->SetItem(3, 0, uint16_t(Images->Sprites.Count()));
    View->LayerVisible[mlInfo] = 1;
    const Frame f = Draw();
    EXPECT_EQ(Cell(f, 0, 0, 12, 12), ColourOf(tiles));
    EXPECT_EQ(Cell(f, 1, 0, 12, 12), ColourOf(5));
    EXPECT_EQ(Cell(f, 2, 0, 12, 12), ColourOf(20 + 3)) << "block 3 of 3, not the marker";
    EXPECT_EQ(Cell(f, 3, 0, 12, 12), ColourOf(30 + 2)) << "sprite 2 of 2, not the marker";
}

TEST_F(MapPaint, AnimatedTilesPlayOnlyUnderThePointer)
{
    const int tiles = Images->Tiles.Count();
    Anims.NewAnimation();
    Anims.AddFrame(1, 4, 0, 0);
    Anims.AddFrame(1, 5, 0, 0);
    Anims.Get(1)->Current = Anims.GetFrame(1, 1);
    Map->SetTile(1, 0, 0, uint16_t(tiles + 1));
    Box->Tag = 0;
    EXPECT_EQ(Cell(Draw(), 0, 0), ColourOf(4));
    Box->Tag = 1;
    EXPECT_EQ(Cell(Draw(), 0, 0), ColourOf(5));
    Box->Tag = 0;
}

TEST_F(MapPaint, ActionIconsAtTheCellCornerScaledByTheZoom)
{
    Map->SetActionPlace(1, 1, 2, 0);   // icon 5 + 2
    Frame f = Draw();
    EXPECT_EQ(Cell(f, 1, 1, 12, 12), ColourOf(107));
    EXPECT_EQ(Cell(f, 1, 1, 2, 2), Background);
    View->SetZoom(zlDouble);
    Place(32, 32);
    f = Draw();
    // 32 x 32 at 200 %: the transparent quarter is 16 pixels.
    EXPECT_EQ(f.At(32 + 32 + 20, 32 + 32 + 20), ColourOf(107));
    EXPECT_EQ(f.At(32 + 32 + 14, 32 + 32 + 14), Background);
    View->LayerVisible[mlInfo] = 0;
    EXPECT_EQ(Draw().At(32 + 32 + 20, 32 + 32 + 20), Background);
}

TEST_F(MapPaint, ZoomStretchesEveryImageToTheCellAndKeepsTheMargin)
{
    // A tile of four quarters (the texture's first row is the bottom one).
    std::vector<uint8_t> quarters(16 * 16 * 4);
    const RGB3 q[4] = {ColourOf(1), ColourOf(2), ColourOf(3), ColourOf(4)};   // TL TR BL BR
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const RGB3 c = q[(y < 8 ? 2 : 0) + (x < 8 ? 0 : 1)];
            uint8_t* p = &quarters[size_t(y * 16 + x) * 4];
            p[0] = uint8_t(c.R), p[1] = uint8_t(c.G), p[2] = uint8_t(c.B), p[3] = 255;
        }
    Images->AddTile(16, 16, quarters);
    const int quarterTile = Images->Tiles.Count();
    Map->SetTile(0, 0, 0, uint16_t(quarterTile));
    Map->SetBlock(1, 0, 2);
    Map->SetItem(0, 1, 1);
    View->ImagesChanged();
    const struct {
        int Level, Cell;
    } zooms[] = {{zlHalf, 8}, {zlNormal, 16}, {zlDouble, 32}};
    for (const auto& z : zooms) {
        SCOPED_TRACE(testing::Message() << "cell " << z.Cell);
        View->SetZoom(z.Level);
        ASSERT_EQ(View->CellWidth(), z.Cell);
        EXPECT_EQ(View->Margin(), 8 * z.Cell);
        Place(z.Cell, z.Cell);
        // At 50 % the small map may fit the client area: it then stays where the margin puts it.
        const TRect r = View->TileRect(0, 0);
        ASSERT_GT(r.Left, 0);
        ASSERT_GT(r.Top, 0);
        const Frame f = Draw();
        const int c = z.Cell, a = c / 4, b = c * 3 / 4, x = r.Left, y = r.Top;
        EXPECT_EQ(f.At(x + a, y + a), q[0]);
        EXPECT_EQ(f.At(x + b, y + a), q[1]);
        EXPECT_EQ(f.At(x + a, y + b), q[2]);
        EXPECT_EQ(f.At(x + b, y + b), q[3]);
        EXPECT_EQ(f.At(x + c + a, y + a), ColourOf(22)) << "block stretched to the cell";
        EXPECT_EQ(f.At(x + 2 * c - 1, y + c - 1), ColourOf(22));
        EXPECT_EQ(f.At(x + 2 * c, y + a), Background);
        EXPECT_EQ(f.At(x + a, y + c + a), ColourOf(31)) << "sprite stretched to the cell";
        EXPECT_EQ(f.At(x - 1, y + a), Border) << "left margin";
        EXPECT_EQ(f.At(x + a, y - 1), Border) << "top margin";
        if (x + 8 * c < f.Width) {
            EXPECT_EQ(f.At(x + 8 * c, y + a), Border) << "right margin";
        }
        if (y + 6 * c < f.Height) {
            EXPECT_EQ(f.At(x + a, y + 6 * c), Border) << "bottom margin";
        }
    }
}

TEST_F(MapPaint, AViewScrolledIntoItsRightMarginShowsOnlyTheBorder)
{
    Box->SetBounds(0, 0, 110, 90);   // a client narrower than the margin
    Application->ProcessMessages();
    View->Resize();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            Map->SetTile(0, uint16_t(x), uint16_t(y), 1);
    int cells = 0;
    View->OnDrawCell = [&](TGLRender*, uint16_t, uint16_t, int, int, uint8_t, uint8_t) { ++cells; };
    Box->SetHPos(Box->GetHMax());
    ASSERT_GT(Box->GetHPos(), 8 * 16 + View->Margin() - Box->ClientWidth());
    const Frame f = Draw();
    int wrong = 0;
    for (int y = 0; y < f.Height; ++y)
        for (int x = 0; x < f.Width; ++x)
            wrong += !(f.At(x, y) == Border);
    EXPECT_EQ(wrong, 0) << "nothing of the map is drawn over the border";
    EXPECT_EQ(cells, 0);
}

TEST_F(MapPaint, BrushPreviewFromItsHotspotWithTheCursorBox)
{
    uint16_t pattern[4] = {1, 2, 3, 4};
    State.Mode = dmBrush;
    State.Width = 2;
    State.Height = 2;
    State.HotspotX = 1;
    State.HotspotY = 1;
    State.Pattern = pattern;
    State.Brush = 1;
    View->MouseTile = TPoint{3, 2};
    Frame f = Draw();
    // The brush covers cells (2, 1) to (3, 2): pixels 48..79 x 32..63.
    EXPECT_EQ(Cell(f, 2, 1), ColourOf(1));
    EXPECT_EQ(Cell(f, 3, 1), ColourOf(2));
    EXPECT_EQ(Cell(f, 2, 2), ColourOf(3));
    EXPECT_EQ(Cell(f, 3, 2), ColourOf(4));
    EXPECT_EQ(Cell(f, 4, 2), Background);
    EXPECT_EQ(Cell(f, 1, 1), Background);
    // The box round them, two pixels wide, and its shadow right of it, darkest first.
    const RGB3 cursor{255, 255, 128};
    EXPECT_TRUE(Has(f, cursor, 44, 40, 47, 56)) << "left";
    EXPECT_TRUE(Has(f, cursor, 78, 40, 81, 56)) << "right";
    EXPECT_TRUE(Has(f, cursor, 52, 30, 76, 33)) << "top";
    EXPECT_TRUE(Has(f, cursor, 52, 64, 76, 67)) << "bottom";
    EXPECT_FALSE(Has(f, cursor, 50, 36, 76, 60)) << "the cells' insides";
    EXPECT_TRUE(Has(f, Blend({0, 0, 0}, 0.4, Background), 80, 40, 85, 56));
    EXPECT_TRUE(Has(f, Blend({0, 0, 0}, 0.2, Background), 80, 40, 85, 56));
    EXPECT_TRUE(Has(f, Blend({0, 0, 0}, 0.1, Background), 80, 40, 85, 56));
    EXPECT_FALSE(Has(f, Blend({0, 0, 0}, 0.2, Background), 30, 40, 44, 56)) << "no shadow on the left";
    // In map-cursor mode the preview follows the keyboard cursor instead.
    View->MapCursorMode = 1;
    View->MapCursor = TPoint{5, 4};
    f = Draw();
    EXPECT_EQ(Cell(f, 2, 1), Background);
    EXPECT_EQ(Cell(f, 5, 4), ColourOf(4));
    View->MapCursorMode = 0;
    // Without a drawing tool there is neither preview nor box.
    State.DrawToolActive = 0;
    f = Draw();
    EXPECT_EQ(Cell(f, 2, 1), Background);
    EXPECT_FALSE(Has(f, cursor, 30, 16, 100, 80));
}

TEST_F(MapPaint, MarchingAntsTurnOnceTheClockPassedATenthOfASecond)
{
    DWORD now = 1000;
    SetClock([&] { return now; });
    View->LastTick = 1000;
    View->SetShowSelection(true);
    View->SetSelection(Rect(1, 1, 5, 4));
    // The outline's top edge runs along row 32 from x = 32 on (the row on which it lights is
    // the line rules' choice); each pixel follows one bit of the pattern, black for a set bit
    // and white for a clear one, the two passes drawing complementary dashes.
    const RGB3 black{0, 0, 0}, white{255, 255, 255};
    auto edge = [&](const Frame& f) {
        for (int y = 31; y <= 34; ++y) {
            bool dashes = true;
            for (int x = 36; x < 90 && dashes; ++x)
                dashes = f.At(x, y) == black || f.At(x, y) == white;
            if (dashes) {
                std::vector<RGB3> px;
                for (int x = 36; x < 90; ++x)
                    px.push_back(f.At(x, y));
                return px;
            }
        }
        return std::vector<RGB3>();
    };
    const std::vector<RGB3> before = edge(Draw());
    ASSERT_FALSE(before.empty()) << "no dashed edge";
    // 0xF0F0: runs of four.
    int changes = 0;
    for (size_t i = 1; i < before.size(); ++i)
        changes += !(before[i] == before[i - 1]);
    EXPECT_GE(changes, int(before.size() / 4) - 2);
    now = 1100;
    View->Tick();
    EXPECT_EQ(View->Stipple, 0xF0F0) << "not yet";
    now = 1101;
    View->Tick();
    EXPECT_EQ(View->Stipple, 0xE1E1);
    const std::vector<RGB3> after = edge(Draw());
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 1; i < after.size(); ++i)
        EXPECT_EQ(after[i], before[i - 1]) << i;
    // A selection frame being dragged is drawn in place of the selection.
    View->SetSelectionFrame(Rect(4, 3, 6, 5));
    const Frame f = Draw();
    EXPECT_FALSE(Has(f, black, 36, 31, 60, 34) || Has(f, white, 36, 31, 60, 34));
    EXPECT_TRUE(Has(f, black, 82, 63, 110, 66) && Has(f, white, 82, 63, 110, 66));
}

TEST_F(MapPaint, AreasAreTranslucentTheCurrentOneStronger)
{
    Areas.Add(Rect(5, 3, 7, 5));
    Areas.Add(Rect(0, 4, 2, 6));   // current
    const RGB3 colour{204, 153, 51};
    Frame f = Draw();
    EXPECT_EQ(Cell(f, 6, 4), Background) << "areas show only with the area tool";
    View->SetShowAreas(true);
    f = Draw();
    EXPECT_PRED2(Near, Cell(f, 6, 4), Blend(colour, 0.3, Background));
    EXPECT_PRED2(Near, Cell(f, 1, 5), Blend(colour, 0.5, Background));
    // The outline is drawn over the fill in the same colour.
    EXPECT_TRUE(Has(f, Blend(colour, 0.3, Blend(colour, 0.3, Background)), 100, 63, 120, 66));
    EXPECT_EQ(Cell(f, 4, 3), Background);
}

// What the view does besides drawing; paints are counted through the overlay callback.
class MapViewState : public MapPaint {
protected:
    void SetUp() override
    {
        MapPaint::SetUp();
        View->OnDrawCell = [this](TGLRender*, uint16_t, uint16_t, int, int, uint8_t, uint8_t) { ++Cells; };
    }
    void TearDown() override
    {
        delete UndoList;
        UndoList = nullptr;
        MapPaint::TearDown();
    }
    int Cells = 0;
};

TEST_F(MapViewState, SelectionIsCutToTheMapAndRecordedOnceForUndo)
{
    UndoList = new TUndoList;
    UndoList->StartRecording(ukSelection, 0);
    View->SetSelectionFrame(Rect(0, 0, 2, 2));
    View->SetSelection(Rect(-3, 2, 20, 5));
    EXPECT_EQ(View->Selection, Rect(0, 2, 8, 5));
    EXPECT_EQ(View->SelectionFrame, Rect(-1, -1, -1, -1));
    EXPECT_TRUE(UndoList->EndRecording());
    UndoList->StartRecording(ukSelection, 0);
    View->SetSelectionFrame(Rect(0, 0, 2, 2));
    Cells = 0;
    View->SetSelection(Rect(0, 2, 8, 5));
    EXPECT_FALSE(UndoList->EndRecording()) << "an unchanged selection records nothing";
    EXPECT_EQ(View->SelectionFrame, Rect(-1, -1, -1, -1));
    EXPECT_GT(Cells, 0) << "but the view repaints";
    UndoList->StartRecording(ukTileChange, 0);
    EXPECT_THROW(View->SetSelection(Rect(1, 1, 2, 2)), ETextError);
    UndoList->EndRecording();
}

TEST_F(MapViewState, ZoomToTheSameLevelDoesNothingAndPointerMovesOnlyInvalidate)
{
    Cells = 0;
    const int h = Box->GetHPos();
    View->SetZoom(zlNormal);
    EXPECT_EQ(Cells, 0);
    EXPECT_EQ(Box->GetHPos(), h);
    View->MouseMove(0, 16 + 3 * 16 + 1, 16 + 2 * 16 + 1);
    EXPECT_EQ(View->MouseTile, (TPoint{3, 2}));
    EXPECT_EQ(Cells, 0);
    View->MouseLeave();
    EXPECT_EQ(View->MouseTile, (TPoint{-999, -999}));
    EXPECT_EQ(Cells, 0);
}

TEST_F(MapViewState, ResizeMapCentresAndTheCursorScrollsIntoViewInCursorMode)
{
    int dx = 0, dy = 0;
    View->ResizeMap(40, 30, &dx, &dy, 0);
    EXPECT_EQ(Map->Width, 40);
    EXPECT_EQ(View->MapCursor, (TPoint{20, 15}));
    const int hRange = 40 * 16 + 2 * View->Margin();
    EXPECT_EQ(Box->GetHMax(), hRange);
    EXPECT_EQ(Box->GetHPos(), (hRange - Box->ClientWidth()) / 2);
    // Outside the map, or on the cursor itself: nothing.
    View->SetMapCursor(TPoint{40, 0});
    View->SetMapCursor(TPoint{20, 15});
    EXPECT_EQ(View->MapCursor, (TPoint{20, 15}));
    // Without cursor mode the view does not scroll; with it, just far enough to show the cell.
    const int h = Box->GetHPos();
    View->SetMapCursor(TPoint{39, 15});
    EXPECT_EQ(Box->GetHPos(), h);
    View->SetMapCursorMode(true);
    View->SetMapCursor(TPoint{38, 15});
    EXPECT_EQ(View->TileRect(38, 15).Right, Box->ClientWidth());
    View->SetMapCursor(TPoint{0, 15});
    EXPECT_EQ(View->TileRect(0, 15).Left, 0);
}

TEST_F(MapViewState, ATileSizeOfZeroNeverDividesByZero)
{
    View->SetProject(Map, 0, 0, &Images->Tiles, &Anims, &Images->Blocks, &Images->Sprites, &Areas);
    EXPECT_EQ(View->CellWidth(), 1);
    View->PixelToTile(5, 5);
    View->SetZoom(zlHalf);
    View->SetMapCursorMode(true);
    View->SetMapCursor(TPoint{7, 5});
    View->DrawFrame();
    SUCCEED();
}

TEST_F(MapViewState, WithoutAMapOnlyTheClearColourAndDisabledBars)
{
    TXPaintBox* box = new TXPaintBox(Form);
    box->SetParent(Form);
    box->SetBounds(270, 0, 100, 80);
    Application->ProcessMessages();
    TMapRender* empty = new TMapRender(box, &State, nullptr);
    EXPECT_FALSE(box->HorzScrollBar->Enabled);
    EXPECT_FALSE(box->VertScrollBar->Enabled);
    EXPECT_EQ(box->GetHMax(), 10 * Screen->Width());
    empty->DrawFrame();
    const Frame f = ReadBack(*empty->Render);
    EXPECT_EQ(f.At(0, 0), Background);
    EXPECT_EQ(f.At(f.Width - 1, f.Height - 1), Background);
    delete empty;
}

}  // namespace
