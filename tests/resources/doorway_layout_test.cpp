// The doorway action's six values in the action-group chunk, from bytes laid out by hand: a
// round trip through the group's own writer and reader cannot see two values swapped.
#include "actiongroups.h"
#include "testfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DoorwayLayout, SixValuesInTheirOrder)
{
    std::vector<uint8_t> chunk;
    Put32(chunk, 1);                       // one group
    for (char c : std::string("door"))
        Put8(chunk, uint8_t(c));
    Put8(chunk, 0);
    Put32(chunk, 1);                       // one action
    Put8(chunk, akDoorway);
    for (uint32_t v = 1; v <= 6; ++v)      // EnterX1, EnterX2, EnterY, LeaveX1, LeaveX2, LeaveY
        Put16(chunk, v);

    TActionGroupList list;
    TActionNode* door = list.GetGroup(list.AddGroup("door"))->AddAction(akDoorway);
    door->EnterX1 = 1;
    door->EnterX2 = 2;
    door->EnterY = 3;
    door->LeaveX1 = 4;
    door->LeaveX2 = 5;
    door->LeaveY = 6;
    TestFile out;
    list.Save(out.F);
    EXPECT_EQ(out.Bytes(), chunk);

    TActionGroupList back;
    TestFile in(chunk);
    back.Load(in.F);
    ASSERT_EQ(back.Count(), 1);
    const TActionNode* n = back.GetGroup(0)->GetAction(0);
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->Kind, akDoorway);
    EXPECT_EQ(n->EnterX1, 1);
    EXPECT_EQ(n->EnterX2, 2);
    EXPECT_EQ(n->EnterY, 3);
    EXPECT_EQ(n->LeaveX1, 4);
    EXPECT_EQ(n->LeaveX2, 5);
    EXPECT_EQ(n->LeaveY, 6);
}
