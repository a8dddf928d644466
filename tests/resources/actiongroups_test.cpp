// Action groups: the actions' defaults and links, and the action-group chunk.
#include "actiongroups.h"

#include "errorof.h"
#include "testfile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> SaveBytes(const TActionGroupList& list)
{
    TestFile file;
    list.Save(file.F);
    return file.Bytes();
}

// Walks the chain forwards and checks every back link, the end pointer and the count on the way,
// so each test that compares kinds also proves that the links are intact. For an empty group both
// ends must be null.
std::vector<int> Kinds(const TActionGroup* g)
{
    std::vector<int> v;
    const TActionNode* prev = nullptr;
    for (const TActionNode* n = g->First; n; n = n->Succ) {
        EXPECT_EQ(n->Prev, prev);
        v.push_back(n->Kind);
        prev = n;
    }
    EXPECT_EQ(g->Last, prev);
    EXPECT_EQ(int(v.size()), g->Count);
    return v;
}

}  // namespace

TEST(ActionGroups, NewActionsHoldTheirDefaults)
{
    TActionGroup g;
    TActionNode* tiles = g.AddAction(akChangeTiles);
    TActionNode* actions = g.AddAction(akChangeActions);
    TActionNode* door = g.AddAction(akDoorway);
    TActionNode* wait = g.AddAction(akWait);
    TActionNode* press = g.AddAction(akPressButton);
    // Both pointers are followed below, so the test has to stop here if either is null.
    ASSERT_TRUE(tiles->Changes && actions->Changes);
    EXPECT_TRUE(tiles->Changes->HoldsTiles);
    EXPECT_FALSE(actions->Changes->HoldsTiles);
    EXPECT_EQ(tiles->Changes->Count(), 0);
    EXPECT_EQ(std::vector<int>({door->EnterX1, door->EnterX2, door->EnterY, door->LeaveX1, door->LeaveX2, door->LeaveY}),
              (std::vector<int>{0, 1, 0, 0, 1, 1}));
    EXPECT_EQ(wait->Ticks, 52);
    EXPECT_EQ(press->Changes, nullptr);
    // The count is one past the last index, and asking for it yields null instead of an exception.
    EXPECT_EQ(g.GetAction(g.Count), nullptr);
    EXPECT_EQ(g.GetAction(3), wait);
}

TEST(ActionGroups, DeletingRelinksTheNeighbours)
{
    TActionGroup g;
    for (TActionKind k : {akWait, akDoorway, akChangeTiles, akCompleteLevel})
        g.AddAction(k);
    // Takes out the head, then index 2, which by now is the tail of the three that remain: the two
    // cases in which the group's own end pointers must change as well.
    g.DeleteAction(0);
    EXPECT_EQ(Kinds(&g), (std::vector<int>{akDoorway, akChangeTiles, akCompleteLevel}));
    EXPECT_EQ(g.First->Prev, nullptr);
    g.DeleteAction(2);
    g.DeleteAction(7);   // not an index: nothing
    EXPECT_EQ(Kinds(&g), (std::vector<int>{akDoorway, akChangeTiles}));

    TStringList items;
    // The list gets one entry per action, with the node itself as the entry's object and an empty
    // text.
    g.FillList(&items);
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.Objects(1), g.GetAction(1));
    EXPECT_EQ(items.Strings(0), "");
}

TEST(ActionGroups, GroupListOwnsAndRenumbersItsGroups)
{
    TActionGroupList list;
    EXPECT_EQ(list.AddGroup("open"), 0);
    EXPECT_EQ(list.AddGroup("close"), 1);
    // The pointer is kept to show that deleting and renaming leave the same group object in the
    // list, now found at index 0.
    TActionGroup* close = list.GetGroup(1);
    close->AddAction(akChangeTiles);
    list.DeleteGroup(0);
    EXPECT_EQ(list.GetGroup(0), close);
    EXPECT_EQ(list.Strings(0), "close");
    list.SetString(0, "shut");   // renaming keeps the group
    EXPECT_EQ(list.GetGroup(0), close);
    // Unlike an action index past the end, a group index past the end throws.
    EXPECT_THROW(list.GetGroup(1), EListError);
}

TEST(ActionGroupChunk, EmptyGroupAndEmptyChangeListLayout)
{
    TActionGroupList list;
    list.AddGroup("ab");
    list.GetGroup(list.AddGroup("c"))->AddAction(akChangeTiles);
    std::vector<uint8_t> expected;
    // The chunk is a 32-bit group count, then for each group a zero-terminated name, a 32-bit
    // action count and the actions. An action is a kind byte and its payload, here just the 32-bit
    // length of an empty change list. That makes 4 + 7 + 6 + 5 = 22 bytes.
    Put32(expected, 2);
    Put8(expected, 'a'), Put8(expected, 'b'), Put8(expected, 0), Put32(expected, 0);
    Put8(expected, 'c'), Put8(expected, 0), Put32(expected, 1);
    Put8(expected, akChangeTiles), Put32(expected, 0);
    EXPECT_EQ(SaveBytes(list), expected);
}

TEST(ActionGroupChunk, EveryKindReadsBackIdentically)
{
    TActionGroupList list;
    TActionGroup* g = list.GetGroup(list.AddGroup("every kind"));
    // 0xFFFF here and 65535 below are the largest 16-bit values; they would come back negative if
    // they were read as signed.
    g->AddAction(akChangeTiles)->Changes->AddTile(3, 10, 20, 0xFFFF);
    g->AddAction(akChangeActions)->Changes->AddAction(5, 6, actTrigger, 1);
    g->AddAction(akPressButton);
    TActionNode* door = g->AddAction(akDoorway);
    door->EnterX1 = 1, door->EnterX2 = 2, door->EnterY = 3;
    door->LeaveX1 = 4, door->LeaveX2 = 5, door->LeaveY = 65535;
    g->AddAction(akWait)->Ticks = 1000;
    g->AddAction(akCompleteLevel);
    // A group with neither name nor actions comes last, so the reader has to cope with a record
    // made of a terminator and a zero count.
    list.AddGroup("");
    std::vector<uint8_t> bytes = SaveBytes(list);

    TActionGroupList back;
    back.AddGroup("old");   // replaced
    TestFile file(bytes);
    back.Load(file.F);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Strings(0), "every kind");
    EXPECT_EQ(back.Strings(1), "");
    const TActionGroup* b = back.GetGroup(0);
    // The kinds are compared as plain numbers because these are the bytes stored in files:
    // renumbering the enumeration would change what existing files mean.
    EXPECT_EQ(Kinds(b), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(b->GetAction(0)->Changes->GetTile(0)->Tile, 0xFFFF);
    EXPECT_EQ(b->GetAction(1)->Changes->GetAction(0)->Activation, actTrigger);
    EXPECT_EQ(b->GetAction(3)->LeaveY, 65535);
    EXPECT_EQ(b->GetAction(4)->Ticks, 1000);
    // Comparing the bytes also covers the fields that are not looked at one by one above, such as
    // the other doorway coordinates.
    EXPECT_EQ(SaveBytes(back), bytes);
}

TEST(ActionGroupChunk, OverlongNameIsCutToWhatTheReaderAccepts)
{
    TActionGroupList list;
    // Exactly 17 characters, the longest name that survives saving and loading whole; the 30
    // characters of the next one come back as their first 17.
    list.AddGroup("seventeen chars!!");
    list.AddGroup("a name of many more characters");
    TestFile file(SaveBytes(list));
    TActionGroupList back;
    back.Load(file.F);
    EXPECT_EQ(back.Strings(0), "seventeen chars!!");
    EXPECT_EQ(back.Strings(1), "a name of many mo");
}

TEST(ActionGroupChunk, UnknownKindsAreRefusedBothWays)
{
    TActionGroupList list;
    // Adding an action does not check its kind; the refusal comes when the group is saved, so a
    // failed save leaves a partly written chunk behind.
    list.GetGroup(list.AddGroup("g"))->AddAction(6);
    TestFile file;
    EXPECT_EQ(ErrorOf<Exception>([&] { list.Save(file.F); }), "Cannot save unknown action type!");
    std::vector<uint8_t> written = file.Bytes();
    EXPECT_EQ(written.back(), 6);   // the kind byte went out first

    // Builds a chunk of one group "g" with one action: 4 + 2 + 4 + 1 + 2 = 13 bytes. The counts
    // are written as given, whatever really follows, and the last `cut` bytes are dropped. The 52
    // is the payload of a wait action.
    auto chunk = [](uint32_t groups, uint32_t actions, uint8_t kind, size_t cut) {
        std::vector<uint8_t> v;
        Put32(v, groups);
        Put8(v, 'g'), Put8(v, 0);
        Put32(v, actions);
        Put8(v, kind), Put16(v, 52);
        v.resize(v.size() - cut);
        return v;
    };
    // The counts that exceed the file must end in a read error, even 0xFFFFFFFF actions with only
    // one present. The cut of 1 leaves half of the 16-bit wait time, and the last case has two of
    // the count's four bytes.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"kind above 5", chunk(1, 1, 6, 0), "Cannot read unknown action type!"},
        {"groups beyond the file", chunk(1000, 1, akWait, 0), "Cannot read action group!"},
        {"actions beyond the file", chunk(1, 0xFFFFFFFF, akWait, 0), "Cannot read action group!"},
        {"payload cut short", chunk(1, 1, akWait, 1), "Cannot read action group!"},
        {"no group count", {1, 0}, "Cannot read action group!"},
    };
    for (const Case& c : cases) {
        TestFile in(c.bytes);
        TActionGroupList back;
        EXPECT_EQ(ErrorOf<EReadError>([&] { back.Load(in.F); }), c.error) << c.what;
    }
}
