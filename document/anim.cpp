/*
 * Stores each animation as a heap record with a doubly linked chain of frames, and advances, edits
 * and serialises them. Callers number animations from 1 while the base list counts from 0, so Get,
 * IndexOf and Delete convert between the two; frames count from 0. Editing keeps FrameCount in
 * step with the chain and Current on a frame of it, which Tick needs to step on. Code that walks a
 * chain by FrameCount also tests for a null link.
 */
#include "anim.h"

#include "listchunk.h"

namespace {

// Leaves First pointing at freed memory, so the record itself must be deleted or reset afterwards.
void FreeFrames(TAnimation* a)
{
    TAnimFrame* f = a->First;
    while (f) {
        TAnimFrame* next = f->Succ;
        delete f;
        f = next;
    }
}

// Takes frame f out of its animation's chain; First follows.
void Unlink(TAnimation* a, TAnimFrame* f)
{
    // The frame keeps its own Prev and Succ, and DeleteFrame still reads Succ after this call.
    if (f->Prev)
        f->Prev->Succ = f->Succ;
    else
        a->First = f->Succ;
    if (f->Succ)
        f->Succ->Prev = f->Prev;
}

// Links frame f into the chain between prev and succ (either null at an end); First follows.
void LinkBetween(TAnimation* a, TAnimFrame* f, TAnimFrame* prev, TAnimFrame* succ)
{
    // The frame must already be out of the chain, and prev and succ must be neighbours, or the
    // frames between them would be lost.
    f->Prev = prev;
    f->Succ = succ;
    if (prev)
        prev->Succ = f;
    else
        a->First = f;
    if (succ)
        succ->Prev = f;
}

}  // namespace

TAnimList::~TAnimList()
{
    // The base class destructor can't reach this class's Clear, so the records are freed here.
    Clear();
}

void TAnimList::Clear()
{
    while (Count() > 0)
        Delete(1);
    TList::Clear();
}

TAnimation* TAnimList::NewAnimation()
{
    TAnimation* a = new TAnimation{0, 0, 0, 1, nullptr, nullptr};
    TList::Add(a);
    return a;
}

int TAnimList::IndexOf(TAnimation* animation) const
{
    // The base list's -1 for an absent pointer becomes 0, which is no valid animation number.
    return TList::IndexOf(animation) + 1;
}

TAnimation* TAnimList::Get(int i) const
{
    if (i < 1 || i > Count())
        return nullptr;
    return static_cast<TAnimation*>(TList::Get(i - 1));
}

void TAnimList::Delete(int i)
{
    TAnimation* a = Get(i);
    if (!a)
        return;
    FreeFrames(a);
    delete a;
    TList::Delete(i - 1);
}

TAnimFrame* TAnimList::AddFrame(int i, uint16_t tile, uint16_t block, uint8_t delay)
{
    TAnimation* a = Get(i);
    if (!a)
        return nullptr;
    TAnimFrame* f = new TAnimFrame{nullptr, nullptr, delay, tile, block};
    // The first frame also starts playback: it becomes current with its full delay.
    if (!a->First) {
        a->First = f;
        a->Current = f;
        a->TicksLeft = delay;
    } else {
        TAnimFrame* last = a->First;
        while (last->Succ)
            last = last->Succ;
        last->Succ = f;
        f->Prev = last;
    }
    ++a->FrameCount;
    return f;
}

void TAnimList::DeleteFrame(int i, int n)
{
    TAnimation* a = Get(i);
    if (!a || n < 0 || n >= a->FrameCount)
        return;
    TAnimFrame* f = a->First;
    for (int k = 0; k < n && f; ++k)
        f = f->Succ;
    if (!f)
        return;   // the chain is shorter than FrameCount: nothing to delete there
    // Unlinking first means that First no longer names the deleted frame when the wrap below uses
    // it.
    Unlink(a, f);
    if (a->Current == f) {
        // Playback moves to the next frame, or wraps to the first: deleting frame 2 of 3 while it
        // is current makes frame 0 current. Deleting the only frame leaves Current null.
        a->Current = f->Succ ? f->Succ : a->First;
        if (a->Current)
            a->TicksLeft = a->Current->Delay;
    }
    delete f;
    --a->FrameCount;
}

TAnimFrame* TAnimList::GetFrame(int i, int n) const
{
    TAnimation* a = Get(i);
    if (!a || n < 0 || n >= a->FrameCount)
        return nullptr;
    TAnimFrame* f = a->First;
    for (int k = 0; k < n && f; ++k)
        f = f->Succ;
    return f;
}

void TAnimList::MoveFrames(int i, int start, int count, int shift)
{
    TAnimation* a = Get(i);
    if (!a || start < 0 || start >= a->FrameCount || count < 1)
        return;
    int total = a->FrameCount;
    // The run is cut to the chain's end before the shift is limited, because the upper limit
    // depends on the final count. With 5 frames, start 1 and count 2, a shift of 9 becomes 2, and
    // a shift of -4 becomes -1.
    if (count > total - start)
        count = total - start;
    if (shift < 0 && start + shift < 0)
        shift = -start;
    if (shift > 0 && start + count + shift > total)
        shift = total - start - count;
    if (shift == 0)
        return;

    TAnimFrame* runFirst = GetFrame(i, start);
    TAnimFrame* runLast = GetFrame(i, start + count - 1);
    if (!runFirst || !runLast)
        return;   // a chain shorter than FrameCount is left alone
    // Each pass carries one neighbour across the run, so the links inside the run stay untouched.
    // For A B C D E with the run B C and shift 2, D crosses first, giving A D B C E, then E,
    // giving A D E B C. The clamping above guarantees that the neighbour exists.
    for (; shift < 0; ++shift) {
        // The frame just before the run goes to just after it.
        TAnimFrame* p = runFirst->Prev;
        Unlink(a, p);
        LinkBetween(a, p, runLast, runLast->Succ);
    }
    for (; shift > 0; --shift) {
        // The frame just after the run goes to just before it.
        TAnimFrame* s = runLast->Succ;
        Unlink(a, s);
        LinkBetween(a, s, runFirst->Prev, runFirst);
    }
}

void TAnimList::Tick()
{
    for (int i = 1; i <= Count(); ++i) {
        TAnimation* a = Get(i);
        // The change depends on the value before the decrement: a delay of 2 counts 2, 1, 0 and
        // the frame changes on the third tick. At 0 the decrement wraps to 255, which the new
        // frame's delay replaces; an animation without frames just keeps counting.
        uint8_t old = a->TicksLeft;
        a->TicksLeft = static_cast<uint8_t>(old - 1);
        if (old == 0 && a->FrameCount != 0 && a->Current) {
            // The last frame is followed by the first, so a single frame restarts itself.
            a->Current = a->Current->Succ ? a->Current->Succ : a->First;
            a->TicksLeft = a->Current->Delay;
        }
    }
}

void TAnimList::Save(FILE* f) const
{
    WriteAs("Cannot write animation tile count!", [&] { WriteI32(f, Count()); });
    for (int i = 1; i <= Count(); ++i) {
        const TAnimation* a = Get(i);
        WriteAs("Cannot write animation data!", [&] {
            WriteU8(f, a->UseBlocks);
            WriteU8(f, a->Loop);
            WriteU16(f, a->FrameCount);
        });
        const TAnimFrame* fr = a->First;
        // Driven by FrameCount, which is already in the header, so that the frames written match
        // the count a reader will expect.
        for (int n = 0; n < a->FrameCount; ++n, fr = fr->Succ) {
            if (!fr)
                throw EWriteError("Animation has invalid length!");
            WriteAs("Couldn't write animation data!", [&] {
                WriteU8(f, fr->Delay);
                WriteU16(f, fr->Tile);
                WriteU16(f, fr->Block);
            });
        }
    }
}

void TAnimList::Load(FILE* f)
{
    const char* const dataError = "Cannot read animation data!";
    Clear();
    int32_t count = ReadAs("Cannot read animation tile count!", [&] { return ReadI32(f); });
    // A negative count is refused here, before the cast below would turn it into a huge unsigned
    // number.
    SetCapacity(count);
    // Each animation holds at least its 4-byte header.
    CheckRoom(f, static_cast<uint64_t>(count), 4, dataError);
    for (int32_t k = 0; k < count; ++k) {
        uint8_t useBlocks = 0, loop = 0;
        uint16_t frames = 0;
        ReadAs(dataError, [&] {
            useBlocks = ReadU8(f);
            loop = ReadU8(f);
            frames = ReadU16(f);
        });
        // A frame takes 5 bytes: 1 for the delay and 2 each for tile and block, so 3 frames need
        // 15. Checking before NewAnimation means a bad frame count adds no animation.
        CheckRoom(f, frames, 5, dataError);
        TAnimation* a = NewAnimation();
        a->UseBlocks = useBlocks;
        a->Loop = loop;
        TAnimFrame* last = nullptr;   // linked here: AddFrame would walk the chain each time
        for (int n = 0; n < frames; ++n) {
            uint8_t delay = 0;
            uint16_t tile = 0, block = 0;
            ReadAs(dataError, [&] {
                delay = ReadU8(f);
                tile = ReadU16(f);
                block = ReadU16(f);
            });
            TAnimFrame* fr = new TAnimFrame{last, nullptr, delay, tile, block};
            if (last) {
                last->Succ = fr;
            } else {
                a->First = fr;
                a->Current = fr;
                a->TicksLeft = delay;
            }
            last = fr;
            // Counted frame by frame, so after a failed read FrameCount still matches the frames
            // that were linked.
            ++a->FrameCount;
        }
    }
}
