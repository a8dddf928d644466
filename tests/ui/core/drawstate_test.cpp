// The drawing state a new main window starts from.
#include "drawstate.h"

#include <gtest/gtest.h>

TEST(DrawState, FreshRecordIsTileModeWithSingleCellStampAndNothingCurrent)
{
    TDrawState s;
    EXPECT_EQ(s.Mode, dmTile);
    EXPECT_EQ(s.Width, 1);
    EXPECT_EQ(s.Height, 1);
    EXPECT_EQ(s.HotspotX, 0);
    EXPECT_EQ(s.HotspotY, 0);
    EXPECT_EQ(s.Pattern, nullptr);
    EXPECT_EQ(s.Tile + s.Brush + s.Anim + s.Sprite + s.Block, 0);
    EXPECT_EQ(s.DrawToolActive, 1);
}
