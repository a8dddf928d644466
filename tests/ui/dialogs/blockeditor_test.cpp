// The block editor run modally in steps: its layout for each tile size, the pen and the four
// slope tools drawn with real mouse messages on the pane, the kind list and the edge buttons,
// Accept, Cancel and Delete on the block list, the question when it is closed while a block is
// being edited, the pane's pixels (profile, edge, grid, cursor, background tile), and a block
// image that cannot be rendered.
#include "editorimages.h"

#include <functional>
#include <vector>

#include "blockeditor.h"
#include "formbuild.h"
#include "blockimage.h"
#include "blocklist.h"
#include "selector.h"
#include "tilerender.h"

using namespace editorimages;

namespace {

using Step = std::function<void(TfrmBlockEditor*)>;
using Column = std::vector<int>;

// Blocks of those kinds (and flags), each with its rendered image, or with none (a number
// without an image, as deleting elsewhere can leave).
void AddBlocks(TBlockList& list, const std::vector<uint8_t>& kinds, bool images = true, uint8_t flags = 0)
{
    // One canvas of the tile size serves the whole loop, so the list must know its tile size
    // before blocks are added.
    TGLCanvas canvas(list.TileWidth, list.TileHeight, false);
    for (uint8_t kind : kinds) {
        TBlock* b = NewBlock(list.TileWidth, list.TileHeight);
        b->Kind = kind;
        b->Flags = flags;
        // The qualified call picks the base class's Add, which leaves the image to the next
        // statement. Each pass adds one entry to the list and one to Images, null included, so a
        // block and its image keep the same position.
        list.TList::Add(b);
        list.Images->Add(images ? RenderBlockOn(canvas, b) : nullptr);
    }
}

Column Tops(const TBlock* b, int w)
{
    // Copies the first w entries into a vector, so a whole edge can be compared with an expected
    // row in one assertion and printed when it differs.
    return Column(b->Top, b->Top + w);
}
Column Bottoms(const TBlock* b, int w)
{
    return Column(b->Bottom, b->Bottom + w);
}

// A press and release inside a control, as the mouse makes them.
void ClickButton(TControl* c)
{
    // The cast is unchecked, so c must really be a windowed control. SendMessage returns after the
    // window has handled the message, so callers can test the result on the next line. It also
    // reaches a disabled window, which lets the tests check that a disabled button ignores a click
    // by itself.
    HWND wnd = static_cast<TWinControl*>(c)->Handle();
    SendMessageA(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// The kind picked in the drop-down list by keys, as the user does (its change handler runs).
void PickKind(TfrmBlockEditor* f, int kind)
{
    // Home goes to item 0 and each Down moves one further, so the item index ends equal to kind.
    // Picking 3 passes through 0, 1 and 2 first, whatever was selected before.
    HWND cb = f->cbBlocking->Handle();
    SendMessageA(cb, WM_KEYDOWN, VK_HOME, 1);
    for (int i = 0; i < kind; ++i)
        SendMessageA(cb, WM_KEYDOWN, VK_DOWN, 1);
}

// Centre of a cell in pane pixels. With 16-pixel cells, cell (5, 8) gives 5 * 16 + 8 = 88 and 8 *
// 16 + 8 = 136. Aiming at the centre keeps clear of the neighbouring cells.
POINT CellPoint(TfrmBlockEditor* f, int cx, int cy)
{
    return POINT{cx * f->CellWidth + f->CellWidth / 2, cy * f->CellHeight + f->CellHeight / 2};
}

// A click of the left (or right) button on cell (cx, cy) of the pane.
void Draw(TfrmBlockEditor* f, int cx, int cy, bool right = false)
{
    // The cell size is read from the form, so Open must have run. What the click does depends on
    // the tool that is down and on the edge being edited.
    const POINT p = CellPoint(f, cx, cy);
    ClickAt(f->xbBlock, p.x, p.y, right);
}

// A click on item n of the block list (one column of cells).
void SelectBlock(TfrmBlockEditor* f, int n)
{
    // A list cell is the tile plus two pixels each way, and n counts from 1. For 16-pixel tiles,
    // block 2 is clicked at x = 9, y = 18 + 9 = 27. The position is counted from the top of the
    // list, so the item must be in view without scrolling.
    const int cw = f->TileWidth + 2, ch = f->TileHeight + 2;
    ClickAt(f->xbList, cw / 2, (n - 1) * ch + ch / 2);
}

// Clicks the tick box of one flag; unlike SelectBlock, item counts from 0. The click lands four
// pixels from the left edge of the item, half way down, where the box is.
void Tick(TfrmBlockEditor* f, int item)
{
    const RECT r = f->clbKinds->ItemRect(item);
    const LPARAM at = MAKELPARAM(r.left + 4, (r.top + r.bottom) / 2);
    SendMessageA(f->clbKinds->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(f->clbKinds->Handle(), WM_LBUTTONUP, 0, at);
}

// A TColor keeps red in its low byte and blue in the third, so 0x80FFFF comes back as {255, 255,
// 128}, which is CursorYellow.
RGB3 PanePixel(TfrmBlockEditor* f, int x, int y)
{
    const TColor c = f->Render->FramePixel(x, y);
    return RGB3{int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255)};
}

// Each part is 60, or 0x3C: the same grey as the 0x3C3C3C that the kind box and the tick list are
// expected to have.
const RGB3 Back{60, 60, 60};
const RGB3 Profile{92, 92, 92};
const RGB3 White{255, 255, 255};
const RGB3 CursorYellow{255, 255, 128};

// Fixture that runs the editor on a block list it owns. A test hands Run its steps, the steps act
// on the open form, and the list is inspected inside the steps or after Run has returned.
class BlockEditor : public EditorTest {
protected:
    // KeepFrames is a static switch shared by every renderer, so it is set here before a form
    // exists and put back in BeforeMasterGoes.
    void SetUp() override
    {
        EditorTest::SetUp();
        TGLRender::KeepFrames = true;
    }
    // Undoes what would otherwise leak into the next test: the static frame switch and a context
    // failure still armed. Blocks is a member that would be destroyed only with the fixture, so it
    // is emptied here, ahead of the rest of the tear-down.
    void BeforeMasterGoes() override
    {
        TGLRender::KeepFrames = false;
        FailContextCreation(0);
        Blocks.Clear();
    }
    // Opens the editor on list, runs the steps in its modal loop (each once the previous one's
    // messages are handled) and, unless told otherwise, presses Close last. The form is owned
    // here as the command owns it.
    int Run(TBlockList& list, std::vector<Step> steps, bool close = true)
    {
        // The form is handed to the owner together with the global frmBlockEditor, so it lives
        // until Run returns, and steps must not keep f beyond that.
        TDialogOwner<TfrmBlockEditor> owner(new TfrmBlockEditor(nullptr), frmBlockEditor);
        TfrmBlockEditor* f = owner.Get();
        f->Open(&list, &Tiles);
        // Each hook holds its own copy of the step. The locals a step captures by reference stay
        // valid because Run does not return before the modal loop has ended.
        std::vector<TModalHook> hooks;
        for (const Step& s : steps)
            hooks.push_back([f, s](TForm*) { s(f); });
        // The click is posted, not sent, so the hook returns first and the form closes from its
        // own message loop. Pass close = false when a step closes the form itself.
        if (close)
            hooks.push_back([f](TForm*) { PostMessageA(f->BitBtn1->Handle(), BM_CLICK, 0, 0); });
        QueueModalSteps(hooks);
        const int result = f->ShowModal();
        // A form that closed early would leave steps unrun, and their checks would be skipped
        // without a failure; this makes that visible.
        EXPECT_EQ(ModalStepsLeft(), 0u);
        // Handles whatever is still queued for the form while it exists, so the next check sees
        // the state after those messages.
        Application->ProcessMessages();
        EXPECT_EQ(frmBlockEditor, f) << "closing frees nothing: its command does";
        return result;
    }
    TBlockList Blocks{16, 16};
};

TEST_F(BlockEditor, OpenFitsTheCellsAndTheListToTheTileSize)
{
    // Side times Cell is 256 in each row (16 * 16, 32 * 8, 8 * 32, 64 * 4), which is the fixed
    // client size of the pane.
    struct Case {
        uint8_t Side;
        uint8_t Cell;
    } cases[] = {{16, 16}, {32, 8}, {8, 32}, {64, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Side));
        TBlockList list(c.Side, c.Side);
        AddBlocks(list, {1, 2});
        auto* f = new TfrmBlockEditor(nullptr);
        EXPECT_EQ(f->Caption(), "Block editor");
        EXPECT_EQ(f->BorderStyle, bsToolWindow);
        EXPECT_EQ(f->ClientHeight(), 286);
        // Read before Open, so the later difference is exactly what Open added to or took from the
        // form.
        const int width = f->Width();
        EXPECT_EQ(f->xbBlock->ClientWidth(), 256);
        EXPECT_EQ(f->xbBlock->ClientHeight(), 256);
        f->Open(&list, &Tiles);
        EXPECT_EQ(f->TileWidth, c.Side);
        EXPECT_EQ(f->CellWidth, c.Cell);
        EXPECT_EQ(f->CellHeight, c.Cell);
        EXPECT_EQ(f->xbList->ClientWidth(), c.Side + 2) << "one cell wide";
        EXPECT_EQ(f->Width() - width, f->xbList->Width() - 55) << "the form changed with the list";
        // The right edge of Close must stay two pixels inside the panel, however much the form's
        // width changed.
        EXPECT_EQ(f->BitBtn1->Left() + f->BitBtn1->Width() + 2, f->Panel2->ClientWidth()) << "Close stays right";
        EXPECT_EQ(f->ListRender->Count, 2);
        EXPECT_EQ(f->ListRender->CellWidth, c.Side + 2);
        // The form was given the address of this local list, so it is deleted before the list is
        // emptied and goes out of scope.
        delete f;
        list.Clear();
    }

    // A second form, opened on the fixture's empty list, for the texts and defaults that do not
    // depend on the tile size.
    auto* f = new TfrmBlockEditor(nullptr);
    f->Open(&Blocks, &Tiles);
    ASSERT_EQ(f->cbBlocking->Items.Count(), 6);
    // The order matters: the item index is the value stored in a block's Kind, so moving an entry
    // would change the meaning of saved blocks.
    const char* const kinds[] = {"not blocking", "full block", "up/down block", "dropthrough", "blocks left", "blocks right"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f->cbBlocking->Items.Strings(i), kinds[i]);
    // Item 0 stands for bfPole and item 1 for bfGoPlatBlocker, as the Accept test shows.
    ASSERT_EQ(f->clbKinds->Items.Count(), 2);
    EXPECT_EQ(f->clbKinds->Items.Strings(0), "Pole block");
    EXPECT_EQ(f->clbKinds->Items.Strings(1), "goPlat blocker");
    EXPECT_EQ(f->gbProperties->Caption(), " Block properties: ");
    EXPECT_EQ(f->lbBlocking->Caption(), "What kind of block is this?");
    EXPECT_EQ(f->sbAddBlock->Hint, "Add block");
    EXPECT_EQ(f->sbDeleteBlock->Hint, "Delete block");
    EXPECT_EQ(f->sbAccept->Hint, "Accept editing");
    EXPECT_EQ(f->sbCancel->Hint, "Cancel editing");
    EXPECT_EQ(f->sbEditBlock->Hint, "Edit block");
    EXPECT_EQ(f->sbBackground->Caption(), "Background...");
    EXPECT_EQ(f->BitBtn1->Caption(), "&Close");
    EXPECT_TRUE(f->BitBtn1->Cancel) << "Escape closes";
    // The tags must run 0 to 4 in button order, and the five buttons must share one group.
    int tag = 0;
    for (TSpeedButton* b : {f->sbSlope1, f->sbSlope2, f->sbSlope3, f->sbSlope4, f->sbSlope5}) {
        EXPECT_EQ(b->Tag, tag++);
        EXPECT_EQ(b->GroupIndex(), f->sbSlope1->GroupIndex());
        EXPECT_NE(b->Glyph(), nullptr);
    }
    // Speed buttons release each other only within a group other than 0; in group 0 each would act
    // alone and several tools could not exclude one another.
    EXPECT_NE(f->sbSlope1->GroupIndex(), 0);
    EXPECT_TRUE(f->sbSlope1->Down());
    EXPECT_EQ(f->cbBlocking->Color(), TColor(0x3C3C3C));
    EXPECT_EQ(f->clbKinds->Color(), TColor(0x3C3C3C));
    delete f;
}

TEST_F(BlockEditor, ControlsFollowBrowsingAndEditing)
{
    AddBlocks(Blocks, {1, 4});
    // The expected state, with controls that switch together sharing one field: DeleteEdit needs a
    // selected block, Editing covers Accept, Cancel and the property controls, and Tools covers
    // the slope buttons and the background button.
    struct State {
        bool List, Pane, Add, DeleteEdit, Editing, Tools;
    };
    auto expect = [](TfrmBlockEditor* f, State s, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(f->xbList->Enabled(), s.List);
        EXPECT_EQ(f->xbBlock->Enabled(), s.Pane);
        EXPECT_EQ(f->sbAddBlock->Enabled(), s.Add);
        EXPECT_EQ(f->sbDeleteBlock->Enabled(), s.DeleteEdit);
        EXPECT_EQ(f->sbEditBlock->Enabled(), s.DeleteEdit);
        for (TControl* c : std::initializer_list<TControl*>{f->sbAccept, f->sbCancel, f->cbBlocking, f->lbBlocking, f->clbKinds})
            EXPECT_EQ(c->Enabled(), s.Editing) << c->Name;
        for (TSpeedButton* b : {f->sbSlope1, f->sbSlope2, f->sbSlope3, f->sbSlope4, f->sbSlope5, f->sbBackground})
            EXPECT_EQ(b->Enabled(), s.Tools) << b->Name;
        // An integer is compared with a bool here, so Editing has to be exactly 0 or 1. Working
        // must exist during an edit and be null at other times.
        EXPECT_EQ(f->Editing, s.Editing);
        EXPECT_EQ(f->Working != nullptr, s.Editing);
    };
    Run(Blocks, {
                    [&](TfrmBlockEditor* f) {
                        expect(f, {true, false, true, false, false, false}, "nothing selected");
                        ClickButton(f->sbEditBlock);   // disabled: nothing happens
                        ClickButton(f->sbDeleteBlock);
                        SelectBlock(f, 2);
                        EXPECT_EQ(f->ListRender->Selected, 2);
                        expect(f, {true, false, true, true, false, false}, "a block selected");
                        ClickButton(f->sbEditBlock);
                        expect(f, {false, true, false, false, true, false}, "editing a 'blocks left' block");
                        EXPECT_EQ(f->cbBlocking->ItemIndex(), 4);
                        EXPECT_EQ(f->Adding, 0);
                        // Kind 4 has no edge to draw and kind 3 has, so this change alone must
                        // enable the tools in the middle of an edit.
                        PickKind(f, 3);
                        EXPECT_EQ(f->cbBlocking->ItemIndex(), 3);
                        expect(f, {false, true, false, false, true, true}, "a dropthrough block");
                        // Moves away from the pen first; otherwise the later check that Cancel
                        // brings the pen back would prove nothing.
                        ClickButton(f->sbSlope3);
                        ClickButton(f->sbCancel);
                        expect(f, {true, false, true, true, false, false}, "after Cancel");
                        EXPECT_EQ(f->cbBlocking->ItemIndex(), 0);
                        EXPECT_TRUE(f->sbSlope1->Down()) << "the pen again";
                        ClickButton(f->sbAddBlock);
                        expect(f, {false, true, false, false, true, false}, "adding");
                        EXPECT_EQ(f->Adding, 1);
                        EXPECT_EQ(f->cbBlocking->ItemIndex(), 0) << "a new block is not blocking";
                        // Ends the edit before the step returns, because the Close that Run
                        // presses would otherwise raise the question about abandoning the block.
                        ClickButton(f->sbCancel);
                    },
                });
    EXPECT_EQ(Blocks.Count(), 2);

    // With 255 blocks nothing more can be added.
    Blocks.Clear();
    // 254 blocks leave room for exactly one more, so both sides of the limit are seen. They have
    // no images, which saves rendering them all.
    AddBlocks(Blocks, std::vector<uint8_t>(254, 1), false);
    Run(Blocks, {[&](TfrmBlockEditor* f) {
                     EXPECT_TRUE(f->sbAddBlock->Enabled());
                     ClickButton(f->sbAddBlock);
                     ClickButton(f->sbAccept);
                     EXPECT_EQ(Blocks.Count(), 255);
                     EXPECT_FALSE(f->sbAddBlock->Enabled());
                     // The button is disabled at 255, so the click must not start an edit; Editing
                     // staying 0 shows it.
                     ClickButton(f->sbAddBlock);
                     EXPECT_EQ(f->Editing, 0);
                 }});
    EXPECT_EQ(Blocks.Count(), 255);
}

TEST_F(BlockEditor, KindDecidesTheEdgeButtonsAndDropthroughEditsTheTop)
{
    Run(Blocks, {[&](TfrmBlockEditor* f) {
        ClickButton(f->sbAddBlock);
        // Expected controls for each kind. Only kind 2 lets both edges be edited, so only there
        // the box shrinks from 127 to 101 and an arrow appears. Kinds 2 and 3 have a profile to
        // draw and therefore the tools.
        struct Case {
            int Kind;
            int Width;
            bool Up, Tools;
        } cases[] = {{0, 127, false, false}, {1, 127, false, false}, {2, 101, true, true},
                     {3, 127, false, true},  {4, 127, false, false}, {5, 127, false, false}};
        for (const Case& c : cases) {
            PickKind(f, c.Kind);
            EXPECT_EQ(f->Working->Kind, c.Kind);
            EXPECT_EQ(f->cbBlocking->Width(), c.Width) << c.Kind;
            EXPECT_EQ(f->sbUp->Visible(), c.Up) << c.Kind;
            EXPECT_FALSE(f->sbDown->Visible()) << c.Kind;
            EXPECT_EQ(f->sbSlope4->Enabled(), c.Tools) << c.Kind;
            EXPECT_EQ(f->sbBackground->Enabled(), c.Tools) << c.Kind;
        }
        // The arrow switches the edge; dropthrough puts it back on the top and hides both.
        PickKind(f, 2);
        // sbUp is the arrow shown while the top is edited. Clicking it sets EditTop to 0 and puts
        // sbDown in the same place, so one of the two is visible at a time.
        ClickButton(f->sbUp);
        EXPECT_EQ(f->EditTop, 0);
        EXPECT_FALSE(f->sbUp->Visible());
        EXPECT_TRUE(f->sbDown->Visible());
        EXPECT_EQ(f->sbDown->Left(), f->sbUp->Left());
        // Dropthrough has just its top to edit. Without the reset of EditTop, strokes would go on
        // changing the bottom with no arrow left to switch back.
        PickKind(f, 3);
        EXPECT_EQ(f->EditTop, 1);
        EXPECT_FALSE(f->sbUp->Visible());
        EXPECT_FALSE(f->sbDown->Visible());
        PickKind(f, 2);
        EXPECT_TRUE(f->sbUp->Visible());
        ClickButton(f->sbUp);
        ClickButton(f->sbDown);
        EXPECT_EQ(f->EditTop, 1);
        EXPECT_TRUE(f->sbUp->Visible());
        ClickButton(f->sbCancel);
        EXPECT_FALSE(f->sbUp->Visible()) << "browsing hides the arrows";
        EXPECT_EQ(f->cbBlocking->Width(), 127);
    }});
}

// One click with a slope tool rewrites all 16 columns from the line through the clicked cell.
// Gentle lines move one row every two columns, steep ones one row per column. A column whose line
// leaves the tile becomes empty or is clamped, depending on the edge and the side.
TEST_F(BlockEditor, SlopeToolsRewriteEveryColumnAlongTheLine)
{
    // One past the last row, 15. A column with both values at 16 therefore has no solid cell.
    const int E = 16;   // an empty column's top and bottom
    struct Case {
        const char* What;
        // A pointer to member, so the table can name a button before any form exists; it is
        // applied to the live form with f->*c.Tool.
        TSpeedButton* TfrmBlockEditor::*Tool;
        bool Bottom;
        int X, Y;
        // The expected edges, column by column. Row one: the click at (5, 8) gives 8 + floor((x -
        // 5) / 2), so column 4 has 7, column 6 still 8 and column 15 has 13. The steep line from
        // (0, 3) reaches 15 at column 12 and leaves the tile at 13, which empties the column. A
        // bottom line empties columns above the tile but stays at 15 below it.
        Column Top, Bottom_;
    } cases[] = {
        {"gentle, falling right, top", &TfrmBlockEditor::sbSlope4, false, 5, 8,
         {5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13}, Column(16, 15)},
        {"gentle, falling left, top", &TfrmBlockEditor::sbSlope2, false, 5, 8,
         {10, 10, 9, 9, 8, 8, 7, 7, 6, 6, 5, 5, 4, 4, 3, 3}, Column(16, 15)},
        {"steep, falling right, top", &TfrmBlockEditor::sbSlope5, false, 0, 3,
         {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, E, E, E},
         {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, E, E, E}},
        {"steep, falling left, top", &TfrmBlockEditor::sbSlope3, false, 15, 3,
         {E, E, E, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3},
         {E, E, E, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15}},
        {"steep, falling right, bottom", &TfrmBlockEditor::sbSlope5, true, 10, 2,
         {E, E, E, E, E, E, E, E, 0, 0, 0, 0, 0, 0, 0, 0},
         {E, E, E, E, E, E, E, E, 0, 1, 2, 3, 4, 5, 6, 7}},
        {"gentle, falling right, bottom below the tile", &TfrmBlockEditor::sbSlope4, true, 0, 14,
         Column(16, 0), {14, 14, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15}},
        {"gentle, falling left, bottom, from the first column", &TfrmBlockEditor::sbSlope2, true, 0, 14,
         Column(16, 0), {14, 13, 13, 12, 12, 11, 11, 10, 10, 9, 9, 8, 8, 7, 7, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Run(Blocks, {[&](TfrmBlockEditor* f) {
                         ClickButton(f->sbAddBlock);
                         PickKind(f, 2);
                     },
                     [&](TfrmBlockEditor* f) {
                         // The arrow exists only for kind 2, which the step before has chosen, and
                         // a new block starts on its top edge.
                         if (c.Bottom)
                             ClickButton(f->sbUp);
                         ClickButton(f->*c.Tool);
                         EXPECT_TRUE((f->*c.Tool)->Down());
                         Draw(f, c.X, c.Y);
                         ClickButton(f->sbAccept);
                     }});
        ASSERT_GE(Blocks.Count(), 1);
        // Blocks are numbered from 1 and the list grows with each case, so the number equal to
        // Count is the block just accepted.
        const TBlock* b = Blocks.Get(Blocks.Count());
        EXPECT_EQ(b->Kind, 2);
        EXPECT_EQ(Tops(b, 16), c.Top);
        EXPECT_EQ(Bottoms(b, 16), c.Bottom_);
    }
}

TEST_F(BlockEditor, PenSetsOneEdgeOfTheColumnsTheButtonCrosses)
{
    Run(Blocks, {[&](TfrmBlockEditor* f) {
        ClickButton(f->sbAddBlock);
        Draw(f, 0, 5);   // "not blocking": the pane takes no press
        // A new block is solid, Top 0 and Bottom 15 in each column, so 0 here means the click left
        // no mark.
        EXPECT_EQ(f->Working->Top[0], 0);
        PickKind(f, 2);
        // A drag along row 6 sets the top of every column it enters.
        Press(f->xbBlock, CellPoint(f, 1, 6).x, CellPoint(f, 1, 6).y);
        for (int cx = 2; cx <= 4; ++cx)
            MouseTo(f->xbBlock, CellPoint(f, cx, 6).x, CellPoint(f, cx, 6).y, MK_LBUTTON);
        // The right button pressed meanwhile does not start erasing.
        SendMessageA(f->xbBlock->Handle(), WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON,
                     MAKELPARAM(CellPoint(f, 4, 6).x, CellPoint(f, 4, 6).y));
        // The stroke belongs to the button that began it. Column 5 is entered next with both
        // buttons down and must still get top 6 instead of being emptied.
        EXPECT_EQ(f->RightHeld, 0);
        MouseTo(f->xbBlock, CellPoint(f, 5, 6).x, CellPoint(f, 5, 6).y, MK_LBUTTON | MK_RBUTTON);
        ReleaseAt(f->xbBlock, CellPoint(f, 5, 6).x, CellPoint(f, 5, 6).y, true, MK_LBUTTON);
        ReleaseAt(f->xbBlock, CellPoint(f, 5, 6).x, CellPoint(f, 5, 6).y);
        // Column 7 keeps top 0 in the final comparison, so moving without a button draws nothing.
        MouseTo(f->xbBlock, CellPoint(f, 7, 2).x, CellPoint(f, 7, 2).y);   // no button: nothing drawn
        Draw(f, 8, 3, true);   // a right click empties the column
        // The bottom edge: an empty column becomes solid from the top down to the cell.
        ClickButton(f->sbUp);
        Draw(f, 8, 10);
        Draw(f, 9, 5);
        Draw(f, 1, 3);   // above column 1's top (6): nothing
        // The top edge again: below column 9's bottom (5) nothing changes.
        ClickButton(f->sbDown);
        // A top at row 7 would lie below the bottom at 5. The pen ignores such a click instead of
        // storing a reversed column.
        Draw(f, 9, 7);
        // A drag out of the pane draws on the nearest cell.
        Press(f->xbBlock, CellPoint(f, 14, 8).x, CellPoint(f, 14, 8).y);
        // The point (-20, 296) is clamped to cell (0, 15). The drag arrives in one move, so only
        // the cells that got a message change: column 14 gets top 8 and column 0 top 15, while 10
        // to 13 keep 0.
        MouseTo(f->xbBlock, -20, f->xbBlock->ClientHeight() + 40, MK_LBUTTON);
        EXPECT_EQ(f->CursorCell.x, 0);
        EXPECT_EQ(f->CursorCell.y, 15);
        ReleaseAt(f->xbBlock, -20, f->xbBlock->ClientHeight() + 40);
        // The release comes from outside the pane and must still end the stroke, or later moves
        // would go on drawing.
        EXPECT_EQ(f->LeftHeld, 0);
        ClickButton(f->sbAccept);
    }});
    ASSERT_EQ(Blocks.Count(), 1);
    const TBlock* b = Blocks.Get(1);
    // Column 0 comes from the drag out of the pane, 1 to 5 from the first drag and 14 from the
    // last press. Column 8 was emptied and then filled from 0 by the bottom click.
    EXPECT_EQ(Tops(b, 16), (Column{15, 6, 6, 6, 6, 6, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0}));
    EXPECT_EQ(Bottoms(b, 16), (Column{15, 15, 15, 15, 15, 15, 15, 15, 10, 5, 15, 15, 15, 15, 15, 15}));
}

TEST_F(BlockEditor, AcceptCancelAndDeleteWorkOnTheList)
{
    AddBlocks(Blocks, {1, 4});
    AddBlocks(Blocks, {5}, true, 0x80);   // a flag bit the dialog has no box for
    // Kept to compare by address: Cancel must leave this very block in the list, and Accept must
    // put a different image in its place.
    TBlock* second = Blocks.Get(2);
    TGLBitmap* secondImage = Blocks.GetBitmap(2);
    Run(Blocks, {[&](TfrmBlockEditor* f) {
        // Cancel leaves the stored block as it was.
        SelectBlock(f, 2);
        ClickButton(f->sbEditBlock);
        PickKind(f, 2);
        // Empties column 3 of the working copy; the stored block's Top[3] must still be 0 after
        // Cancel.
        Draw(f, 3, 3, true);
        Tick(f, 1);
        EXPECT_TRUE(f->clbKinds->Checked(1));
        ClickButton(f->sbCancel);
        EXPECT_EQ(Blocks.Get(2), second);
        EXPECT_EQ(second->Kind, 4);
        EXPECT_EQ(second->Top[3], 0);
        EXPECT_EQ(second->Flags, 0);
        EXPECT_FALSE(f->clbKinds->Checked(1)) << "browsing clears the ticks";

        // Accept after an edit keeps the number; the block gets a new image.
        ClickButton(f->sbEditBlock);
        // No new click on the list was needed to edit again: the selection of block 2 survived
        // Cancel.
        Tick(f, 0);
        ClickButton(f->sbAccept);
        ASSERT_EQ(Blocks.Count(), 3);
        EXPECT_EQ(Blocks.Get(2)->Kind, 4);
        EXPECT_EQ(Blocks.Get(2)->Flags, bfPole);
        EXPECT_NE(Blocks.GetBitmap(2), secondImage);
        EXPECT_EQ(f->ListRender->Selected, 2);

        // The ticks show the flags; bits without a box stay.
        SelectBlock(f, 3);
        ClickButton(f->sbEditBlock);
        EXPECT_FALSE(f->clbKinds->Checked(0));
        Tick(f, 1);
        ClickButton(f->sbAccept);
        // The tick is merged into the flags the block already had. Building the flags from the two
        // boxes alone would lose 0x80.
        EXPECT_EQ(Blocks.Get(3)->Flags, 0x80 | bfGoPlatBlocker);
        SelectBlock(f, 2);
        ClickButton(f->sbEditBlock);
        EXPECT_TRUE(f->clbKinds->Checked(0));
        EXPECT_FALSE(f->clbKinds->Checked(1));
        ClickButton(f->sbCancel);

        // An add goes to the end and is selected.
        ClickButton(f->sbAddBlock);
        ClickButton(f->sbAccept);
        ASSERT_EQ(Blocks.Count(), 4);
        EXPECT_EQ(Blocks.Get(4)->Kind, 0);
        EXPECT_EQ(f->ListRender->Count, 4);
        EXPECT_EQ(f->ListRender->Selected, 4);

        // Deleting: the blocks behind move down; the selection keeps its number, or goes to the
        // new last block, or to none.
        TBlock* third = Blocks.Get(3);
        // Starting from four blocks: deleting 2 leaves 3 and keeps number 2, deleting 3, the last,
        // moves the selection to 2, and deleting 1 twice leaves one block and then none.
        struct Case {
            int Select;
            int Count, Selected;
        } cases[] = {{2, 3, 2}, {3, 2, 2}, {1, 1, 1}, {1, 0, 0}};
        for (const Case& c : cases) {
            SelectBlock(f, c.Select);
            ClickButton(f->sbDeleteBlock);
            EXPECT_EQ(Blocks.Count(), c.Count) << c.Select;
            EXPECT_EQ(f->ListRender->Count, c.Count);
            EXPECT_EQ(f->ListRender->Selected, c.Selected);
            EXPECT_EQ(f->sbDeleteBlock->Enabled(), c.Selected != 0);
            // Checked after the first deletion, when the block that was number 3 must have become
            // number 2.
            if (c.Count == 3) {
                EXPECT_EQ(Blocks.Get(2), third);
            }
        }
    }});
    EXPECT_EQ(Blocks.Count(), 0);
    EXPECT_TRUE(Dialogs.Dialogs.Asked.empty()) << "deleting asks nothing";
}

TEST_F(BlockEditor, ClosingWhileEditingAsksWhetherToAbandonTheBlock)
{
    AddBlocks(Blocks, {1});
    struct Case {
        const char* What;
        // A plain function pointer is enough because these lambdas capture nothing. They post
        // their message, so the question comes up after the step has returned and the next step
        // can look at the result.
        void (*Close)(TfrmBlockEditor*);
    } cases[] = {
        {"Escape", [](TfrmBlockEditor* f) { PostMessageA(f->cbBlocking->Handle(), WM_KEYDOWN, VK_ESCAPE, 1); }},
        {"the close box", [](TfrmBlockEditor* f) { PostMessageA(f->Handle(), WM_CLOSE, 0, 0); }},
        {"Close", [](TfrmBlockEditor* f) { PostMessageA(f->BitBtn1->Handle(), BM_CLICK, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Dialogs.Dialogs.Asked.clear();
        // The answers are used in order: the first attempt to close gets No and the second Yes,
        // which is why two questions are expected.
        Dialogs.Dialogs.QueueMessageAnswer(IDNO);
        Dialogs.Dialogs.QueueMessageAnswer(IDYES);
        const int result = Run(Blocks,
                               {[&](TfrmBlockEditor* f) {
                                    ClickButton(f->sbAddBlock);
                                    PickKind(f, 2);
                                    Draw(f, 2, 2);
                                    c.Close(f);
                                },
                                [&](TfrmBlockEditor* f) {
                                    // "No": still open, still editing the same copy.
                                    EXPECT_TRUE(f->Visible());
                                    EXPECT_EQ(f->Editing, 1);
                                    ASSERT_NE(f->Working, nullptr);
                                    // Row 2 was drawn before the first attempt, so finding it here
                                    // shows that No kept the working copy with its changes.
                                    EXPECT_EQ(f->Working->Top[2], 2);
                                    c.Close(f);
                                }},
                               false);
        EXPECT_EQ(result, mrCancel);
        ASSERT_EQ(Dialogs.Dialogs.Asked.size(), 2u);
        EXPECT_EQ(Dialogs.Dialogs.Asked[0].Text, "Block is not saved! Do you want to abandon it?");
        EXPECT_EQ(Dialogs.Dialogs.Asked[0].Caption, "Block editor");
        // The low four bits of message box flags hold the set of buttons; masking leaves an icon
        // or default button free to change.
        EXPECT_EQ(Dialogs.Dialogs.Asked[0].Flags & 0xF, unsigned(MB_YESNO));
        EXPECT_EQ(Blocks.Count(), 1) << "the new block was abandoned";
    }
    // While browsing nothing is asked.
    Dialogs.Dialogs.Asked.clear();
    // Escape is sent to the list this time, which is enabled while browsing; the result is
    // mrCancel as in the other ways of closing.
    EXPECT_EQ(Run(Blocks, {[](TfrmBlockEditor* f) { PostMessageA(f->xbList->Handle(), WM_KEYDOWN, VK_ESCAPE, 1); }}, false),
              mrCancel);
    EXPECT_TRUE(Dialogs.Dialogs.Asked.empty());
}

TEST_F(BlockEditor, PaneShowsTheProfileGridCursorAndBackground)
{
    FillTiles(Tiles, 3, 16, 16);
    // Centre of a cell for this test's 16-pixel tiles, whose pane cells are 16 pixels too; it
    // needs no form, unlike CellPoint.
    auto centre = [](int cx, int cy) { return POINT{cx * 16 + 8, cy * 16 + 8}; };
    Run(Blocks, {[&](TfrmBlockEditor* f) {
                     ClickButton(f->sbAddBlock);
                     PickKind(f, 2);
                     Draw(f, 0, 4);         // column 0 from row 4
                     Draw(f, 3, 4, true);   // column 3 empty
                     ClickButton(f->sbUp);
                     Draw(f, 5, 7);   // column 5 down to row 7
                     ClickButton(f->sbDown);
                     // A move without a button only places the cursor, here on cell (10, 12), in a
                     // column that is still fully solid.
                     MouseTo(f->xbBlock, centre(10, 12).x, centre(10, 12).y);
                     struct Case {
                         const char* What;
                         int X, Y;
                         RGB3 Expected;
                     } cases[] = {
                         {"above the top", centre(0, 2).x, centre(0, 2).y, Back},
                         {"the edited edge", centre(0, 4).x, centre(0, 4).y, White},
                         {"the solid part", centre(0, 9).x, centre(0, 9).y, Profile},
                         {"an empty column", centre(3, 9).x, centre(3, 9).y, Back},
                         {"under a bottom", centre(5, 12).x, centre(5, 12).y, Back},
                         {"the cursor cell", centre(10, 12).x, centre(10, 12).y, CursorYellow},
                         {"the cursor cell's first pixel", 160, 192, CursorYellow},
                     };
                     for (const Case& c : cases)
                         EXPECT_EQ(PanePixel(f, c.X, c.Y), c.Expected) << c.What;
                     // The grid: every other pixel of the cells' last column and row is black.
                     int black = 0, grey = 0;
                     // x = 15 is the last pixel column of cell 0, and rows 100 to 107 lie in its
                     // solid part. Eight pixels of an alternating line give four black ones and
                     // four in the profile grey, wherever the pattern starts.
                     for (int y = 100; y < 108; ++y) {
                         const RGB3 p = PanePixel(f, 15, y);
                         black += p == RGB3{0, 0, 0};
                         grey += p == Profile;
                     }
                     EXPECT_EQ(black, 4);
                     EXPECT_EQ(grey, 4);
                     // y = 47 is the last pixel row of cell row 2. One of two neighbouring pixels
                     // must be black, so the check does not depend on which one the pattern begins
                     // with.
                     EXPECT_TRUE(PanePixel(f, 40, 47) == (RGB3{0, 0, 0}) || PanePixel(f, 41, 47) == (RGB3{0, 0, 0}));
                     // 175 is 10 * 16 + 15, so the grid line must win over the cursor colour
                     // there.
                     EXPECT_NE(PanePixel(f, 175, 200), CursorYellow) << "the cell's last column is the grid's";
                     // Dropthrough: solid down to the tile's last row.
                     PickKind(f, 3);
                     // Column 5 has its bottom at row 7, yet row 12 is drawn solid: for
                     // dropthrough the pane does not stop at the stored bottom.
                     EXPECT_EQ(PanePixel(f, centre(5, 12).x, centre(5, 12).y), Profile);
                     PickKind(f, 2);
                     ClickButton(f->sbBackground);
                 },
                 // The tile selector's steps, then the editor's again.
                 [&](TfrmBlockEditor*) {
                     ASSERT_NE(frmTileSelector, nullptr);
                     // The selector's cells are 18 pixels wide for these tiles, so x = 18 + 9 is
                     // the middle of the second cell in the first row, tile 2.
                     ClickAt(frmTileSelector->xbTiles, 18 + 9, 9);
                 },
                 [&](TfrmBlockEditor*) { PostMessageA(frmTileSelector->BitBtn1->Handle(), BM_CLICK, 0, 0); },
                 [&](TfrmBlockEditor* f) {
                     EXPECT_EQ(f->Background, Tiles.GetBitmap(2));
                     // Draws the pane again now that the selector is gone, so the pixels read next
                     // come from a frame with the background.
                     f->xbBlock->Repaint();
                     const RGB3 tile = TileColour(2);
                     EXPECT_EQ(PanePixel(f, centre(3, 9).x, centre(3, 9).y), tile) << "the tile under an empty column";
                     // The solid part lets the tile show through, with a weight of 0.7 for the
                     // profile. Blending rounds, so this is compared with Near, while the empty
                     // column and the white edge must match exactly.
                     EXPECT_PRED2(Near, PanePixel(f, centre(0, 9).x, centre(0, 9).y), Blend(Profile, 0.7, tile));
                     EXPECT_EQ(PanePixel(f, centre(0, 4).x, centre(0, 4).y), White);
                     ClickButton(f->sbCancel);
                     EXPECT_EQ(PanePixel(f, centre(3, 9).x, centre(3, 9).y), Back) << "browsing: an empty pane";
                     EXPECT_EQ(PanePixel(f, centre(0, 4).x, centre(0, 4).y), Back);
                 }});
}

TEST_F(BlockEditor, ListDrawsEachBlockInItsCellAndSkipsANumberWithoutAnImage)
{
    AddBlocks(Blocks, {1});
    AddBlocks(Blocks, {1}, false);
    AddBlocks(Blocks, {1});
    Run(Blocks, {[&](TfrmBlockEditor* f) {
        // Draws the list directly instead of waiting for a paint message, so the pixels can be
        // read back at once.
        f->ListRender->DrawFrame();
        const Frame px = ReadBack(*f->ListRender->Render);
        // A full block's image is its double outline; the cell of block 2 holds nothing.
        auto drawn = [&](int item) {
            // Counts the pixels of one tile that differ from the background. Cells are 18 high
            // with a one-pixel margin, so item 2 starts at row 19.
            int marked = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    marked += px.At(1 + x, (item - 1) * 18 + 1 + y) != Back;
            return marked;
        };
        // The outer ring of a 16 by 16 tile alone has 60 pixels, so more than 32 shows an outline
        // without fixing its exact look.
        EXPECT_GT(drawn(1), 32);
        EXPECT_EQ(drawn(2), 0);
        // Equal counts show that the missing image of block 2 neither shifts block 3 nor stops the
        // drawing after it.
        EXPECT_EQ(drawn(3), drawn(1));
    }});
}

// Accept needs a rendered image, and here the rendering is made to fail, once for an edit and once
// for an add. Each time the list must be as before and the edit must stay open, so the user can
// try again or cancel.
TEST_F(BlockEditor, AFailedRenderLeavesTheListAndTheWorkingCopy)
{
    AddBlocks(Blocks, {1, 1});
    TBlock* first = Blocks.Get(1);
    TGLBitmap* firstImage = Blocks.GetBitmap(1);
    Run(Blocks, {[&](TfrmBlockEditor* f) {
        SelectBlock(f, 1);
        ClickButton(f->sbEditBlock);
        PickKind(f, 2);
        Draw(f, 0, 5);
        // Armed just before Accept and switched off right after it, so no other rendering in the
        // step is hit.
        FailContextCreation(1);
        ClickButton(f->sbAccept);
        FailContextCreation(0);
        EXPECT_EQ(Errors.size(), 1u) << "the error reaches the user";
        Errors.clear();
        // Block and image are compared by address: neither may be replaced before the new image
        // exists, or the list would be left half changed.
        EXPECT_EQ(Blocks.Get(1), first);
        EXPECT_EQ(Blocks.GetBitmap(1), firstImage);
        EXPECT_EQ(first->Kind, 1);
        ASSERT_EQ(f->Editing, 1);
        ASSERT_NE(f->Working, nullptr);
        EXPECT_EQ(f->Working->Top[0], 5);
        ClickButton(f->sbAccept);   // a second try
        // Fetched from the list again instead of through first, since Accept may have put another
        // block in its place.
        EXPECT_EQ(Blocks.Get(1)->Top[0], 5);
        EXPECT_EQ(Blocks.Count(), 2);

        // A failed add leaves the list alone and the copy to Cancel, which frees it once.
        ClickButton(f->sbAddBlock);
        PickKind(f, 1);
        FailContextCreation(1);
        ClickButton(f->sbAccept);
        FailContextCreation(0);
        EXPECT_EQ(Errors.size(), 1u);
        Errors.clear();
        EXPECT_EQ(Blocks.Count(), 2);
        // The list view must not count the block whose add failed; it has to agree with Blocks.
        EXPECT_EQ(f->ListRender->Count, 2);
        ASSERT_NE(f->Working, nullptr);
        EXPECT_EQ(f->Working->Kind, 1);
        ClickButton(f->sbCancel);
        EXPECT_EQ(f->Working, nullptr);
        // One more add, this time with rendering working, shows that the failed one left nothing
        // behind that blocks the editor.
        ClickButton(f->sbAddBlock);
        ClickButton(f->sbAccept);
        EXPECT_EQ(Blocks.Count(), 3);
    }});
}

} // namespace
