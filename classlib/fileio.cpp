/*
 * Carries out file operations through C stdio behind a replaceable TFileSystem. Files() picks the
 * installed object or the system's, and Open hands out a TFile that owns its FILE*. In the failing
 * variant a change first passes TFailingFiles::Change, which counts it, logs it and may refuse it
 * before the full operation runs. Its open files are also kept in one shared list, where
 * WriteToStream finds the file behind a bare FILE*. UnfinishedReplaces later replays the log to
 * judge whether the steps before each replace were complete.
 */
#include "fileio.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "fileops.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool SeekTo(FILE* f, uint32_t position)
{
    // A 32-bit long (Win32) reaches only half of the formats' positions.
    constexpr uint64_t reach = uint64_t(LONG_MAX) < 0xFFFFFFFFu ? uint64_t(LONG_MAX) : 0xFFFFFFFFu;
    // The test comes before the cast: with a 32-bit long, position 3000000000 would turn into a
    // negative offset.
    if (uint64_t(position) > reach)
        return false;
    return std::fseek(f, long(position), SEEK_SET) == 0;
}

bool TellOf(FILE* f, uint32_t& position)
{
    const long p = std::ftell(f);
    // ftell reports failure as -1. On either refusal the caller's position is left untouched.
    if (p < 0 || uint64_t(p) > 0xFFFFFFFFu)
        return false;
    position = uint32_t(p);
    return true;
}

bool SizeOf(FILE* f, uint32_t& size)
{
    // Measuring moves the position to the end and then to the start, so a caller in the middle of
    // a file has to save its place with Tell first.
    if (std::fseek(f, 0, SEEK_END) != 0 || !TellOf(f, size))
        return false;
    return std::fseek(f, 0, SEEK_SET) == 0;
}

bool Commit(FILE* f)
{
    // fflush only hands the stdio buffer to the system; the sync below then pushes the system's
    // copy to the disk, so the order matters.
    if (std::fflush(f) != 0)
        return false;
#ifdef _WIN32
    return _commit(_fileno(f)) == 0;
#else
    return ::fsync(fileno(f)) == 0;
#endif
}

bool Writing(const char* mode)
{
    // "r+b" counts as writing because of its plus sign; "rb" does not.
    return std::strpbrk(mode, "wa+") != nullptr;
}

class TStdioFile final : public TFile {
public:
    explicit TStdioFile(FILE* f) : F(f) {}
    ~TStdioFile() override { Close(); }

    size_t ReadUpTo(void* buffer, size_t size) override { return size == 0 ? 0 : std::fread(buffer, 1, size, F); }
    bool Write(const void* buffer, size_t size) override
    {
        return size == 0 || std::fwrite(buffer, 1, size, F) == size;
    }
    bool Seek(uint32_t position) override { return SeekTo(F, position); }
    bool Tell(uint32_t& position) override { return TellOf(F, position); }
    bool Size(uint32_t& size) override { return SizeOf(F, size); }
    // The stream's error state lasts, so a write that failed earlier makes a later flush return
    // false too.
    bool Flush() override { return Commit(F) && !std::ferror(F); }
    bool Close() override
    {
        bool ok = true;
        if (F) {
            // The last write is fclose's flush, whose failure not every C library reports
            // (Wine's returns 0): it is made and checked first, with the stream's error state.
            ok = std::fflush(F) == 0 && !std::ferror(F);
            // fclose stands to the left of && so that the stream is released even when the flush
            // failed.
            ok = std::fclose(F) == 0 && ok;
        }
        // Null marks the file as closed and keeps the destructor from closing the stream twice.
        F = nullptr;
        return ok;
    }
    FILE* Stream() override { return F; }

private:
    FILE* F;
};

class TStdioFileSystem final : public TFileSystem {
public:
    std::unique_ptr<TFile> Open(const std::string& name, const char* mode) override
    {
        FILE* f = std::fopen(name.c_str(), mode);
        if (!f)
            return nullptr;
        return std::make_unique<TStdioFile>(f);
    }
    bool Replace(const std::string& from, const std::string& to) override { return MoveFileReplacing(from, to); }
    bool Copy(const std::string& from, const std::string& to) override { return CopyFileReplacing(from, to); }
    bool Remove(const std::string& name) override { return std::remove(name.c_str()) == 0; }
};

TFileSystem* Installed = nullptr;

class TFailingFile;
// The open files of every TFailingFiles, so that a write through the stream reaches its file.
std::vector<TFailingFile*>& OpenFailing()
{
    static std::vector<TFailingFile*> files;
    return files;
}

class TFailingFile final : public TFile {
public:
    TFailingFile(TFailingFiles& owner, FILE* f, std::string name, bool writing)
        : Owner(owner), F(f), Name(std::move(name)), Writing(writing)
    {
        // The list holds this object's address, so Forget must run before the object is gone.
        OpenFailing().push_back(this);
    }
    // Does not go through Change, which could raise TStopped out of a destructor. A file dropped
    // without Close therefore leaves no fcClose record.
    ~TFailingFile() override
    {
        // Unbuffered: closing here adds nothing to the disk, as after a killed process.
        if (F)
            std::fclose(F);
        Forget();
    }

    size_t ReadUpTo(void* buffer, size_t size) override
    {
        return Owner.ReadAllowed() && size > 0 ? std::fread(buffer, 1, size, F) : 0;
    }
    bool Write(const void* buffer, size_t size) override
    {
        // A write of zero bytes is counted too. When the change is to fail, the lambda writes the
        // first half, 2 of 5 bytes, and the full write below is not reached.
        if (!F || !Owner.Change(fcWrite, Name, [&] { std::fwrite(buffer, 1, size / 2, F); }))
            return false;
        return size == 0 || std::fwrite(buffer, 1, size, F) == size;
    }
    bool Seek(uint32_t position) override { return Owner.ReadAllowed() && SeekTo(F, position); }
    bool Tell(uint32_t& position) override { return !Owner.Stopped && TellOf(F, position); }
    bool Size(uint32_t& size) override { return !Owner.Stopped && SizeOf(F, size); }
    bool Flush() override { return F && Owner.Change(fcFlush, Name) && std::fflush(F) == 0; }
    bool Close() override
    {
        if (!F)
            return true;
        if (Owner.Stopped)
            return false;
        // A refused close still runs fclose below. At a stop Change raises here instead, and the
        // destructor releases the stream.
        const bool ok = !Writing || Owner.Change(fcClose, Name);
        const bool closed = std::fclose(F) == 0;
        F = nullptr;
        Forget();
        return ok && closed;
    }
    FILE* Stream() override { return F; }

    bool Owns(FILE* f) const { return F == f; }

private:
    void Forget()
    {
        auto& open = OpenFailing();
        open.erase(std::remove(open.begin(), open.end(), this), open.end());
    }

    TFailingFiles& Owner;
    FILE* F;
    std::string Name;
    bool Writing;
};

}  // namespace

TFileSystem& SystemFiles()
{
    static TStdioFileSystem files;
    return files;
}

TFileSystem& Files()
{
    return Installed ? *Installed : SystemFiles();
}

TFileSystem* SetFiles(TFileSystem* files)
{
    TFileSystem* previous = Installed;
    Installed = files;
    return previous;
}

bool WriteToStream(FILE* f, const void* buffer, size_t size)
{
    // Closed files have left the list, so a match is a file that is still open.
    for (TFailingFile* file : OpenFailing())
        if (file->Owns(f))
            return file->Write(buffer, size);
    return size == 0 || std::fwrite(buffer, 1, size, f) == size;
}

bool TFailingFiles::Change(TFileChange kind, const std::string& name)
{
    return Change(kind, name, [] {});
}

bool TFailingFiles::ReadAllowed()
{
    ++Reads;
    // With FailReadsFrom and K = 3, the first two reads or seeks pass and the third and later ones
    // fail.
    return !Stopped && !(Mode == TMode::FailReadsFrom && Reads >= K);
}

std::unique_ptr<TFile> TFailingFiles::Open(const std::string& name, const char* mode)
{
    const bool writing = Writing(mode);
    // The change is counted before fopen, so a refused "wb" does not empty an existing file.
    if (Stopped || (writing && !Change(fcOpenWrite, name)))
        return nullptr;
    FILE* f = std::fopen(name.c_str(), mode);
    if (!f)
        return nullptr;
    // setvbuf has to come before any other operation on the stream.
    std::setvbuf(f, nullptr, _IONBF, 0);
    return std::make_unique<TFailingFile>(*this, f, name, writing);
}

bool TFailingFiles::Replace(const std::string& from, const std::string& to)
{
    // The log grows only when replaces are among the counted kinds. Without this size, back()
    // could be another change's record, or be called on an empty log.
    const size_t logged = Log.size();
    const bool allowed = Change(fcReplace, to);
    if (Log.size() > logged)
        Log.back().From = from;
    return allowed && MoveFileReplacing(from, to);
}

bool TFailingFiles::Copy(const std::string& from, const std::string& to)
{
    const size_t logged = Log.size();
    // Half of a copy: the destination emptied, as a copy cut off at its start leaves it.
    const bool allowed = Change(fcCopy, to, [&] {
        if (FILE* f = std::fopen(to.c_str(), "wb"))
            std::fclose(f);
    });
    if (Log.size() > logged)
        Log.back().From = from;
    return allowed && CopyFileReplacing(from, to);
}

// For each replace that was let through, rebuilds the state of its source from the earlier records
// of that name, compared as exact text. Open, write, flush, write, close gives "not flushed after
// its last write": the second write clears Flushed, and the close then copies that false into
// Closed.
std::string TFailingFiles::UnfinishedReplaces() const
{
    // The steps of one file since it was last made, as they reach its finish.
    struct TState {
        bool Opened = false, Written = false, Flushed = false, Closed = false, Failed = false;
        bool Finished() const { return Opened && Written && Flushed && Closed && !Failed; }
        std::string Missing() const
        {
            if (!Opened)
                return "never opened for writing";
            if (Failed)
                return "a step failed";
            if (!Written)
                return "not written";
            if (!Flushed)
                return "not flushed after its last write";
            return "not closed after its flush";
        }
    };
    std::string problems;
    for (size_t i = 0; i < Log.size(); ++i) {
        const TRecord& replace = Log[i];
        if (replace.Kind != fcReplace || replace.Failed)   // a failed one put nothing in place
            continue;
        TState state;
        for (size_t j = 0; j < i; ++j) {
            const TRecord& r = Log[j];
            if (r.Name != replace.From)
                continue;
            switch (r.Kind) {
            // Starting afresh drops earlier failures, so a save retried from its open can still
            // finish.
            case fcOpenWrite: state = TState{}; state.Opened = true; break;
            case fcWrite: state.Written = true; state.Flushed = state.Closed = false; break;
            case fcFlush: state.Flushed = !state.Closed; break;
            case fcClose: state.Closed = state.Flushed; break;
            case fcCopy:
            case fcReplace: state = TState{true, true, true, true, false}; break;
            case fcRemove: state = TState{}; break;
            default: break;
            }
            // Runs after the switch, because several cases reset the state and would wipe out the
            // failure of their own record.
            state.Failed = state.Failed || r.Failed;
        }
        if (!state.Finished())
            problems += replace.From + " put in place of " + replace.Name + ": " + state.Missing() + "\n";
    }
    return problems;
}

bool TFailingFiles::Remove(const std::string& name)
{
    return Change(fcRemove, name) && std::remove(name.c_str()) == 0;
}
