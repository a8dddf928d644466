/*
 * Routes the program's message boxes, input boxes and file dialogs through one replaceable
 * service. By default that is SystemDialogs, which shows real windows. TScriptedDialogs answers
 * from a queue instead and imitates the checks of the system's file dialog, so the same calling
 * code can run without a user. The free functions ask DialogService() at each call, so a service
 * set later takes effect at once. The input box is built as a template in memory, and its
 * procedure hands the text back through pointers that live on the stack of InputQuery.
 */
#include "dialogs.h"

#include <commdlg.h>

#include <cstring>

#include "forms.h"
#include "sysutils.h"

namespace {

// The common dialogs' library is loaded at the first file dialog, not with the program: under
// Wine, loading it takes about 40 ms of the editor's start. Null when it cannot be loaded.
using TFileDialogFunction = BOOL(WINAPI*)(LPOPENFILENAMEA);

TFileDialogFunction CommonFileDialog(bool save)
{
    // Loaded once; a failure is kept too, so later calls return null without trying again.
    static const HMODULE library = LoadLibraryA("comdlg32.dll");
    if (!library)
        return nullptr;
    return reinterpret_cast<TFileDialogFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, save ? "GetSaveFileNameA" : "GetOpenFileNameA")));
}

// The input box: a dialog template built in memory (a prompt, an edit, OK and Cancel).
struct InputBoxData {
    // Both pointers must stay valid until the dialog closes, which holds because the dialog is
    // modal.
    const std::string* Prompt;
    std::string* Value;
};

INT_PTR CALLBACK InputBoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        auto* d = reinterpret_cast<InputBoxData*>(lParam);
        // Only WM_INITDIALOG carries the data pointer, so it is stored in the dialog for the OK
        // button to find.
        SetWindowLongPtrA(dlg, DWLP_USER, lParam);
        SetDlgItemTextA(dlg, 100, d->Prompt->c_str());
        SetDlgItemTextA(dlg, 101, d->Value->c_str());
        // TRUE lets the system set the focus to the first tab stop, which is the edit.
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            auto* d = reinterpret_cast<InputBoxData*>(GetWindowLongPtrA(dlg, DWLP_USER));
            // Takes at most 1023 characters and the closing zero; longer text is cut.
            char text[1024] = {};
            GetDlgItemTextA(dlg, 101, text, sizeof text);
            *d->Value = text;
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        // Escape and the caption's close button arrive here as IDCANCEL too.
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// Appends to a DLGTEMPLATE buffer, keeping the alignment the format asks for.
struct TemplateWriter {
    // The template is kept in 16-bit units, so an odd count means that the next DWORD boundary is
    // one word away.
    std::vector<WORD> words;
    void Align() { if (words.size() % 2) words.push_back(0); }   // DWORD alignment
    void Word(WORD w) { words.push_back(w); }
    // The low word goes first, as a DWORD lies in memory on this platform.
    void Dword(DWORD d) { words.push_back(LOWORD(d)); words.push_back(HIWORD(d)); }
    void Text(const std::string& s)
    {
        // Each byte becomes one 16-bit character. Reading it as unsigned keeps 0xE9 as 0x00E9; a
        // signed char would give 0xFFE9.
        for (unsigned char c : s)
            words.push_back(c);
        words.push_back(0);
    }
    // Writes one control in the field order of DLGITEMTEMPLATE. Each item must start on a DWORD
    // boundary, hence the Align before anything is written.
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls, const std::string& text)
    {
        Align();
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Word(WORD(x)); Word(WORD(y)); Word(WORD(cx)); Word(WORD(cy));
        Word(id);
        // 0xFFFF says that the class follows as a number and not as a name.
        Word(0xFFFF); Word(cls);
        Text(text);
        // No creation data follows the item.
        Word(0);
    }
};

class SystemDialogs : public TDialogService {
public:
    int MessageDialog(const std::string& text, const std::string& caption, unsigned flags) override
    {
        return MessageBoxA(GetActiveWindow(), text.c_str(), caption.c_str(), flags);
    }

    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override
    {
        TemplateWriter t;
        t.Dword(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
        t.Dword(0);
        // The number of controls, which must equal the number of Item calls below.
        t.Word(4);
        t.Word(0); t.Word(0); t.Word(220); t.Word(70);
        t.Word(0);   // no menu
        t.Word(0);   // the standard class
        t.Text(caption);
        // The font's size and name are present because the style has DS_SETFONT; the system would
        // misread what follows if only one of the two were changed.
        t.Word(8);
        t.Text("MS Sans Serif");
        t.Item(SS_LEFT, 7, 7, 206, 10, 100, 0x0082, "");
        t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 20, 206, 13, 101, 0x0081, "");
        t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 108, 46, 50, 15, IDOK, 0x0080, "OK");
        t.Item(BS_PUSHBUTTON | WS_TABSTOP, 163, 46, 50, 15, IDCANCEL, 0x0080, "Cancel");
        // The dialog edits a copy, so value is unchanged unless OK is pressed.
        std::string edited = value;
        InputBoxData data{&prompt, &edited};
        const INT_PTR r = DialogBoxIndirectParamA(GetModuleHandleA(nullptr),
                                                  reinterpret_cast<LPCDLGTEMPLATEA>(t.words.data()),
                                                  GetActiveWindow(), InputBoxProc, LPARAM(&data));
        // This also covers a dialog that could not be created, which returns 0 or -1.
        if (r != IDOK)
            return false;
        value = edited;
        return true;
    }

    bool FileDialog(TFileDialogRequest& request) override
    {
        std::string filter = request.Filter;
        // The system wants zeros between the parts and two at the end: "Text|*.txt" becomes
        // "Text", zero, "*.txt", zero, zero.
        for (char& c : filter)
            if (c == '|')
                c = '\0';
        filter.append(2, '\0');
        char file[MAX_PATH] = {};
        // The last byte of the zeroed buffer is never written, so the name stays terminated even
        // when it is cut.
        strncpy(file, request.FileName.c_str(), MAX_PATH - 1);
        OPENFILENAMEA ofn = {};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = GetActiveWindow();
        ofn.lpstrFilter = filter.c_str();
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = MAX_PATH;
        ofn.lpstrInitialDir = request.InitialDir.empty() ? nullptr : request.InitialDir.c_str();
        ofn.lpstrTitle = request.Title.empty() ? nullptr : request.Title.c_str();
        ofn.lpstrDefExt = request.DefaultExt.empty() ? nullptr : request.DefaultExt.c_str();
        ofn.Flags = request.Options | OFN_EXPLORER;
        const TFileDialogFunction show = CommonFileDialog(request.Save);
        if (!show)
            throw Exception("The file dialog cannot be shown: comdlg32.dll is missing.");
        // Cancelling and a failure inside the dialog both give false and leave the request as it
        // was.
        if (!show(&ofn))
            return false;
        request.FileName = file;
        return true;
    }
};

SystemDialogs System;
TDialogService* Current = &System;

} // namespace

TDialogService* DialogService()
{
    return Current;
}

void SetDialogService(TDialogService* service)
{
    // The service is not owned: it must outlive its use here, and passing null brings back the
    // system's dialogs.
    Current = service ? service : &System;
}

void ShowMessage(const std::string& text)
{
    DialogService()->MessageDialog(text, Application->Title, MB_OK);
}

int MessageDlg(const std::string& text, const std::string& caption, unsigned flags)
{
    return DialogService()->MessageDialog(text, caption, flags);
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& def)
{
    std::string value = def;
    // After a cancel the caller gets def, which cannot be told from pressing OK on the unchanged
    // text.
    return DialogService()->InputQuery(caption, prompt, value) ? value : def;
}

// Records the question and hands out the next answer if it is of the same kind. Otherwise the
// answer stays at the front of the queue for a later question, the question is also listed in
// Unexpected, and the caller acts as if the user had cancelled.
bool TScriptedDialogs::Take(const Question& q, Answer& a)
{
    Asked.push_back(q);
    if (Answers.empty() || Answers.front().Kind != q.Kind) {
        Unexpected.push_back(q);
        return false;
    }
    a = Answers.front();
    Answers.pop_front();
    return true;
}

int TScriptedDialogs::MessageDialog(const std::string& text, const std::string& caption, unsigned flags)
{
    Answer a;
    if (!Take(Question{"message", text, caption, flags}, a))
        return IDCANCEL;
    return a.Id;
}

bool TScriptedDialogs::InputQuery(const std::string& caption, const std::string& prompt, std::string& value)
{
    Answer a;
    if (!Take(Question{"input", prompt, caption, 0}, a) || a.Id != IDOK)
        return false;
    value = a.Value;
    return true;
}

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/' || c == ':';
}

bool FileThere(const std::string& path);

// The extension the system's dialog gives a name typed without one: none without DefaultExt;
// else that of the selected (first) filter when its first pattern names one ("*.kdm"), else
// DefaultExt. (So a DefaultExt that differs from the filter's is not what the user gets.)
std::string DialogExtension(const TFileDialogRequest& request)
{
    if (request.DefaultExt.empty())
        return "";
    const size_t bar = request.Filter.find('|');
    if (bar != std::string::npos) {
        std::string pattern = request.Filter.substr(bar + 1);
        // Only the first pattern counts: "Models|*.kdm;*.txt|All|*.*" gives "*.kdm" and so "kdm".
        pattern = pattern.substr(0, pattern.find_first_of("|;"));
        // "*.*" and patterns with a second dot or more wildcards name no single extension, so
        // these fall back to DefaultExt.
        if (pattern.size() > 2 && pattern.compare(0, 2, "*.") == 0 &&
            pattern.find_first_of("*?.", 2) == std::string::npos)
            return pattern.substr(2);
    }
    return request.DefaultExt;
}

// The typed name as the system's dialog completes it: made absolute in the folder the dialog
// shows, and, when its file name has no extension, given DialogExtension: always in a save
// dialog, in an open dialog only when no file has the bare name and one has the extended name.
// A name ending in "." has an empty extension and keeps its dot.
std::string CompleteTypedName(const TFileDialogRequest& request, const std::string& typed)
{
    std::string name = typed;
    // A drive letter with a colon or a leading separator counts as absolute; other names are put
    // into the dialog's folder.
    const bool absolute = (name.size() >= 2 && name[1] == ':') || (!name.empty() && (name[0] == '\\' || name[0] == '/'));
    if (!absolute) {
        std::string folder = request.InitialDir;
        if (folder.empty()) {
            char current[MAX_PATH] = {};
            GetCurrentDirectoryA(MAX_PATH, current);
            folder = current;
        }
        if (!folder.empty() && !IsSeparator(folder.back()))
            folder += '\\';
        name = folder + name;
    }
    const bool trailingDot = !name.empty() && name.back() == '.';
    char full[MAX_PATH] = {};
    const DWORD n = GetFullPathNameA(name.c_str(), MAX_PATH, full, nullptr);
    // A result of MAX_PATH or more means that the buffer was too small, and the name then stays as
    // it was joined.
    if (n > 0 && n < MAX_PATH)
        name = full;
    if (trailingDot) {
        if (name.back() != '.')
            name += '.';   // the system's path functions drop it; the dialog keeps it
        return name;
    }
    // Finds where the file name starts, so that a dot in a folder's name is not taken for an
    // extension.
    size_t start = name.size();
    while (start > 0 && !IsSeparator(name[start - 1]))
        --start;
    const std::string extension = DialogExtension(request);
    if (extension.empty() || name.find('.', start) != std::string::npos)
        return name;
    const std::string extended = name + "." + extension;
    // Saving "plan" with the extension "kdm" gives "plan.kdm" without looking at the disk; opening
    // looks for both names first.
    if (request.Save || (!FileThere(name) && FileThere(extended)))
        return extended;
    return name;
}

// Keeps the closing separator, so "C:\a.txt" gives "C:\", the root, and not "C:", which would mean
// the drive's current folder.
std::string FolderOf(const std::string& path)
{
    size_t end = path.size();
    while (end > 0 && !IsSeparator(path[end - 1]))
        --end;
    return path.substr(0, end);
}

bool FileThere(const std::string& path)
{
    const DWORD a = GetFileAttributesA(path.c_str());
    // A folder of that name does not count as a file.
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderThere(const std::string& path)
{
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

// Plays a file dialog from the script. A refused name shows its message and asks again, as the
// real dialog does, so the script needs a message answer and then another file answer for each
// refusal. Each round uses up a file answer, and the loop ends at the latest when none is next in
// the queue.
bool TScriptedDialogs::FileDialog(TFileDialogRequest& request)
{
    FileRequests.push_back(request);
    const std::string caption = !request.Title.empty() ? request.Title : request.Save ? "Save As" : "Open";
    for (;;) {
        Answer a;
        if (!Take(Question{"file", request.Title, request.Filter, request.Options}, a) || a.Id != IDOK)
            return false;
        // The checks below see the completed name, so the existence and overwrite questions are
        // about the file that would really be used.
        const std::string name = CompleteTypedName(request, a.Value);
        const bool exists = FileThere(name);
        if ((request.Options & OFN_PATHMUSTEXIST) && !FolderThere(FolderOf(name))) {
            MessageDialog(name + "\nPath does not exist.\nCheck the path and try again.", caption, MB_OK | MB_ICONWARNING);
            continue;
        }
        if ((request.Options & OFN_FILEMUSTEXIST) && !exists) {
            MessageDialog(name + "\nFile not found.\nPlease verify the correct file name was given.", caption,
                          MB_OK | MB_ICONWARNING);
            continue;
        }
        // Without a scripted answer the question counts as cancelled, so the file is not accepted
        // for replacement.
        if (request.Save && (request.Options & OFN_OVERWRITEPROMPT) && exists &&
            MessageDialog(name + " already exists.\nDo you want to replace it?", caption, MB_YESNO | MB_ICONWARNING) != IDYES)
            continue;
        // The system's dialog also moves the current folder to the chosen file's unless this flag
        // is given.
        if (!(request.Options & OFN_NOCHANGEDIR))
            SetCurrentDirectoryA(FolderOf(name).c_str());
        request.FileName = name;
        return true;
    }
}

void TDialogMessageSink::ShowMessage(const std::string& text)
{
    ::ShowMessage(text);
}

bool TDialogMessageSink::AskYesNo(const std::string& text, const std::string& caption)
{
    return MessageDlg(text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void InstallDialogMessageSink()
{
    static TDialogMessageSink sink;
    // A sink that is already set is kept, so a program with its own must set it before this call
    // or replace this one afterwards.
    if (!GetMessageSink())
        SetMessageSink(&sink);
}
