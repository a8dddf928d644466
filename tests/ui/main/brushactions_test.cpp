// Action lists and doorways edited on the map through the main window: the action editor's
// edit command hands the action over and comes back on the same action; Cancel leaves every
// cell, place and area as before the sub-edit, OK stores exactly the edit; the cell overlay
// and the area removal.
#include "mainfixture.h"

#include <array>
#include <fstream>
#include <iterator>

#include "actiongroups.h"
#include "actions.h"
#include "actionselect.h"
#include "blocks.h"
#include "drawmodes.h"
#include "keentileinfo.h"
#include "refresh.h"
#include "tilechangelist.h"
#include "undolist.h"

namespace {

// The map's content flattened for a single comparison. Which area is current is not part of it, so
// a change of selection alone does not make two shots differ.
struct TMapShot {
    std::vector<uint32_t> Cells;
    std::vector<std::array<int32_t, 4>> Areas;
    bool operator==(const TMapShot& o) const { return Cells == o.Cells && Areas == o.Areas; }
};

// Each cell adds six numbers in a fixed order: the tiles of three layers, the block, the item and
// the action place. The cell count follows from the map's size, so shots of maps of different
// sizes differ as well.
TMapShot Shot(const TMap* m, const TAreaList* areas)
{
    TMapShot s;
    for (uint16_t y = 0; y < m->Height; ++y)
        for (uint16_t x = 0; x < m->Width; ++x) {
            for (uint8_t l = 0; l < 3; ++l)
                s.Cells.push_back(m->GetTile(l, x, y));
            s.Cells.push_back(m->GetBlock(x, y));
            s.Cells.push_back(m->GetItem(x, y));
            const TActionPlace* p = m->FindActionPlace(x, y);
            // The added 1 keeps a place with activation 0 and group 0 apart from no place at all,
            // which is 0. Activation 2 with group 1 gives 1 + 131072 + 1 = 131074.
            s.Cells.push_back(p ? 1u + p->Activation * 65536u + p->Group : 0u);
        }
    for (int i = 0; i < areas->Count(); ++i) {
        const TRect r = areas->Get(i);
        s.Areas.push_back({r.Left, r.Top, r.Right, r.Bottom});
    }
    return s;
}

// Both kinds of list become rows of four: layer, x, y, tile for a tile list, and activation, x, y,
// group for a place list. Rows keep the list's order, so comparing two results checks the order of
// the records too.
std::vector<std::array<int, 4>> Records(const TTileChangeList* l)
{
    std::vector<std::array<int, 4>> r;
    for (int i = 0; i < l->Count(); ++i)
        if (l->HoldsTiles)
            r.push_back({l->GetTile(i)->Layer, l->GetTile(i)->CellX, l->GetTile(i)->CellY, l->GetTile(i)->Tile});
        else
            r.push_back({l->GetAction(i)->Activation, l->GetAction(i)->CellX, l->GetAction(i)->CellY,
                         l->GetAction(i)->Group});
    return r;
}

}  // namespace

// Builds a main window with a small project whose group 1 holds one action of each editable kind.
// The helpers take the route through the action editor dialog, which is opened at the start of a
// sub-edit and comes up again at its end.
class MainActionEdit : public MainWindowTest {
protected:
    TfrmMain* StartProject()
    {
        // Null when the window could not be started, and passed on as null. Callers therefore
        // check the result with ASSERT_NE before touching the project.
        TfrmMain* f = Start();
        if (!f)
            return nullptr;
        GiveProject(false, 32);
        f->Blocks->Add(NewBlock(32, 32));
        f->ActionGroups->AddGroup("door");
        f->ActionGroups->AddGroup("switch");
        TActionGroup* g = f->ActionGroups->GetGroup(1);
        // The order of the three AddAction calls fixes the line numbers used all through the
        // tests: 0 is the tile list, 1 the place list and 2 the doorway.
        Tiles = g->AddAction(akChangeTiles);
        Tiles->Changes->AddTile(0, 2, 2, 3);
        // Layer 3 in a tile list stands for the block plane: a block drawn with SetBlock during a
        // sub-edit ends up in a record with 3 as its layer.
        Tiles->Changes->AddTile(3, 4, 4, 1);
        Places = g->AddAction(akChangeActions);
        Places->Changes->AddAction(3, 3, actCollide, 0);
        Door = g->AddAction(akDoorway);
        // The map around: tiles, a block, places, an area.
        f->Map->SetTile(0, 2, 2, 1);
        // The map differs from the lists on purpose at the shared cells: tile 1 against the list's
        // 3 at (2, 2), block 0 against 1 at (4, 4), and another place at (3, 3). A preview that
        // was not taken back would therefore change the shot.
        f->Map->SetTile(1, 5, 5, 2);
        f->Map->SetBlock(4, 4, 0);
        f->Map->SetActionPlace(3, 3, actPogo, 1);
        f->Map->SetActionPlace(6, 6, actJump, 0);
        f->Areas->Add(TRect{1, 1, 4, 4});
        f->RefreshAll();
        // Taken last, when the project is complete. A test that adds to the map afterwards has to
        // take it again.
        Before = Shot(f->Map, f->Areas);
        return f;
    }
    // The editor's own route: group 1, the action at line `line`, its edit button.
    void EditFromDialog(TfrmMain* f, int line)
    {
        // Queued before the menu click because the click opens the dialog modally and returns
        // after it has closed. The step then runs inside that dialog.
        QueueModalSteps({[line](TForm* form) {
            auto* d = dynamic_cast<TfrmEditActions*>(form);
            ASSERT_NE(d, nullptr);
            d->cbGroup->SetItemIndex(1);
            // Setting the index from code is followed by a direct call of the handler, so that the
            // dialog fills its action list for group 1 before a line of that list is selected.
            if (d->cbGroup->OnChange)
                d->cbGroup->OnChange(d->cbGroup);
            d->lbActions->SetItemIndex(line);
            d->sbEditAction->Click();
        }});
        f->miEditAction->Click();
    }
    // Answers the editor that the end of the sub-edit opens again: it stands on group 1 and
    // the same action; OK closes it.
    void ExpectReopenedOn(int line)
    {
        // Call this before the click or key that ends the sub-edit: the editor opens again while
        // that event is still being handled, and the step has to be waiting by then.
        QueueModalSteps({[line](TForm* form) {
            auto* d = dynamic_cast<TfrmEditActions*>(form);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->CurrentGroup, 1);
            EXPECT_EQ(d->lbActions->ItemIndex(), line);
            // Posted, so the step returns before the dialog closes.
            PostMessageA(d->btnOk->Handle(), BM_CLICK, 0, 0);
        }});
    }
    // These three point into the project built by the latest StartProject call and are set anew by
    // each one. The Tiles here is an action, not the project's tile set, which is f->Tiles.
    TActionNode* Tiles = nullptr;
    TActionNode* Places = nullptr;
    TActionNode* Door = nullptr;
    TMapShot Before;
};

// Every route runs twice on a fresh project, once cancelled and once accepted. In both cases the
// map must come back unchanged, since accepted edits belong to the action's list and not to the
// map.
TEST_F(MainActionEdit, CancelRestoresAndOkStoresExactlyTheEdit)
{
    // What each route writes during the sub-edit, as the tools write it (one step each).
    struct Route {
        const char* Name;
        int Line;   // the action: 0 tiles, 1 places
        std::function<void(TfrmMain*)> Edit;
        // The complete list expected after OK. Existing records keep their position, with a
        // changed value where the cell was drawn again, and new cells follow in the order of
        // drawing.
        std::vector<std::array<int, 4>> Accepted;
    };
    const std::vector<Route> routes = {
        {"nothing drawn", 0, [](TfrmMain*) {}, {{0, 2, 2, 3}, {3, 4, 4, 1}}},
        {"a tile and a block drawn", 0,
         [](TfrmMain* f) {
             // By the time this runs, UndoList is the sub-edit's own list, so the steps recorded
             // here do not enter the project's history.
             UndoList->StartRecording(ukTileChange, 3);
             // Cell (2, 2) is already in the list with tile 3, so its record becomes {0, 2, 2, 4}
             // in place. The next two calls touch new cells and append {1, 7, 7, 2} and the block
             // as {3, 8, 8, 1}.
             f->Map->SetTile(0, 2, 2, 4);
             f->Map->SetTile(1, 7, 7, 2);
             f->Map->SetBlock(8, 8, 1);
             UndoList->EndRecording();
         },
         {{0, 2, 2, 4}, {3, 4, 4, 1}, {1, 7, 7, 2}, {3, 8, 8, 1}}},
        {"Delete tiles on layer 2", 0,
         [](TfrmMain* f) {
             // Layers count from 0 in the code, so 1 is the layer that the route's name calls
             // layer 2.
             f->SetLayer(1);
             f->ToolState = 10;
             f->MapRender->SetShowSelection(true);
             UndoList->StartRecording(ukSelection, 10);
             // Right and bottom are exclusive: {5, 5, 6, 7} covers the two cells (5, 5) and (5,
             // 6). Both get a record with tile 0, although StartProject placed a tile on the first
             // one alone.
             f->MapRender->SetSelection(TRect{5, 5, 6, 7});
             UndoList->EndRecording();
             f->bmiDeleteSel->Click();
         },
         {{0, 2, 2, 3}, {3, 4, 4, 1}, {1, 5, 5, 0}, {1, 5, 6, 0}}},
        {"a place set and a former one removed", 1,
         [](TfrmMain* f) {
             UndoList->StartRecording(ukActionPlace, 12);
             // Activation 0 takes away the map's own place at (6, 6). The removal has to be stored
             // as a record too, {0, 6, 6, 0}, or the action would leave that place standing when
             // it is carried out.
             f->Map->SetActionPlace(6, 6, 0, 0);
             f->Map->SetActionPlace(8, 2, actShot, 1);
             UndoList->EndRecording();
         },
         {{actCollide, 3, 3, 0}, {0, 6, 6, 0}, {actShot, 8, 2, 1}}},
        {"Delete tiles in a place list does nothing", 1,
         [](TfrmMain* f) {
             f->ToolState = 10;
             f->MapRender->SetShowSelection(true);
             UndoList->StartRecording(ukSelection, 10);
             // The rectangle covers the places at (3, 3) and (6, 6), so a delete that did reach
             // the place list would show in its records.
             f->MapRender->SetSelection(TRect{0, 0, 10, 10});
             UndoList->EndRecording();
             f->bmiDeleteSel->Click();
         },
         {{actCollide, 3, 3, 0}}},
    };
    for (const Route& r : routes)
        for (bool ok : {false, true}) {
            SCOPED_TRACE(std::string(r.Name) + (ok ? ", OK" : ", Cancel"));
            TfrmMain* f = StartProject();
            ASSERT_NE(f, nullptr);
            // The global UndoList is exchanged during the sub-edit. The pointer is kept to show
            // that the very same history comes back afterwards, not an equal one.
            TUndoList* history = UndoList;
            TActionNode* node = r.Line == 0 ? Tiles : Places;
            const auto listBefore = Records(node->Changes);
            EditFromDialog(f, r.Line);
            ASSERT_EQ(f->SubEditMode, r.Line == 0 ? seActionTiles : seActionPlaces);
            EXPECT_EQ(FormMenu(f), f->mnuSub);
            EXPECT_TRUE(f->pActionChange->Visible());
            // The sub-edit is tied to the node's own list, though drawing goes through the map.
            // Accept writes the result there, and Cancel must leave it as listBefore.
            EXPECT_EQ(f->EditedChangeList, node->Changes);
            EXPECT_NE(UndoList, history);
            ASSERT_NE(f->Map->Preview, nullptr);
            r.Edit(f);
            ExpectReopenedOn(r.Line);
            (ok ? f->sbAcceptAction : f->sbCancelAction)->Click();
            EXPECT_EQ(ModalStepsLeft(), 0u);
            EXPECT_EQ(f->SubEditMode, 0);
            EXPECT_EQ(f->Map->Preview, nullptr);
            EXPECT_EQ(UndoList, history);
            EXPECT_EQ(FormMenu(f), f->mnuMain);
            // Checked for OK as well as for Cancel: accepting must not leave the drawn tiles or
            // places on the real map.
            EXPECT_TRUE(Shot(f->Map, f->Areas) == Before) << "the map as before the sub-edit";
            EXPECT_EQ(Records(node->Changes), ok ? r.Accepted : listBefore);
            // The next round builds a new project and window, so the present ones are released
            // first. The node pointers must not be used after this until StartProject has set them
            // again.
            FreeEditorForms();
        }
}

// A tile list is drawn with tiles, so entering its sub-edit from sprite mode must switch the mode
// and disable the buttons for sprites and areas, which would lead out of it.
TEST_F(MainActionEdit, ASpriteModeSubEditDrawsTiles)
{
    TfrmMain* f = StartProject();
    ASSERT_NE(f, nullptr);
    // Each byte is 99, so every pixel is a half-transparent grey. The picture does not matter; one
    // sprite has to exist for sprite mode to be selected.
    std::vector<uint8_t> px(32 * 32 * 4, 99);
    f->Sprites->AddNamed(new TGLBitmap(32, 32, px.data(), true, true), "s");
    f->RefreshAll();
    f->SelectSprite(1);
    ASSERT_EQ(f->DrawState->Mode, dmSprite);
    // Arguments are the group, the line of the action and its list, the same choice that
    // EditFromDialog makes in the dialog. Called directly, it needs no scripted action editor.
    f->StartActionEdit(1, 0, Tiles->Changes);
    EXPECT_EQ(f->DrawState->Mode, dmTile);
    EXPECT_FALSE(f->sbSpriteMode->Enabled());
    EXPECT_FALSE(f->sbArea->Enabled());
    f->EndActionEdit(false, false);
    EXPECT_TRUE(Shot(f->Map, f->Areas) == Before);
}

// The doorway is edited as six numbers in DoorwayCopy. The node must keep its old numbers on
// Cancel and take all six on OK.
TEST_F(MainActionEdit, DoorwayCopyIsWrittenOnlyOnAccept)
{
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        TfrmMain* f = StartProject();
        ASSERT_NE(f, nullptr);
        EditFromDialog(f, 2);
        ASSERT_EQ(f->SubEditMode, seDoorway);
        EXPECT_TRUE(f->pDoorway->Visible());
        EXPECT_TRUE(f->sbDoorwayEnter->Down());
        // The copy's order is EnterX1, EnterX2, EnterY, LeaveX1, LeaveX2, LeaveY, as the node's
        // fields are listed further down. A new doorway action starts with 0, 1, 0 and 0, 1, 1.
        EXPECT_EQ(std::vector<uint16_t>(f->DoorwayCopy, f->DoorwayCopy + 6),
                  (std::vector<uint16_t>{0, 1, 0, 0, 1, 1}));
        // The values are nearly all different, so two fields swapped on the way back to the node
        // would be noticed, apart from LeaveX1 and LeaveX2, which are both 8.
        const uint16_t edited[6] = {5, 6, 7, 8, 8, 9};
        std::copy(edited, edited + 6, f->DoorwayCopy);
        ExpectReopenedOn(2);
        (ok ? f->sbAcceptDoorway : f->sbCancelDoorway)->Click();
        EXPECT_EQ(f->SubEditMode, 0);
        const std::vector<uint16_t> node{Door->EnterX1, Door->EnterX2, Door->EnterY,
                                         Door->LeaveX1, Door->LeaveX2, Door->LeaveY};
        const std::vector<uint16_t> accepted{5, 6, 7, 8, 8, 9}, former{0, 1, 0, 0, 1, 1};
        EXPECT_EQ(node, ok ? accepted : former);
        EXPECT_TRUE(Shot(f->Map, f->Areas) == Before);
        FreeEditorForms();
    }
}

TEST_F(MainActionEdit, ClosingDuringAnActionEditAsksFirst)
{
    TfrmMain* f = StartProject();
    ASSERT_NE(f, nullptr);
    f->StartActionEdit(1, 0, Tiles->Changes);
    // A real change on the preview, so that leaving has something to discard and the final shot
    // shows that it went.
    UndoList->StartRecording(ukTileChange, 3);
    f->Map->SetTile(0, 9, 9, 2);
    UndoList->EndRecording();
    Dialogs.Dialogs.QueueMessageAnswer(IDNO);
    // False means that the window may not close. The answer No must leave the sub-edit running,
    // which is checked next, and the same question is then asked again.
    EXPECT_FALSE(f->QuerySubEditClose());
    EXPECT_EQ(f->SubEditMode, seActionTiles);
    Dialogs.Dialogs.QueueMessageAnswer(IDYES);
    EXPECT_TRUE(f->QuerySubEditClose());
    EXPECT_EQ(f->SubEditMode, 0);
    EXPECT_TRUE(Shot(f->Map, f->Areas) == Before);
    ASSERT_EQ(Dialogs.Dialogs.Asked.size(), 2u);
    EXPECT_EQ(Dialogs.Dialogs.Asked[0].Text, "You are in action editing mode! Do you want to quit?");
}

TEST_F(MainActionEdit, ClosingDuringAPlaceListEditSavesTheMapWithoutThePreview)
{
    // The place list shows (3, 3) as another place than the map's: a save made while the
    // preview stood would store the list's place there.
    TfrmMain* f = StartProject();
    ASSERT_NE(f, nullptr);
    f->Tiles->TileWidth = f->Tiles->TileHeight = 32;
    f->Blocks->TileWidth = f->Blocks->TileHeight = 32;
    f->ProjectInfo.Folder = Folder;
    f->ProjectInfo.FileName = "closing.kdp";
    const std::string path = Folder + "closing.kdp";
    // Removes a file left by an earlier run, so that the project loaded at the end can only come
    // from this test's save.
    DeleteFileA(path.c_str());
    // Without the modified flag, closing would have no reason to ask the second question, and the
    // save under test would not take place.
    f->SetModified(true);
    f->StartActionEdit(1, 1, Places->Changes);
    ASSERT_EQ(f->SubEditMode, seActionPlaces);
    UndoList->StartRecording(ukActionPlace, 12);
    // A second difference between preview and map: besides the list's place at (3, 3), this one at
    // (8, 2) must be missing from the saved file too.
    f->Map->SetActionPlace(8, 2, actShot, 1);
    UndoList->EndRecording();
    const auto listBefore = Records(Places->Changes);
    // The answers are taken in the order the questions come. The sub-edit is ended by the first
    // one, so by the time of the save the map no longer carries the preview.
    Dialogs.Dialogs.QueueMessageAnswer(IDYES);   // leave the action edit
    Dialogs.Dialogs.QueueMessageAnswer(IDYES);   // save the project
    CloseByMessage();
    ASSERT_EQ(Dialogs.Dialogs.Asked.size(), 2u);
    EXPECT_EQ(Dialogs.Dialogs.Asked[0].Text, "You are in action editing mode! Do you want to quit?");
    EXPECT_EQ(Dialogs.Dialogs.Asked[1].Text, "The project has been changed. Do you want to save it first?");
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(Records(Places->Changes), listBefore) << "ended as cancelled";

    FreeEditorForms();
    // The application has been terminated by the close, as checked above, and has to be restarted
    // before a second main window can run. Loading in a new window makes sure that the comparison
    // is with the file and not with what was in memory.
    Application->Restart();
    f = Start();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->LoadProject(path));
    EXPECT_TRUE(Shot(f->Map, f->Areas) == Before) << "the saved map is the one before the edit";
    DeleteFileA(path.c_str());
}

TEST_F(MainActionEdit, OverlayMarksPreviewedCells)
{
    TfrmMain* f = StartProject();
    ASSERT_NE(f, nullptr);
    // Needed for FramePixel to have a frame to read. It is switched off again at the end because
    // the setting is shared by all renders.
    TGLRender::KeepFrames = true;
    // Cell (2, 2) scrolled into the view.
    f->xbMap->SetHPos(0);
    f->xbMap->SetVPos(0);
    // Read with both scroll positions at 0, so it is the cell's position from the map's start.
    // Scrolling to 40 less puts the cell's corner 40 pixels into the view, within the range of the
    // scroll bars.
    const TRect first = f->MapRender->TileRect(2, 2);
    f->xbMap->SetHPos(first.Left - 40);
    f->xbMap->SetVPos(first.Top - 40);
    // Paints first, then asks for the cell's rectangle again, because scrolling has moved it. dx
    // and dy count from the cell's top left corner.
    const auto cellPixel = [&](int cx, int cy, int dx, int dy) {
        f->MapRender->Paint();
        const TRect r = f->MapRender->TileRect(cx, cy);
        return f->MapRender->Render->FramePixel(r.Left + dx, r.Top + dy);
    };
    // Two pixels in from the corner: the inner red ring of a previewed cell.
    const TColor plain = cellPixel(2, 2, 2, 2);
    // A neighbour that is not in the tile list, read before the sub-edit as a control: the ring
    // must not spread to it.
    const TColor other = cellPixel(3, 2, 2, 2);
    f->StartActionEdit(1, 0, Tiles->Changes);
    EXPECT_EQ(cellPixel(2, 2, 2, 2), TColor(0x0000FF)) << "red ring inside a previewed cell";
    EXPECT_EQ(cellPixel(3, 2, 2, 2), other) << "nothing on other cells";
    f->EndActionEdit(false, false);
    EXPECT_EQ(cellPixel(2, 2, 2, 2), plain);
    TGLRender::KeepFrames = false;
}

TEST_F(MainActionEdit, RemoveAreaRecordsOneStep)
{
    TfrmMain* f = StartProject();
    ASSERT_NE(f, nullptr);
    f->Areas->SetCurrent(0);
    // Cleared so that the flag found set further down must come from the removal and not from
    // building the project.
    f->SetModified(false);
    f->miRemoveAreaClick(f->miRemoveArea);
    EXPECT_EQ(f->Areas->Count(), 0);
    EXPECT_EQ(f->Areas->Current, -1);
    EXPECT_EQ(UndoList->StepCount, 1);
    EXPECT_EQ(UndoList->Current()->Kind, ukArea);
    EXPECT_TRUE(f->ProjectInfo.Modified);
    EXPECT_FALSE(f->miRemoveArea->Enabled());
    // Nothing more to remove: nothing recorded.
    f->miRemoveAreaClick(f->miRemoveArea);
    // The second call finds no area left. An empty step here would give the user an undo that does
    // nothing.
    EXPECT_EQ(UndoList->StepCount, 1);
}

// The same sub-edits driven as the user drives them: tool and mode keys, strokes on the map
// view, Space for the hand, Delete on a selection, Escape to cancel. Whatever a route does,
// cancelling leaves every cell, place and area of the real map, the project's history, the
// edited list and the doorway as they were.
class MainSubEditRoutes : public MainActionEdit {
public:
    // The middle of a cell in client pixels of the map box, worked out from the current scroll
    // position. It has to be asked again after the view has moved.
    POINT CellPixel(int x, int y)
    {
        const TRect r = frmMain->MapRender->TileRect(x, y);
        return POINT{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    // Replaces the real mouse: code that asks for the pointer gets this screen point, and any
    // question about the window under it gets the map box. It stays in force until
    // SetPointerProvider(nullptr), so tests end with that call.
    void PointerTo(int x, int y)
    {
        TXPaintBox* box = frmMain->xbMap;
        POINT p{x, y};
        ClientToScreen(box->Handle(), &p);
        const HWND h = box->Handle();
        SetPointerProvider([p] { return p; }, [h](POINT) { return h; });
    }
    // Moves, presses, drags through the cells and releases at the last one. cells must not be
    // empty, since the first is read unchecked; with a single cell the stroke is a plain click.
    void Stroke(std::vector<POINT> cells, WPARAM held = MK_LBUTTON)
    {
        TXPaintBox* box = frmMain->xbMap;
        POINT p = CellPixel(cells[0].x, cells[0].y);
        PointerTo(p.x, p.y);
        Send(box, WM_MOUSEMOVE, 0, Point(p.x, p.y));
        Send(box, WM_LBUTTONDOWN, held, Point(p.x, p.y));
        for (size_t i = 1; i < cells.size(); ++i) {
            // Worked out inside the loop and not beforehand, because a drag with the hand scrolls
            // the view and so shifts the pixels that belong to the next cell.
            p = CellPixel(cells[i].x, cells[i].y);
            PointerTo(p.x, p.y);
            Send(box, WM_MOUSEMOVE, held, Point(p.x, p.y));
        }
        Send(box, WM_LBUTTONUP, 0, Point(p.x, p.y));
        Application->ProcessMessages();
    }
    // Goes through uint8_t so that a character above 127 would not be sign-extended into a huge
    // WPARAM. No WM_KEYDOWN goes with it.
    void Char(char c)
    {
        PostMessageA(frmMain->Handle(), WM_CHAR, WPARAM(uint8_t(c)), 1);
        Application->ProcessMessages();
    }
    // Press and release are separate calls, so a test can hold Space down over a whole stroke.
    // Messages are processed before returning, so the effect can be checked at once.
    void Key(WORD vk, bool down)
    {
        PostMessageA(frmMain->Handle(), down ? WM_KEYDOWN : WM_KEYUP, vk, down ? 1 : 0xC0000001);
        Application->ProcessMessages();
    }
};

// Runs all five routes in each of the four sub-edits, twenty runs, each on a new project. Many of
// the tools do not fit the sub-edit they are tried in; the point is that cancelling undoes
// whatever they did.
TEST_F(MainSubEditRoutes, CancelAfterAnyRouteLeavesTheProjectAsItWas)
{
    // Cells relative to (bx, by): the brush's own 4 x 4 map, or the middle of the real map.
    using TRoute = std::function<void(MainSubEditRoutes&, int bx, int by)>;
    const std::vector<std::pair<const char*, TRoute>> routes = {
        {"draw stroke", [](MainSubEditRoutes& t, int bx, int by) {
             t.Char('d');
             t.Stroke({{bx + 1, by + 1}, {bx + 2, by + 1}, {bx + 3, by + 1}});
         }},
        {"fill", [](MainSubEditRoutes& t, int bx, int by) {
             t.Char('f');
             t.Stroke({{bx + 2, by}});
         }},
        {"sprite and block keys, then a stroke", [](MainSubEditRoutes& t, int bx, int by) {
             t.Char('s');
             t.Char('b');
             t.Char('d');
             t.Stroke({{bx + 1, by + 2}, {bx + 2, by + 2}});
         }},
        {"the hand on Space, then a stroke", [](MainSubEditRoutes& t, int bx, int by) {
             t.Key(VK_SPACE, true);
             // With the hand tool this drag moves the view. The stroke after the release of Space
             // must draw again, with the tool that was active before.
             t.Stroke({{bx + 2, by + 1}, {bx + 1, by + 1}});
             t.Key(VK_SPACE, false);
             t.Stroke({{bx + 2, by + 1}});
         }},
        {"Delete on a selection", [](MainSubEditRoutes& t, int bx, int by) {
             t.Char('e');
             // Pulled from (1, 0) to (3, 2) relative to the start, so on the real map it takes in
             // tiles placed at row 7 and the action place at (10, 8).
             t.Stroke({{bx + 1, by}, {bx + 3, by + 2}});
             t.Key(VK_DELETE, true);
             t.Key(VK_DELETE, false);
         }},
    };
    const char* const subEdits[] = {"brush", "tile list", "place list", "doorway"};
    for (int e = 0; e < 4; ++e)
        for (const auto& r : routes) {
            SCOPED_TRACE(std::string(subEdits[e]) + ": " + r.first);
            TfrmMain* f = StartProject();
            ASSERT_NE(f, nullptr);
            std::vector<uint8_t> px(32 * 32 * 4, 99);
            f->Sprites->AddNamed(new TGLBitmap(32, 32, px.data(), true, true), "s");
            f->RefreshAll();
            // Cells round the view's centre hold something to overwrite.
            for (uint16_t x = 8; x <= 12; ++x)
                f->Map->SetTile(0, x, 7, 2);
            f->Map->SetActionPlace(10, 8, actJump, 1);
            // Taken again because the row of tiles and the place were added after StartProject
            // made its own shot.
            Before = Shot(f->Map, f->Areas);
            TUndoList* history = UndoList;
            const int32_t steps = UndoList->StepCount;
            const auto tiles = Records(Tiles->Changes), places = Records(Places->Changes);
            const std::vector<uint16_t> door{Door->EnterX1, Door->EnterX2, Door->EnterY,
                                             Door->LeaveX1, Door->LeaveX2, Door->LeaveY};
            switch (e) {
            case 0: f->miNewBrush->Click(); break;
            case 1: f->StartActionEdit(1, 0, Tiles->Changes); break;
            case 2: f->StartActionEdit(1, 1, Places->Changes); break;
            default: f->StartDoorwayEdit(1, 2, Door); break;
            }
            ASSERT_NE(f->SubEditMode, 0);
            // The action tool of a place list asks for an activation: cancelled here.
            SetModalHook([](TForm* form) {
                if (!dynamic_cast<TfrmEditActions*>(form))
                    form->SetModalResult(mrCancel);
            });
            // The brush has a map of its own that starts at (0, 0), and the routes go up to offset
            // 3, its last cell. For the other sub-edits (8, 6) puts the strokes on the cells
            // filled above.
            const int bx = e == 0 ? 0 : 8, by = e == 0 ? 0 : 6;
            // Taken after the sub-edit has begun, when the map already shows the preview or the
            // brush. Comparing with Before instead would count the preview itself as something the
            // route had written.
            const TMapShot during = Shot(f->Map, f->Areas);
            r.second(*this, bx, by);
            SetModalHook(nullptr);
            // A tile list takes every one of these edits, the brush's empty map all but Delete.
            const bool writes = e == 1 || (e == 0 && std::string(r.first) != "Delete on a selection");
            if (writes) {
                EXPECT_FALSE(Shot(f->Map, f->Areas) == during) << "the route wrote nothing";
            }
            EXPECT_FALSE(UndoList->Recording);
            if (e > 0)
                ExpectReopenedOn(e - 1);
            Key(VK_ESCAPE, true);
            Key(VK_ESCAPE, false);
            EXPECT_EQ(f->SubEditMode, 0);
            EXPECT_EQ(ModalStepsLeft(), 0u);
            EXPECT_TRUE(Shot(f->Map, f->Areas) == Before);
            EXPECT_EQ(UndoList, history);
            // The same list object with the same number of steps: nothing done during the sub-edit
            // has been added to the project's own history.
            EXPECT_EQ(UndoList->StepCount, steps);
            EXPECT_EQ(Records(Tiles->Changes), tiles);
            EXPECT_EQ(Records(Places->Changes), places);
            const std::vector<uint16_t> doorAfter{Door->EnterX1, Door->EnterX2, Door->EnterY,
                                                  Door->LeaveX1, Door->LeaveX2, Door->LeaveY};
            EXPECT_EQ(doorAfter, door);
            SetPointerProvider(nullptr);
            FreeEditorForms();
        }
}

TEST_F(MainSubEditRoutes, DoorwayToolsSetTheCopyAndOkStoresIt)
{
    TfrmMain* f = StartProject();
    ASSERT_NE(f, nullptr);
    f->StartDoorwayEdit(1, 2, Door);
    ASSERT_EQ(f->SubEditMode, seDoorway);
    // Tool 13 sets the entrance and is active from the start; tool 14, chosen by the button
    // further down, sets the exit.
    EXPECT_EQ(f->ToolState, 13);
    // Drawing tools' keys do nothing here; Space goes back to the doorway tool on release.
    Char('d');
    EXPECT_EQ(f->ToolState, 13);
    Key(VK_SPACE, true);
    Key(VK_SPACE, false);
    EXPECT_EQ(f->ToolState, 13);
    Stroke({{9, 7}});
    f->sbDoorwayLeave->Click();
    EXPECT_EQ(f->ToolState, 14);
    Stroke({{11, 8}});
    // Entries 0 and 2 are the entrance's X1 and Y, entries 3 and 5 the exit's. The click at (9, 7)
    // gives 9 and 7, the one at (11, 8) gives 11 and 8, and the second click leaves the first pair
    // alone.
    EXPECT_EQ(f->DoorwayCopy[0], 9);
    EXPECT_EQ(f->DoorwayCopy[2], 7);
    EXPECT_EQ(f->DoorwayCopy[3], 11);
    EXPECT_EQ(f->DoorwayCopy[5], 8);
    const TMapShot during = Shot(f->Map, f->Areas);
    EXPECT_TRUE(during == Before) << "the doorway tools write no cell";
    // Copied before OK ends the sub-edit. All six numbers are compared with the node, which also
    // covers the two X2 values not checked one by one above.
    const std::vector<uint16_t> copy(f->DoorwayCopy, f->DoorwayCopy + 6);
    ExpectReopenedOn(2);
    f->sbAcceptDoorway->Click();
    const std::vector<uint16_t> node{Door->EnterX1, Door->EnterX2, Door->EnterY,
                                     Door->LeaveX1, Door->LeaveX2, Door->LeaveY};
    EXPECT_EQ(node, copy);
    EXPECT_EQ(f->SubEditMode, 0);
}

// Each case holds the left button in the middle of a drag when Delete arrives. The drag has to be
// finished as a step of its own before the deletion begins one, or the undo recording would be
// left open or hold both.
TEST_F(MainSubEditRoutes, DeleteDuringAHeldDragEndsTheDragFirst)
{
    // "Del" is the shortcut of "Remove Area" (area tool, an area current) or of "Delete tiles"
    // (a selection): the menu sees the key before the key handlers, in the middle of the drag.
    struct Case {
        const char* Name;
        std::function<void(MainSubEditRoutes&, TfrmMain*)> Setup;
        POINT From, To;   // the held drag
        std::function<void(TfrmMain*)> Check;
    };
    const Case cases[] = {
        {"an area moved",
         [](MainSubEditRoutes&, TfrmMain* f) {
             f->Areas->Add(TRect{8, 6, 12, 10});
             f->sbArea->Click();
             // The project already has an area at index 0, so the one added here is number 1.
             f->Areas->SetCurrent(1);
             f->RefreshAreaItem();
         },
         {10, 8}, {11, 8},
         [](TfrmMain* f) {
             // The moved area was removed after its move; undo brings back the move, then
             // the area where it was.
             ASSERT_EQ(f->Areas->Count(), 1);
             // The first undo takes back the removal and shows the area at {9, 6, 13, 10}, one
             // cell right of its start, as the drag from (10, 8) to (11, 8) left it. The second
             // takes back the move.
             f->miUndo->Click();
             ASSERT_EQ(f->Areas->Count(), 2);
             EXPECT_EQ(f->Areas->Get(1), (TRect{9, 6, 13, 10}));
             f->miUndo->Click();
             EXPECT_EQ(f->Areas->Get(1), (TRect{8, 6, 12, 10}));
         }},
        {"a new selection drawn",
         [](MainSubEditRoutes& t, TfrmMain* f) {
             for (uint16_t x = 8; x <= 12; ++x)
                 f->Map->SetTile(0, x, 8, 2);
             t.Char('e');
             // A first selection, needed because Delete is enabled by an existing one. It lies at
             // rows 6 and 7, away from the drag in row 8, so the check can tell which of the two
             // was cleared.
             t.Stroke({{8, 6}, {9, 7}});
             ASSERT_TRUE(f->miDeleteSel->Enabled());
         },
         {11, 8}, {12, 8},
         [](TfrmMain* f) {
             // The rectangle the drag had reached is the one cleared.
             const uint16_t row[] = {f->Map->GetTile(0, 10, 8), f->Map->GetTile(0, 11, 8),
                                     f->Map->GetTile(0, 12, 8)};
             EXPECT_EQ(std::vector<uint16_t>(row, row + 3), (std::vector<uint16_t>{2, 0, 0}));
             // The drag went from cell 11 to cell 12 in row 8. With exclusive right and bottom
             // edges that is {11, 8, 13, 9}, so tile 10 keeps its 2 and the other two are cleared.
             EXPECT_EQ(f->GetSelection(), (TRect{11, 8, 13, 9}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TfrmMain* f = StartProject();
        ASSERT_NE(f, nullptr);
        c.Setup(*this, f);
        TXPaintBox* box = f->xbMap;
        POINT p = CellPixel(c.From.x, c.From.y);
        PointerTo(p.x, p.y);
        Send(box, WM_MOUSEMOVE, 0, Point(p.x, p.y));
        Send(box, WM_LBUTTONDOWN, MK_LBUTTON, Point(p.x, p.y));
        p = CellPixel(c.To.x, c.To.y);
        PointerTo(p.x, p.y);
        Send(box, WM_MOUSEMOVE, MK_LBUTTON, Point(p.x, p.y));
        // Confirms that the drag is really under way, with the button held and a step open, before
        // Delete is pressed. Otherwise the test could pass without reaching the case it is for.
        ASSERT_TRUE(f->LeftHeld);
        ASSERT_TRUE(UndoList->Recording);
        Key(VK_DELETE, true);
        Key(VK_DELETE, false);
        EXPECT_FALSE(f->LeftHeld);
        EXPECT_FALSE(UndoList->Recording) << "no step left open";
        // The button's own release comes after the stroke has ended: nothing more happens.
        Send(box, WM_LBUTTONUP, 0, Point(p.x, p.y));
        Application->ProcessMessages();
        EXPECT_FALSE(UndoList->Recording);
        c.Check(f);
        SetPointerProvider(nullptr);
        FreeEditorForms();
    }
}

// Compares whole project files instead of map shots: the project is saved before the sub-edit and
// again after Escape, and the two files must match byte for byte.
TEST_F(MainSubEditRoutes, ItemPlaneRoutesSaveTheSameBytesAfterCancel)
{
    // No sub-edit's preview holds the item plane: "A" and "a" at the map cursor during a tile
    // list, and the action tool of an episode project's place list (which places actions
    // there), must leave nothing that Cancel keeps.
    struct Case {
        const char* Name;
        bool Keen;
        int Line;   // the action: 0 tiles, 1 places
        std::function<void(MainSubEditRoutes&, TfrmMain*)> Route;
    };
    // The counterpart of Stroke for a right click, as a lambda that takes the fixture because the
    // routes are stored as functions outside any method.
    const auto rightClick = [](MainSubEditRoutes& t, int x, int y) {
        const POINT p = t.CellPixel(x, y);
        t.PointerTo(p.x, p.y);
        Send(frmMain->xbMap, WM_MOUSEMOVE, 0, Point(p.x, p.y));
        Send(frmMain->xbMap, WM_RBUTTONDOWN, MK_RBUTTON, Point(p.x, p.y));
        Send(frmMain->xbMap, WM_RBUTTONUP, 0, Point(p.x, p.y));
        Application->ProcessMessages();
    };
    const Case cases[] = {
        {"A and a at the map cursor, tile list", false, 0,
         [](MainSubEditRoutes& t, TfrmMain* f) {
             f->miShowMapcursor->Click();
             // The arrow keys move the cursor between the two letters, so "A" and "a" act on
             // different cells.
             f->MoveMapCursor(TPoint{8, 6});
             t.Key(VK_RIGHT, true);
             t.Key(VK_RIGHT, false);
             t.Char('A');
             t.Key(VK_DOWN, true);
             t.Key(VK_DOWN, false);
             t.Char('a');
         }},
        {"the action tool, episode place list", true, 1,
         [rightClick](MainSubEditRoutes& t, TfrmMain*) {
             t.Char('i');
             rightClick(t, 9, 7);
             t.Stroke({{10, 8}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TfrmMain* f = StartProject();
        ASSERT_NE(f, nullptr);
        std::vector<uint8_t> px(32 * 32 * 4, 99);
        f->Sprites->AddNamed(new TGLBitmap(32, 32, px.data(), true, true), "s");
        f->Project->KeenProject = c.Keen;
        f->Project->Episode = 4;
        // Info values (above the one sprite) on every cell.
        for (uint16_t y = 0; y < f->Map->Height; ++y)
            for (uint16_t x = 0; x < f->Map->Width; ++x)
                f->Map->SetItem(x, y, 0x0305);
        f->Tiles->TileWidth = f->Tiles->TileHeight = 32;
        f->Blocks->TileWidth = f->Blocks->TileHeight = 32;
        f->ProjectInfo.Folder = Folder;
        f->ProjectInfo.FileName = "items.kdp";
        f->RefreshAll();
        const std::string path = Folder + "items.kdp";
        // Reads the whole file in binary mode. A file that cannot be opened gives an empty vector,
        // which is why the first reading is checked for not being empty: two failed readings would
        // compare equal.
        const auto bytes = [&path] {
            std::ifstream in(path, std::ios::binary);
            return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        };
        ASSERT_TRUE(f->SaveProject());
        const std::vector<char> before = bytes();
        ASSERT_FALSE(before.empty());

        f->StartActionEdit(1, c.Line, c.Line == 0 ? Tiles->Changes : Places->Changes);
        ASSERT_NE(f->SubEditMode, 0);
        // Every dialog on the way says OK with a choice of its own.
        SetModalHook([](TForm* form) {
            if (auto* info = dynamic_cast<TfrmInfo*>(form)) {
                info->edX->SetText("7");
                info->edY->SetText("9");
                info->SetModalResult(mrOk);
            } else if (auto* select = dynamic_cast<TfrmActionSelect*>(form)) {
                select->cbActivate->SetItemIndex(2);
                select->cbAction->SetItemIndex(0);
                select->SetModalResult(mrOk);
            } else if (!dynamic_cast<TfrmEditActions*>(form)) {
                form->SetModalResult(mrCancel);
            }
        });
        c.Route(*this, f);
        SetModalHook(nullptr);
        // Queued after the hook has been removed, so that the reopened action editor is answered
        // by this step.
        ExpectReopenedOn(c.Line);
        Key(VK_ESCAPE, true);
        Key(VK_ESCAPE, false);
        EXPECT_EQ(f->SubEditMode, 0);
        EXPECT_EQ(ModalStepsLeft(), 0u);
        ASSERT_TRUE(f->SaveProject());
        EXPECT_TRUE(bytes() == before) << "the saved project changed";
        SetPointerProvider(nullptr);
        FreeEditorForms();
        DeleteFileA(path.c_str());
        // The second save may leave a backup beside the project, so that name is deleted as well.
        // DeleteFileA just returns failure when there is no such file.
        DeleteFileA((Folder + "items.~kd").c_str());
    }
}

// The areas are {1, 1, 4, 4}, {5, 5, 8, 8} and {10, 2, 13, 6} at indexes 0 to 2. Removing the last
// one is the edge case, since its index is past the end until undo has put it back.
TEST_F(MainSubEditRoutes, RemovingTheLastAreaAndUndoBringItBackAtItsIndex)
{
    TfrmMain* f = StartProject();
    ASSERT_NE(f, nullptr);
    f->Areas->Add(TRect{5, 5, 8, 8});
    f->Areas->Add(TRect{10, 2, 13, 6});
    f->Areas->SetCurrent(0);
    f->sbArea->Click();
    // A right press inside the last area makes it current; Delete removes it.
    const POINT p = CellPixel(11, 4);
    PointerTo(p.x, p.y);
    Send(f->xbMap, WM_MOUSEMOVE, 0, Point(p.x, p.y));
    Send(f->xbMap, WM_RBUTTONDOWN, MK_RBUTTON, Point(p.x, p.y));
    Send(f->xbMap, WM_RBUTTONUP, 0, Point(p.x, p.y));
    Application->ProcessMessages();
    ASSERT_EQ(f->Areas->Current, 2);
    ASSERT_TRUE(f->miRemoveArea->Enabled());
    Key(VK_DELETE, true);
    Key(VK_DELETE, false);
    ASSERT_EQ(f->Areas->Count(), 2);
    // Index 2 no longer exists after the removal, so the current area falls back to the new last
    // one.
    EXPECT_EQ(f->Areas->Current, 1);
    CtrlKey('Z');
    ASSERT_EQ(f->Areas->Count(), 3);
    // The restored area has to return to index 2, not just to the list, with its neighbour still
    // at 1. It is also current again, which is why Remove Area is enabled.
    EXPECT_EQ(f->Areas->Get(2), (TRect{10, 2, 13, 6}));
    EXPECT_EQ(f->Areas->Get(1), (TRect{5, 5, 8, 8}));
    EXPECT_EQ(f->Areas->Current, 2);
    EXPECT_TRUE(f->miRemoveArea->Enabled());
    SetPointerProvider(nullptr);
}
