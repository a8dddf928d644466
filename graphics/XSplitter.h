// The splitter between the main window's palettes and the map view: the class library's
// splitter, whose cursor and mouse events the forms use as well.
#pragma once

#include "splitter.h"

class TXSplitter : public TSplitter {
public:
    using TSplitter::TSplitter;
};
