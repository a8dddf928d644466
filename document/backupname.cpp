/*
 * Builds backup names by replacing a path's extension with a marked one, or by appending the mark
 * where replacing would clash.
 */
#include "backupname.h"

#include "sysutils.h"

std::string ProjectBackupName(const std::string& path)
{
    const std::string ext = ExtractFileExt(path);
    if (ext.empty())
        return path + ".~";
    // The extension without its dot and without its last character.
    const std::string kept = ext.size() > 1 ? ext.substr(1, ext.size() - 2) : std::string();
    const std::string backup = path.substr(0, path.size() - ext.size()) + ".~" + kept;
    // Example: x.~~a keeps "~~" and would give x.~~~, so it becomes x.~~a.~ instead.
    if (SameText(backup, path) || ExtractFileExt(backup) == ".~~~")
        return path + ".~";
    return backup;
}

std::string MapFileBackupName(const std::string& path)
{
    const std::string ext = ExtractFileExt(path);
    if (ext.empty() || SameText(ext, ".~~~"))
        return path + ".~~~";
    return path.substr(0, path.size() - ext.size()) + ".~~~";
}
