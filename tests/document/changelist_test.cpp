// Tile change and action place lists: kinds, ownership and their chunk, including damaged
// chunks.
#include "tilechangelist.h"

#include "errorof.h"
#include "testfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// Exercises two lists that share one chunk layout, a 32-bit count followed by eight-byte records.
// The change list holds either tiles or actions, and its flag decides which operations it accepts;
// the place list holds actions only. Operations on the wrong kind must raise one of these two
// texts. The chunk tests write lists to a test file, compare the bytes and read them back in the
// order they were saved, since each load starts where the one before it stopped. Damaged chunks
// must end in a read error and an empty list.
const char* const NotTiles = "List contains actions not tiles! Bad access!";
const char* const NotActions = "List contains tiles not actions! Bad access!";

}  // namespace

TEST(TileChangeList, OperationsOfTheOtherKindRaiseEvenOnAnEmptyList)
{
    TTileChangeList actions(false), tiles(true);
    struct Case { const char* what; std::function<void()> f; const char* text; };
    // Both lists are empty, so index 0 is out of range as well. Getting the text about the kind
    // shows that the kind is checked before the index; the last two cases use the right kind and
    // reach the index check.
    const Case cases[] = {
        {"GetTile", [&] { actions.GetTile(0); }, NotTiles},
        {"FindTile", [&] { actions.FindTile(0, 1, 1); }, NotTiles},
        {"AddTile", [&] { actions.AddTile(0, 1, 1, 5); }, NotTiles},
        {"GetAction", [&] { tiles.GetAction(0); }, NotActions},
        {"FindAction", [&] { tiles.FindAction(1, 1); }, NotActions},
        {"AddAction", [&] { tiles.AddAction(1, 1, actCollide, 0); }, NotActions},
        {"GetTile out of range", [&] { tiles.GetTile(0); }, "List index out of bounds (0)"},
        {"DeleteItem out of range", [&] { actions.DeleteItem(-1); }, "List index out of bounds (-1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf<Exception>(c.f), c.text) << c.what;
    // A refused AddTile or AddAction must not leave a record behind.
    EXPECT_EQ(actions.Count(), 0);
    EXPECT_EQ(tiles.Count(), 0);
}

TEST(TileChangeList, FindMatchesLayerAndCellAndDeleteItemFreesEitherKind)
{
    TTileChangeList tiles(true);
    tiles.AddTile(3, 4, 5, 9);    // a block-plane record
    tiles.AddTile(0, 4, 6, 1);
    tiles.AddTile(3, 4, 5, 2);    // duplicates are the caller's business: the first is found
    // Compares pointers, so the hit must be the very record at index 0 and not the later one for
    // the same layer and cell.
    EXPECT_EQ(tiles.FindTile(3, 4, 5), tiles.GetTile(0));
    EXPECT_EQ(tiles.FindTile(0, 4, 5), nullptr);
    EXPECT_EQ(tiles.FindTile(0, 4, 6)->Tile, 1);
    tiles.DeleteItem(0);
    // With the first record gone, the duplicate added third is found, with its tile 2.
    EXPECT_EQ(tiles.FindTile(3, 4, 5)->Tile, 2);

    TTileChangeList actions(false);
    actions.AddAction(7, 8, actShot, 3);
    actions.AddAction(7, 9, actNone, 0);
    EXPECT_EQ(actions.FindAction(7, 8)->Group, 3);
    // The same numbers with column and row swapped must not match.
    EXPECT_EQ(actions.FindAction(8, 7), nullptr);
    actions.DeleteItem(1);
    EXPECT_EQ(actions.Count(), 1);
    // Everything left is freed by the destructors (AddressSanitizer reports leaks).
}

TEST(ActionPlaceList, AddGetDelete)
{
    TActionPlaceList places;
    EXPECT_EQ(places.Add(1, 2, actTrigger, 4), 0);
    EXPECT_EQ(places.Add(3, 4, actRedGem, 5), 1);
    // The second place moves down to index 0, which leaves index 1 out of range for the checks
    // below.
    places.Delete(0);
    ASSERT_EQ(places.Count(), 1);
    EXPECT_EQ(places.Get(0)->CellX, 3);
    EXPECT_EQ(places.Get(0)->Activation, actRedGem);
    EXPECT_EQ(ErrorOf<Exception>([&] { places.Get(1); }), "List index out of bounds (1)");
    EXPECT_EQ(ErrorOf<Exception>([&] { places.Delete(1); }), "List index out of bounds (1)");
    places.Add(5, 6, actShot, 0);
    places.Clear();
    EXPECT_EQ(places.Count(), 0);
}

TEST(ChangeChunk, LayoutOfBothKindsAndOfPlaces)
{
    TTileChangeList tiles(true);
    // The two bytes of each coordinate differ, so a swapped byte order or swapped fields would
    // show up in the file.
    tiles.AddTile(3, 0x0102, 0x0304, 0xFFFF);
    TTileChangeList actions(false);
    actions.AddAction(0x0506, 7, actYellowKeycard, 0x0809);
    TActionPlaceList places;
    places.Add(0x0506, 7, actYellowKeycard, 0x0809);

    TestFile f("chunk");
    tiles.Save(f.F);
    actions.Save(f.F);
    places.Save(f.F);
    // In a record the cell comes first, although AddTile takes the layer first: X, Y, then the
    // layer or activation, then the tile or group, low byte first. X 0x0102 is written as 02 01.
    // The action and the place carry the same values and give identical bytes.
    const std::vector<uint8_t> expected = {
        1, 0, 0, 0, 0x02, 0x01, 0x04, 0x03, 3, 0, 0xFF, 0xFF,
        1, 0, 0, 0, 0x06, 0x05, 7, 0, 13, 0, 0x09, 0x08,
        1, 0, 0, 0, 0x06, 0x05, 7, 0, 13, 0, 0x09, 0x08,
    };
    EXPECT_EQ(f.Bytes(), expected);

    // Reading changes the kind to the one asked for and replaces what the list held.
    TTileChangeList back(false);
    back.AddAction(1, 1, actCollide, 1);
    // The list starts out holding an action, so this load must drop it and switch the list to
    // tiles.
    back.Load(f.F, true);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_TRUE(back.HoldsTiles);
    EXPECT_EQ(back.GetTile(0)->Layer, 3);
    EXPECT_EQ(back.GetTile(0)->CellX, 0x0102);
    EXPECT_EQ(back.GetTile(0)->Tile, 0xFFFF);
    // Reads the second chunk into the same list, which turns it back from tiles to actions.
    back.Load(f.F, false);
    EXPECT_EQ(back.GetAction(0)->Activation, actYellowKeycard);
    EXPECT_EQ(back.GetAction(0)->Group, 0x0809);
    TActionPlaceList placesBack;
    placesBack.Add(9, 9, actShot, 9);
    placesBack.Load(f.F);
    ASSERT_EQ(placesBack.Count(), 1);
    EXPECT_EQ(placesBack.Get(0)->CellY, 7);
    // Three chunks of 12 bytes make 36; ending exactly there shows that no load read too little or
    // too much.
    EXPECT_EQ(f.Position(), long(expected.size()));
}

TEST(ChangeChunk, EmptyListIsTheCountAlone)
{
    TTileChangeList empty(true);
    TestFile f("empty");
    empty.Save(f.F);
    EXPECT_EQ(f.Bytes(), (std::vector<uint8_t>{0, 0, 0, 0}));
    TTileChangeList back(true);
    back.Load(f.F, false);
    EXPECT_EQ(back.Count(), 0);
    // The kind follows the load's argument even when there is no record to read.
    EXPECT_FALSE(back.HoldsTiles);
}

TEST(ChangeChunk, TruncatedChunkRaisesReadErrorAndLeavesTheListEmpty)
{
    TTileChangeList tiles(true);
    // Five records make a chunk of 4 + 5 * 8 = 44 bytes, and the layers run 0, 1, 2, 3, 0.
    for (uint16_t i = 0; i < 5; ++i)
        tiles.AddTile(uint8_t(i % 4), i, uint16_t(i * 2), uint16_t(i + 100));
    TestFile whole("whole");
    tiles.Save(whole.F);
    const std::vector<uint8_t> bytes = whole.Bytes();
    // Cuts fall inside the count, between records and inside a record; each one must fail, as the
    // count promises five records.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        TestFile f(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)), "cut");
        TTileChangeList list(true);
        list.AddTile(0, 0, 0, 1);
        TActionPlaceList places;
        EXPECT_THROW(list.Load(f.F, true), EReadError) << "cut at " << cut;
        EXPECT_EQ(list.Count(), 0) << "cut at " << cut;
        // The failed load has moved the file position, so the place list needs the file rewound to
        // see the same bytes.
        f.Rewind();
        EXPECT_THROW(places.Load(f.F), EReadError) << "cut at " << cut;
        EXPECT_EQ(places.Count(), 0);
    }
}

TEST(ChangeChunk, HugeCountIsRefusedBeforeAnythingIsAllocated)
{
    // The first two counts are negative when taken as signed 32-bit numbers. 0x10000000 is
    // positive, but times eight it no longer fits a signed 32-bit size. 3 is just one record more
    // than the file holds.
    for (uint32_t count : {0xFFFFFFFFu, 0x80000000u, 0x10000000u, 3u}) {
        std::vector<uint8_t> bytes;
        Put32(bytes, count);
        // 4 + 16 + 7 = 27 bytes, so the third record lacks a single byte.
        bytes.resize(4 + 2 * ChangeRecordSize + 7, 0);   // two records and a bit
        TestFile f(bytes, "huge");
        TTileChangeList list(false);
        EXPECT_THROW(list.Load(f.F, false), EReadError) << count;
        f.Rewind();
        TActionPlaceList places;
        EXPECT_THROW(places.Load(f.F), EReadError) << count;
    }
}

// Random bytes and random cuts: every read either succeeds with records that were really in
// the file or raises the read error; AddressSanitizer watches for any write out of bounds.
TEST(ChangeChunk, GarbageEitherLoadsWhatIsThereOrRaisesReadError)
{
    // A fixed seed gives the same bytes on each run, so a failing round can be repeated.
    std::mt19937 rng(20261221);
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> bytes(rng() % 80);
        for (uint8_t& b : bytes)
            b = uint8_t(rng());
        // The count is rewritten only if all four of its bytes exist. It becomes 0..11, while at
        // most 79 bytes hold nine records, so both outcomes occur.
        if (bytes.size() >= 4 && round % 2 == 0) {   // a plausible count half of the time
            bytes[0] = uint8_t(rng() % 12);
            bytes[1] = bytes[2] = bytes[3] = 0;
        }
        TestFile f(bytes, "garbage");
        TTileChangeList list(round % 3 == 0);
        try {
            list.Load(f.F, round % 3 == 0);
            EXPECT_LE(size_t(4 + list.Count() * ChangeRecordSize), bytes.size());
            // Bytes behind the last record stay unread, and the position matches the number of
            // records loaded.
            EXPECT_EQ(f.Position(), long(4 + list.Count() * ChangeRecordSize));
        } catch (const EReadError&) {
            EXPECT_EQ(list.Count(), 0);
        }
    }
}
