// What the main window's file commands share (files*.cpp): the notice shown while a file is
// written or read, the hand-over of newly read or made lists to the window, and the refresh
// that ends every command that replaces the project. Only the file commands include it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "labelform.h"

class TfrmMain;
class TActionGroupList;
class TAnimList;
class TAreaList;
class TBlockList;
class TBrushList;
class TGLBitmapStringList;
class TMap;
class TTileList;

// Shows the notice for its lifetime (hidden again on every path, an exception included).
class TNoticeScope {
public:
    explicit TNoticeScope(const std::string& text) { ShowNotice(text); }
    ~TNoticeScope() { HideNotice(); }
    TNoticeScope(const TNoticeScope&) = delete;
    TNoticeScope& operator=(const TNoticeScope&) = delete;
};

// Lists that replace the window's. A null list is not replaced; every list given is owned by
// the window afterwards. Episode 0 keeps the window's episode.
struct TProjectLists {
    TTileList* Tiles = nullptr;
    TGLBitmapStringList* Sprites = nullptr;
    TBlockList* Blocks = nullptr;
    TAnimList* Anims = nullptr;
    TBrushList* Brushes = nullptr;
    TActionGroupList* ActionGroups = nullptr;
    TAreaList* Areas = nullptr;
    TMap* Map = nullptr;
    bool ClearBrushes = false;            // empty the window's brushes (a map file has none)
    bool KeenProject = false;
    uint8_t Episode = 0;
    uint8_t TileWidth = 0, TileHeight = 0;
    std::vector<int> PreviewsRefused;     // brushes (from 1) that get no preview
};

// Puts the lists in place of the window's (the old ones freed) with the kind, episode and tile
// size: the palettes are detached first and bound again to the new lists, the brushes get their
// previews (brush category 0 shown), the map view takes the project, the drawing state's brush
// is dropped when the brushes changed, an episode project's level data follows the map, and a
// fresh undo history starts. Nothing here fails beyond what the views raise.
void TakeProject(TfrmMain& f, TProjectLists& lists);

// The end of every command that replaced the project: caption, every refresh, tile 1 current.
void FinishProjectChange(TfrmMain& f);
