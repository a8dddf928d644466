// The open project as one object: the map and every list it is made of, with its kind, episode
// and tile size. One TProject owns all of them; whoever holds it owns the project. The file
// readers fill one (projectio.h, mapfileio.h), "New..." builds one, and the main window takes
// it whole in place of its own, so that no view ever sees a mix of two projects or a list that
// was freed while it was still shown.
//
// Nothing here fails; the lists' own operations raise what they raise.
#pragma once

#include <cstdint>
#include <memory>

#include "actiongroups.h"
#include "anim.h"
#include "arealist.h"
#include "bitmaplist.h"
#include "blocklist.h"
#include "brushlist.h"
#include "mapobject.h"
#include "tiles.h"

struct TProject {
    bool KeenProject = false;
    uint8_t Episode = 0;                  // episode projects: 4, 5 or 6 (as stored in the file)
    uint8_t TileWidth = 0, TileHeight = 0;
    std::unique_ptr<TMap> Map;
    std::unique_ptr<TTileList> Tiles;
    std::unique_ptr<TGLBitmapStringList> Sprites;
    std::unique_ptr<TBlockList> Blocks;
    std::unique_ptr<TAnimList> Anims;
    std::unique_ptr<TBrushList> Brushes;
    std::unique_ptr<TActionGroupList> ActionGroups;
    std::unique_ptr<TAreaList> Areas;     // no areas: no current area
};
