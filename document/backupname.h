// The names of the backups that saving a project file or a map file moves the previous file
// to. The backup stays beside the file after a successful save and is never deleted.
//
// A project file's backup replaces the extension by "~" and the extension less its dot and
// last character (castle.kdp becomes castle.~kd); a map file's replaces the extension by "~~~"
// (level.kdm becomes level.~~~). Where that name is not free, the backup gets a name of its
// own instead: a name without an extension gets ".~" (project) or ".~~~" (map file) added,
// as does a name whose backup would be the file itself (castle.~ or level.~~~), and a
// project's backup never takes the map-file form, so that a map file's backup and a
// project's never fall on one name. Pure functions of the path; nothing can fail.
#pragma once

#include <string>

std::string ProjectBackupName(const std::string& path);
std::string MapFileBackupName(const std::string& path);
