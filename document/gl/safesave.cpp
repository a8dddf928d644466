#include "safesave.h"

#include <sys/stat.h>

#include <new>

#include "fileio.h"
#include "sysutils.h"

namespace {

bool Taken(const std::string& name)
{
    struct stat st;
    return stat(name.c_str(), &st) == 0;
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
        if (!files.Copy(path, previous)) {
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
