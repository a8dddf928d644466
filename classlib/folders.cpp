/*
 * Defines the two shared folder strings, both empty at start.
 */
#include "folders.h"

std::string ProgramFolder;
std::string ProjectFolder;
