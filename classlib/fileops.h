// File copy and rename with the semantics of the Win32 calls that the file commands are built
// on. The Win32 build calls CopyFileA and MoveFileExA themselves; the host build does the same
// with POSIX calls. Neither raises: each returns false when the operation failed, and a failed
// call leaves the destination as it was or, for a copy that failed while writing, incomplete
// (the caller checks the copy before it relies on it).
#pragma once

#include <string>

// Copies the file from to the file to, replacing an existing one, as CopyFileA with
// bFailIfExists false does, and returns only once the copy is on the disk. Every read and
// write is checked, and the copy must hold as many bytes as from did when it was opened.
// False when from cannot be read or to cannot be written in full; to may then be incomplete.
bool CopyFileReplacing(const std::string& from, const std::string& to);

// True when name is a file (not a folder) marked read-only: Windows refuses to replace such a
// file, and so do the savers, with a message, rather than overwrite it.
bool IsReadOnlyFile(const std::string& name);

// Renames from to to, replacing an existing one, copying and deleting when the two lie on
// different volumes, and returning only once the data is on disk (MoveFileExA with
// MOVEFILE_REPLACE_EXISTING, MOVEFILE_COPY_ALLOWED and MOVEFILE_WRITE_THROUGH). False when it
// failed.
bool MoveFileReplacing(const std::string& from, const std::string& to);
