// Align and anchors, re-layout on show and hide, and the splitter dragged by real messages.
#include "guitest.h"

#include "splitter.h"

namespace {

// The size passed in survives only where the align leaves it free: a 10 by 20 alTop panel in a 400
// wide form becomes 400 by 20, and an alClient panel keeps neither number.
TCustomControl* Panel(TForm* form, TAlign align, int w, int h)
{
    auto* p = new TCustomControl(form);
    p->SetParent(form);
    p->SetBounds(0, 0, w, h);
    p->SetAlign(align);
    return p;
}

// Gives width and height, not the right and bottom of a RECT, so one comparison covers all four
// values and a failure prints them together.
std::vector<int> Bounds(TControl* c)
{
    return {c->Left(), c->Top(), c->Width(), c->Height()};
}

// Counts the layouts of its children.
class CountingPanel : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int Layouts = 0;
    // The count goes up before the base class does the real work. Without the base call the
    // aligned child would keep its old size.
    void AlignControls(RECT& rect) override
    {
        ++Layouts;
        TCustomControl::AlignControls(rect);
    }
};

} // namespace

using Layout = GuiTest;
using Splitter = GuiTest;

TEST_F(Layout, AlignedControlsShareTheClientAndFollowShowAndHide)
{
    // Top and bottom take the full width first, leaving 300 - 20 - 30 = 250 of height for the side
    // panels. The client panel gets what remains between them: 400 - 50 - 60 = 290.
    Form->SetClientSize(400, 300);
    TCustomControl* top = Panel(Form, alTop, 10, 20);
    TCustomControl* bottom = Panel(Form, alBottom, 10, 30);
    TCustomControl* left = Panel(Form, alLeft, 50, 10);
    TCustomControl* right = Panel(Form, alRight, 60, 10);
    TCustomControl* client = Panel(Form, alClient, 10, 10);
    EXPECT_EQ(Bounds(top), (std::vector<int>{0, 0, 400, 20}));
    EXPECT_EQ(Bounds(bottom), (std::vector<int>{0, 270, 400, 30}));
    EXPECT_EQ(Bounds(left), (std::vector<int>{0, 20, 50, 250}));
    EXPECT_EQ(Bounds(right), (std::vector<int>{340, 20, 60, 250}));
    EXPECT_EQ(Bounds(client), (std::vector<int>{50, 20, 290, 250}));

    left->Hide();
    EXPECT_EQ(Bounds(client), (std::vector<int>{0, 20, 340, 250}));
    left->Show();
    EXPECT_EQ(Bounds(client), (std::vector<int>{50, 20, 290, 250}));
    // The right panel keeps its width and moves to 500 - 60 = 440, while the client panel takes
    // all of the extra 100.
    Form->SetClientSize(500, 300);
    EXPECT_EQ(Bounds(right), (std::vector<int>{440, 20, 60, 250}));
    EXPECT_EQ(Bounds(client), (std::vector<int>{50, 20, 390, 250}));
    // The window itself has the bounds the fields say.
    RECT r;
    GetWindowRect(client->Handle(), &r);
    // GetWindowRect answers in screen coordinates. The RECT is mapped to the form's client area as
    // two points, hence the count of 2.
    MapWindowPoints(nullptr, Form->Handle(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ((std::vector<int>{int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)}), Bounds(client));
}

// Controls of one side keep the order in which they were laid out: a strip that grows past the
// status line below it stays above it, through a hide and show too; a control new to the side
// is put in by its position.
TEST_F(Layout, AControlThatGrowsKeepsItsPlaceOnItsSide)
{
    Form->SetClientSize(400, 300);
    TCustomControl* status = Panel(Form, alBottom, 10, 19);
    TCustomControl* strip = Panel(Form, alBottom, 10, 20);
    strip->SetTop(200);   // above the status line
    strip->SetAlign(alNone);
    strip->SetAlign(alBottom);
    EXPECT_EQ(Bounds(status), (std::vector<int>{0, 281, 400, 19}));
    EXPECT_EQ(Bounds(strip), (std::vector<int>{0, 261, 400, 20}));
    strip->SetHeight(68);   // its bottom edge now lies below the status line's
    EXPECT_EQ(Bounds(status), (std::vector<int>{0, 281, 400, 19}));
    EXPECT_EQ(Bounds(strip), (std::vector<int>{0, 213, 400, 68}));
    status->Hide();
    status->Show();
    strip->SetHeight(20);
    EXPECT_EQ(Bounds(status), (std::vector<int>{0, 281, 400, 19}));
    EXPECT_EQ(Bounds(strip), (std::vector<int>{0, 261, 400, 20}));
    // A third one placed between them by its position.
    TCustomControl* middle = new TCustomControl(Form);
    middle->SetParent(Form);
    middle->SetBounds(0, 285, 10, 5);   // its bottom edge between the other two
    middle->SetAlign(alBottom);
    EXPECT_EQ(Bounds(middle), (std::vector<int>{0, 276, 400, 5}));
    EXPECT_EQ(Bounds(strip), (std::vector<int>{0, 256, 400, 20}));
}

// Bounds set to what they are move nothing and lay nothing out again, with or without a window;
// a changed size lays the children out.
TEST_F(Layout, TheSameBoundsLayNothingOutAgain)
{
    for (bool withWindow : {false, true}) {
        SCOPED_TRACE(withWindow ? "with a window" : "without one");
        auto* panel = new CountingPanel(Form);
        panel->SetParent(Form);
        panel->SetBounds(0, 0, 120, 80);
        TCustomControl* child = Panel(Form, alClient, 10, 10);
        // Panel() put the child on the form. It has to move into the counting panel, or that panel
        // would have no aligned child to lay out.
        child->SetParent(panel);
        if (withWindow)
            panel->Handle();
        // Setting up may already have caused layouts, so just the difference from here on is
        // checked.
        const int before = panel->Layouts;
        panel->SetBounds(0, 0, 120, 80);
        panel->SetWidth(120);
        EXPECT_EQ(panel->Layouts, before);
        panel->SetWidth(140);
        EXPECT_GT(panel->Layouts, before);
        EXPECT_EQ(Bounds(child), (std::vector<int>{0, 0, 140, 80}));
        delete panel;
    }
}

TEST_F(Layout, AnchorsKeepTheDistancesToTheirEdges)
{
    Form->SetClientSize(400, 300);
    TCustomControl* corner = Panel(Form, alNone, 40, 20);
    corner->SetBounds(350, 270, 40, 20);
    // The corner panel is 400 - 350 - 40 = 10 from the right and 300 - 270 - 20 = 10 from the
    // bottom. After the resize that gives left 500 - 10 - 40 = 450 and top 350 - 10 - 20 = 320.
    corner->SetAnchors(akRight | akBottom);
    TCustomControl* stretch = Panel(Form, alNone, 100, 20);
    stretch->SetBounds(10, 10, 380, 20);
    // Anchored to both sides it must stretch: with 10 kept on the left and right, the width
    // becomes 500 - 20 = 480.
    stretch->SetAnchors(akLeft | akTop | akRight);
    Form->SetClientSize(500, 350);
    EXPECT_EQ(Bounds(corner), (std::vector<int>{450, 320, 40, 20}));
    EXPECT_EQ(Bounds(stretch), (std::vector<int>{10, 10, 480, 20}));
}

TEST_F(Splitter, DraggingResizesTheNeighbourThroughOnCanResize)
{
    Form->SetClientSize(400, 300);
    TCustomControl* right = Panel(Form, alRight, 157, 10);
    auto* split = new TSplitter(Form);
    split->SetParent(Form);
    // The start at 240 is 400 - 157 - 3, directly left of the right panel, so aligning keeps the
    // splitter on the client's side of it.
    split->SetBounds(240, 0, 3, 10);
    split->SetAlign(alRight);
    TCustomControl* client = Panel(Form, alClient, 10, 10);
    ASSERT_EQ(split->Left(), 400 - 157 - 3);
    EXPECT_EQ(split->FindControl(), right);
    EXPECT_EQ(split->Cursor(), crHSplit);

    std::vector<int> asked;
    int moved = 0;
    bool refuse = false;
    // Logs each size the splitter proposes, and lets a later drag be turned down through the
    // captured flag.
    split->OnCanResize = [&](TObject*, int& size, bool& accept) {
        asked.push_back(size);
        accept = !refuse;
    };
    split->OnMoved = [&](TObject*) { ++moved; };
    // One press, one move and one release, in the splitter's own coordinates. A single move means
    // one proposed size per drag.
    auto drag = [&](int dx) {
        Send(split, WM_LBUTTONDOWN, MK_LBUTTON, Point(1, 5));
        Send(split, WM_MOUSEMOVE, MK_LBUTTON, Point(1 + dx, 5));
        Send(split, WM_LBUTTONUP, 0, Point(1 + dx, 5));
    };
    drag(-40);   // to the left: the right panel grows
    EXPECT_EQ(right->Width(), 197);
    EXPECT_EQ(client->Width(), 400 - 197 - 3);
    EXPECT_EQ(asked, std::vector<int>{197});
    EXPECT_EQ(moved, 1);

    refuse = true;
    // This would ask for 197 - 20 = 177. OnMoved still runs for the refused drag, which is why the
    // count at the end is 3.
    drag(20);
    EXPECT_EQ(right->Width(), 197) << "a refused size changes nothing";
    refuse = false;
    // The proposed width is 197 - 180 = 17.
    drag(180);   // below MinSize: snaps to nothing
    EXPECT_EQ(right->Width(), 0);
    EXPECT_EQ(moved, 3);
}
