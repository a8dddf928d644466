// The dialog service: every message box, input box and file dialog of the program goes
// through one interface, so that tests can answer them (an unanswered real modal box would
// block a test forever). The default service shows the real system dialogs.
// TScriptedDialogs is the tests' service: it hands out queued answers in order and records
// every question; a question with no queued answer is recorded in Unexpected and answered
// with Cancel (or false). Its file dialog makes of a queued name what the system's dialog makes
// of a typed one (see TScriptedDialogs::FileDialog).
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

// The fields of a file open or save dialog. Filter is "text|pattern|text|pattern". FileName
// holds the initial name and, after a true result, the chosen one. Options are the system's
// OFN_ flags.
struct TFileDialogRequest {
    bool Save = false;
    std::string Title;
    std::string Filter;
    std::string DefaultExt;
    std::string InitialDir;
    std::string FileName;
    DWORD Options = 0;
};

class TDialogService {
public:
    virtual ~TDialogService() = default;
    // flags are the MB_ flags of MessageBox; the result is an ID value (IDOK, IDYES, ...).
    virtual int MessageDialog(const std::string& text, const std::string& caption, unsigned flags) = 0;
    // Shows prompt with an edit holding value; true and the edited value on OK.
    virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) = 0;
    // true and the chosen name when a file was chosen, false when the dialog was cancelled; the
    // system service raises Exception when the dialog cannot be shown at all.
    virtual bool FileDialog(TFileDialogRequest& request) = 0;
};

// The service in use; SetDialogService(nullptr) restores the system one. The service set is
// not owned.
TDialogService* DialogService();
void SetDialogService(TDialogService* service);

// ShowMessage: the text in a box with an OK button, captioned with the application's title.
void ShowMessage(const std::string& text);
// A box with the given caption and MB_ buttons; returns the ID of the button pressed.
int MessageDlg(const std::string& text, const std::string& caption, unsigned flags);
// The edited text on OK, def on Cancel.
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& def);

class TScriptedDialogs : public TDialogService {
public:
    struct Question {
        std::string Kind;   // "message", "input" or "file"
        std::string Text;   // the message, prompt or title
        std::string Caption;
        unsigned Flags = 0;
    };
    void QueueMessageAnswer(int id) { Answers.push_back({"message", id, ""}); }
    void QueueInputAnswer(bool ok, const std::string& value) { Answers.push_back({"input", ok ? IDOK : IDCANCEL, value}); }
    void QueueFileAnswer(bool ok, const std::string& fileName) { Answers.push_back({"file", ok ? IDOK : IDCANCEL, fileName}); }

    int MessageDialog(const std::string& text, const std::string& caption, unsigned flags) override;
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
    // Takes the queued file answers as the names a user types, and does with each what the
    // system's dialog does: a relative name is taken in InitialDir (else the current folder);
    // a file name without extension (one ending in "." has an empty one) gets an extension
    // when DefaultExt is set, that of the first filter when its first pattern names one
    // ("*.kdm"), else DefaultExt: always in a save dialog, in an open dialog when only the
    // extended name is a file (Wine's open dialog refuses such a name under
    // OFN_FILEMUSTEXIST; Windows takes it, and so does this one); with
    // OFN_FILEMUSTEXIST / OFN_PATHMUSTEXIST a missing file or folder, and with
    // OFN_OVERWRITEPROMPT (save only) an existing file, bring the system's message box (a
    // message question, an answer other than Yes to the overwrite question and the two
    // refusals returning to the dialog, that is to the next file answer); on OK the current
    // folder becomes the chosen file's folder unless OFN_NOCHANGEDIR is set. FileName then
    // holds the full path.
    bool FileDialog(TFileDialogRequest& request) override;

    std::vector<Question> Asked;
    std::vector<Question> Unexpected;
    // Every file dialog's request as it was handed in.
    std::vector<TFileDialogRequest> FileRequests;

private:
    struct Answer {
        std::string Kind;
        int Id;
        std::string Value;
    };
    bool Take(const Question& q, Answer& a);
    std::deque<Answer> Answers;
};

// Installs a TScriptedDialogs for the lifetime of the object and restores the previous service.
class TScriptedDialogsScope {
public:
    TScriptedDialogsScope() : Previous(DialogService()) { SetDialogService(&Dialogs); }
    ~TScriptedDialogsScope() { SetDialogService(Previous); }
    TScriptedDialogs Dialogs;

private:
    TDialogService* Previous;
};

// The document code's message sink of the program: its messages and questions become boxes of
// the dialog service (so scripted dialogs answer them in tests too).
#include "messagesink.h"
class TDialogMessageSink : public TMessageSink {
public:
    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
};
// Installs a TDialogMessageSink unless another sink is installed; TApplication::Initialize
// calls it.
void InstallDialogMessageSink();
