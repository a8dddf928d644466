// Checked little-endian reads and writes on C stdio streams, and the reader of zero-terminated
// strings, shared by every chunk reader and writer of the project and map files.
// A short or failed read raises EReadError "Stream read error"; a failed write raises
// EWriteError "Stream write error". A count read from a file is checked with CheckCount against
// the bytes the file still holds before anything is allocated for it, so that a damaged chunk
// cannot ask for gigabytes or keep a reader looping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "sysutils.h"

// Reads exactly size bytes; raises EReadError when fewer can be read.
void ReadBuffer(FILE* f, void* buffer, size_t size);
// Writes exactly size bytes; raises EWriteError when the stream refuses any of them.
void WriteBuffer(FILE* f, const void* buffer, size_t size);

uint8_t ReadU8(FILE* f);
uint16_t ReadU16(FILE* f);
uint32_t ReadU32(FILE* f);
int32_t ReadI32(FILE* f);
void WriteU8(FILE* f, uint8_t value);
void WriteU16(FILE* f, uint16_t value);
void WriteU32(FILE* f, uint32_t value);
void WriteI32(FILE* f, int32_t value);

// The bytes from the current position to the end of the file; the position is kept. Raises
// EReadError when the stream cannot tell (not seekable).
int64_t BytesLeft(FILE* f);
// Raises EReadError "Stream read error" unless count records of recordSize bytes each fit
// into what the file still holds.
void CheckCount(FILE* f, uint64_t count, uint64_t recordSize);

// Reads one zero-terminated string from the file's position; the 0 byte is consumed. Strings
// of up to maxLength + 1 characters are accepted (the test comes before a character is
// appended). Raises EReadError "Unterminated string!" on the character after that, and
// EReadError "Stream read error" when the file ends or fails before the 0 byte; the bytes read
// so far stay consumed. Bytes are taken as they are.
std::string ReadString(FILE* f, int maxLength);
