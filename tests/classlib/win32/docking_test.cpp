// Docking: a panel with its children floats into a tool-window dock form and docks back on
// the left of its form, keeping its windows; the close box docks it back; the dock form goes
// once it is left.
#include "guitest.h"

#include "docking.h"
#include "testbox.h"

namespace {

class DockingTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        Main = new TForm(nullptr);
        Main->Name = "frmMain";
        Main->SetBounds(200, 150, 500, 400);
        Panel = new Box(Main, "pBrushes", alLeft, 90);
        Combo = new Box(Panel, "cbBrushCat", alTop, 20);
        Combo->TabStop = true;
        View = new Box(Panel, "xbBrushes", alClient, 10);
        Map = new Box(Main, "xbMap", alClient, 10);
        Main->Show();
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        delete Main;
        Application->ProcessMessages();
        GuiTest::TearDown();
    }
    RECT FloatRect() const { return RECT{0, 0, Panel->ClientWidth(), Panel->ClientHeight()}; }

    TForm* Main = nullptr;
    Box* Panel = nullptr;
    Box* Combo = nullptr;
    Box* View = nullptr;
    Box* Map = nullptr;
};

} // namespace

using Docking = DockingTest;

TEST_F(Docking, FloatsWithItsChildrenAndDocksBackOnTheLeft)
{
    const HWND panelWnd = Panel->Handle(), viewWnd = View->Handle();
    const int width = Panel->Width(), height = Panel->Height();
    Combo->SetFocus();
    Application->ProcessMessages();
    ASSERT_EQ(Main->ActiveControl(), Combo);

    TToolDockForm* host = ManualFloat(Panel, FloatRect());
    ASSERT_NE(host, nullptr);
    host->SetCaption("Brushes");
    Application->ProcessMessages();
    EXPECT_TRUE(Floating(Panel));
    EXPECT_EQ(HostDockForm(Panel), host);
    EXPECT_TRUE(IsWindowVisible(host->Handle()));
    EXPECT_TRUE(GetWindowLongA(host->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(GetWindowLongA(host->Handle(), GWL_STYLE) & WS_SYSMENU) << "a close box";
    char caption[32] = {};
    GetWindowTextA(host->Handle(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Brushes");
    RECT r;
    GetWindowRect(host->Handle(), &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(host->ClientWidth(), width);
    EXPECT_EQ(host->ClientHeight(), height);
    // The same windows, the children still on the panel, the panel filling the dock form.
    EXPECT_EQ(Panel->Handle(), panelWnd);
    EXPECT_EQ(View->Handle(), viewWnd);
    EXPECT_EQ(GetParent(panelWnd), host->Handle());
    EXPECT_EQ(GetParent(viewWnd), panelWnd);
    EXPECT_EQ(Panel->ControlCount(), 2);
    EXPECT_EQ(Panel->Width(), width);
    EXPECT_EQ(FindByPath("frmMain.xbBrushes"), View) << "still the main form's component";
    // The form it left lays out without it and forgets the focus that went with it.
    EXPECT_EQ(Map->Left(), 0);
    EXPECT_EQ(Map->Width(), Main->ClientWidth());
    EXPECT_EQ(Main->ActiveControl(), nullptr);
    EXPECT_EQ(ManualFloat(Panel, FloatRect()), host) << "a floating control floats once";

    const int forms = Screen->FormCount();
    ManualDock(Panel, Main, alLeft);
    EXPECT_FALSE(Floating(Panel));
    EXPECT_EQ(Panel->Parent(), Main);
    EXPECT_EQ(GetParent(panelWnd), Main->Handle());
    EXPECT_EQ(Panel->Align(), alLeft);
    EXPECT_EQ(Panel->Left(), 0);
    EXPECT_EQ(Panel->Width(), width);
    EXPECT_EQ(Panel->Height(), Main->ClientHeight());
    EXPECT_EQ(Map->Left(), width);
    EXPECT_EQ(View->Handle(), viewWnd);
    Application->ProcessMessages();
    EXPECT_EQ(Screen->FormCount(), forms - 1) << "the dock form left behind is gone";
}

TEST_F(Docking, TheCloseBoxDocksBackUnlessTheHandlerSaysOtherwise)
{
    struct Factory {
        int Made = 0;
        std::function<void(TToolDockForm*)> Setup;
    } factory;
    auto make = [&](TComponent* owner) {
        ++factory.Made;
        auto* f = new TToolDockForm(owner);
        if (factory.Setup)
            factory.Setup(f);
        return f;
    };
    const int forms = Screen->FormCount();

    // No handler: the close box docks the panel back where it came from.
    TToolDockForm* host = ManualFloat(Panel, FloatRect(), make);
    EXPECT_EQ(factory.Made, 1);
    PostMessageA(host->Handle(), WM_CLOSE, 0, 0);
    Application->ProcessMessages();
    EXPECT_EQ(Panel->Parent(), Main);
    EXPECT_EQ(Panel->Align(), alLeft);
    EXPECT_EQ(Screen->FormCount(), forms);

    // A handler that refuses keeps it floating.
    factory.Setup = [](TToolDockForm* f) { f->OnClose = [](TObject*, TCloseAction& a) { a = caNone; }; };
    host = ManualFloat(Panel, FloatRect(), make);
    PostMessageA(host->Handle(), WM_CLOSE, 0, 0);
    Application->ProcessMessages();
    EXPECT_EQ(HostDockForm(Panel), host);

    // A handler that docks the panel itself (as the main window's Dock command does): the
    // form goes once.
    host->OnClose = [&](TObject*, TCloseAction&) { ManualDock(Panel, Main, alLeft); };
    PostMessageA(host->Handle(), WM_CLOSE, 0, 0);
    Application->ProcessMessages();
    EXPECT_EQ(Panel->Parent(), Main);
    EXPECT_EQ(Screen->FormCount(), forms);
}

namespace {
// Runs a command line of the X host (under Wine, through its Unix shell) and returns what it
// printed, or "" where there is no such shell. The wait on the process ends before the
// program does, so the output's last line is a marker.
std::string RunOnXHost(const std::string& command)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string out = std::string(temp) + "xhost-out.txt";
    DeleteFileA(out.c_str());
    const std::string file = "\\\"$(winepath -u '" + out + "' 2>/dev/null)\\\"";
    std::string line = "Z:\\bin\\sh -c \"(" + command + ") >" + file + " 2>&1; echo @@END >>" + file + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (GetFileAttributesA("Z:\\bin\\sh") == INVALID_FILE_ATTRIBUTES ||
        !CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return "";
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::string text;
    for (int i = 0; i < 500 && text.find("@@END") == std::string::npos; ++i, Sleep(10)) {
        text.clear();
        if (FILE* f = fopen(out.c_str(), "rb")) {
            char buf[4096];
            for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;)
                text.append(buf, n);
            fclose(f);
        }
    }
    DeleteFileA(out.c_str());
    return text;
}
// The place of a window's X window among the root's children as xwininfo lists them (top
// first), or -1.
int XPlace(const std::string& list, HWND wnd)
{
    char id[32];
    snprintf(id, sizeof id, "0x%lx ", (unsigned long)(uintptr_t)GetPropA(wnd, "__wine_x11_whole_window"));
    int place = 0;
    for (size_t pos = list.find("\n     0x"); pos != std::string::npos; pos = list.find("\n     0x", pos + 1), ++place)
        if (list.compare(pos + 6, strlen(id), id) == 0)
            return place;
    return -1;
}
} // namespace

// A floating tool window stays above the form that owns it, on the display too: after the
// user floated it, showed a modal dialog and maximized the owner, a click on the floating
// window reaches it, not the owner.
TEST_F(Docking, TheFloatingWindowStaysAboveItsOwnerAfterADialogAndAMaximize)
{
    // The fixture's stay-on-top form would cover both; the editor has none.
    Form->Hide();
    Application->MainForm = Main;
    TToolDockForm* host = ManualFloat(Panel, RECT{700, 500, 700 + 90, 500 + 200});
    Application->ProcessMessages();
    EXPECT_EQ(GetWindow(host->Handle(), GW_OWNER), Main->Handle());
    TForm dialog(nullptr);
    dialog.BorderStyle = bsDialog;
    dialog.SetBounds(250, 250, 200, 100);
    SetModalHook([](TForm* f) { f->SetModalResult(mrOk); });
    dialog.ShowModal();
    SetModalHook(nullptr);
    Application->ProcessMessages();
    ShowWindow(Main->Handle(), SW_MAXIMIZE);
    Application->ProcessMessages();

    RECT r;
    GetWindowRect(host->Handle(), &r);
    const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    EXPECT_EQ(GetAncestor(WindowFromPoint(centre), GA_ROOT), host->Handle());
    // Under Wine the display has a stacking of its own, and a real click goes by that one.
    const std::string stack = RunOnXHost("xwininfo -root -children");
    if (stack.find("@@END") == std::string::npos) {
        Application->MainForm = nullptr;
        GTEST_SKIP() << "no X host to read the stacking from";
    }
    const int hostPlace = XPlace(stack, host->Handle()), mainPlace = XPlace(stack, Main->Handle());
    ASSERT_GE(hostPlace, 0) << stack;
    ASSERT_GE(mainPlace, 0) << stack;
    EXPECT_LT(hostPlace, mainPlace) << "the floating window is below its owner on the display\n" << stack;
    int downs = 0;
    View->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    RunOnXHost("xdotool mousemove " + std::to_string(centre.x) + " " + std::to_string(centre.y) + " click 1");
    for (int i = 0; i < 50 && !downs; ++i) {
        Application->ProcessMessages();
        Sleep(10);
    }
    EXPECT_EQ(downs, 1) << "the click did not reach the floating window";
    Application->MainForm = nullptr;
}
