// The item records of the map chunk, from bytes laid out by hand: a round trip through the
// map's own writer and reader cannot tell x from y or the stored value from value - 1.
#include "mapobject.h"
#include "testfile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A 3 x 2 map chunk with empty planes up to the item count: each plane one piece of literal
// words (a word whose high byte is neither 0xA7 nor 0xA8 stands for itself).
Bytes EmptyPlanes3x2()
{
    Bytes b;
    Put8(b, 0);                     // empty name
    Put16(b, 3);
    Put16(b, 2);
    for (int layer = 0; layer < 3; ++layer) {
        Put32(b, 1);                // one piece
        Put32(b, 12);               // 6 cells of 2 bytes
        b.insert(b.end(), 12, 0);
    }
    Put32(b, 1);
    Put32(b, 6);                    // the block plane: 6 cells of 1 byte
    b.insert(b.end(), 6, 0);
    return b;
}

// The items (2, 0) = 5 and (0, 1) = 1 as records x, y, value - 1, in row-major order, then an
// empty place list.
Bytes ItemsAndPlaces()
{
    Bytes b;
    Put32(b, 2);
    for (uint32_t v : {2, 0, 4, 0, 1, 0})
        Put16(b, v);
    Put32(b, 0);
    return b;
}

}  // namespace

TEST(MapChunkLayout, ItemRecordsAreXThenYThenValueLessOne)
{
    Bytes chunk = EmptyPlanes3x2();
    const Bytes tail = ItemsAndPlaces();
    chunk.insert(chunk.end(), tail.begin(), tail.end());
    TestFile in(chunk);
    TMap read(1, 1);
    read.Load(in.F);
    ASSERT_EQ(read.Width, 3);
    ASSERT_EQ(read.Height, 2);
    EXPECT_EQ(std::vector<uint16_t>(read.Items, read.Items + 6), (std::vector<uint16_t>{0, 0, 5, 1, 0, 0}));

    // Written: the rows in order (so (2, 0) before (0, 1)), each record x, y, value - 1.
    TMap m(3, 2);
    m.Items[2] = 5;
    m.Items[3] = 1;
    TestFile out;
    m.Save(out.F);
    const Bytes written = out.Bytes();
    ASSERT_GE(written.size(), 5 + tail.size());
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 5), (Bytes{0, 3, 0, 2, 0}));
    EXPECT_EQ(Bytes(written.end() - long(tail.size()), written.end()), tail);
}
