// The main window's project file commands: "Save", "Save as...", "Open...", and the question
// whether to save a modified project before it is replaced or the program closes. The work is
// projectio's: a save puts the new file in place only when it was written whole (the previous
// file becomes its backup), and an open reads into new objects, which replace the window's only
// when the whole file was read. So a failed save or open changes neither the files nor the
// window. The notice window shows "Please wait..." meanwhile and repaints only itself.
//
// Errors: none raised; every failure is shown in the class library's message box.
#include "mainwin.h"

#include "application.h"
#include "dialogs.h"
#include "filescommon.h"
#include "folders.h"
#include "labelform.h"
#include "project.h"
#include "projectio.h"
#include "sysutils.h"

namespace {

const char* const ProjectFilter = "Keen-Drav Project (*.kdp)|*.kdp|All files (*.*)|*.*";
const char* const SaveQuestion = "The project has been changed. Do you want to save it first?";

}  // namespace

void TfrmMain::BindFileCommands()
{
    dlgOpen = new TOpenDialog(this);
    dlgSave = new TSaveDialog(this);
    miSave->OnClick = [this](TObject* s) { miSaveClick(s); };
    miSaveAs->OnClick = [this](TObject* s) { miSaveAsClick(s); };
    miOpen->OnClick = [this](TObject* s) { Open1Click(s); };
    miNew->OnClick = [this](TObject* s) { miNewClick(s); };
    miExportMap->OnClick = [this](TObject* s) { miExportMapClick(s); };
    miImportMap->OnClick = [this](TObject* s) { miImportMapClick(s); };
    miImport->OnClick = [this](TObject* s) { miImportClick(s); };
    miExport->OnClick = [this](TObject* s) { miExportClick(s); };
    miCreateKeenFiles->OnClick = [this](TObject* s) { miCreateKeenFilesClick(s); };
    OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
}

bool TfrmMain::SaveProject()
{
    if (!Map)
        return false;
    std::string message;
    bool saved;
    {
        TNoticeScope notice("Please wait...");
        saved = SaveProjectFile(ProjectInfo.Folder + ProjectInfo.FileName, *Project, message);
    }
    if (!message.empty())
        ShowMessage(message);
    if (saved) {
        ProjectFolder = ProjectInfo.Folder;
        UpdateCaption();
        SetModified(false);
    }
    return saved;
}

void TfrmMain::miSaveClick(TObject*)
{
    SaveOrSaveAs();
}

// Save as...: the name asked for, ".kdp" added unless the name ends in it, then the save.
// Cancel changes nothing.
static bool AskNameAndSave(TfrmMain& f)
{
    f.dlgSave->DefaultExt = "kdp";
    f.dlgSave->Filter = ProjectFilter;
    f.dlgSave->Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing;
    if (!f.dlgSave->Execute())
        return false;
    std::string name = ExtractFileName(f.dlgSave->FileName);
    if (ExtractFileExt(name) != ".kdp")
        name += ".kdp";
    f.ProjectInfo.FileName = name;
    f.ProjectInfo.Folder = ExtractFilePath(f.dlgSave->FileName);
    // The window repaints where the dialog was before the notice shows.
    Application->ProcessMessages();
    return f.SaveProject();
}

bool TfrmMain::SaveOrSaveAs()
{
    return ProjectInfo.FileName.empty() ? AskNameAndSave(*this) : SaveProject();
}

void TfrmMain::miSaveAsClick(TObject*)
{
    if (Map)
        AskNameAndSave(*this);
}

void TfrmMain::Open1Click(TObject*)
{
    if (SubEditMode != 0 || !QuerySaveModified())
        return;
    dlgOpen->DefaultExt = "kdp";
    dlgOpen->Filter = ProjectFilter;
    dlgOpen->Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofEnableSizing;
    if (!dlgOpen->Execute())
        return;
    Application->ProcessMessages();
    LoadProject(dlgOpen->FileName);
}

bool TfrmMain::LoadProject(const std::string& path)
{
    TProjectObjects read;
    std::string message;
    bool ok;
    {
        TNoticeScope notice("Please wait...");
        ok = OpenProjectFile(path, read, message, MasterTextureLimits());
    }
    if (!ok) {
        ShowMessage(message);
        return false;
    }
    TProjectTake take;
    take.PreviewsRefused = read.PreviewsRefused;
    const std::vector<std::string> notices = read.Notices;
    TakeProject(*this, std::make_unique<TProject>(std::move(read)), take);
    ProjectInfo.FileName = ExtractFileName(path);
    ProjectInfo.Folder = ExtractFilePath(path);
    ProjectFolder = ProjectInfo.Folder;
    ProjectInfo.Modified = true;   // so that the caption is rebuilt by the clear below
    SetModified(false);
    FinishProjectChange(*this);
    for (const std::string& notice : notices)
        ShowMessage(notice);
    return true;
}

bool TfrmMain::QuerySaveModified()
{
    if (!ProjectInfo.Modified || !Map)
        return true;
    switch (MessageDlg(SaveQuestion, "Warning!", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        return SaveOrSaveAs();
    case IDNO:
        return true;
    default:
        return false;
    }
}

void TfrmMain::FormCloseQuery(TObject*, bool& canClose)
{
    // A brush edit is ended (as cancelled) first, so that the project's own map is the one asked
    // about.
    canClose = QuerySubEditClose() && QuerySaveModified();
}
