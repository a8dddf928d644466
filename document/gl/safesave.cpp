#include "safesave.h"

#include <sys/stat.h>

#include <algorithm>
#include <new>
#include <vector>

#include "fileio.h"
#include "fileops.h"
#include "sysutils.h"

namespace {

bool Taken(const std::string& name)
{
    struct stat st;
    return stat(name.c_str(), &st) == 0;
}

// The previous file's copy for its backup, made by the save itself rather than by the system's
// copy (which may end early at a read error and report success): every read and write is
// checked by its count, the copy must hold the size the file had, and it is flushed to the
// disk and closed, each checked, before it counts.
bool CopyChecked(TFileSystem& files, const std::string& from, const std::string& to)
{
    std::unique_ptr<TFile> in = files.Open(from, "rb");
    uint32_t size = 0;
    if (!in || !in->Size(size))
        return false;
    std::unique_ptr<TFile> out = files.Open(to, "wb");
    if (!out)
        return false;
    std::vector<uint8_t> buffer(std::min<uint32_t>(size, 65536));
    for (uint32_t left = size; left > 0;) {
        const size_t n = std::min<size_t>(left, buffer.size());
        if (!in->Read(buffer.data(), n) || !out->Write(buffer.data(), n))
            return false;
        left -= uint32_t(n);
    }
    // A file that grew since its size was told is not kept in part.
    uint8_t more;
    if (in->ReadUpTo(&more, 1) != 0)
        return false;
    return out->Flush() && out->Close();
}

}  // namespace

std::string FreeNameBeside(const std::string& path, const std::string& suffix)
{
    std::string name = path + suffix;
    for (int i = 1; Taken(name); ++i)
        name = path + suffix + std::to_string(i);
    return name;
}

TSaveReport SaveReplacing(const std::string& path, const std::string& backup,
                          const std::function<void(FILE*)>& write)
{
    TFileSystem& files = Files();
    TSaveReport report;
    // Windows refuses to replace a read-only file; the save says so before it writes anything,
    // rather than rely on a system that replaces it anyway.
    if (IsReadOnlyFile(path)) {
        report.Error = "The file " + ExtractFileName(path) + " is read-only!";
        return report;
    }
    if (IsReadOnlyFile(backup)) {
        report.Error = "The backup " + ExtractFileName(backup) + " is read-only!";
        return report;
    }
    const std::string temp = FreeNameBeside(path, ".new");
    std::unique_ptr<TFile> file = files.Open(temp, "wb");
    if (!file) {
        report.CannotCreate = true;
        report.Error = "Cannot write to file!";
        return report;
    }
    bool written = false;
    try {
        write(file->Stream());
        written = true;
    } catch (const Exception& e) {
        report.Error = e.Message;
    } catch (const std::bad_alloc&) {
        report.Error = "Out of memory!";
    }
    // The flush and the close are where a full disk or a lost network folder often shows.
    if (written && !file->Flush())
        report.Error = "Cannot write the file to the disk!";
    const bool closed = file->Close();
    file.reset();
    if (report.Error.empty() && !closed)
        report.Error = "Cannot write the file to the disk!";
    if (!report.Error.empty()) {
        files.Remove(temp);
        return report;
    }

    // The previous file stays under its own name until the new one replaces it; its copy
    // becomes the backup only afterwards, so that a failure up to that point leaves both the
    // file and its backup as they were.
    std::string previous;
    if (FileExists(path)) {
        previous = FreeNameBeside(path, ".old");
        if (!CopyChecked(files, path, previous)) {
            files.Remove(previous);
            files.Remove(temp);
            report.Error = "Cannot copy the previous file for its backup!";
            return report;
        }
    }
    if (!files.Replace(temp, path)) {
        if (!previous.empty())
            files.Remove(previous);
        files.Remove(temp);
        report.Error = "Cannot put the new file in place of the previous one!";
        return report;
    }
    report.Saved = true;
    if (!previous.empty() && !files.Replace(previous, backup))
        report.Warning = "The file was saved, but its backup " + ExtractFileName(backup) +
                         " could not be made. The previous version is kept as " + ExtractFileName(previous) + ".";
    return report;
}
