// The main window's commands that exchange the map with other files: "Export to game" and
// "Import from game" of map files (.kdm) of the editor's own game, "Import Keen map" and
// "Export Keen map" of one level of the game's level files, and "Create Keen files", which
// makes the game's working files from its executable.
//
// Both imports read into new objects (or into the level work area's copy) first and change the
// window only when the whole read succeeded; they ask first whether to save a modified project,
// ask before they change the project's kind (naming what the other kind does not keep), start a
// fresh undo history and mark the project modified. The level export changes the project's
// episode only when the level was written. The file functions report their own failures
// through the message sink; nothing escapes these commands.
#include "mainwin.h"

#include <algorithm>

#include "actiongroups.h"
#include "anim.h"
#include "application.h"
#include "arealist.h"
#include "blocklist.h"
#include "classes.h"
#include "dialogs.h"
#include "filescommon.h"
#include "formbuild.h"
#include "keenselect.h"
#include "levelmapping.h"
#include "mapfileio.h"
#include "mapobject.h"
#include "messagesink.h"
#include "sysutils.h"
#include "tiles.h"
#include "workingfiles.h"

namespace {

const char* const MapFileFilter = "Keen:Drav map file (*.kdm)|*.kdm|All files (*.*)|*.*";
const char* const ExecutableFilter = "KeenX exe (Keen*.exe)|Keen*.exe|Executables (*.exe)|*.exe|All files (*.*)|*.*";

// Passes every message on to the sink installed before and notes that one was shown: the
// level export reports its failures only that way.
class TNotingSink : public TMessageSink {
public:
    TNotingSink() : Previous(SetMessageSink(this)) {}
    ~TNotingSink() override { SetMessageSink(Previous); }
    TNotingSink(const TNotingSink&) = delete;
    TNotingSink& operator=(const TNotingSink&) = delete;

    void ShowMessage(const std::string& text) override
    {
        Shown = true;
        if (Previous)
            Previous->ShowMessage(text);
        else
            ::ShowMessage(text);
    }
    bool AskYesNo(const std::string& text, const std::string& caption) override
    {
        return Previous ? Previous->AskYesNo(text, caption) : false;
    }
    bool Shown = false;

private:
    TMessageSink* Previous;
};

bool AskConvert(const std::string& text)
{
    return MessageDlg(text, "Warning!", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The level select dialog over the level list of the MAPHEAD file at path: true and the slot
// (and the name typed, for an export) after OK. Reports a list that cannot be read.
bool SelectLevel(TfrmMain& f, const std::string& path, bool onlyExisting, int& slot, std::string& name)
{
    TStringList list;
    if (!ReadLevelList(path, &list)) {
        ShowMessage("Error occured while reading the map list!");
        return false;
    }
    if (onlyExisting) {
        bool any = false;
        for (int i = 0; i < list.Count(); ++i)
            any = any || list.ObjectInt(i) != 0;
        if (!any) {
            ShowMessage("No maps to import!");
            return false;
        }
    }
    TDialogOwner<TfrmKeenSelect> dialog(new TfrmKeenSelect(&f), frmKeenSelect);
    dialog->Fill(list, onlyExisting);
    if (dialog->ShowModal() != mrOk)
        return false;
    slot = dialog->SelectedSlot;
    name = dialog->edMapName->Text();
    return true;
}

void SetupMapHeadDialog(TOpenDialog* dialog, int episode, TOpenOptions options)
{
    dialog->DefaultExt = MapHeadDialogExt(episode);
    dialog->Filter = MapHeadDialogFilter(episode);
    dialog->Options = options;
}

}  // namespace

void TfrmMain::miExportMapClick(TObject*)
{
    if (!Map || KeenProject() || SubEditMode != 0)
        return;
    dlgSave->DefaultExt = "kdm";
    dlgSave->Filter = MapFileFilter;
    dlgSave->Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing;
    if (!dlgSave->Execute())
        return;
    std::string message;
    {
        TNoticeScope notice("Please wait...");
        ExportMapFile(dlgSave->FileName, *Project, message);
    }
    if (!message.empty())
        ShowMessage(message);
}

void TfrmMain::miImportMapClick(TObject*)
{
    if (SubEditMode != 0 || !QuerySaveModified())
        return;
    dlgOpen->DefaultExt = "kdm";
    dlgOpen->Filter = MapFileFilter;
    dlgOpen->Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofEnableSizing;
    if (!dlgOpen->Execute())
        return;
    if (KeenProject() && Map &&
        !AskConvert("A map file makes this a project of the editor's own game: it is no longer bound to episode " +
                    IntToStr(Project->Episode) + ", and its brushes are not kept. Go on?"))
        return;
    const TMapFileTarget target = MapFileTargetOf(*Project);
    TMapFileObjects read;
    std::string message;
    bool ok;
    {
        TNoticeScope notice("Please wait...");
        ok = ImportMapFile(dlgOpen->FileName, target, read, message);
    }
    if (!ok) {
        ShowMessage(message);
        return;
    }
    // The map file's lists with the open project's tile sheet and sprites; no brushes. The
    // episode stays what it was, as the default of the next game-level dialog.
    auto project = std::make_unique<TProject>(std::move(read));
    project->KeenProject = false;
    project->Episode = Project->Episode;
    TProjectTake take;
    take.ClearBrushes = true;
    TakeProject(*this, std::move(project), take);
    ProjectInfo.Modified = false;
    SetModified(true);
    FinishProjectChange(*this);
}

void TfrmMain::miImportClick(TObject*)
{
    if (!Map || SubEditMode != 0 || !QuerySaveModified())
        return;
    SetupMapHeadDialog(dlgOpen, Project->Episode, ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofEnableSizing);
    if (!dlgOpen->Execute())
        return;
    const std::string path = dlgOpen->FileName;
    if (!IsMapHeadName(path)) {
        ShowMessage(NotMapHeadMessage);
        return;
    }
    TKeenLevelData data = LevelData;
    try {
        std::string unused;
        if (!SelectLevel(*this, path, true, data.Slot, unused))
            return;
        if (!KeenProject() &&
            !AskConvert("A game level makes this a project of the game's episode " + IntToStr(MapHeadEpisode(path)) +
                        ", which does not keep the blocks, animations, action groups and areas. Go on?"))
            return;
        for (uint16_t*& plane : data.Planes)
            plane = nullptr;
        TNoticeScope notice("Please wait...");
        if (!ImportLevel(path, &data)) {
            ShowMessage("An error occured while reading map!");
            return;
        }
    } catch (const Exception& e) {
        FreeLevelPlanes(&data);
        ShowMessage(e.Message);
        return;
    }
    // A project of the level's episode on a map of its own, with the open project's tile sheet,
    // sprites and brushes; the lists such a project does not keep start empty. The new map is
    // the open one's planes resized to the level (top left kept), so the third tile layer,
    // which a level does not hold, keeps what it showed; the level's planes go over it.
    auto project = std::make_unique<TProject>();
    try {
        project->Map = std::make_unique<TMap>(Map->Width, Map->Height);
        TMap& m = *project->Map;
        const size_t cells = size_t(Map->Width) * Map->Height;
        for (int l = 0; l < 3; ++l)
            std::copy(Map->Layers[l], Map->Layers[l] + cells, m.Layers[l]);
        std::copy(Map->Blocks, Map->Blocks + cells, m.Blocks);
        std::copy(Map->Items, Map->Items + cells, m.Items);
        int dx = 0, dy = 0;
        m.Resize(data.Width, data.Height, &dx, &dy, 0);
        ImportLevelPlanes(m, data, SpriteCount());
    } catch (...) {
        FreeLevelPlanes(&data);
        throw;
    }
    FreeLevelPlanes(&data);
    project->Map->Name = TitleFromLevelName(data.Name);
    project->Blocks = std::make_unique<TBlockList>(TileWidth(), TileHeight());
    project->Anims = std::make_unique<TAnimList>();
    project->ActionGroups = std::make_unique<TActionGroupList>();
    project->Areas = std::make_unique<TAreaList>();
    project->KeenProject = true;
    project->Episode = data.Episode;
    project->TileWidth = TileWidth();
    project->TileHeight = TileHeight();
    for (int t = 1; t <= Tiles->Count(); ++t)
        Tiles->SetDefaultLayer(t, EpisodeDefaultLayer(data.Episode, t));
    TakeProject(*this, std::move(project));
    LevelData = data;
    SetMapTitle(TitleFromLevelName(data.Name));
    SetModified(true);
    FinishProjectChange(*this);
}

void TfrmMain::miExportClick(TObject*)
{
    if (!Map || !KeenProject() || SubEditMode != 0)
        return;
    SetupMapHeadDialog(dlgSave, Project->Episode, ofOverwritePrompt | ofHideReadOnly | ofEnableSizing);
    if (!dlgSave->Execute())
        return;
    const std::string path = dlgSave->FileName;
    if (!IsMapHeadName(path)) {
        ShowMessage(NotMapHeadMessage);
        return;
    }
    TKeenLevelData data = LevelData;
    for (uint16_t*& plane : data.Planes)
        plane = nullptr;
    TNotingSink noting;
    try {
        data.Episode = MapHeadEpisode(path);
        std::string name;
        if (!SelectLevel(*this, path, false, data.Slot, name))
            return;
        SetMapTitle(name.substr(0, 15));
        data.Width = Map->Width;
        data.Height = Map->Height;
        const size_t cells = size_t(data.Width) * data.Height;
        for (uint16_t*& plane : data.Planes)
            plane = new uint16_t[cells];
        ExportLevelPlanes(*Map, data.Episode, SpriteCount(), data.Planes);
        LevelNameFromTitle(GetMapTitle(), data.Name);
        TNoticeScope notice("Please wait...");
        ExportLevel(path, &data);
    } catch (const Exception& e) {
        FreeLevelPlanes(&data);
        ShowMessage(e.Message);
        return;
    }
    FreeLevelPlanes(&data);
    if (noting.Shown)
        return;
    LevelData = data;
    Project->Episode = data.Episode;
    RefreshAll();
}

void TfrmMain::miCreateKeenFilesClick(TObject*)
{
    dlgOpen->DefaultExt = "exe";
    dlgOpen->Filter = ExecutableFilter;
    dlgOpen->Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofEnableSizing;
    if (!dlgOpen->Execute())
        return;
    try {
        CreateWorkingFiles(dlgOpen->FileName,
                           {[] { ShowNotice("Creating Keen files"); }, [] { HideNotice(); }});
    } catch (const Exception& e) {
        ShowMessage(e.Message);
    }
}
