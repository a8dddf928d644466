// File operations for the level export that go wrong on purpose: from the k-th change to the
// disk on, or at the k-th only, or a stop at the k-th that leaves the disk as a killed process
// would (no close, no clean-up); or reads and seeks that fail from the k-th on. Changes are
// counted in the order the export makes them: each open for writing, write, flush, close of a
// written file, rename and deletion. Writes are unbuffered, so the disk always holds every
// byte written so far, and a failing write still writes half of its bytes.
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "fileops.h"
#include "levelfiles.h"

class TFaultyFiles final : public TLevelFileSystem {
public:
    enum class TMode { None, FailFrom, FailOnly, StopAt, FailReadsFrom };
    struct TStopped {};   // thrown at the stop; the export has no say in what follows

    explicit TFaultyFiles(TMode mode = TMode::None, int k = 0) : Mode(mode), K(k) {}

    int Changes = 0;   // changes attempted so far
    int Reads = 0;     // reads and seeks attempted so far
    bool Stopped = false;

    std::unique_ptr<TLevelFile> Open(const std::string& name, const char* mode) override
    {
        const bool writing = std::strchr(mode, 'w') != nullptr;
        if (Stopped || (writing && !Change()))
            return nullptr;
        FILE* f = std::fopen(name.c_str(), mode);
        if (!f)
            return nullptr;
        std::setvbuf(f, nullptr, _IONBF, 0);
        return std::make_unique<TFile>(*this, f, writing);
    }

    bool Replace(const std::string& from, const std::string& to) override
    {
        return !Stopped && Change() && MoveFileReplacing(from, to);
    }

    bool Remove(const std::string& name) override { return !Stopped && Change() && std::remove(name.c_str()) == 0; }

private:
    // Counts a change; false when it is to fail, and at the stop raises TStopped (after
    // half-done is called, so a write can leave its first half on the disk).
    template <class F>
    bool Change(F halfDone)
    {
        ++Changes;
        const bool hit = Mode == TMode::FailFrom ? Changes >= K : Changes == K;
        if (!hit || Mode == TMode::None || Mode == TMode::FailReadsFrom)
            return true;
        halfDone();
        if (Mode == TMode::StopAt) {
            Stopped = true;
            throw TStopped{};
        }
        return false;
    }
    bool Change()
    {
        return Change([] {});
    }
    bool ReadAllowed()
    {
        ++Reads;
        return !Stopped && !(Mode == TMode::FailReadsFrom && Reads >= K);
    }

    class TFile final : public TLevelFile {
    public:
        TFile(TFaultyFiles& owner, FILE* f, bool writing) : Owner(owner), F(f), Writing(writing) {}
        ~TFile() override
        {
            if (F)
                std::fclose(F);   // unbuffered: nothing more reaches the disk
        }
        size_t ReadUpTo(void* buffer, size_t size) override
        {
            return Owner.ReadAllowed() && size > 0 ? std::fread(buffer, 1, size, F) : 0;
        }
        bool Write(const void* buffer, size_t size) override
        {
            if (Owner.Stopped)
                return false;
            if (!Owner.Change([&] { std::fwrite(buffer, 1, size / 2, F); }))
                return false;
            return size == 0 || std::fwrite(buffer, 1, size, F) == size;
        }
        bool Seek(uint32_t position) override
        {
            return Owner.ReadAllowed() && position <= 0x7FFFFFFFu && std::fseek(F, long(position), SEEK_SET) == 0;
        }
        bool Tell(uint32_t& position) override
        {
            long p = std::ftell(F);
            if (Owner.Stopped || p < 0)
                return false;
            position = uint32_t(p);
            return true;
        }
        bool Size(uint32_t& size) override
        {
            if (Owner.Stopped || std::fseek(F, 0, SEEK_END) != 0 || !Tell(size))
                return false;
            return std::fseek(F, 0, SEEK_SET) == 0;
        }
        bool Flush() override { return !Owner.Stopped && Owner.Change() && std::fflush(F) == 0; }
        bool Close() override
        {
            if (!F)
                return true;
            if (Owner.Stopped)
                return false;
            const bool ok = !Writing || Owner.Change();
            const bool closed = std::fclose(F) == 0;
            F = nullptr;
            return ok && closed;
        }

    private:
        TFaultyFiles& Owner;
        FILE* F;
        bool Writing;
    };

    TMode Mode;
    int K;
};
