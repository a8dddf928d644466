#include "classes.h"

#include <gtest/gtest.h>

TEST(ListTest, IndexErrorsCarryTheIndex)
{
    TList list;
    list.Add(&list);
    try {
        list.Get(1);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message, "List index out of bounds (1)");
    }
}
