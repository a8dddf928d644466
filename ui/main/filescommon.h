// What the main window's file commands share (files*.cpp): the notice shown while a file is
// written or read, the hand-over of newly read or made lists to the window, and the refresh
// that ends every command that replaces the project. Only the file commands include it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "labelform.h"

class TfrmMain;
struct TProject;

// Shows the notice for its lifetime (hidden again on every path, an exception included).
class TNoticeScope {
public:
    explicit TNoticeScope(const std::string& text) { ShowNotice(text); }
    ~TNoticeScope() { HideNotice(); }
    TNoticeScope(const TNoticeScope&) = delete;
    TNoticeScope& operator=(const TNoticeScope&) = delete;
};

// How a new project takes the place of the open one.
struct TProjectTake {
    // The lists the new project leaves null are the open project's, carried over (a map file
    // brings no tile sheet, sprites or brushes); with ClearBrushes the brushes start empty.
    bool ClearBrushes = false;
    std::vector<int> PreviewsRefused;     // brushes (from 1) that get no preview
};

// Puts the new project in place of the open one, which is freed last, after every view and
// the tools have let go of it: the lists the new one lacks are carried over, the window's
// views of the lists, kind, episode (the project's byte, whatever its value) and tile size
// follow, the block strip takes its height, the brushes get their previews (brush category 0
// shown), the palettes and the map view are bound to the new lists, the drawing state's brush
// is dropped when the brushes changed, an episode project's level data follows the map, and a
// fresh undo history starts. Nothing here fails beyond what the views raise.
void TakeProject(TfrmMain& f, std::unique_ptr<TProject> project, const TProjectTake& take = {});

// The end of every command that replaced the project: caption, every refresh, tile 1 current.
void FinishProjectChange(TfrmMain& f);
