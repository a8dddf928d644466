// The file operations the game level functions go through: open, read, write, seek, flush and
// close a file, put a file in place of another, delete a file. The level export takes them as
// an argument so that its handling of every failed write, flush, close and rename can be tried
// with operations that fail (or stop) on purpose; everything else uses the system's.
//
// No operation raises: each returns false (or none) when it failed, and a failed operation
// leaves the disk as the system left it (a failed write may have written part of its bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TLevelFile {
public:
    virtual ~TLevelFile() = default;   // closes the file when Close was not called
    // Reads up to size bytes and returns how many arrived (fewer at the end of the file or on
    // an error).
    virtual size_t ReadUpTo(void* buffer, size_t size) = 0;
    // True when all size bytes were written.
    virtual bool Write(const void* buffer, size_t size) = 0;
    // Positions the file; false beyond the 32-bit positions of the level format or the reach of
    // the system's file positions.
    virtual bool Seek(uint32_t position) = 0;
    // The current position; false beyond 32 bits.
    virtual bool Tell(uint32_t& position) = 0;
    // The file's size in bytes; false when it cannot be told or exceeds 32 bits. The position
    // is left at the start.
    virtual bool Size(uint32_t& size) = 0;
    // Hands everything written so far to the disk; false when that failed.
    virtual bool Flush() = 0;
    // Closes the file; false when the close (and with it the last write) failed. Further calls
    // do nothing and return true.
    virtual bool Close() = 0;

    bool Read(void* buffer, size_t size) { return ReadUpTo(buffer, size) == size; }
};

class TLevelFileSystem {
public:
    virtual ~TLevelFileSystem() = default;
    // Opens name with a C stdio mode ("rb", "wb"); none when it cannot be opened.
    virtual std::unique_ptr<TLevelFile> Open(const std::string& name, const char* mode) = 0;
    // Puts the file from in place of the file to, replacing it in one step: afterwards to is
    // either as it was or the whole of from. False when it failed.
    virtual bool Replace(const std::string& from, const std::string& to) = 0;
    // Deletes the file; false when it could not be deleted (or did not exist).
    virtual bool Remove(const std::string& name) = 0;
};

// The system's file operations (C stdio, a flush that reaches the disk, and a replacing
// rename that is written through).
TLevelFileSystem& SystemLevelFiles();
