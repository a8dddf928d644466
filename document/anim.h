// The project's tile animations: TAnimList, a list of TAnimation records numbered from 1, each a
// chain of TAnimFrame (delay, tile, block). A map tile value above the tile count names
// animation (value - tile count). The main window's timer calls Tick every 18 ms; the views draw
// each animation's current frame. The list reads and writes the animation chunk of the project
// and map files.
#pragma once

#include <cstdint>
#include <cstdio>

#include "classes.h"

struct TAnimFrame {
    TAnimFrame* Prev;    // null for the first frame
    TAnimFrame* Succ;    // null for the last frame
    uint8_t Delay;       // the frame is shown for Delay + 1 ticks
    uint16_t Tile;       // tile number, 0 none
    uint16_t Block;      // block number, 0 none
};

struct TAnimation {
    uint16_t FrameCount;
    uint8_t TicksLeft;   // ticks before the current frame changes
    uint8_t UseBlocks;   // 1: the frames' blocks belong to the animation
    uint8_t Loop;        // 1 "Loop frames", 0 "Play once"; stored only, the editor always loops
    TAnimFrame* First;
    TAnimFrame* Current;
};

class TAnimList : public TList {
public:
    TAnimList() = default;
    ~TAnimList() override;

    void Clear() override;                  // deletes animation 1 until the list is empty

    // Appends a new animation: no frames, TicksLeft 0, UseBlocks 0, Loop 1.
    TAnimation* NewAnimation();
    int IndexOf(TAnimation* animation) const;  // its number, 0 when absent
    TAnimation* Get(int i) const;           // null outside 1..Count
    void Delete(int i);                     // frees its frames; nothing outside 1..Count

    // Appends a frame to animation i; null (and nothing done) when i is outside 1..Count.
    TAnimFrame* AddFrame(int i, uint16_t tile, uint16_t block, uint8_t delay);
    // Deletes frame n (from 0) of animation i; nothing unless both are valid.
    void DeleteFrame(int i, int n);
    TAnimFrame* GetFrame(int i, int n) const;  // null when i or n is out of range
    // Moves frames start .. start + count - 1 of animation i by shift places (clamped so that
    // the run stays inside the animation). Current and TicksLeft are kept.
    void MoveFrames(int i, int start, int count, int shift);

    // One timer tick for every animation.
    void Tick();

    // Writes the animation chunk. Raises EWriteError ("Cannot write animation tile count!",
    // "Cannot write animation data!", "Couldn't write animation data!"), or EWriteError
    // "Animation has invalid length!" when a chain is shorter than its FrameCount.
    void Save(FILE* f) const;
    // Clears the list and reads an animation chunk. A negative count fails with the list's
    // capacity error; a count or frame count the rest of the file cannot hold, and a short read,
    // raise EReadError "Cannot read animation tile count!" (the count itself) or
    // "Cannot read animation data!".
    // Frames keep whatever tile and block they name: a block deleted in the block editor and a
    // map file taken into a project with a smaller tile sheet leave frames beyond the lists,
    // which the views draw as nothing. What was read before an error stays in the list.
    void Load(FILE* f);
};
