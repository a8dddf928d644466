// Animations: frame timing, frame editing, and the animation chunk.
#include "anim.h"

#include "errorof.h"
#include "testfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The frames' tiles in chain order, checked against the Prev links on the way.
std::string Order(const TAnimList& list, int i)
{
    std::string s;
    const TAnimFrame* prev = nullptr;
    for (const TAnimFrame* f = list.Get(i)->First; f; f = f->Succ) {
        EXPECT_EQ(f->Prev, prev);
        s += char('A' + f->Tile);
        prev = f;
    }
    return s;
}

// An animation 1 with frames A, B, C, ... (tiles 0, 1, 2, ...).
void Frames(TAnimList& list, int n)
{
    list.NewAnimation();
    for (int k = 0; k < n; ++k)
        list.AddFrame(1, uint16_t(k), 0, 0);
}

}  // namespace

TEST(Anim, FrameWithDelayDIsShownForDPlusOneTicksThenLoops)
{
    TAnimList list;
    list.NewAnimation();
    list.AddFrame(1, 10, 0, 0);
    list.AddFrame(1, 11, 0, 2);
    list.AddFrame(1, 12, 0, 1);
    std::string shown;
    for (int t = 0; t < 8; ++t) {
        shown += char('0' + list.Get(1)->Current->Tile - 10);
        list.Tick();
    }
    EXPECT_EQ(shown, "01112201");
    // An animation without frames only counts down.
    TAnimation* empty = list.NewAnimation();
    list.Tick();
    EXPECT_EQ(empty->TicksLeft, 255);
    EXPECT_EQ(empty->Current, nullptr);
}

TEST(Anim, NewAnimationAndOutOfRangeAccess)
{
    TAnimList list;
    TAnimation* a = list.NewAnimation();
    EXPECT_EQ(a->Loop, 1);
    EXPECT_EQ(a->UseBlocks, 0);
    EXPECT_EQ(list.IndexOf(a), 1);
    EXPECT_EQ(list.IndexOf(nullptr), 0);
    EXPECT_EQ(list.AddFrame(2, 1, 0, 0), nullptr);
    list.AddFrame(1, 1, 0, 3);
    EXPECT_EQ(a->TicksLeft, 3);
    EXPECT_EQ(list.GetFrame(1, a->FrameCount), nullptr);
    EXPECT_EQ(list.GetFrame(0, 0), nullptr);
    list.DeleteFrame(1, 1);   // no frame 1: nothing
    EXPECT_EQ(a->FrameCount, 1);
}

TEST(Anim, DeleteFrameMovesCurrentAndFirst)
{
    TAnimList list;
    Frames(list, 3);
    TAnimation* a = list.Get(1);
    list.GetFrame(1, 0)->Delay = 4;
    a->Current = list.GetFrame(1, 2);
    list.DeleteFrame(1, 2);   // the current last frame: the first becomes current
    EXPECT_EQ(a->Current, a->First);
    EXPECT_EQ(a->TicksLeft, 4);
    list.DeleteFrame(1, 0);   // the first: its successor is first and current
    EXPECT_EQ(Order(list, 1), "B");
    EXPECT_EQ(a->Current, a->First);
    list.DeleteFrame(1, 0);
    EXPECT_EQ(a->First, nullptr);
    EXPECT_EQ(a->Current, nullptr);
    EXPECT_EQ(a->FrameCount, 0);
}

TEST(Anim, MoveFramesKeepsTheRunInsideTheAnimation)
{
    struct Case {
        int frames, start, count, shift;
        const char* after;
    } cases[] = {
        {4, 0, 2, -1, "ABCD"},   // already at the front: clamped to no move
        {4, 1, 2, 1, "ADBC"},
        {4, 2, 5, -1, "ACDB"},   // count clamped to the two frames left
        {2, 0, 1, 1, "BA"},      // B becomes the first frame
        {5, 3, 1, -9, "DABCE"},
        {5, 0, 2, 9, "CDEAB"},
    };
    for (const Case& c : cases) {
        TAnimList list;
        Frames(list, c.frames);
        TAnimFrame* current = list.GetFrame(1, 1);
        list.Get(1)->Current = current;
        list.MoveFrames(1, c.start, c.count, c.shift);
        EXPECT_EQ(Order(list, 1), c.after) << c.start << " " << c.count << " " << c.shift;
        EXPECT_EQ(list.Get(1)->Current, current);
        EXPECT_EQ(list.Get(1)->FrameCount, c.frames);
    }
}

TEST(AnimChunk, OneAnimationOfThreeFramesIs23BytesAndReadsBackAtItsFirstFrame)
{
    TAnimList list;
    TAnimation* a = list.NewAnimation();
    a->UseBlocks = 1;
    a->Loop = 0;
    list.AddFrame(1, 7, 2, 9);
    list.AddFrame(1, 300, 0, 1);
    list.AddFrame(1, 8, 255, 0);
    list.Tick();
    TestFile file;
    list.Save(file.F);
    std::vector<uint8_t> bytes = file.Bytes();
    ASSERT_EQ(bytes.size(), 23u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 13),
              (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 3, 0, 9, 7, 0, 2, 0}));

    TAnimList back;
    back.NewAnimation();   // replaced by what is read
    // Frames beyond any tile sheet and block list (a deleted block, a map file taken into a
    // project with fewer tiles) read back as they were written.
    back.Load(file.F);
    ASSERT_EQ(back.Count(), 1);
    const TAnimation* b = back.Get(1);
    EXPECT_EQ(b->UseBlocks, 1);
    EXPECT_EQ(b->Loop, 0);
    EXPECT_EQ(b->Current, b->First);
    EXPECT_EQ(b->TicksLeft, 9);
    EXPECT_EQ(Order(back, 1), std::string({char('A' + 7), char('A' + 300), char('A' + 8)}));
    EXPECT_EQ(back.GetFrame(1, 2)->Block, 255);
    TestFile again;
    back.Save(again.F);
    EXPECT_EQ(again.Bytes(), bytes);
}

TEST(AnimChunk, ChainShorterThanFrameCountFailsToSave)
{
    TAnimList list;
    Frames(list, 2);
    list.Get(1)->FrameCount = 3;
    TestFile file;
    EXPECT_EQ(ErrorOf<EWriteError>([&] { list.Save(file.F); }), "Animation has invalid length!");
}

TEST(AnimChunk, DamagedChunksAreRefused)
{
    auto oneFrame = [](uint32_t count, uint32_t frames, uint16_t tile, uint16_t block, size_t cut) {
        std::vector<uint8_t> v;
        Put32(v, count);
        Put8(v, 0), Put8(v, 1), Put16(v, frames);
        Put8(v, 0), Put16(v, tile), Put16(v, block);
        v.resize(v.size() - cut);
        return v;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"no count", {1, 0}, "Cannot read animation tile count!"},
        {"count beyond the file", oneFrame(1000000, 1, 1, 0, 0), "Cannot read animation data!"},
        {"frames beyond the file", oneFrame(1, 40000, 1, 0, 0), "Cannot read animation data!"},
        {"frame cut short", oneFrame(1, 1, 1, 0, 1), "Cannot read animation data!"},
    };
    for (const Case& c : cases) {
        TestFile file(c.bytes);
        TAnimList list;
        EXPECT_EQ(ErrorOf<EReadError>([&] { list.Load(file.F); }), c.error) << c.what;
        for (int i = 1; i <= list.Count(); ++i)   // what was read stays consistent
            EXPECT_LE(list.Get(i)->FrameCount, 1) << c.what;
    }
    std::vector<uint8_t> negative;
    Put32(negative, 0xFFFFFFFF);
    TestFile file(negative);
    TAnimList list;
    EXPECT_EQ(ErrorOf<EListError>([&] { list.Load(file.F); }), "List capacity out of bounds (-1)");
}
