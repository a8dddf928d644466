// The file open and save dialogs as components (the main window's dlgOpen and dlgSave, the
// editors' dlgOpenImage): a command sets DefaultExt and Filter, runs Execute, and on true reads
// FileName. Execute goes through the dialog service (dialogs.h), so tests answer it with
// TScriptedDialogs; the system's dialog (or the scripted one, which imitates it) completes a
// typed name with DefaultExt when it has no extension, refuses what the options refuse, and
// leaves the chosen file's folder current unless ofNoChangeDir is set.
//
// Errors: none; Execute returns false when the user cancelled (or the system dialog failed).
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>

#include "component.h"

// The options, as the system dialog's flags.
using TOpenOptions = DWORD;
constexpr TOpenOptions ofOverwritePrompt = OFN_OVERWRITEPROMPT;   // save: ask before replacing
constexpr TOpenOptions ofHideReadOnly = OFN_HIDEREADONLY;
constexpr TOpenOptions ofNoChangeDir = OFN_NOCHANGEDIR;           // keep the current folder
constexpr TOpenOptions ofPathMustExist = OFN_PATHMUSTEXIST;
constexpr TOpenOptions ofFileMustExist = OFN_FILEMUSTEXIST;
constexpr TOpenOptions ofEnableSizing = OFN_ENABLESIZING;         // resizable

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* owner) : TComponent(owner) {}

    // The extension given to a typed name without one, without its dot ("kdp").
    std::string DefaultExt;
    // "text|pattern|text|pattern"; the first pair is selected.
    std::string Filter;
    // The folder shown first; empty: the current one (or the folder of FileName).
    std::string InitialDir;
    // The name shown first; after a true Execute, the chosen file's full path.
    std::string FileName;
    // The dialog's caption; empty: the system's ("Open", "Save As").
    std::string Title;
    TOpenOptions Options = ofHideReadOnly | ofEnableSizing;

    // Shows the dialog modally; true and FileName set when the user chose a file, false (and
    // FileName unchanged) when the user cancelled.
    bool Execute();

protected:
    TOpenDialog(TComponent* owner, bool save) : TComponent(owner), Save(save) {}

private:
    bool Save = false;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner, true) {}
};
