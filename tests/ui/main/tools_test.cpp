// The map tools on the real main window: strokes of each tool driven by the map view's own
// mouse messages (the pointer seam tells the paint box where the pointer is), a drag out and
// back, a release outside, the keyboard lost mid-stroke, the auto-scroll under the hand-fired
// timer, the tool keys through the form's key preview, each palette's selection, and a seeded
// random run of presses, moves, releases and keys whose whole history undoes to the first map.
#include "mainfixture.h"

#include <random>

#include "actiongroups.h"
#include "actionselect.h"
#include "drawmodes.h"
#include "keentileinfo.h"
#include "tilechangelist.h"
#include "timer.h"
#include "undolist.h"

namespace {

struct MapSnapshot {
    std::vector<uint16_t> Cells;
    std::vector<uint8_t> Blocks;
    bool operator==(const MapSnapshot& o) const { return Cells == o.Cells && Blocks == o.Blocks; }
};

MapSnapshot Snapshot(const TMap* m)
{
    MapSnapshot s;
    const size_t n = size_t(m->Width) * m->Height;
    for (int l = 0; l < 3; ++l)
        s.Cells.insert(s.Cells.end(), m->Layers[l], m->Layers[l] + n);
    s.Cells.insert(s.Cells.end(), m->Items, m->Items + n);
    s.Blocks.assign(m->Blocks, m->Blocks + n);
    return s;
}

}  // namespace

class MainTools : public MainWindowTest {
protected:
    TfrmMain* StartWithProject()
    {
        TTimer::ManualTimers = true;
        TfrmMain* f = Start();
        if (!f)
            return nullptr;
        GiveProject(false, 16, 4);
        f->MapRender->SetEnabled(true);
        Map = f->xbMap;
        Application->ProcessMessages();
        return f;
    }
    void TearDown() override
    {
        TTimer::ManualTimers = false;
        MainWindowTest::TearDown();
    }

    // The client pixel at the centre of a map cell.
    POINT CellPixel(int x, int y)
    {
        const TRect r = frmMain->MapRender->TileRect(x, y);
        return POINT{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    // The pointer at a client pixel of the map view; over the view only inside its client area.
    void PointerTo(int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(Map->Handle(), &p);
        const bool inside = x >= 0 && y >= 0 && x < Map->ClientWidth() && y < Map->ClientHeight();
        const HWND h = Map->Handle();
        SetPointerProvider([p] { return p; }, [inside, h](POINT) { return inside ? h : HWND(nullptr); });
    }
    WPARAM Held() const
    {
        return WPARAM((frmMain->LeftHeld ? MK_LBUTTON : 0) | (frmMain->RightHeld ? MK_RBUTTON : 0) |
                      (frmMain->MiddleHeld ? MK_MBUTTON : 0));
    }
    void MoveTo(int x, int y)
    {
        PointerTo(x, y);
        Send(Map, WM_MOUSEMOVE, Held(), Point(x, y));
    }
    void Press(int button, int x, int y)
    {
        static const UINT downs[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
        static const WPARAM bits[3] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
        MoveTo(x, y);
        Send(Map, downs[button], bits[button], Point(x, y));
    }
    void Release(int button, int x, int y)
    {
        static const UINT ups[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
        PointerTo(x, y);
        Send(Map, ups[button], 0, Point(x, y));
    }
    // A press on one cell, moves over the others, the release on the last.
    void Stroke(int button, std::vector<POINT> cells)
    {
        POINT p = CellPixel(cells[0].x, cells[0].y);
        Press(button, p.x, p.y);
        for (size_t i = 1; i < cells.size(); ++i) {
            p = CellPixel(cells[i].x, cells[i].y);
            MoveTo(p.x, p.y);
        }
        Release(button, p.x, p.y);
    }
    void Char(char c)
    {
        PostMessageA(frmMain->Handle(), WM_CHAR, WPARAM(uint8_t(c)), 1);
        Application->ProcessMessages();
    }
    void Key(WORD vk, bool down)
    {
        PostMessageA(frmMain->Handle(), down ? WM_KEYDOWN : WM_KEYUP, vk, down ? 1 : 0xC0000001);
        Application->ProcessMessages();
    }
    uint16_t Tile(int x, int y) const { return frmMain->Map->GetTile(0, uint16_t(x), uint16_t(y)); }
    bool StepOpen() const { return UndoList && UndoList->Recording; }

    TXPaintBox* Map = nullptr;
};

TEST_F(MainTools, StrokesOfEachToolWriteAndCloseTheirSteps)
{
    TfrmMain* f = StartWithProject();
    ASSERT_TRUE(f);
    const POINT c = CellPixel(4, 3);
    ASSERT_EQ(f->MapRender->PixelToTile(c.x, c.y), (TPoint{4, 3}));

    // Draw: a left stroke paints tile 2 over three cells, in one step; the right button erases.
    f->SelectTile(2);
    Stroke(0, {{2, 2}, {3, 2}, {4, 2}});
    EXPECT_EQ(Tile(2, 2), 2);
    EXPECT_EQ(Tile(3, 2), 2);
    EXPECT_EQ(Tile(4, 2), 2);
    EXPECT_FALSE(StepOpen());
    EXPECT_EQ(UndoList->StepCount, 1);
    EXPECT_TRUE(f->ProjectInfo.Modified);
    EXPECT_TRUE(f->miUndo->Enabled());
    Stroke(1, {{3, 2}});
    EXPECT_EQ(Tile(3, 2), 0);

    // Pick: the tile under the press becomes current.
    f->SelectTile(3);
    f->sbPick->Click();
    EXPECT_EQ(f->ToolState, 7);
    Stroke(0, {{2, 2}});
    EXPECT_EQ(f->CurrentTile(), 2);

    // Fill: the empty region around the painted cells takes the current tile.
    f->SelectTile(4);
    f->sbFill->Click();
    EXPECT_TRUE(f->sbFill->Down());
    Stroke(0, {{10, 10}});
    EXPECT_EQ(Tile(0, 0), 4);
    EXPECT_EQ(Tile(19, 14), 4);
    EXPECT_EQ(Tile(2, 2), 2);
    EXPECT_FALSE(StepOpen());

    // Select: a drag from one cell to another selects the rectangle between them.
    f->sbSelect->Click();
    Stroke(0, {{1, 1}, {3, 2}, {5, 4}});
    EXPECT_EQ(f->MapRender->Selection.Left, 1);
    EXPECT_EQ(f->MapRender->Selection.Top, 1);
    EXPECT_EQ(f->MapRender->Selection.Right, 6);   // one past the last cell
    EXPECT_EQ(f->MapRender->Selection.Bottom, 5);
    EXPECT_FALSE(StepOpen());

    // Hand: the view scrolls with the pointer and writes nothing.
    f->sbDrag->Click();
    EXPECT_EQ(f->ToolState, 6);
    const int steps = UndoList->StepCount;
    Stroke(0, {{6, 6}, {5, 5}});
    EXPECT_EQ(UndoList->StepCount, steps);

    // Undo through the menu brings back each step's map and the tool of the last done step.
    f->miUndoClick(nullptr);   // select
    f->miUndoClick(nullptr);   // fill
    EXPECT_EQ(Tile(0, 0), 0);
    EXPECT_EQ(f->ToolState, 3);   // the erase stroke's
    f->miRedoClick(nullptr);
    EXPECT_EQ(Tile(0, 0), 4);
    EXPECT_EQ(f->ToolState, 9);
}

TEST_F(MainTools, DragsOutsideReleasesOutsideAndLostFocusEndTheStroke)
{
    TfrmMain* f = StartWithProject();
    ASSERT_TRUE(f);
    f->SelectTile(2);

    // Out of the view and back: the cells on the way back are painted, the release outside
    // ends the stroke (the paint box reports it) and no step stays open.
    POINT a = CellPixel(1, 1);
    Press(0, a.x, a.y);
    MoveTo(-30, a.y);
    EXPECT_TRUE(f->LeftHeld);
    POINT b = CellPixel(2, 1);
    MoveTo(b.x, b.y);
    MoveTo(Map->ClientWidth() + 40, b.y);
    Release(0, Map->ClientWidth() + 40, b.y);
    EXPECT_FALSE(f->LeftHeld);
    EXPECT_FALSE(StepOpen());
    EXPECT_EQ(Tile(1, 1), 2);
    EXPECT_EQ(Tile(2, 1), 2);
    EXPECT_EQ(UndoList->StepCount, 1);

    // A second button during a stroke is ignored; the left release ends it as a left one.
    a = CellPixel(5, 5);
    Press(0, a.x, a.y);
    Send(Map, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, Point(a.x, a.y));
    EXPECT_TRUE(f->LeftHeld);
    EXPECT_FALSE(f->RightHeld);
    Release(1, a.x, a.y);   // names the right button: still the held left one ends
    EXPECT_FALSE(f->LeftHeld);
    EXPECT_FALSE(StepOpen());
    EXPECT_EQ(Tile(5, 5), 2);

    // The window loses the keyboard mid-stroke: the stroke ends at the last pointer position.
    a = CellPixel(7, 7);
    Press(0, a.x, a.y);
    EXPECT_TRUE(StepOpen());
    Send(f, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(f->LeftHeld);
    EXPECT_FALSE(StepOpen());
    EXPECT_EQ(Tile(7, 7), 2);
    // A release that comes after does nothing more.
    const int steps = UndoList->StepCount;
    Release(0, a.x, a.y);
    EXPECT_EQ(UndoList->StepCount, steps);
}

TEST_F(MainTools, TimerScrollsTowardThePointerWhileDragging)
{
    TfrmMain* f = StartWithProject();
    ASSERT_TRUE(f);
    f->SetZoom(2);   // a map larger than the view, so it can scroll
    Application->ProcessMessages();
    ASSERT_GT(Map->GetHMax(), Map->ClientWidth());
    Map->SetHPos(10);
    ASSERT_EQ(Map->GetHPos(), 10);

    // 16-pixel tiles, 25 pixels left of the view: 8 pixels a tick, then stopped at 0.
    f->sbSelect->Click();
    const POINT a = CellPixel(3, 3);
    Press(0, a.x, a.y);
    MoveTo(-25, a.y);
    f->Timer1->Fire();
    EXPECT_EQ(Map->GetHPos(), 2);
    f->Timer1->Fire();
    EXPECT_EQ(Map->GetHPos(), 0);
    f->Timer1->Fire();
    EXPECT_EQ(Map->GetHPos(), 0);
    Release(0, -25, a.y);
    EXPECT_FALSE(StepOpen());

    // Right of the view with the hand tool, or with no button held: no scrolling.
    f->sbDrag->Click();
    Press(0, a.x, a.y);
    MoveTo(Map->ClientWidth() + 5, a.y);
    f->Timer1->Fire();
    Release(0, Map->ClientWidth() + 5, a.y);
    const int h = Map->GetHPos();
    f->Timer1->Fire();
    EXPECT_EQ(Map->GetHPos(), h);
}

TEST_F(MainTools, KeysChooseToolsAndSpaceHoldsTheHand)
{
    TfrmMain* f = StartWithProject();
    ASSERT_TRUE(f);
    SetForegroundWindow(f->Handle());
    f->SetActiveControl(nullptr);
    const struct {
        char Key;
        uint8_t State;
        TSpeedButton* Button;
    } cases[] = {{'e', 10, f->sbSelect}, {'f', 9, f->sbFill}, {'g', 6, f->sbDrag},
                 {'p', 7, f->sbPick},    {'i', 12, f->sbAction}, {'d', 3, f->sbDraw}};
    for (const auto& c : cases) {
        Char(c.Key);
        EXPECT_EQ(f->ToolState, c.State) << c.Key;
        EXPECT_TRUE(c.Button->Down()) << c.Key;
    }
    // Space held: the hand; "e" while held only puts the select button down; Space up selects.
    SetKeyStateProvider([](int vk) -> SHORT { return vk == VK_SPACE ? SHORT(0x8000) : SHORT(0); });
    Key(VK_SPACE, true);
    EXPECT_EQ(f->ToolState, 4);
    Char('e');
    EXPECT_EQ(f->ToolState, 4);
    SetKeyStateProvider(nullptr);
    Key(VK_SPACE, false);
    EXPECT_EQ(f->ToolState, 10);

    // Alt held from the draw tool picks until it goes up; its release ends the held stroke.
    Char('d');
    f->SelectTile(2);
    Stroke(0, {{0, 0}});
    f->SelectTile(3);
    SetKeyStateProvider([](int vk) -> SHORT { return vk == VK_MENU ? SHORT(0x8000) : SHORT(0); });
    PostMessageA(f->Handle(), WM_SYSKEYDOWN, VK_MENU, 0x20000001);
    Application->ProcessMessages();
    EXPECT_EQ(f->ToolState, 8);
    const POINT a = CellPixel(0, 0);
    Press(0, a.x, a.y);
    SetKeyStateProvider(nullptr);
    PostMessageA(f->Handle(), WM_SYSKEYUP, VK_MENU, 0xC0000001);
    Application->ProcessMessages();
    EXPECT_FALSE(f->LeftHeld);
    EXPECT_EQ(f->ToolState, 3);
    EXPECT_EQ(f->CurrentTile(), 2);
    EXPECT_FALSE(StepOpen());

    // Typing into the brush width edit runs no command.
    f->edBrushW->SetFocus();
    f->SetActiveControl(f->edBrushW);
    Char('g');
    EXPECT_EQ(f->ToolState, 3);
}

TEST_F(MainTools, PalettePressesSelectTheirItems)
{
    TfrmMain* f = StartWithProject();
    ASSERT_TRUE(f);
    TTileRender* t = f->TileRender.get();
    ASSERT_TRUE(t->Enabled);
    // Find the pixel of tile 3 by the view's own hit test.
    int px = -1, py = -1;
    for (int y = 0; y < f->xbTiles->ClientHeight() && px < 0; ++y)
        for (int x = 0; x < f->xbTiles->ClientWidth(); ++x)
            if (t->ItemAt(x, y) == 3) {
                px = x;
                py = y;
                break;
            }
    ASSERT_GE(px, 0);
    Send(f->xbTiles, WM_LBUTTONDOWN, MK_LBUTTON, Point(px, py));
    Send(f->xbTiles, WM_LBUTTONUP, 0, Point(px, py));
    EXPECT_EQ(f->CurrentTile(), 3);

    // Shift with the left button: a brush of the palette rectangle from tile 3 to tile 3.
    const int brushes = f->BrushCount();
    Send(f->xbTiles, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, Point(px, py));
    Send(f->xbTiles, WM_LBUTTONUP, 0, Point(px, py));
    EXPECT_EQ(f->Brushes->Count(), brushes + 1);
    const TBrushItem* b = f->Brushes->GetBrush(f->Brushes->Count());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Width, 1);
    EXPECT_EQ(b->Height, 1);
    EXPECT_EQ(b->Tiles[0], 3);
    EXPECT_TRUE(IsBrushMode(f->DrawState->Mode));

    // A disabled palette selects nothing.
    f->SelectTile(1);
    t->SetEnabled(false);
    Send(f->xbTiles, WM_LBUTTONDOWN, MK_LBUTTON, Point(px, py));
    Send(f->xbTiles, WM_LBUTTONUP, 0, Point(px, py));
    EXPECT_EQ(f->CurrentTile(), 1);
}

TEST_F(MainTools, BrushFromTileRectangleTakesTheCellsBetween)
{
    TfrmMain* f = StartWithProject();
    ASSERT_TRUE(f);
    // Ten tiles, four per row: from 8 to 10 is columns 1..3 of rows 1..2.
    for (int i = 0; i < 6; ++i) {
        std::vector<uint8_t> px(16 * 16 * 4, 90);
        f->Tiles->TList::Add(new TTileInfo{0, 255});
        f->Tiles->Images->Add(new TGLBitmap(16, 16, px.data(), true, true));
    }
    f->TileRender->PerLine = 4;
    ASSERT_EQ(f->TileCount(), 10);
    f->BrushFromTileRect(8, 10);
    const TBrushItem* b = f->Brushes->GetBrush(f->Brushes->Count());
    ASSERT_TRUE(b);
    ASSERT_EQ(b->Width, 3);
    ASSERT_EQ(b->Height, 2);
    const uint16_t want[6] = {6, 7, 8, 10, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(b->Tiles[i], want[i]) << i;
}

TEST_F(MainTools, RandomRunLeavesNoStepOpenAndUndoesToTheFirstMap)
{
    TfrmMain* f = StartWithProject();
    ASSERT_TRUE(f);
    SetForegroundWindow(f->Handle());
    f->SetActiveControl(nullptr);
    const MapSnapshot first = Snapshot(f->Map);
    std::mt19937 rng(12);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const char toolKeys[] = {'d', 'e', 'f', 'g', 'p'};
    const int w = Map->ClientWidth(), h = Map->ClientHeight();
    for (int i = 0; i < 400; ++i) {
        const int x = pick(w + 80) - 40, y = pick(h + 80) - 40;
        switch (pick(8)) {
        case 0:
        case 1:
            Press(pick(3), x, y);
            break;
        case 2:
        case 3:
            MoveTo(x, y);
            break;
        case 4: {
            Release(pick(3), x, y);
            EXPECT_FALSE(f->LeftHeld || f->RightHeld || f->MiddleHeld) << "event " << i;
            EXPECT_FALSE(StepOpen()) << "event " << i;
            break;
        }
        case 5:
            Char(toolKeys[pick(5)]);
            f->SelectTile(uint16_t(1 + pick(4)));
            break;
        case 6:
            SetKeyStateProvider([](int vk) -> SHORT { return vk == VK_SPACE ? SHORT(0x8000) : SHORT(0); });
            Key(VK_SPACE, true);
            SetKeyStateProvider(nullptr);
            Key(VK_SPACE, false);
            break;
        default:
            if (pick(2))
                f->miUndoClick(nullptr);
            else
                f->miRedoClick(nullptr);
            f->Timer1->Fire();
            break;
        }
        ASSERT_TRUE(Errors.empty()) << "event " << i << ": " << Errors[0];
    }
    f->EndToolStroke();
    EXPECT_FALSE(StepOpen());
    while (UndoList->Position >= 0) {
        const int before = UndoList->Position;
        f->miUndoClick(nullptr);
        ASSERT_LT(UndoList->Position, before);
    }
    EXPECT_TRUE(Snapshot(f->Map) == first);
}

TEST_F(MainTools, SplitterSnapsTheTilePanelToWholeCells)
{
    TfrmMain* f = StartWithProject();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->xsResize->OnCanResize);
    const int frame = f->xbSprite->Width() - f->xbSprite->ClientWidth();
    // 16-pixel tiles: cells of 18; the client part snaps to the nearest whole number of cells,
    // a half cell going up, at least one.
    const struct {
        int Client, Snapped;
    } cases[] = {{33, 36}, {27, 36}, {26, 18}, {5, 18}, {0, 18}, {54, 54}, {62, 54}, {63, 72}};
    for (const auto& c : cases) {
        int size = frame + c.Client;
        bool accept = false;
        f->xsResize->OnCanResize(f->xsResize, size, accept);
        EXPECT_TRUE(accept);
        EXPECT_EQ(size, frame + c.Snapped) << c.Client;
    }
    f->pTiles->SetVisible(false);
    int size = 100;
    bool accept = true;
    f->xsResize->OnCanResize(f->xsResize, size, accept);
    EXPECT_FALSE(accept);
}

TEST_F(MainTools, DoorwayToolWorksOnTheWindowsCopy)
{
    TfrmMain* f = StartWithProject();
    ASSERT_TRUE(f);
    const uint16_t start[6] = {1, 4, 2, 6, 8, 9};
    std::copy(start, start + 6, f->DoorwayCopy);
    f->sbDoorwayEnter->Click();
    ASSERT_EQ(f->ToolState, 13);
    Stroke(0, {{3, 5}});   // left: the enter line's first cell and row
    f->sbDoorwayLeave->Click();
    Stroke(1, {{10, 7}});  // right: the leave line's last cell and row
    const uint16_t want[6] = {3, 4, 5, 6, 10, 7};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f->DoorwayCopy[i], want[i]) << i;
    EXPECT_FALSE(StepOpen());
}

TEST_F(MainTools, ActionToolKeepsAPlaceWithoutGroupWithoutGroup)
{
    // A place whose group was deleted opens with no group selected; changing only its
    // activation must not make it run group 0.
    TfrmMain* f = StartWithProject();
    ASSERT_TRUE(f);
    f->ActionGroups->AddGroup("door");
    f->ActionGroups->AddGroup("switch");
    f->Map->SetActionPlace(5, 5, actPogo, 7);
    f->RefreshAll();
    Char('i');
    ASSERT_EQ(f->ToolState, 12);
    int shownGroup = 0;
    SetModalHook([&shownGroup](TForm* form) {
        auto* d = dynamic_cast<TfrmActionSelect*>(form);
        ASSERT_NE(d, nullptr);
        shownGroup = d->cbAction->ItemIndex();
        d->cbActivate->SetItemIndex(actJump);
        d->SetModalResult(mrOk);
    });
    Stroke(0, {{5, 5}});
    SetModalHook(nullptr);
    EXPECT_EQ(shownGroup, -1);
    const TActionPlace* p = f->Map->FindActionPlace(5, 5);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Activation, actJump);
    EXPECT_EQ(p->Group, 65535);
    EXPECT_FALSE(StepOpen());
}

TEST_F(MainTools, TheLastSpriteUnderTheActionToolOfAnEpisodeProjectStays)
{
    // A cell holding the last sprite of the list is a sprite, not an info value: neither
    // button opens a dialog or changes it. One above the count is an info value.
    TfrmMain* f = StartWithProject();
    ASSERT_TRUE(f);
    f->Project->KeenProject = 1;
    std::vector<uint8_t> px(16 * 16 * 4, 90);
    for (int i = 0; i < 3; ++i)
        f->Sprites->AddNamed(new TGLBitmap(16, 16, px.data(), true, true), "s");
    f->RefreshAll();
    f->Map->SetItem(4, 4, 3);
    f->Map->SetItem(6, 4, 4);
    Char('i');
    ASSERT_EQ(f->ToolState, 12);
    int dialogs = 0;
    SetModalHook([&dialogs](TForm* form) {
        ++dialogs;
        form->SetModalResult(mrCancel);
    });
    Stroke(0, {{4, 4}});
    Stroke(1, {{4, 4}});
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(f->Map->GetItem(4, 4), 3);
    Stroke(1, {{6, 4}});
    EXPECT_EQ(f->Map->GetItem(6, 4), 0) << "an info value is cleared";
    SetModalHook(nullptr);
    EXPECT_FALSE(StepOpen());
}

TEST_F(MainTools, APressThatOpensADialogLeavesNoButtonHeld)
{
    // A modal dialog takes the mouse: the user lets the button go over the dialog and the map
    // view never sees that release. The press must not stay held, or Undo would wait for the
    // next press on the map.
    TfrmMain* f = StartWithProject();
    ASSERT_TRUE(f);
    f->ActionGroups->AddGroup("door");
    f->RefreshAll();
    Char('i');
    ASSERT_EQ(f->ToolState, 12);
    int dialogs = 0;
    SetModalHook([&dialogs](TForm* form) {
        ++dialogs;
        if (auto* d = dynamic_cast<TfrmActionSelect*>(form))
            d->cbActivate->SetItemIndex(actJump);
        else if (auto* d = dynamic_cast<TfrmInfo*>(form)) {
            d->edX->SetText("1");
            d->edY->SetText("2");
        }
        form->SetModalResult(mrOk);
    });
    struct Case {
        const char* Name;
        int KeenProject;
        std::function<bool(TfrmMain*, int, int)> Written;
    };
    const Case cases[] = {
        {"activation select",
         0,
         [](TfrmMain* m, int x, int y) {
             const TActionPlace* p = m->Map->FindActionPlace(uint16_t(x), uint16_t(y));
             return p && p->Activation == actJump;
         }},
        {"info value", 1, [](TfrmMain* m, int x, int y) { return m->Map->GetItem(uint16_t(x), uint16_t(y)) == 0x102; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        f->Project->KeenProject = c.KeenProject;
        f->RefreshAll();
        dialogs = 0;
        const POINT a = CellPixel(5, 5);
        Press(0, a.x, a.y);   // no release reaches the view
        EXPECT_EQ(dialogs, 1);
        EXPECT_TRUE(c.Written(f, 5, 5));
        EXPECT_FALSE(f->LeftHeld);
        EXPECT_FALSE(StepOpen());
        f->miUndo->Click();
        EXPECT_FALSE(c.Written(f, 5, 5)) << "Undo works right after the dialog";
        // The next press on the map is a press of its own, with its own dialog.
        const POINT b = CellPixel(6, 5);
        Press(0, b.x, b.y);
        EXPECT_EQ(dialogs, 2);
        EXPECT_TRUE(c.Written(f, 6, 5));
        EXPECT_FALSE(f->LeftHeld);
        Release(0, b.x, b.y);
        EXPECT_TRUE(c.Written(f, 6, 5));
        EXPECT_FALSE(f->LeftHeld);
        EXPECT_FALSE(StepOpen());
    }
    SetModalHook(nullptr);
}

TEST_F(MainTools, ABrushChosenDuringTheSizeDragKeepsItsSize)
{
    TfrmMain* f = StartWithProject();
    ASSERT_TRUE(f);
    SetForegroundWindow(f->Handle());
    f->SetActiveControl(nullptr);
    // Ctrl and Shift go down while a tile is current: the stamp size drag.
    SetKeyStateProvider([](int vk) -> SHORT { return vk == VK_CONTROL ? SHORT(0x8000) : SHORT(0); });
    Key(VK_CONTROL, true);
    SetKeyStateProvider(
        [](int vk) -> SHORT { return vk == VK_CONTROL || vk == VK_SHIFT ? SHORT(0x8000) : SHORT(0); });
    Key(VK_SHIFT, true);
    ASSERT_EQ(f->ToolState, 2);
    // With both still held, a Shift press on the tile palette makes a one-tile brush, current.
    TTileRender* t = f->TileRender.get();
    int px = -1, py = -1;
    for (int y = 0; y < f->xbTiles->ClientHeight() && px < 0; ++y)
        for (int x = 0; x < f->xbTiles->ClientWidth(); ++x)
            if (t->ItemAt(x, y) == 3) {
                px = x;
                py = y;
                break;
            }
    ASSERT_GE(px, 0);
    Send(f->xbTiles, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT | MK_CONTROL, Point(px, py));
    Send(f->xbTiles, WM_LBUTTONUP, MK_SHIFT | MK_CONTROL, Point(px, py));
    ASSERT_TRUE(IsBrushMode(f->DrawState->Mode));
    const TBrushItem* b = f->Brushes->GetBrush(f->DrawState->Brush);
    ASSERT_TRUE(b);
    // The drag over three by two cells keeps the brush's size; it moves the hotspot.
    Stroke(0, {{1, 1}, {2, 1}, {3, 2}});
    EXPECT_EQ(f->DrawState->Width, b->Width);
    EXPECT_EQ(f->DrawState->Height, b->Height);
    EXPECT_EQ(f->DrawState->Pattern, b->Tiles);
    EXPECT_FALSE(StepOpen());
    SetKeyStateProvider(nullptr);
}
