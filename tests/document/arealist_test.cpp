// Areas: the current area, the wrapping search, the chunk in both forms and its limit.
#include "arealist.h"

#include "messagesink.h"
#include "testfile.h"

#include <gtest/gtest.h>

#include <random>

// Checks the list's index rules first and its stored chunk afterwards. Most checks come back to
// Current: adding moves it to the new area, a search moves it to its hit or to -1, and deleting or
// loading must leave it naming an area that exists, or -1 for none. The chunk tests save into a
// test file, compare the bytes and load them into a second list, where an area put in beforehand
// shows whether loading replaces the old content.
TEST(AreaList, GetSetAndIndexErrors)
{
    TAreaList areas;
    EXPECT_EQ(areas.Current, -1);
    EXPECT_EQ(areas.Get(0), Rect(0, 0, 0, 0));
    EXPECT_EQ(areas.Add(Rect(1, 2, 3, 4)), 0);
    EXPECT_EQ(areas.Current, 0);
    areas.Set(5, Rect(9, 9, 9, 9));   // beyond the list: nothing
    areas.Set(0, Rect(5, 6, 7, 8));
    EXPECT_EQ(areas.Get(0), Rect(5, 6, 7, 8));
    // Get and Set tolerate an index past the end but raise on a negative one, while Delete and
    // Insert raise past the end as well.
    EXPECT_THROW(areas.Get(-1), EListError);
    EXPECT_THROW(areas.Set(-1, Rect(0, 0, 0, 0)), EListError);
    EXPECT_THROW(areas.Delete(1), EListError);
    EXPECT_THROW(areas.Insert(2, Rect(0, 0, 0, 0)), EListError);
    areas.Insert(0, Rect(0, 0, 1, 1));
    // Index 0 is still current but now names the inserted area; the former one has moved to index
    // 1.
    EXPECT_EQ(areas.Current, 0);
    EXPECT_EQ(areas.Get(1), Rect(5, 6, 7, 8));
    areas.SetCurrent(2);   // beyond the list: refused
    EXPECT_EQ(areas.Current, 0);
    areas.SetCurrent(-1);
    EXPECT_EQ(areas.Current, -1);
}

TEST(AreaList, DeleteKeepsTheCurrentIndexWithinTheList)
{
    // The index stays as it is unless the shorter list no longer reaches it; then it becomes the
    // last one. With 3 areas, current 2 and area 0 deleted, two remain and 2 becomes 1. Deleting
    // the only area gives -1.
    struct Case { int count, current, deleted, after; };
    const Case cases[] = {
        {3, 2, 2, 1},   // the current, last area: the new last is current
        {4, 2, 0, 2},   // an area in front goes: the same index names the next area
        {3, 2, 0, 1},
        {1, 0, 0, -1},
    };
    for (const Case& c : cases) {
        TAreaList areas;
        for (int i = 0; i < c.count; ++i)
            areas.Add(Rect(i, 0, i + 1, 1));
        // Needed because Add has left the last area current.
        areas.SetCurrent(c.current);
        areas.Delete(c.deleted);
        EXPECT_EQ(areas.Current, c.after) << c.count << " " << c.deleted;
    }
}

TEST(AreaList, FindAtWrapsAndVisitsOverlappingAreasInTurn)
{
    TAreaList areas;
    areas.Add(Rect(0, 0, 10, 10));
    areas.Add(Rect(5, 5, 6, 6));
    areas.Add(Rect(2, 2, 8, 8));
    areas.Add(Rect(20, 20, 30, 30));
    areas.SetCurrent(0);
    // Each search starts behind the current area and makes its hit current, so repeating it steps
    // through the overlap: 1, then 2, then past area 3, which lies elsewhere, around to 0.
    EXPECT_EQ(areas.FindAfter(5, 5), 1);
    EXPECT_EQ(areas.FindAfter(5, 5), 2);
    EXPECT_EQ(areas.FindAfter(5, 5), 0);
    EXPECT_EQ(areas.FindAt(25, 25, 4), 3);    // start = count begins at area 0
    EXPECT_EQ(areas.FindAt(25, 25, -1), 3);   // negative start: from the current area
    EXPECT_EQ(areas.FindAt(10, 3, 0), -1);    // right edge lies outside
    // A search without a hit clears the current area instead of keeping the old one.
    EXPECT_EQ(areas.Current, -1);
    EXPECT_EQ(areas.FindAt(3, 10, 0), -1);    // bottom edge lies outside
    EXPECT_EQ(areas.FindAt(9, 9, 0), 0);
}

TEST(AreaChunk, BothFormsAndTheLow16BitsOfEachCoordinate)
{
    TAreaList areas;
    areas.Add(Rect(1, 2, 0x1234, 0x5678));
    areas.Add(Rect(-1, 0, 0x10003, 4));
    areas.SetCurrent(0);
    TestFile map("areas-map"), project("areas-project");
    areas.Save(map.F, false);
    areas.Save(project.F, true);
    // Each area takes eight bytes: left, top, right and bottom as 16-bit words, low byte first. -1
    // is stored as FF FF, and 0x10003 loses its upper part and becomes 3.
    const std::vector<uint8_t> records = {1, 0, 2, 0, 0x34, 0x12, 0x78, 0x56,
                                          0xFF, 0xFF, 0, 0, 3, 0, 4, 0};
    std::vector<uint8_t> mapForm = {2};
    mapForm.insert(mapForm.end(), records.begin(), records.end());
    // The project form puts the current index, four bytes wide, between the count byte and the
    // records.
    std::vector<uint8_t> projectForm = {2, 0, 0, 0, 0};
    projectForm.insert(projectForm.end(), records.begin(), records.end());
    EXPECT_EQ(map.Bytes(), mapForm);
    EXPECT_EQ(project.Bytes(), projectForm);

    TAreaList back;
    back.Add(Rect(7, 7, 8, 8));
    back.Load(project.F, true);
    ASSERT_EQ(back.Count(), 2);
    // The words are read back unsigned, so the -1 that was saved returns as 65535.
    EXPECT_EQ(back.Get(1), Rect(65535, 0, 3, 4));
    EXPECT_EQ(back.Current, 0);   // the stored current area
    back.Load(map.F, false);
    EXPECT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Current, 1);   // without it, the last area read

    // A stored current area that names no area leaves the last one current.
    std::vector<uint8_t> bad = {1, 9, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0};
    TestFile f(bad, "areas-badcurrent");
    back.Load(f.F, true);
    // The chunk holds one area but names index 9 as current, so index 0, the last area read, is
    // current.
    EXPECT_EQ(back.Current, 0);
}

TEST(AreaChunk, The256thAreaIsRefusedAndNoAreaIsEverDropped)
{
    TRecordingSink sink;
    TAreaList areas;
    // 255 is the most the chunk's single count byte can hold.
    for (int i = 0; i < TAreaList::MaxAreas; ++i)
        ASSERT_EQ(areas.Add(Rect(i, 0, i + 1, 1)), i);
    EXPECT_TRUE(sink.Messages.empty());
    EXPECT_EQ(areas.Add(Rect(0, 0, 1, 1)), -1);
    areas.Insert(0, Rect(0, 0, 1, 1));
    EXPECT_EQ(areas.Count(), 255);
    EXPECT_EQ(areas.Current, 254);
    // One message comes from the refused Add and one from the refused Insert; the count and the
    // current area stay as they were.
    EXPECT_EQ(sink.Messages, (std::vector<std::string>(2, "A map holds at most 255 areas!")));

    TestFile full("areas-full");
    areas.Save(full.F, true);
    EXPECT_EQ(full.Bytes().size(), 1u + 4 + 255 * 8);
    TAreaList back;
    back.Load(full.F, true);
    EXPECT_EQ(back.Count(), 255);
    EXPECT_EQ(back.Get(254), Rect(254, 0, 255, 1));

    // A list made longer behind the limit's back is not written at all.
    static_cast<TList&>(areas).Add(new TRect{0, 0, 1, 1});
    TestFile refused("areas-refused");
    EXPECT_THROW(areas.Save(refused.F, false), EWriteError);
    // The count has to be checked before the first byte is written, or a partial chunk would
    // remain in the file.
    EXPECT_TRUE(refused.Bytes().empty());
}

TEST(AreaChunk, TruncatedOrGarbageChunkRaisesReadError)
{
    TAreaList areas;
    areas.Add(Rect(1, 2, 3, 4));
    areas.Add(Rect(5, 6, 7, 8));
    for (bool withCurrent : {false, true}) {
        TestFile whole("areas-whole");
        areas.Save(whole.F, withCurrent);
        const std::vector<uint8_t> bytes = whole.Bytes();
        // Tries every proper prefix, from an empty file up to one byte short: 17 bytes without the
        // current index, 21 with it.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            TestFile f(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)), "areas-cut");
            TAreaList back;
            back.Add(Rect(0, 0, 1, 1));
            EXPECT_THROW(back.Load(f.F, withCurrent), EReadError) << cut;
            // Areas read whole before the cut are dropped too, and so is the one the list held
            // before.
            EXPECT_EQ(back.Count(), 0);
            EXPECT_EQ(back.Current, -1);
        }
    }
    std::mt19937 rng(1221);
    for (int round = 0; round < 1000; ++round) {
        std::vector<uint8_t> bytes(rng() % 40);
        for (uint8_t& b : bytes)
            b = uint8_t(rng());
        // In every other round the count is cut to 0..5. A fully random one would mostly ask for
        // more than 39 bytes can hold, and few loads would succeed.
        if (!bytes.empty() && round % 2 == 0)
            bytes[0] = uint8_t(rng() % 6);
        TestFile f(bytes, "areas-garbage");
        const bool withCurrent = round % 3 == 0;
        TAreaList back;
        try {
            back.Load(f.F, withCurrent);
            // A successful load stops right behind its last record and leaves any bytes after it
            // unread.
            EXPECT_EQ(f.Position(), long(1 + (withCurrent ? 4 : 0) + back.Count() * 8));
            EXPECT_GE(back.Current, -1);
            EXPECT_LT(back.Current, back.Count());
        } catch (const EReadError&) {
            EXPECT_EQ(back.Count(), 0);
        }
    }
}
