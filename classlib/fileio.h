// The file operations that every save and every game-file function goes through: open a file,
// read, write, seek, flush and close it, put a file in place of another, copy and delete files.
// One interface with two implementations: the system's (C stdio, with a flush that reaches the
// disk, and the replacing rename and copy of fileops.h), and TFailingFiles, with which a test
// makes the k-th change to the disk fail (or every one from the k-th, or a stop there as of a
// killed process), so that each save can be tried under every failure it can meet, and whose
// log tells whether each file a save put in place was finished first.
//
// The chunk readers and writers take a C stdio FILE* (streams.h); a TFile hands its own out
// through Stream(), and WriteBuffer on that stream is one of the file's writes (counted and
// failed by TFailingFiles like TFile::Write).
//
// Code that is not handed a TFileSystem uses Files(), the system's unless a test installed
// another one (TFilesScope).
//
// No operation raises, except TFailingFiles at a stop (TFailingFiles::TStopped): each returns
// false (or none) when it failed, and a failed operation leaves the disk as the system left it
// (a failed write may have written part of its bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class TFile {
public:
    virtual ~TFile() = default;   // implementations close the file when Close was not called
    // Reads up to size bytes and returns how many arrived (fewer at the end of the file or on
    // an error).
    virtual size_t ReadUpTo(void* buffer, size_t size) = 0;
    // True when all size bytes were written.
    virtual bool Write(const void* buffer, size_t size) = 0;
    // Positions the file; false beyond the 32-bit positions of the editor's file formats or the
    // reach of the system's file positions.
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
    // The C stdio stream of the open file, for the chunk readers and writers; null once closed.
    virtual FILE* Stream() = 0;

    bool Read(void* buffer, size_t size) { return ReadUpTo(buffer, size) == size; }
};

class TFileSystem {
public:
    virtual ~TFileSystem() = default;
    // Opens name with a C stdio mode ("rb", "wb", "r+b"); none when it cannot be opened.
    virtual std::unique_ptr<TFile> Open(const std::string& name, const char* mode) = 0;
    // Puts the file from in place of the file to, replacing it in one step, written through:
    // afterwards to is either as it was or the whole of from (MoveFileReplacing). False when
    // it failed.
    virtual bool Replace(const std::string& from, const std::string& to) = 0;
    // Copies from over to, replacing it (CopyFileReplacing). False when it failed; to may then
    // be incomplete.
    virtual bool Copy(const std::string& from, const std::string& to) = 0;
    // Deletes the file; false when it could not be deleted (or did not exist).
    virtual bool Remove(const std::string& name) = 0;
};

// The system's file operations.
TFileSystem& SystemFiles();

// The file operations in use: the system's, or those a test installed. SetFiles(nullptr)
// restores the system's; it returns the one installed before. The object set is not owned.
TFileSystem& Files();
TFileSystem* SetFiles(TFileSystem* files);

// Installs files for the lifetime of the object and puts the previous ones back.
class TFilesScope {
public:
    explicit TFilesScope(TFileSystem& files) : Previous(SetFiles(&files)) {}
    ~TFilesScope() { SetFiles(Previous); }
    TFilesScope(const TFilesScope&) = delete;
    TFilesScope& operator=(const TFilesScope&) = delete;

private:
    TFileSystem* Previous;
};

// The write of WriteBuffer (streams.h): size bytes to f, through the TFile that owns f when a
// TFailingFiles opened it, else straight to the stream. True when all were written.
bool WriteToStream(FILE* f, const void* buffer, size_t size);

// The kinds of change to the disk that TFailingFiles counts.
enum TFileChange : unsigned {
    fcOpenWrite = 1, fcWrite = 2, fcFlush = 4, fcClose = 8, fcReplace = 16, fcCopy = 32, fcRemove = 64, fcAll = 127
};

// File operations that go wrong on purpose. Changes to the disk are counted from 1 in the
// order they are made: each open for writing (a mode with "w", "a" or "+"), write (TFile::Write
// and WriteBuffer on its stream), flush, close of a file opened for writing, replace, copy and
// deletion; Counted limits the count to some kinds. Reads and seeks are counted apart. Writes
// are unbuffered, so the disk holds every byte written so far; a failing write still writes
// the first half of its bytes, as a full disk would.
//
// Modes: FailOnly fails the K-th change; FailFrom fails it and every later one; StopAt does the
// first half of the K-th change, then raises TStopped, and every later operation fails, so the
// disk stays as a process killed there would leave it (no close, no clean-up); FailReadsFrom
// fails every read and seek from the K-th on. A failed open gives none; a failed close still
// closes the file.
class TFailingFiles final : public TFileSystem {
public:
    enum class TMode { None, FailOnly, FailFrom, StopAt, FailReadsFrom };
    struct TStopped {};   // deliberately not an Exception: no handler of the program takes it

    struct TRecord {
        TFileChange Kind;
        std::string Name;   // the file written, or the destination of a replace or copy
        bool Failed;
        std::string From = {};   // the source of a replace or copy
    };

    explicit TFailingFiles(TMode mode = TMode::None, int k = 0, unsigned counted = fcAll)
        : Mode(mode), K(k), Counted(counted)
    {
    }

    std::unique_ptr<TFile> Open(const std::string& name, const char* mode) override;
    bool Replace(const std::string& from, const std::string& to) override;
    bool Copy(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& name) override;

    int Changes = 0;            // counted changes attempted so far
    int Reads = 0;              // reads and seeks attempted so far
    bool Stopped = false;
    std::vector<TRecord> Log;   // every counted change, in order

    // Counts a change; false when it is to fail. At the stop, halfDone runs first, then
    // TStopped is raised. Used by the files this object opened.
    template <class F>
    bool Change(TFileChange kind, const std::string& name, F halfDone);
    bool Change(TFileChange kind, const std::string& name);
    bool ReadAllowed();

    // Reads the log file by file: for every replace, whether the file put in place was
    // finished before it, that is opened for writing, written, flushed and closed in that
    // order with none of these failing (or made whole by a copy, or itself put in place by a
    // replace). A save that skips a step is invisible to a count of its changes on these
    // unbuffered files, yet on a full disk would put an empty file in place. Returns one line
    // per replace that breaks the rule, naming the file and what was missing; "" when none
    // does. Meant for a run with every kind counted.
    std::string UnfinishedReplaces() const;

private:
    TMode Mode;
    int K;
    unsigned Counted;
};

template <class F>
bool TFailingFiles::Change(TFileChange kind, const std::string& name, F halfDone)
{
    if (Stopped)
        return false;
    if (!(Counted & kind))
        return true;
    ++Changes;
    const bool hit = Mode == TMode::FailFrom ? Changes >= K : Changes == K;
    const bool fails = hit && (Mode == TMode::FailOnly || Mode == TMode::FailFrom || Mode == TMode::StopAt);
    Log.push_back(TRecord{kind, name, fails, {}});
    if (!fails)
        return true;
    halfDone();
    if (Mode == TMode::StopAt) {
        Stopped = true;
        throw TStopped{};
    }
    return false;
}
