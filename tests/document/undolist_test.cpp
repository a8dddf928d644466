// The undo history: recording, the chain of steps, undo and redo, and the record buffer.
#include "undolist.h"

#include "errorof.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Keeps one step of tile changes, the n-th of which writes value n at (n, 0).
TUndoStep* KeepStep(TUndoList& u, int records, uint8_t tool = 0)
{
    u.StartRecording(ukTileChange, tool);
    // Record 0 goes from 0 to 0 and still counts, so KeepStep(u, 1) yields a step that
    // EndRecording keeps.
    for (int i = 0; i < records; ++i)
        u.AddTileChange(0, uint16_t(i), 0, 0, uint16_t(i));
    EXPECT_TRUE(u.EndRecording());
    return u.Current();
}

}  // namespace

TEST(UndoList, OutOfOrderCallsRaiseAndChangeNothing)
{
    TUndoList u;
    EXPECT_EQ(ErrorOf<ETextError>([&] { u.EndRecording(); }), "Not recording undo! (end)");
    u.StartRecording(ukSelection, 3);
    EXPECT_EQ(ErrorOf<ETextError>([&] { u.StartRecording(ukTileChange, 4); }), "Already recording undo! (start)");
    EXPECT_EQ(u.Kind, ukSelection);
    EXPECT_EQ(u.NewStep->ToolState, 3);

    // The rectangles must differ, because an add with equal ones is skipped before its kind is
    // checked and would raise nothing.
    const TRect a = Rect(0, 0, 1, 1), b = Rect(0, 0, 2, 2);
    u.AddSelectionChange(a, b);
    struct Case { int32_t openKind; std::function<void()> add; const char* text; };
    const Case cases[] = {
        {ukSelection, [&] { u.AddTileChange(0, 1, 1, 0, 1); }, "Bad undo command! (tilechange)"},
        {ukTileChange, [&] { u.AddSelectionChange(a, b); }, "Bad undo command! (select)"},
        {ukTileChange, [&] { u.AddPlaceChange(1, 1, 0, 0, 1, 0); }, "Bad undo command! (actionchange)"},
        {ukTileChange, [&] { u.AddAreaChange(a, b, 0, 0); }, "Bad undo command! (actionchange)"},
        {ukArea, [&] { u.AddPlaceChange(1, 1, 0, 0, 1, 0); }, "Bad undo command! (actionchange)"},
        {ukActionPlace, [&] { u.AddAreaChange(a, a, 0, 1); }, "Bad undo command! (actionchange)"},
    };
    // A rejected add leaves its step open, so each round closes the previous one first;
    // StartRecording would otherwise raise.
    for (const Case& c : cases) {
        if (u.Recording)
            u.EndRecording();
        u.StartRecording(TUndoKind(c.openKind), 0);
        const uint32_t before = u.RecordCount;
        EXPECT_EQ(ErrorOf<ETextError>(c.add), c.text);
        EXPECT_EQ(u.RecordCount, before);
        EXPECT_TRUE(u.Recording);
    }
    // The destructor closes the open step (AddressSanitizer reports anything left behind).
}

TEST(UndoList, AddsThatChangeNothingAreSkippedWhateverStepIsOpen)
{
    TUndoList u;
    const TRect a = Rect(1, 2, 3, 4);
    u.AddTileChange(0, 1, 1, 0, 5);   // nothing open: ignored
    u.StartRecording(ukTileChange, 0);
    // The open step is of tile changes, so this passes only if equality is tested before the kind.
    u.AddSelectionChange(a, a);       // equal rectangles: nothing, not even the kind error
    u.AddAreaChange(a, a, 2, 2);      // equal: nothing
    EXPECT_EQ(u.RecordCount, 0u);
    EXPECT_FALSE(u.EndRecording());
    EXPECT_EQ(u.StepCount, 0);

    u.StartRecording(ukArea, 0);
    u.AddAreaChange(a, a, 1, 2);      // only the current area differs: recorded
    EXPECT_TRUE(u.EndRecording());
    ASSERT_EQ(u.Current()->Count, 1u);
    EXPECT_EQ(u.Current()->RecordsAs<TUndoAreaRecord>()[0].NewCurrent, 2);
    EXPECT_EQ(u.Current()->RecordSize, sizeof(TUndoAreaRecord));
}

TEST(UndoList, UndoAndRedoWalkTheChain)
{
    TUndoList u;
    EXPECT_EQ(u.Undo(), nullptr);
    EXPECT_EQ(u.Redo(), nullptr);
    TUndoStep* s0 = KeepStep(u, 1, 10);
    TUndoStep* s1 = KeepStep(u, 2, 11);
    TUndoStep* s2 = KeepStep(u, 3, 12);
    EXPECT_EQ(u.StepCount, 3);
    EXPECT_EQ(u.Redo(), nullptr);

    // Undo returns the step to take back and then lowers Position, the index of the current step:
    // with three steps it goes 2, 1, 0, -1.
    EXPECT_EQ(u.Undo(), s2);
    EXPECT_EQ(u.Current(), s1);
    EXPECT_EQ(u.Undo(), s1);
    EXPECT_EQ(u.Undo(), s0);   // Position 0: the first step, and the cursor stays on it
    EXPECT_EQ(u.Position, -1);
    // Cursor rests on s0 both at Position 0 and at -1, so only Position tells whether s0 is
    // applied. From -1, Redo returns s0 itself rather than its successor.
    EXPECT_EQ(u.Cursor, s0);
    EXPECT_EQ(u.Current(), nullptr);
    EXPECT_EQ(u.Undo(), nullptr);
    EXPECT_EQ(u.Redo(), s0);
    EXPECT_EQ(u.Position, 0);
    EXPECT_EQ(u.Redo(), s1);
    EXPECT_EQ(u.Current()->ToolState, 11);

    // Opening a step does not cut off s2, which is still undone here; only keeping a step with
    // records does.
    u.StartRecording(ukTileChange, 0);
    EXPECT_EQ(u.Undo(), nullptr);   // nothing while a step is open
    EXPECT_EQ(u.Redo(), nullptr);
    EXPECT_FALSE(u.EndRecording());  // an empty step leaves the redo tail
    EXPECT_EQ(u.StepCount, 3);
    EXPECT_EQ(u.Redo(), s2);
}

TEST(UndoList, KeptStepDiscardsTheUndoneSteps)
{
    {
        TUndoList u;
        TUndoStep* s0 = KeepStep(u, 1);
        KeepStep(u, 1);
        KeepStep(u, 1);
        u.Undo();
        u.Undo();
        // Two undos leave Position at 0, so the two later steps are dropped and the new one is
        // linked behind s0: 3 - 2 + 1 = 2 steps.
        TUndoStep* s3 = KeepStep(u, 4);
        EXPECT_EQ(u.StepCount, 2);
        EXPECT_EQ(u.Position, 1);
        EXPECT_EQ(s0->Succ, s3);
        EXPECT_EQ(s3->Prev, s0);
        EXPECT_EQ(s3->Succ, nullptr);
        EXPECT_EQ(u.Undo(), s3);
        EXPECT_EQ(u.Undo(), s0);
    }
    {
        TUndoList u;
        KeepStep(u, 1);
        KeepStep(u, 1);
        u.Undo();
        u.Undo();   // all undone
        // At Position -1 even the step under Cursor is discarded, so the new one becomes the head
        // with no neighbours.
        TUndoStep* only = KeepStep(u, 2);
        EXPECT_EQ(u.StepCount, 1);
        EXPECT_EQ(u.Position, 0);
        EXPECT_EQ(only->Prev, nullptr);
        EXPECT_EQ(only->Succ, nullptr);
        EXPECT_EQ(u.Undo(), only);
        EXPECT_EQ(u.Redo(), only);
    }
}

TEST(UndoList, BufferDoublesAndStepsHoldMoreThan65535Records)
{
    TUndoList u;
    u.StartRecording(ukTileChange, 0);
    for (uint16_t i = 0; i < 16; ++i)
        u.AddTileChange(1, i, 0, 0, uint16_t(i + 1));
    EXPECT_EQ(u.Capacity, 16u);
    // The 17th record no longer fits in 16 places, so the buffer doubles to 32, and the records
    // already written must survive the move.
    u.AddTileChange(1, 16, 0, 0, 17);
    EXPECT_EQ(u.Capacity, 32u);
    // Fetched only after the growth, since a pointer taken earlier could refer to the old buffer.
    const TUndoTileRecord* kept = reinterpret_cast<const TUndoTileRecord*>(u.Records);
    for (uint16_t i = 0; i < 17; ++i)
        EXPECT_EQ(kept[i].NewValue, i + 1);
    u.EndRecording();
    // The recording buffer is given up when the step closes; the next recording starts from no
    // capacity.
    EXPECT_EQ(u.Capacity, 0u);
    EXPECT_EQ(u.Records, nullptr);

    // A fill of a 512 x 512 map is one step of 262144 records.
    u.StartRecording(ukTileChange, 5);
    for (uint32_t y = 0; y < 512; ++y)
        for (uint32_t x = 0; x < 512; ++x)
            u.AddTileChange(2, uint16_t(x), uint16_t(y), 0, uint16_t(x ^ y));
    ASSERT_TRUE(u.EndRecording());
    const TUndoStep* fill = u.Current();
    // Where x equals y, x ^ y is 0 and the cell goes from 0 to 0. The full count shows that those
    // 512 records are kept too.
    ASSERT_EQ(fill->Count, 262144u);
    const TUndoTileRecord& last = fill->RecordsAs<TUndoTileRecord>()[262143];
    EXPECT_EQ(last.X, 511);
    EXPECT_EQ(last.Y, 511);
    EXPECT_EQ(last.Plane, 2);
    // Row-major filling puts record 65536 at y = 65536 / 512 = 128. An index cut to 16 bits would
    // wrap to record 0, whose Y is 0.
    EXPECT_EQ(fill->RecordsAs<TUndoTileRecord>()[65536].Y, 128);
    EXPECT_EQ(u.Undo(), fill);
}
