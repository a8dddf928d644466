// The map document: cells, places, the preview backup with its undo records, resizing.
#include "mapobject.h"
#include "undolist.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// A map with the global undo history installed and a step of the given kind open, so that
// every record the setters make can be looked at.
class MapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UndoList = &History;
        History.StartRecording(ukTileChange, 0);
    }
    void TearDown() override { UndoList = nullptr; }

    void Reopen(TUndoKind kind)
    {
        History.EndRecording();
        History.StartRecording(kind, 0);
    }
    std::vector<TUndoTileRecord> TileRecords() const
    {
        const auto* r = reinterpret_cast<const TUndoTileRecord*>(History.Records);
        return std::vector<TUndoTileRecord>(r, r + History.RecordCount);
    }
    std::vector<TUndoPlaceRecord> PlaceRecords() const
    {
        const auto* r = reinterpret_cast<const TUndoPlaceRecord*>(History.Records);
        return std::vector<TUndoPlaceRecord>(r, r + History.RecordCount);
    }
    // The last tile record as (plane, x, y, old, new).
    std::vector<int> LastTile() const
    {
        if (History.RecordCount == 0)
            return {};
        const TUndoTileRecord r = TileRecords().back();
        return {r.Plane, r.X, r.Y, r.OldValue, r.NewValue};
    }
    std::vector<int> LastPlace() const
    {
        if (History.RecordCount == 0)
            return {};
        const TUndoPlaceRecord r = PlaceRecords().back();
        return {r.X, r.Y, r.OldActivation, r.OldGroup, r.NewActivation, r.NewGroup};
    }
    // Every cell of every plane, and the places, for before/after comparisons.
    static std::vector<int> Snapshot(const TMap& m)
    {
        std::vector<int> s;
        for (uint16_t y = 0; y < m.Height; ++y)
            for (uint16_t x = 0; x < m.Width; ++x) {
                for (uint8_t l = 0; l < 3; ++l)
                    s.push_back(m.GetTile(l, x, y));
                s.push_back(m.GetBlock(x, y));
                s.push_back(m.GetItem(x, y));
            }
        for (int i = 0; i < m.Places->Count(); ++i) {
            const TActionPlace* p = m.Places->Get(i);
            s.insert(s.end(), {p->CellX, p->CellY, p->Activation, p->Group});
        }
        return s;
    }

    TUndoList History;
};

using V = std::vector<int>;

}  // namespace

TEST_F(MapTest, NewMapIsEmptyAndCellsOutsideAreIgnored)
{
    TMap m(4, 3);
    EXPECT_EQ(Snapshot(m), V(4 * 3 * 5, 0));
    EXPECT_EQ(m.Places->Count(), 0);
    EXPECT_EQ(m.Preview, nullptr);
    EXPECT_EQ(m.Name, "");
    m.SetTile(0, 4, 0, 9);
    m.SetTile(3, 1, 1, 9);   // not a tile layer
    m.SetBlock(0, 3, 9);
    m.SetItem(65535, 0, 9);
    EXPECT_EQ(History.RecordCount, 0u);
    EXPECT_EQ(m.GetTile(3, 1, 1), 0);
    EXPECT_EQ(m.GetItem(4, 0), 0);
    EXPECT_EQ(Snapshot(m), V(4 * 3 * 5, 0));

    m.SetTile(2, 3, 2, 7);
    EXPECT_EQ(m.Layers[2][2 * 4 + 3], 7);   // row-major
    EXPECT_EQ(LastTile(), (V{2, 3, 2, 0, 7}));
    m.SetBlock(1, 1, 0x1FE);                 // the plane keeps the low byte
    EXPECT_EQ(m.GetBlock(1, 1), 0xFE);
    EXPECT_EQ(LastTile(), (V{3, 1, 1, 0, 0x1FE}));
    m.SetItem(0, 2, 12);
    EXPECT_EQ(LastTile(), (V{4, 0, 2, 0, 12}));
}

TEST_F(MapTest, SameValueRecordsNothingWithoutAPreviewButDoesWithOne)
{
    TMap m(3, 3);
    m.SetTile(1, 1, 1, 4);
    const uint32_t before = History.RecordCount;
    m.SetTile(1, 1, 1, 4);
    m.SetItem(1, 1, 0);
    EXPECT_EQ(History.RecordCount, before);

    TTileChangeList list(true);
    list.AddTile(0, 0, 0, 1);
    m.ApplyChangeList(&list);
    m.SetTile(1, 1, 1, 4);   // unchanged, but now recorded and tracked
    EXPECT_EQ(LastTile(), (V{1, 1, 1, 0, 4}));
    EXPECT_TRUE(m.IsPreviewed(1, 1));
    EXPECT_EQ(m.GetTile(1, 1, 1), 4);
}

TEST_F(MapTest, PreviewTracksDrawnAndErasedCellsThroughUndoAndRedo)
{
    TMap m(4, 4);
    m.SetTile(0, 2, 2, 5);
    m.SetBlock(3, 3, 6);
    TTileChangeList list(true);
    list.AddTile(0, 0, 0, 9);
    m.ApplyChangeList(&list);

    // Tile 7 over an empty cell outside the backup: saved 0, recorded (0, 7).
    m.SetTile(0, 1, 1, 7);
    EXPECT_EQ(m.Preview->FindTile(0, 1, 1)->Tile, 0);
    EXPECT_EQ(LastTile(), (V{0, 1, 1, 0, 7}));
    m.SetTile(0, 1, 1, 0);   // what undoing that record writes: the saved 0, the cell leaves
    EXPECT_EQ(m.GetTile(0, 1, 1), 0);
    EXPECT_FALSE(m.IsPreviewed(1, 1));

    // Erasing tile 5 outside the backup: 0 stored, saved 5 kept, recorded (0, 0xFFFF).
    m.SetTile(0, 2, 2, 0);
    EXPECT_EQ(m.GetTile(0, 2, 2), 0);
    EXPECT_EQ(m.Preview->FindTile(0, 2, 2)->Tile, 5);
    EXPECT_EQ(LastTile(), (V{0, 2, 2, 0, 0xFFFF}));
    m.SetTile(0, 2, 2, 0xFFFF);   // redo: still empty, still in the backup
    EXPECT_EQ(m.GetTile(0, 2, 2), 0);
    EXPECT_EQ(LastTile(), (V{0, 2, 2, 0xFFFF, 0xFFFF}));
    m.SetTile(0, 2, 2, 0);        // undo: the saved tile comes back and the cell leaves
    EXPECT_EQ(m.GetTile(0, 2, 2), 5);
    EXPECT_FALSE(m.IsPreviewed(2, 2));

    // The same for a block cell, on backup layer 3.
    m.SetBlock(3, 3, 0);
    EXPECT_EQ(m.GetBlock(3, 3), 0);
    EXPECT_TRUE(m.IsPreviewed(3, 3));
    m.SetBlock(3, 3, 0);
    EXPECT_EQ(m.GetBlock(3, 3), 6);
    EXPECT_FALSE(m.IsPreviewed(3, 3));
}

TEST_F(MapTest, PreviewOfTilesAndBlocksEndsWithEveryCellAsBefore)
{
    TMap m(5, 5);
    m.ApplyChangeList(nullptr);   // no preview: nothing
    m.SetTile(0, 1, 0, 3);
    m.SetTile(2, 4, 4, 8);
    m.SetBlock(2, 2, 4);
    m.Places->Add(1, 1, actTrigger, 2);
    const V before = Snapshot(m);

    TTileChangeList list(true);
    list.AddTile(0, 1, 0, 11);
    list.AddTile(3, 2, 2, 9);   // a block
    list.AddTile(1, 0, 4, 12);
    m.ApplyChangeList(&list);
    EXPECT_EQ(m.GetTile(0, 1, 0), 11);
    EXPECT_EQ(m.GetBlock(2, 2), 9);
    EXPECT_TRUE(m.IsPreviewed(2, 2));
    EXPECT_FALSE(m.IsPreviewed(3, 3));
    m.SetTile(2, 4, 4, 0);    // the user's edits during the preview are taken back too
    m.SetTile(1, 3, 3, 6);
    m.SetBlock(0, 0, 1);
    m.ApplyChangeList(nullptr);
    EXPECT_EQ(m.Preview, nullptr);
    EXPECT_EQ(Snapshot(m), before);
    EXPECT_EQ(list.Count(), 3);   // the list stays the caller's
}

TEST_F(MapTest, PreviewOfActionsEndsWithEveryPlaceAsBefore)
{
    Reopen(ukActionPlace);
    TMap m(4, 4);
    m.SetActionPlace(1, 1, actCollide, 4);
    m.SetActionPlace(2, 2, actShot, 5);
    const V before = Snapshot(m);
    const uint32_t recorded = History.RecordCount;

    TTileChangeList list(false);
    list.AddAction(1, 1, actNone, 0);     // a place with activation 0 stays on the cell
    list.AddAction(3, 0, actRedGem, 7);   // a new place
    m.ApplyChangeList(&list);
    ASSERT_NE(m.FindActionPlace(1, 1), nullptr);
    EXPECT_EQ(m.FindActionPlace(1, 1)->Activation, actNone);
    EXPECT_EQ(m.FindActionPlace(3, 0)->Group, 7);
    EXPECT_TRUE(m.IsPreviewed(3, 0));
    EXPECT_EQ(History.RecordCount, recorded);   // applying records nothing

    // Removing a place outside the backup keeps a place of activation 0, recorded as 0xFFFF.
    m.SetActionPlace(2, 2, 0, 0);
    EXPECT_EQ(m.FindActionPlace(2, 2)->Activation, 0);
    EXPECT_EQ(LastPlace(), (V{2, 2, 0, 5, 0xFFFF, 0}));
    m.SetActionPlace(0, 3, actStepOn, 1);
    EXPECT_EQ(LastPlace(), (V{0, 3, 0, 0, actStepOn, 1}));
    m.ApplyChangeList(nullptr);
    EXPECT_EQ(Snapshot(m), before);
}

// A place of activation 0 (the place-list reader takes any activation, and a change record of
// activation 0 leaves one) is a place all the same: ending the preview, erasing the cell and
// clearing the map bring it back, and a cell that had no place gets none.
TEST_F(MapTest, PlaceOfActivationZeroComesBackAsAPlace)
{
    Reopen(ukActionPlace);
    TMap m(4, 3);
    m.Places->Add(1, 1, actNone, 6);
    m.Places->Add(2, 1, actShot, 2);
    const V before = Snapshot(m);
    TTileChangeList list(false);
    list.AddAction(1, 1, actTrigger, 3);
    list.AddAction(0, 0, actNone, 4);   // no place here before
    m.ApplyChangeList(&list);
    EXPECT_EQ(m.FindActionPlace(1, 1)->Activation, actTrigger);
    m.ApplyChangeList(nullptr);
    EXPECT_EQ(Snapshot(m), before);

    m.ApplyChangeList(&list);
    m.SetActionPlace(1, 1, 0, 0);   // erasing: the saved place of activation 0 comes back
    ASSERT_NE(m.FindActionPlace(1, 1), nullptr);
    EXPECT_EQ(m.FindActionPlace(1, 1)->Group, 6);
    EXPECT_FALSE(m.IsPreviewed(1, 1));
    EXPECT_EQ(LastPlace(), (V{1, 1, actTrigger, 3, 0, 6}));
    m.SetActionPlace(1, 1, actTrigger, 3);   // undoing that: the cell is tracked again
    EXPECT_TRUE(m.IsPreviewed(1, 1));
    m.SetActionPlace(1, 1, 0, 0);            // and redoing it restores it again
    m.SetActionPlace(0, 0, 0, 0);            // a cell that had no place loses the preview's
    EXPECT_EQ(m.FindActionPlace(0, 0), nullptr);
    m.ApplyChangeList(nullptr);
    EXPECT_EQ(Snapshot(m), before);

    m.ApplyChangeList(&list);
    m.Clear();
    ASSERT_EQ(m.Places->Count(), 1);   // only the saved places come back
    EXPECT_EQ((V{m.Places->Get(0)->CellX, m.Places->Get(0)->Activation, m.Places->Get(0)->Group}), (V{1, 0, 6}));
    EXPECT_EQ(m.FindActionPlace(0, 0), nullptr);
}

// The same for a tile that holds 0xFFFF as a value of its own (a map file may hold any value):
// erasing the previewed cell writes back that value, not an empty cell.
TEST_F(MapTest, SavedTileOf0xFFFFComesBackAsIs)
{
    TMap m(2, 2);
    m.Layers[1][3] = 0xFFFF;
    TTileChangeList list(true);
    list.AddTile(1, 1, 1, 4);
    m.ApplyChangeList(&list);
    m.SetTile(1, 1, 1, 0);
    EXPECT_EQ(m.GetTile(1, 1, 1), 0xFFFF);
    EXPECT_FALSE(m.IsPreviewed(1, 1));
    m.ApplyChangeList(&list);
    m.ApplyChangeList(nullptr);
    EXPECT_EQ(m.GetTile(1, 1, 1), 0xFFFF);
}

// The document's own rule over random maps: applying a list, editing during the preview (and
// undoing or redoing those edits through the same setters), then ending the preview leaves
// every plane and every place as before. Places and values take every activation, 0 and
// 0xFFFF included, and lists may name a cell twice.
TEST_F(MapTest, RandomPreviewsEndWithEveryPlaneAndPlaceAsBefore)
{
    History.EndRecording();
    std::mt19937 rng(20261226);
    auto tileValue = [&]() -> uint16_t {
        switch (rng() % 4) {
        case 0: return 0;
        case 1: return 0xFFFF;
        case 2: return uint16_t(1 + rng() % 20);
        default: return uint16_t(rng());
        }
    };
    auto activation = [&]() -> uint16_t {
        switch (rng() % 4) {
        case 0: return 0;
        case 1: return 0xFFFF;
        case 2: return uint16_t(1 + rng() % 14);
        default: return uint16_t(rng() % 256);
        }
    };
    for (int round = 0; round < 400; ++round) {
        const uint16_t w = uint16_t(1 + rng() % 5), h = uint16_t(1 + rng() % 4);
        auto cellX = [&] { return uint16_t(rng() % w); };
        auto cellY = [&] { return uint16_t(rng() % h); };
        TMap m(w, h);
        for (size_t i = 0; i < size_t(w) * h; ++i) {
            for (auto* layer : m.Layers)
                layer[i] = tileValue();
            m.Blocks[i] = uint8_t(rng() % 3 ? rng() : 0);
            m.Items[i] = uint16_t(rng() % 3);
        }
        for (int n = int(rng() % 6); n > 0; --n)   // a cell may hold two places
            m.Places->Add(cellX(), cellY(), TActivation(rng() % 3 ? rng() : 0), uint16_t(rng() % 4));
        const V before = Snapshot(m);

        const bool tiles = rng() % 2;
        TTileChangeList list(tiles);
        for (int n = int(rng() % 6); n > 0; --n) {
            if (tiles)
                list.AddTile(uint8_t(rng() % 4), cellX(), cellY(), tileValue());
            else
                list.AddAction(cellX(), cellY(), TActivation(activation()), uint16_t(rng() % 4));
        }
        m.ApplyChangeList(&list);

        History.StartRecording(tiles ? ukTileChange : ukActionPlace, 0);
        for (int n = int(rng() % 10); n > 0; --n) {
            if (!tiles)
                m.SetActionPlace(cellX(), cellY(), activation(), uint16_t(rng() % 4));
            else if (rng() % 4 == 0)
                m.SetBlock(cellX(), cellY(), rng() % 2 ? tileValue() : uint16_t(rng() % 256));
            else
                m.SetTile(uint8_t(rng() % 3), cellX(), cellY(), tileValue());
        }
        const std::vector<TUndoTileRecord> tileEdits = tiles ? TileRecords() : std::vector<TUndoTileRecord>();
        const std::vector<TUndoPlaceRecord> placeEdits = tiles ? std::vector<TUndoPlaceRecord>() : PlaceRecords();
        History.EndRecording();

        // Replays as the undo history does: undo writes the old values from the last record
        // back, redo the new ones from the first.
        const int replay = int(rng() % 3);   // none, undo, undo then redo
        if (replay >= 1) {
            for (auto r = tileEdits.rbegin(); r != tileEdits.rend(); ++r)
                r->Plane == 3 ? m.SetBlock(r->X, r->Y, r->OldValue) : m.SetTile(r->Plane, r->X, r->Y, r->OldValue);
            for (auto r = placeEdits.rbegin(); r != placeEdits.rend(); ++r)
                m.SetActionPlace(r->X, r->Y, r->OldActivation, r->OldGroup);
        }
        if (replay == 2) {
            for (const auto& r : tileEdits)
                r.Plane == 3 ? m.SetBlock(r.X, r.Y, r.NewValue) : m.SetTile(r.Plane, r.X, r.Y, r.NewValue);
            for (const auto& r : placeEdits)
                m.SetActionPlace(r.X, r.Y, r.NewActivation, r.NewGroup);
        }
        m.ApplyChangeList(nullptr);
        ASSERT_EQ(Snapshot(m), before) << "round " << round << ", replay " << replay;
        ASSERT_EQ(m.Preview, nullptr);
    }
    History.StartRecording(ukTileChange, 0);
}

TEST_F(MapTest, ActionPlacesWithoutAPreview)
{
    Reopen(ukActionPlace);
    TMap m(3, 3);
    m.SetActionPlace(1, 1, 0, 0);   // no place, activation 0: nothing
    EXPECT_EQ(History.RecordCount, 0u);
    m.SetActionPlace(1, 1, actPogo, 2);
    EXPECT_EQ(LastPlace(), (V{1, 1, 0, 0, actPogo, 2}));
    m.SetActionPlace(1, 1, actPogo, 2);   // a place that does not change is still recorded
    EXPECT_EQ(LastPlace(), (V{1, 1, actPogo, 2, actPogo, 2}));
    EXPECT_EQ(m.Places->Count(), 1);
    m.SetActionPlace(1, 1, 0, 0);
    EXPECT_EQ(m.Places->Count(), 0);
    EXPECT_EQ(LastPlace(), (V{1, 1, actPogo, 2, 0, 0}));
}

// A list from a damaged file may name one cell twice; the backup still keeps one record per
// cell, the value from before the preview, so that ending or erasing restores that value.
TEST_F(MapTest, ListNamingACellTwiceStillEndsWithTheCellAsBefore)
{
    TMap m(3, 3);
    m.SetTile(0, 1, 1, 3);
    m.SetBlock(2, 2, 4);
    TTileChangeList tiles(true);
    for (uint16_t v : {5, 6}) {
        tiles.AddTile(0, 1, 1, v);
        tiles.AddTile(3, 2, 2, v);
    }
    const V before = Snapshot(m);
    m.ApplyChangeList(&tiles);
    EXPECT_EQ(m.GetTile(0, 1, 1), 6);
    EXPECT_EQ(m.Preview->Count(), 2);
    m.ApplyChangeList(nullptr);
    EXPECT_EQ(Snapshot(m), before);

    m.ApplyChangeList(&tiles);
    m.SetTile(0, 1, 1, 0);   // erasing a previewed cell brings its saved value back
    EXPECT_EQ(m.GetTile(0, 1, 1), 3);
    EXPECT_FALSE(m.IsPreviewed(1, 1));
    m.ApplyChangeList(nullptr);
    EXPECT_EQ(Snapshot(m), before);

    Reopen(ukActionPlace);
    TTileChangeList actions(false);
    actions.AddAction(1, 2, actShot, 1);
    actions.AddAction(1, 2, actRedGem, 2);
    m.ApplyChangeList(&actions);
    EXPECT_EQ(m.FindActionPlace(1, 2)->Activation, actRedGem);
    m.ApplyChangeList(nullptr);
    EXPECT_EQ(m.FindActionPlace(1, 2), nullptr);
    EXPECT_EQ(Snapshot(m), before);
}

// During a preview of one kind the setters of the other kind write as without a preview; a
// second list applied while one is shown first ends the one shown, so nothing saved is lost.
TEST_F(MapTest, PreviewsOfTheOtherKindAndOneAfterAnother)
{
    TMap m(3, 3);
    m.SetTile(0, 0, 0, 2);
    const V before = Snapshot(m);
    TTileChangeList actions(false);
    actions.AddAction(1, 1, actShot, 3);
    m.ApplyChangeList(&actions);
    m.SetTile(0, 2, 2, 4);
    EXPECT_EQ(LastTile(), (V{0, 2, 2, 0, 4}));
    EXPECT_FALSE(m.IsPreviewed(2, 2));
    m.SetTile(0, 2, 2, 0);
    EXPECT_EQ(LastTile(), (V{0, 2, 2, 4, 0}));

    TTileChangeList tiles(true);
    tiles.AddTile(0, 0, 0, 9);
    History.EndRecording();      // previews are applied and ended with no step open
    m.ApplyChangeList(&tiles);   // the action preview ends first
    EXPECT_EQ(m.FindActionPlace(1, 1), nullptr);
    EXPECT_EQ(m.GetTile(0, 0, 0), 9);
    History.StartRecording(ukActionPlace, 0);
    m.SetActionPlace(2, 0, actPogo, 1);
    EXPECT_EQ(LastPlace(), (V{2, 0, 0, 0, actPogo, 1}));
    m.SetActionPlace(2, 0, 0, 0);
    EXPECT_FALSE(m.IsPreviewed(2, 0));
    History.EndRecording();
    m.ApplyChangeList(nullptr);
    EXPECT_EQ(Snapshot(m), before);
    History.StartRecording(ukTileChange, 0);
}

TEST_F(MapTest, SetterDuringAStepOfAnotherKindRaises)
{
    Reopen(ukSelection);
    TMap m(2, 2);
    EXPECT_THROW(m.SetTile(0, 0, 0, 1), ETextError);
    EXPECT_THROW(m.SetActionPlace(0, 0, actShot, 0), ETextError);
}

// Ending a preview writes through the setters, which raise while a step of another kind is
// open: deleting the map then still frees everything instead of ending the program.
TEST_F(MapTest, MapWithAPreviewGoesWhileAStepOfAnotherKindIsOpen)
{
    TMap* m = new TMap(2, 2);
    TTileChangeList list(true);
    list.AddTile(0, 1, 1, 5);
    History.EndRecording();
    m->ApplyChangeList(&list);
    History.StartRecording(ukSelection, 0);
    EXPECT_THROW(m->ApplyChangeList(nullptr), ETextError);
    EXPECT_EQ(m->Preview, nullptr);   // the backup is freed (AddressSanitizer reports leaks)
    History.EndRecording();
    TTileChangeList other(true);
    other.AddTile(0, 0, 0, 7);
    m->ApplyChangeList(&other);
    History.StartRecording(ukSelection, 0);
    delete m;
}

TEST_F(MapTest, ClearEndsThePreviewIntoTheClearedMap)
{
    TMap m(3, 3);
    m.SetTile(0, 0, 0, 4);
    m.SetItem(2, 2, 3);
    m.Places->Add(1, 1, actShot, 1);
    TTileChangeList list(true);
    list.AddTile(0, 0, 0, 9);
    m.ApplyChangeList(&list);
    m.Clear();
    EXPECT_EQ(m.Preview, nullptr);
    EXPECT_EQ(m.GetTile(0, 0, 0), 4);   // the saved value is written back
    EXPECT_EQ(m.GetItem(2, 2), 0);
    EXPECT_EQ(m.Places->Count(), 0);
}

TEST_F(MapTest, ResizeMovesContentByTheAnchor)
{
    struct Case { int w, h, nw, nh, anchor, dx, dy; };
    const Case cases[] = {
        {10, 10, 6, 6, 4, 2, 2},
        {6, 6, 11, 11, 4, -2, -2},   // (6 - 11) / 2 truncates toward zero
        {10, 10, 6, 6, 8, 4, 4},
        {10, 10, 6, 6, 0, 0, 0},
        {10, 10, 6, 6, 5, 4, 2},
        {10, 10, 6, 6, 6, 0, 4},
        {10, 10, 6, 6, 99, 2, 2},    // any other anchor centres
        {8, 4, 3, 9, 2, 5, 0},
    };
    for (const Case& c : cases) {
        TMap m(uint16_t(c.w), uint16_t(c.h));
        for (uint16_t y = 0; y < c.h; ++y)
            for (uint16_t x = 0; x < c.w; ++x) {
                m.Layers[1][y * c.w + x] = uint16_t(100 * y + x + 1);
                m.Blocks[y * c.w + x] = uint8_t(x + 1);
                m.Items[y * c.w + x] = uint16_t(y + 1);
            }
        int dx = 77, dy = 77;
        m.Resize(c.nw, c.nh, &dx, &dy, c.anchor);
        EXPECT_EQ(dx, c.dx) << c.anchor;
        EXPECT_EQ(dy, c.dy) << c.anchor;
        ASSERT_EQ(m.Width, c.nw);
        ASSERT_EQ(m.Height, c.nh);
        for (int y = 0; y < c.nh; ++y)
            for (int x = 0; x < c.nw; ++x) {
                const int ox = x + dx, oy = y + dy;
                const bool inside = ox >= 0 && ox < c.w && oy >= 0 && oy < c.h;
                ASSERT_EQ(m.GetTile(1, uint16_t(x), uint16_t(y)), inside ? 100 * oy + ox + 1 : 0);
                ASSERT_EQ(m.GetBlock(uint16_t(x), uint16_t(y)), inside ? ox + 1 : 0);
                ASSERT_EQ(m.GetItem(uint16_t(x), uint16_t(y)), inside ? oy + 1 : 0);
                ASSERT_EQ(m.GetTile(0, uint16_t(x), uint16_t(y)), 0);
            }
    }
    EXPECT_EQ(History.RecordCount, 0u);   // resizing is not undoable
}

TEST_F(MapTest, ResizeKeepsPlacesAndRefusesImpossibleSizes)
{
    TMap m(10, 10);
    m.Places->Add(9, 9, actShot, 0);
    m.Name = "Level";
    int dx = 5, dy = 6;
    m.Resize(10, 10, &dx, &dy, 4);
    EXPECT_EQ(dx, 5);   // same size: offsets untouched
    EXPECT_EQ(dy, 6);
    m.Resize(4, 4, &dx, &dy, 0);
    EXPECT_EQ(m.FindActionPlace(9, 9)->Activation, actShot);   // now outside, kept
    EXPECT_EQ(m.Name, "Level");
    for (auto size : {std::pair<int, int>{0, 4}, {4, -1}, {65536, 4}}) {
        EXPECT_THROW(m.Resize(size.first, size.second, &dx, &dy, 0), ERangeError);
        EXPECT_EQ(m.Width, 4);
        EXPECT_EQ(m.Height, 4);
    }
}
