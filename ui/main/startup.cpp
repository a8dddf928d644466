// The program's start: the program's folder, the application, the three long-lived forms (the
// main window, the notice window, the info-plane dialog) and the message loop. A main window
// that cannot be made (no OpenGL context on this machine) is reported and the program ends at
// once, leaving the settings file as it was.
#include "mainwin.h"

#include "folders.h"
#include "keentileinfo.h"
#include "labelform.h"
#include "sysutils.h"

void FreeEditorForms()
{
    delete frmInfo;
    frmInfo = nullptr;
    delete frmLabel;
    frmLabel = nullptr;
    delete frmMain;
    frmMain = nullptr;
    Application->MainForm = nullptr;
}

bool CreateEditorForms(const std::string& programFolder)
{
    ProgramFolder = programFolder;
    Application->Initialize();
    try {
        Application->CreateForm(frmMain);
    } catch (const Exception& e) {
        // What could be made is freed again; the closing handler never runs, so the settings
        // are not written from a window that never held them.
        FreeEditorForms();
        Application->ShowException("The editor cannot start: " + e.Message);
        return false;
    }
    Application->CreateForm(frmLabel);
    Application->CreateForm(frmInfo);
    return true;
}

int RunEditor()
{
    try {
        if (CreateEditorForms(ExtractFilePath(Application->ExeName())))
            Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e.Message);
    } catch (...) {
        Application->ShowException("");
    }
    FreeEditorForms();
    return 0;
}
