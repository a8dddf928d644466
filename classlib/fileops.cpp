#include "fileops.h"

#ifdef _WIN32

#include <windows.h>

#include <vector>

// Not CopyFileA: Wine's ends its copy at a read error as at the end of the file and reports
// success. Every read and write is counted here, the copy must hold the source's size, and
// the data is on the disk before the copy counts as done. The copy keeps the source's time of
// last change, as CopyFileA does.
bool CopyFileReplacing(const std::string& from, const std::string& to)
{
    HANDLE in = CreateFileA(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (in == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    FILETIME written;
    if (!GetFileSizeEx(in, &size) || !GetFileTime(in, nullptr, nullptr, &written)) {
        CloseHandle(in);
        return false;
    }
    // No sharing with the source: a copy onto the source itself fails here, as CopyFileA's does.
    HANDLE out = CreateFileA(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        CloseHandle(in);
        return false;
    }
    bool ok = true;
    long long total = 0;
    std::vector<char> buffer(65536);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in, buffer.data(), DWORD(buffer.size()), &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        DWORD put = 0;
        if (!WriteFile(out, buffer.data(), got, &put, nullptr) || put != got) {
            ok = false;
            break;
        }
        total += got;
    }
    ok = ok && total == size.QuadPart;
    ok = ok && SetFileTime(out, nullptr, nullptr, &written);
    ok = ok && FlushFileBuffers(out);
    ok = CloseHandle(out) && ok;
    CloseHandle(in);
    return ok;
}

bool IsReadOnlyFile(const std::string& name)
{
    const DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & FILE_ATTRIBUTE_READONLY);
}

bool MoveFileReplacing(const std::string& from, const std::string& to)
{
    return MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) != 0;
}

#else

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copies through a descriptor so that the data can be synced before the copy counts as done.
bool CopyContents(const std::string& from, const std::string& to, bool sync)
{
    int in = ::open(from.c_str(), O_RDONLY);
    if (in < 0)
        return false;
    struct stat st;
    // A folder can be opened read-only too, so the type is tested before anything is created at
    // the destination.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    struct stat existing;
    // Device and inode also match through links, where the two paths differ as text. The test must
    // precede O_TRUNC below.
    if (::stat(to.c_str(), &existing) == 0 && existing.st_dev == st.st_dev && existing.st_ino == st.st_ino) {
        ::close(in);   // a copy onto itself would truncate the only copy
        return false;
    }
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, st.st_mode & 0777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // write may take less than asked: if 40000 of 65536 bytes go out, the next pass sends the
        // remaining 25536.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    if (ok && sync && ::fsync(out) != 0)
        ok = false;
    // A close can report a late write error, so it counts against the copy.
    if (::close(out) != 0)
        ok = false;
    ::close(in);
    return ok;
}

}  // namespace

bool CopyFileReplacing(const std::string& from, const std::string& to)
{
    return CopyContents(from, to, true);
}

bool IsReadOnlyFile(const std::string& name)
{
    struct stat st;
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
}

bool MoveFileReplacing(const std::string& from, const std::string& to)
{
    if (std::rename(from.c_str(), to.c_str()) == 0) {
        // Write through: the rename itself reaches the disk with its folder.
        std::string folder = to.substr(0, to.find_last_of('/') == std::string::npos ? 0 : to.find_last_of('/') + 1);
        // For "a/b.txt" the folder is "a/"; for "b.txt" it is empty, so the current folder is
        // opened.
        int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return true;
    }
    if (errno != EXDEV)
        return false;
    if (!CopyContents(from, to, true))
        return false;
    // The source goes only after a complete, synced copy. If deleting it fails, both files exist
    // and the result is false.
    return std::remove(from.c_str()) == 0;
}

#endif
