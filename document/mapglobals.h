// What many files of the document layer share: the program's and the project's folders, and
// the reader of the zero-terminated strings that every chunk of the project and map files uses.
#pragma once

#include <cstdio>
#include <string>

// The folder of the program file, with its trailing separator; set first thing by the main
// function. Empty until set.
extern std::string ProgramFolder;
// The folder of the project file being saved or loaded, set by the project writer and reader
// before any chunk. Empty until set.
extern std::string ProjectFolder;

// Reads one zero-terminated string from the file's position; the 0 byte is consumed. Strings
// of up to maxLength + 1 characters are accepted (the test comes before a character is
// appended). Raises EReadError "Unterminated string!" on the character after that, and
// EReadError "Stream read error" when the file ends or fails before the 0 byte; the bytes read
// so far stay consumed. Bytes are taken as they are.
std::string ReadString(FILE* f, int maxLength);
