// The tile grid view's pixels, read back: the grid lines, the layout of the items in lines, the
// selection and hover looks, scrolling the selection into view, the disabled look, and a list
// that shrank after it was set. Then the bar setup the layout gives the paint box.
#include "viewfixture.h"

#include "tilerender.h"

namespace {

class TileGridPaint : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        View = new TTileRender(Box, true);
        for (int i = 0; i < 200; ++i)
            List.Add(new TGLBitmap(16, 16, Solid(16, 16, ColourOf(i)).data(), true, true));
    }
    void TearDown() override
    {
        List.Clear();
        delete View;
        ViewTest::TearDown();
    }
    Frame Draw()
    {
        View->DrawFrame();
        return ReadBack(*View->Render);
    }
    TTileRender* View = nullptr;
    TGLBitmapList List;
};

TEST_F(TileGridPaint, ItemsFillLinesOverTheGrid)
{
    View->SetBitmapList(&List, 16, 16);
    ASSERT_EQ(View->CellWidth, 18);
    const int per = Box->ClientWidth() / 18;
    ASSERT_EQ(View->PerLine, per);
    const Frame f = Draw();
    for (int i : {0, 1, per - 1, per, per + 3, 2 * per}) {
        SCOPED_TRACE(i);
        const int x = (i % per) * 18, y = (i / per) * 18;
        EXPECT_EQ(f.At(x + 1, y + 1), ColourOf(i));
        EXPECT_EQ(f.At(x + 16, y + 16), ColourOf(i));
        EXPECT_EQ(f.At(x, y + 5), (RGB3{92, 92, 92})) << "a cell's first column is light";
        EXPECT_EQ(f.At(x + 17, y + 5), (RGB3{26, 26, 26})) << "its last column is dark";
        EXPECT_EQ(f.At(x + 5, y), (RGB3{92, 92, 92}));
        EXPECT_EQ(f.At(x + 5, y + 17), (RGB3{26, 26, 26}));
    }
    // The strip right of the last whole column has the grid and no item.
    if (per * 18 + 2 < f.Width) {
        EXPECT_EQ(f.At(per * 18 + 1, 5), Background);
    }
}

TEST_F(TileGridPaint, SelectionAndHoverLooks)
{
    View->SetBitmapList(&List, 16, 16);
    View->Select(3);
    View->MouseMove(0, 5 * 18 + 9, 9);   // item 6
    EXPECT_EQ(View->Hover, 6);
    const Frame f = Draw();
    const RGB3 selected{255, 255, 102}, hover{179, 179, 179};
    // Borders run along the cell's edges; the image stays inside them.
    int x = 2 * 18;
    EXPECT_TRUE(Has(f, selected, x - 1, 3, x + 2, 12));
    EXPECT_TRUE(Has(f, selected, x + 15, 3, x + 18, 12));
    EXPECT_EQ(f.At(x + 8, 8), ColourOf(2));
    EXPECT_TRUE(Has(f, Blend({0, 0, 0}, 0.5, {92, 92, 92}), x + 18, 3, x + 19, 14)) << "shadow over the neighbour's frame";
    x = 5 * 18;
    EXPECT_TRUE(Has(f, hover, x, 3, x + 2, 12));
    EXPECT_EQ(f.At(x + 8, 8), ColourOf(5));
    EXPECT_FALSE(Has(f, selected, x - 1, 0, x + 18, 17));
    EXPECT_FALSE(Has(f, hover, 0, 0, 17, 17)) << "no other cell has a highlight";
    // A run of items has the other look: one border round each cell.
    View->SetMultiSelect(true);
    View->MouseDown(mbLeft, ssShift, 4 * 18 + 5, 5);
    EXPECT_EQ(View->SelStart(), 3);
    EXPECT_EQ(View->SelLength, 3);
    const Frame g = Draw();
    EXPECT_TRUE(Has(g, selected, 2 * 18 - 1, 3, 2 * 18 + 1, 12));
    EXPECT_TRUE(Has(g, selected, 3 * 18 - 1, 3, 3 * 18 + 1, 12));
    EXPECT_EQ(g.At(2 * 18 + 8, 8), ColourOf(2));
    EXPECT_EQ(g.At(4 * 18 + 8, 8), ColourOf(4));
}

TEST_F(TileGridPaint, SelectingScrollsTheItemIntoView)
{
    View->SetBitmapList(&List, 16, 16);
    ASSERT_TRUE(Box->VertScrollBar->Enabled);
    EXPECT_EQ(Box->GetVMax(), View->Lines() * 18);
    EXPECT_EQ(Box->VertScrollBar->SmallChange, 9);
    View->Select(200);
    const int per = View->PerLine, row = 199 / per, col = 199 % per;
    const int v = Box->GetVPos();
    EXPECT_EQ(v, (row + 1) * 18 - Box->ClientHeight());
    Frame f = Draw();
    EXPECT_EQ(f.At(col * 18 + 8, row * 18 - v + 8), ColourOf(199));
    // Back to the first item: the view scrolls up just to its top.
    View->Select(1);
    EXPECT_EQ(Box->GetVPos(), 0);
    f = Draw();
    EXPECT_EQ(f.At(8, 8), ColourOf(0));
}

TEST_F(TileGridPaint, DisabledViewShowsImagesFaintAndNoSelection)
{
    View->SetBitmapList(&List, 16, 16);
    View->Select(1);
    View->SetEnabled(false);
    const Frame f = Draw();
    EXPECT_PRED2(Near, f.At(8, 8), Blend(ColourOf(0), 0.3, Background));
    const RGB3 selected{255, 255, 102};
    EXPECT_FALSE(Has(f, selected, 0, 0, 20, 20)) << "no selection border";
    View->SetEnabled(true);
    EXPECT_TRUE(Has(Draw(), selected, 0, 0, 20, 20));
}

TEST_F(TileGridPaint, AListThatShrankIsDrawnWithWhatItHolds)
{
    View->SetBitmapList(&List, 16, 16);
    while (List.Count() > 2)
        List.Delete(List.Count() - 1);
    const Frame f = Draw();
    EXPECT_EQ(f.At(18 + 8, 8), ColourOf(1));
    EXPECT_EQ(f.At(2 * 18 + 8, 8), Background);
}

TEST_F(TileGridPaint, ItemCallbackDrawsInsideTheFrameAndTheHorizontalLayoutScrollsSideways)
{
    std::vector<int> drawn;
    View->SetItemCallback(300, 30, 20, [&](TGLRender* r, int item, int x, int y, int w, int h) {
        drawn.push_back(item);
        EXPECT_EQ(w, 30);
        EXPECT_EQ(h, 20);
        r->SetColor(MakeColor(1, 0, 0));
        r->FillRect(x, y, x + w, y + h);
    });
    View->SetVertical(false);
    const int per = Box->ClientHeight() / 22;
    EXPECT_EQ(View->PerLine, per);
    EXPECT_TRUE(Box->HorzScrollBar->Enabled);
    EXPECT_FALSE(Box->VertScrollBar->Visible);
    drawn.clear();
    const Frame f = Draw();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), 1);
    EXPECT_EQ(f.At(1, 1), (RGB3{255, 0, 0}));
    EXPECT_EQ(f.At(31, 1), (RGB3{26, 26, 26}));
    EXPECT_EQ(f.At(1, 22 + 1), (RGB3{255, 0, 0})) << "item 2 below item 1";
    EXPECT_EQ(View->ItemAt(1, 22 + 1), 2);
    EXPECT_EQ(View->ItemAt(32 + 1, 1), per + 1);
}

}  // namespace
