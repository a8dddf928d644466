// The file open and save dialogs: what a command's settings carry to the dialog service, what
// FileName holds after a typed name (the default extension, the folder shown, the options'
// refusals and questions), the current folder the dialog leaves; and the system's own dialog
// answered from inside its modal loop.
#include "guitest.h"

#include <dlgs.h>

#include "filedialogs.h"

namespace {

std::string CurrentFolder()
{
    char buffer[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, buffer);
    return buffer;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = char(tolower(static_cast<unsigned char>(c)));
    return s;
}

void Touch(const std::string& path)
{
    if (FILE* f = fopen(path.c_str(), "wb"))
        fclose(f);
}

// Runs in a folder of its own, created empty, and puts the current folder back after.
class FileDialogs : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        Start = CurrentFolder();
        Folder = Start + "\\dialogs-scratch";
        Other = Start + "\\dialogs-other";
        CreateDirectoryA(Folder.c_str(), nullptr);
        CreateDirectoryA(Other.c_str(), nullptr);
    }
    void TearDown() override
    {
        SetCurrentDirectoryA(Start.c_str());
        for (const std::string& f : {Folder + "\\castle.kdp", Folder + "\\level.kdm", Other + "\\other.kdp"})
            DeleteFileA(f.c_str());
        RemoveDirectoryA(Folder.c_str());
        RemoveDirectoryA(Other.c_str());
        GuiTest::TearDown();
    }
    std::string Start, Folder, Other;
};
using SystemFileDialogs = FileDialogs;

} // namespace

TEST_F(FileDialogs, TheRequestCarriesTheSettingsAndATypedNameIsCompleted)
{
    const std::string project = "Keen-Drav Project (*.kdp)|*.kdp|All files (*.*)|*.*";
    struct Case {
        const char* Typed;
        const char* DefaultExt;
        std::string Filter;
        TOpenOptions Extra;
        std::string Expected;   // relative to Folder
        bool FolderChanges;
    };
    const Case cases[] = {
        {"castle", "kdp", project, 0, "castle.kdp", true},
        {"castle.map", "kdp", project, 0, "castle.map", true},
        {"castle.", "kdp", project, 0, "castle.", true},
        {"sub.dir\\castle", "kdp", project, 0, "sub.dir\\castle.kdp", false},
        {"castle", "", project, 0, "castle", true},
        {"castle", "kdp", project, ofNoChangeDir, "castle.kdp", false},
        // The selected filter's extension wins over a different default (as measured under
        // Wine); a filter without one leaves the default.
        {"level", "map", "Keen:Drav map file (*.kdm)|*.kdm|All files (*.*)|*.*", 0, "level.kdm", true},
        {"level", "map", "All files (*.*)|*.*", 0, "level.map", true},
    };
    for (const Case& c : cases) {
        SetCurrentDirectoryA(Start.c_str());
        TSaveDialog dialog(Form);
        dialog.DefaultExt = c.DefaultExt;
        dialog.Filter = c.Filter;
        dialog.InitialDir = Folder;
        dialog.FileName = "start";
        dialog.Title = "Save project";
        dialog.Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing | c.Extra;
        Dialogs.Dialogs.FileRequests.clear();
        Dialogs.Dialogs.QueueFileAnswer(true, c.Typed);
        ASSERT_TRUE(dialog.Execute()) << c.Typed;
        EXPECT_EQ(Lower(dialog.FileName), Lower(Folder + "\\" + c.Expected)) << c.Typed;
        const std::string now = CurrentFolder();
        if (c.FolderChanges) {
            EXPECT_EQ(Lower(now), Lower(Folder)) << c.Typed << ": the chosen file's folder becomes current";
        } else if (c.Extra & ofNoChangeDir) {
            EXPECT_EQ(now, Start) << c.Typed;
        }

        ASSERT_EQ(Dialogs.Dialogs.FileRequests.size(), 1u);
        const TFileDialogRequest& r = Dialogs.Dialogs.FileRequests[0];
        EXPECT_TRUE(r.Save);
        EXPECT_EQ(r.Title, "Save project");
        EXPECT_EQ(r.Filter, dialog.Filter);
        EXPECT_EQ(r.DefaultExt, c.DefaultExt);
        EXPECT_EQ(r.InitialDir, Folder);
        EXPECT_EQ(r.FileName, "start");
        EXPECT_EQ(r.Options, dialog.Options);
    }

    // An absolute name ignores the folder shown; a cancel changes nothing.
    Touch(Other + "\\other.kdp");
    TOpenDialog open(Form);
    open.DefaultExt = "kdp";
    open.InitialDir = Folder;
    Dialogs.Dialogs.QueueFileAnswer(true, Other + "\\other");
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(Lower(open.FileName), Lower(Other + "\\other.kdp"));
    EXPECT_FALSE(Dialogs.Dialogs.FileRequests.back().Save);
    EXPECT_EQ(Lower(CurrentFolder()), Lower(Other));
    Dialogs.Dialogs.QueueFileAnswer(false, "ignored");
    EXPECT_FALSE(open.Execute());
    EXPECT_EQ(Lower(open.FileName), Lower(Other + "\\other.kdp"));
    EXPECT_EQ(Lower(CurrentFolder()), Lower(Other));
}

TEST_F(FileDialogs, TheOptionsRefuseAndAskAsTheSystemDialogDoes)
{
    Touch(Folder + "\\castle.kdp");
    TSaveDialog save(Form);
    save.DefaultExt = "kdp";
    save.InitialDir = Folder;
    save.Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing;
    // An existing file: "No" returns to the dialog, where another name is typed.
    Dialogs.Dialogs.QueueFileAnswer(true, "castle");
    Dialogs.Dialogs.QueueMessageAnswer(IDNO);
    Dialogs.Dialogs.QueueFileAnswer(true, "castle2");
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(Lower(save.FileName), Lower(Folder + "\\castle2.kdp"));
    ASSERT_EQ(Dialogs.Dialogs.Asked.size(), 3u);
    EXPECT_EQ(Lower(Dialogs.Dialogs.Asked[1].Text), Lower(Folder + "\\castle.kdp already exists.\nDo you want to replace it?"));
    EXPECT_EQ(Dialogs.Dialogs.Asked[1].Flags & MB_YESNO, unsigned(MB_YESNO));
    // "Yes" takes it; without the option nobody asks.
    Dialogs.Dialogs.QueueFileAnswer(true, "castle");
    Dialogs.Dialogs.QueueMessageAnswer(IDYES);
    EXPECT_TRUE(save.Execute());
    save.Options = ofHideReadOnly;
    Dialogs.Dialogs.QueueFileAnswer(true, "castle");
    EXPECT_TRUE(save.Execute());
    EXPECT_EQ(Dialogs.Dialogs.Asked.size(), 6u);

    TOpenDialog open(Form);
    open.DefaultExt = "kdp";
    open.InitialDir = Folder;
    open.Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofEnableSizing;
    Dialogs.Dialogs.Asked.clear();
    Dialogs.Dialogs.QueueFileAnswer(true, "nowhere\\castle");   // a folder that is not there
    Dialogs.Dialogs.QueueMessageAnswer(IDOK);
    Dialogs.Dialogs.QueueFileAnswer(true, "missing");
    Dialogs.Dialogs.QueueMessageAnswer(IDOK);
    Dialogs.Dialogs.QueueFileAnswer(true, "castle");
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(Lower(open.FileName), Lower(Folder + "\\castle.kdp"));
    ASSERT_EQ(Dialogs.Dialogs.Asked.size(), 5u);
    EXPECT_NE(Dialogs.Dialogs.Asked[1].Text.find("Path does not exist"), std::string::npos);
    EXPECT_NE(Dialogs.Dialogs.Asked[3].Text.find("File not found"), std::string::npos);
    // An open dialog gives the extension only to a name whose extended file is there.
    Touch(Folder + "\\level.kdm");
    open.Options = ofHideReadOnly | ofEnableSizing;
    open.DefaultExt = "kdm";
    for (const char* typed : {"level", "nothere"}) {
        Dialogs.Dialogs.QueueFileAnswer(true, typed);
        ASSERT_TRUE(open.Execute());
        EXPECT_EQ(Lower(open.FileName), Lower(Folder + "\\" + (typed == std::string("level") ? "level.kdm" : typed)));
    }
    Dialogs.Dialogs.Asked.clear();
    // Open dialogs never ask about replacing.
    open.Options |= ofOverwritePrompt;
    Dialogs.Dialogs.QueueFileAnswer(true, "level.kdm");
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(Dialogs.Dialogs.Asked.size(), 1u);
}

namespace {
// Types a name into the system's file dialog with the given caption from inside its modal loop
// and presses OK. Any other dialog of the thread still open a while later (a box the file
// dialog raised, or the file dialog itself when the name was not taken) is noted in Leftover
// and cancelled, so that the test fails instead of blocking.
std::string DialogCaption;
std::string DialogTyped;
std::string Leftover;
int DialogTicks = 0;
bool Typed = false;
bool AnswerYes = false;   // a box with a Yes button that the file dialog raises is answered Yes
std::string Asked;        // the texts of that box
BOOL CALLBACK NoteText(HWND child, LPARAM)
{
    char c[16] = {}, t[256] = {};
    GetClassNameA(child, c, sizeof c);
    if (_stricmp(c, "Static") == 0 && GetWindowTextA(child, t, sizeof t) > 0)
        Leftover += std::string(" ") + t;
    return TRUE;
}
BOOL CALLBACK PressYes(HWND wnd, LPARAM)
{
    char cls[16] = {};
    GetClassNameA(wnd, cls, sizeof cls);
    if (std::string(cls) != "#32770" || !IsWindowVisible(wnd) || !GetDlgItem(wnd, IDYES))
        return TRUE;
    std::string noted;
    Leftover.swap(noted);
    EnumChildWindows(wnd, NoteText, 0);
    Leftover.swap(noted);
    Asked += noted;
    AnswerYes = false;
    PostMessageA(wnd, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), LPARAM(GetDlgItem(wnd, IDYES)));
    return FALSE;
}
BOOL CALLBACK CancelDialog(HWND wnd, LPARAM)
{
    char cls[16] = {}, text[256] = {};
    GetClassNameA(wnd, cls, sizeof cls);
    if (std::string(cls) != "#32770" || !IsWindowVisible(wnd))
        return TRUE;
    GetWindowTextA(wnd, text, sizeof text);
    Leftover += std::string("[") + text + "]";
    EnumChildWindows(wnd, NoteText, 0);
    PostMessageA(wnd, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}
void CALLBACK TypeIntoFileDialog(HWND, UINT, UINT_PTR, DWORD)
{
    ++DialogTicks;
    if (!Typed) {
        HWND dlg = FindWindowA("#32770", DialogCaption.c_str());
        HWND name = dlg ? GetDlgItem(dlg, cmb13) : nullptr;
        if (dlg && !name)
            name = GetDlgItem(dlg, edt1);
        if (name) {
            Typed = true;
            DialogTicks = 0;
            SetWindowTextA(name, DialogTyped.c_str());
            PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dlg, IDOK)));
            return;
        }
    }
    if (Typed && AnswerYes)
        EnumThreadWindows(GetCurrentThreadId(), PressYes, 0);
    if (DialogTicks > (Typed ? 40 : 200)) {
        DialogTicks = 0;
        EnumThreadWindows(GetCurrentThreadId(), CancelDialog, 0);
    }
}
bool RunSystem(TOpenDialog& dialog, const std::string& typed, bool answerYes = false)
{
    AnswerYes = answerYes;
    Asked.clear();
    TDialogService* scripted = DialogService();
    SetDialogService(nullptr);
    DialogCaption = dialog.Title;
    DialogTyped = typed;
    DialogTicks = 0;
    Typed = false;
    Leftover.clear();
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, TypeIntoFileDialog);
    const bool ok = dialog.Execute();
    KillTimer(nullptr, timer);
    SetDialogService(scripted);
    EXPECT_TRUE(Typed) << "the file dialog did not show";
    EXPECT_EQ(Leftover, "") << "dialogs left open";
    return ok;
}
} // namespace

TEST_F(SystemFileDialogs, TheSystemDialogCompletesTheNameAndChangesTheFolder)
{
    TSaveDialog save(Form);
    save.Title = "Save the test project";
    save.DefaultExt = "kdp";
    save.Filter = "Keen-Drav Project (*.kdp)|*.kdp|All files (*.*)|*.*";
    save.InitialDir = Folder;
    save.Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing;
    ASSERT_TRUE(RunSystem(save, "castle"));
    EXPECT_EQ(Lower(save.FileName), Lower(Folder + "\\castle.kdp"));
    EXPECT_EQ(Lower(CurrentFolder()), Lower(Folder)) << "the system dialog leaves the file's folder current";

    // An existing file brings the system's question first; Yes takes the file.
    Touch(Folder + "\\castle.kdp");
    ASSERT_TRUE(RunSystem(save, "castle", true));
    EXPECT_EQ(Lower(save.FileName), Lower(Folder + "\\castle.kdp"));
    EXPECT_NE(Asked.find("already exists"), std::string::npos) << Asked;

    // The selected filter's extension wins over a different default; a final dot is kept.
    save.DefaultExt = "map";
    save.Filter = "Keen:Drav map file (*.kdm)|*.kdm|All files (*.*)|*.*";
    ASSERT_TRUE(RunSystem(save, "level"));
    EXPECT_EQ(Lower(save.FileName), Lower(Folder + "\\level.kdm"));
    ASSERT_TRUE(RunSystem(save, "level."));
    EXPECT_EQ(Lower(save.FileName), Lower(Folder + "\\level."));

    SetCurrentDirectoryA(Start.c_str());
    Touch(Folder + "\\level.kdm");
    TOpenDialog open(Form);
    open.Title = "Open the test map";
    open.DefaultExt = "kdm";
    open.Filter = "Keen:Drav map file (*.kdm)|*.kdm|All files (*.*)|*.*";
    open.InitialDir = Folder;
    open.Options = ofHideReadOnly | ofPathMustExist | ofEnableSizing;
    ASSERT_TRUE(RunSystem(open, "level"));
    EXPECT_EQ(Lower(open.FileName), Lower(Folder + "\\level.kdm")) << "the extended name is the file there";
    ASSERT_TRUE(RunSystem(open, "nothere"));
    EXPECT_EQ(Lower(open.FileName), Lower(Folder + "\\nothere")) << "no file: the name as typed";
    open.Options |= ofFileMustExist;
    ASSERT_TRUE(RunSystem(open, "level.kdm"));
    EXPECT_EQ(Lower(open.FileName), Lower(Folder + "\\level.kdm"));
}
