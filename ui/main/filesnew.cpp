// The main window's "New..." command: a new project from the values of the project properties
// dialog. The tile sheet is cut from the image into a new list first; only when that succeeded
// do the new lists (empty blocks, brushes, animations, action groups and areas, and the
// episode's sprites for a project of one of the game's episodes) replace the window's, so a
// tile image that cannot be read leaves the open project as it was. A new project has no file
// name (its first Save asks for one, so that the previous project's file is never overwritten),
// starts a fresh undo history and is marked modified.
#include "mainwin.h"

#include "actiongroups.h"
#include "anim.h"
#include "arealist.h"
#include "bitmaplist.h"
#include "blocklist.h"
#include "brushlist.h"
#include "brushpreviews.h"
#include "dialogs.h"
#include "filescommon.h"
#include "folders.h"
#include "formbuild.h"
#include "levelmapping.h"
#include "mapobject.h"
#include "project.h"
#include "projectproperties.h"
#include "tiles.h"
#include "workingfiles.h"

#include <memory>

void TfrmMain::miNewClick(TObject*)
{
    if (SubEditMode != 0 || !QuerySaveModified())
        return;
    TDialogOwner<TfrmProjectProperties> dialog(new TfrmProjectProperties(this), frmProjectProperties);
    if (dialog->ShowModal() == mrOk) {
        const bool keen = dialog->cbKeen->Checked();
        const uint8_t side = uint8_t(dialog->GetTileSize());
        NewProject(dialog->edMapTitle->Text(), dialog->edTileImage->Text(), uint16_t(dialog->GetMapWidth()),
                   uint16_t(dialog->GetMapHeight()), side, side, keen, keen ? uint8_t(dialog->GetEpisode()) : uint8_t(0));
    }
}

bool TfrmMain::NewProject(const std::string& title, const std::string& imageFile, uint16_t mapWidth,
                          uint16_t mapHeight, uint8_t tileWidth, uint8_t tileHeight, bool keen, uint8_t episode)
{
    TNoticeScope notice("Please wait...");
    auto tiles = std::make_unique<TTileList>();
    try {
        tiles->LoadImage(imageFile, tileWidth, tileHeight);
    } catch (const Exception& e) {
        ShowMessage(e.Message);
        return false;
    } catch (...) {
        ShowMessage("Unknown error while loading tiles!");
        return false;
    }
    auto map = std::make_unique<TMap>(mapWidth, mapHeight);
    map->Name = title;
    auto sprites = std::make_unique<TGLBitmapStringList>();
    bool spritesMissing = false;
    if (keen) {
        for (int t = 1; t <= tiles->Count(); ++t)
            tiles->SetDefaultLayer(t, EpisodeDefaultLayer(episode, t));
        if (LoadTileSheet(sprites.get(), EpisodeSpriteImage(ProgramFolder, episode), tileWidth, tileHeight)) {
            for (int i = 0; i < sprites->Count(); ++i)
                sprites->SetName(i, "<unnamed>");
        } else {
            sprites->Clear();
            spritesMissing = true;
        }
    }
    auto brushes = std::make_unique<TBrushList>();
    brushes->PreviewOwner = GLBrushPreviews();

    auto project = std::make_unique<TProject>();
    project->Tiles = std::move(tiles);
    project->Sprites = std::move(sprites);
    project->Blocks = std::make_unique<TBlockList>(tileWidth, tileHeight);
    project->Anims = std::make_unique<TAnimList>();
    project->Brushes = std::move(brushes);
    project->ActionGroups = std::make_unique<TActionGroupList>();
    // A new map starts without the areas of the project before.
    project->Areas = std::make_unique<TAreaList>();
    project->Map = std::move(map);
    project->KeenProject = keen;
    project->Episode = keen ? episode : 0;
    project->TileWidth = tileWidth;
    project->TileHeight = tileHeight;
    TakeProject(*this, std::move(project));
    ProjectInfo.FileName.clear();
    ProjectInfo.Modified = false;
    SetModified(true);
    FinishProjectChange(*this);
    if (spritesMissing)
        ShowMessage("Cannot open sprite tile image!");
    return true;
}
