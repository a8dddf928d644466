// The program's and the project's folders, which the image lists, the chunk readers and the
// project files all build their paths from. Plain strings, set by their owners; nothing here
// can fail.
#pragma once

#include <string>

// The folder of the program file, with its trailing separator; set first thing by the main
// function. Empty until set.
extern std::string ProgramFolder;
// The folder of the project file being saved or loaded, set by the project writer and reader
// before any chunk. Empty until set.
extern std::string ProjectFolder;
