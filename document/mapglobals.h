// What many files of the document layer share: the program's and the project's folders, and
// the reader of the zero-terminated strings that every chunk of the project and map files uses.
// Both live in the class library (folders.h, streams.h), where the graphics layer reaches them
// too; this header keeps the document's one name for them.
#pragma once

#include "folders.h"
#include "streams.h"
