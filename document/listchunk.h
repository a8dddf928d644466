// Small helpers shared by the chunk readers and writers of the resource lists (tiles, blocks,
// brushes, animations, action groups): each chunk reports a failed read or write with a message
// of its own, so the stream layer's generic error is given the chunk's text here.
#pragma once

#include <cstdint>
#include <cstdio>

#include "streams.h"
#include "sysutils.h"

// Runs f, a read of the stream layer; its EReadError is raised again with text.
template <class F>
auto ReadAs(const char* text, F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const EReadError&) {
        throw EReadError(text);
    }
}

// Runs f, a write of the stream layer; its EWriteError is raised again with text.
template <class F>
auto WriteAs(const char* text, F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const EWriteError&) {
        throw EWriteError(text);
    }
}

// Raises EReadError text unless count records of at least recordSize bytes each can still be
// in the file: a count read from a damaged file must not make the reader allocate or loop for
// records that cannot be there.
inline void CheckRoom(FILE* f, uint64_t count, uint64_t recordSize, const char* text)
{
    ReadAs(text, [&] { CheckCount(f, count, recordSize); });
}
