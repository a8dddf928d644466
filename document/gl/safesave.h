// Writing a file so that its previous version is never lost. The new contents are written under
// a temporary name in the file's own folder, flushed to the disk and closed, every step checked;
// only then is the previous file copied aside, the new one put in its place in one step, and the
// copy of the previous one made its backup. Whatever fails, or wherever the process stops, the
// file is either the previous one or the whole new one, and the backup is either the previous
// backup or the previous file: a failure before the new file is in place changes neither.
// The copy of the previous file is the save's own, checked as its writes are and flushed to
// the disk before the new file replaces the previous one. A read-only file or backup is
// refused before anything is written, as Windows refuses to replace it.
//
// Every change to the disk goes through Files() (fileio.h), so that tests can fail each one.
// Window-free; it lives beside the project and map-file writers, its only callers.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

struct TSaveReport {
    bool Saved = false;          // the new file is in place
    bool CannotCreate = false;   // the temporary file could not be made (nothing was written)
    std::string Error;           // why it was not saved: a write's error text or a step's
    std::string Warning;         // saved, but the backup could not be made (the text says where
                                 // the previous version is kept)
};

// Writes path through write, which writes the whole file to the stream it is given and raises
// Exception (or a class derived from it) when it fails; its text becomes the report's Error.
// backup is the name the previous file is kept under. Raises nothing itself, except what a
// test's failing files raise at a stop (TFailingFiles::TStopped), which passes through.
TSaveReport SaveReplacing(const std::string& path, const std::string& backup,
                          const std::function<void(FILE*)>& write);

// A name beside path (path + suffix, then path + suffix + "1", "2", ...) that no file or
// folder holds yet.
std::string FreeNameBeside(const std::string& path, const std::string& suffix);
