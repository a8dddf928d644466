/*
 * Carries out the level file operations with C stdio. SystemLevelFiles hands out one shared file
 * system object, whose Open wraps a FILE* in a file object that owns it until Close or the
 * destructor. Failures come back as false, a short count or null, so a caller has to test each
 * step, and for written data that includes Flush and Close.
 */
#include "levelfiles.h"

#include <climits>
#include <cstdio>

#include "fileops.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

class TStdioLevelFile final : public TLevelFile {
public:
    explicit TStdioLevelFile(FILE* f) : F(f) {}
    ~TStdioLevelFile() override { Close(); }

    size_t ReadUpTo(void* buffer, size_t size) override { return size == 0 ? 0 : std::fread(buffer, 1, size, F); }

    bool Write(const void* buffer, size_t size) override
    {
        return size == 0 || std::fwrite(buffer, 1, size, F) == size;
    }

    bool Seek(uint32_t position) override
    {
        // A 32-bit long (Win32) reaches only half of the format's positions.
        constexpr uint64_t reach = uint64_t(LONG_MAX) < 0xFFFFFFFFu ? uint64_t(LONG_MAX) : 0xFFFFFFFFu;
        // With a 32-bit long the limit is 2147483647; a larger position would not survive the cast
        // to long below.
        if (uint64_t(position) > reach)
            return false;
        return std::fseek(F, long(position), SEEK_SET) == 0;
    }

    bool Tell(uint32_t& position) override
    {
        long p = std::ftell(F);
        if (p < 0 || uint64_t(p) > 0xFFFFFFFFu)
            return false;
        position = uint32_t(p);
        return true;
    }

    bool Size(uint32_t& size) override
    {
        if (std::fseek(F, 0, SEEK_END) != 0 || !Tell(size))
            return false;
        return std::fseek(F, 0, SEEK_SET) == 0;
    }

    bool Flush() override
    {
        // fflush only moves the bytes from the stdio buffer to the system; the call after it makes
        // the system write them to the disk, so the order matters.
        if (std::fflush(F) != 0)
            return false;
#ifdef _WIN32
        return _commit(_fileno(F)) == 0;
#else
        return ::fsync(fileno(F)) == 0;
#endif
    }

    bool Close() override
    {
        bool ok = true;
        if (F)
            ok = std::fclose(F) == 0;
        // Cleared even when fclose fails, because the stream is gone either way and the destructor
        // calls Close again.
        F = nullptr;
        return ok;
    }

private:
    FILE* F;
};

class TStdioLevelFileSystem final : public TLevelFileSystem {
public:
    std::unique_ptr<TLevelFile> Open(const std::string& name, const char* mode) override
    {
        FILE* f = std::fopen(name.c_str(), mode);
        if (!f)
            return nullptr;
        return std::make_unique<TStdioLevelFile>(f);
    }

    bool Replace(const std::string& from, const std::string& to) override { return MoveFileReplacing(from, to); }

    bool Remove(const std::string& name) override { return std::remove(name.c_str()) == 0; }
};

}  // namespace

TLevelFileSystem& SystemLevelFiles()
{
    static TStdioLevelFileSystem files;
    return files;
}
