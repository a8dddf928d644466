// The one message pipeline: child notifications reflected to the child that sent them, and
// the order in which a key passes the message loop (menu shortcuts, dialog keys, the form's
// preview, the focused control), driven by real messages through the queue.
#include "guitest.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string>* Log = nullptr;

// A control over a system class that records the reflected notifications reaching its
// Dispatch; it answers the measuring of its items, and takes Enter as a default button does.
class Recorder : public TWinControl {
public:
    Recorder(TWinControl* parent, const char* base, DWORD style) : TWinControl(parent), Base(base), Style(style)
    {
        SetParent(parent);
        SetBounds(10, 10, 120, 60);
    }
    std::vector<UINT> Seen;
    bool TakeReturn = false;

protected:
    void CreateParams(TCreateParams& params) override
    {
        TWinControl::CreateParams(params);
        params.BaseClassName = Base;
        params.Style |= Style;
    }
    void Dispatch(TMessage& msg) override
    {
        if (msg.Msg >= CN_BASE && msg.Msg < CN_BASE + WM_USER)
            Seen.push_back(msg.Msg);
        if (msg.Msg == CN_MEASUREITEM) {
            reinterpret_cast<MEASUREITEMSTRUCT*>(msg.LParam)->itemHeight = 21;
            msg.Result = TRUE;
            return;
        }
        if (msg.Msg == CM_DIALOGKEY && TakeReturn && msg.WParam == VK_RETURN) {
            Log->push_back("dialog");
            msg.Result = 1;
            return;
        }
        TWinControl::Dispatch(msg);
    }

private:
    std::string Base;
    DWORD Style;
};

bool Saw(const Recorder* r, UINT msg)
{
    return std::find(r->Seen.begin(), r->Seen.end(), msg) != r->Seen.end();
}

} // namespace

using Pipeline = GuiTest;

TEST_F(Pipeline, NotificationsAreReflectedToTheChildThatSentThem)
{
    auto* button = new Recorder(Form, "BUTTON", BS_PUSHBUTTON);
    button->Update();
    EXPECT_TRUE(Saw(button, CN_CTLCOLORBTN));
    Send(button, BM_CLICK);
    EXPECT_TRUE(Saw(button, CN_COMMAND));
    // A notification the child leaves alone gets the system's default answer (a brush).
    HDC dc = GetDC(button->Handle());
    EXPECT_NE(Send(Form, WM_CTLCOLORBTN, WPARAM(dc), LPARAM(button->Handle())), 0);
    ReleaseDC(button->Handle(), dc);

    // WM_MEASUREITEM names no window: the child is found by its identifier, during its own
    // creation, and its answer reaches the system.
    auto* list = new Recorder(Form, "LISTBOX", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
    list->SetLeft(150);
    ASSERT_TRUE(Saw(list, CN_MEASUREITEM));
    EXPECT_EQ(Send(list, LB_GETITEMHEIGHT), 21);
    SendMessageA(list->Handle(), LB_ADDSTRING, 0, LPARAM("item"));
    list->Repaint();
    EXPECT_TRUE(Saw(list, CN_DRAWITEM));
    EXPECT_FALSE(Saw(button, CN_DRAWITEM)) << "only the sender gets a notification";

    // A command of no child window (a menu item, an accelerator) is the menu unit's.
    static std::vector<WPARAM> commands;
    TCustomForm::MenuMessageHook = [](TCustomForm*, TMessage& msg) {
        if (msg.Msg != WM_COMMAND || msg.LParam != 0)
            return false;
        commands.push_back(msg.WParam);
        return true;
    };
    PostMessageA(Form->Handle(), WM_COMMAND, 5, 0);
    Send(button, BM_CLICK);
    Application->ProcessMessages();
    TCustomForm::MenuMessageHook = nullptr;
    EXPECT_EQ(commands, std::vector<WPARAM>{5});
}

TEST_F(Pipeline, KeysPassShortcutsDialogKeysPreviewAndThenTheControl)
{
    std::vector<std::string> log;
    Log = &log;
    auto* ok = new Recorder(Form, "BUTTON", BS_PUSHBUTTON);
    ok->TakeReturn = true;
    auto* edit = new Recorder(Form, "EDIT", ES_AUTOHSCROLL);
    edit->SetTop(100);
    edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { log.push_back("edit"); };
    edit->OnKeyPress = [&](TObject*, char& key) { log.push_back(std::string("press ") + key); };
    Form->KeyPreview = true;
    Form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        log.push_back("preview");
        if (key == VK_F1)
            key = 0;
    };
    Form->OnKeyPress = [&](TObject*, char& key) {
        if (key == 'x')
            key = 0;
    };
    TCustomForm::ShortCutHook = [](TCustomForm*, WORD key, TShiftState) {
        Log->push_back("menu");
        return key == VK_F5;
    };
    edit->SetFocus();
    Application->ProcessMessages();
    ASSERT_TRUE(edit->Focused());

    struct Case {
        WORD key;
        bool okVisible;
        std::vector<std::string> expected;
    } cases[] = {
        {VK_F5, true, {"menu"}},                                // the menu takes its shortcut
        {VK_RETURN, true, {"menu", "dialog"}},                  // the default button before the edit
        {VK_F1, true, {"menu", "preview"}},                     // the form swallows it
        {VK_F2, true, {"menu", "preview", "edit"}},
        // A hidden button takes nothing, and a key nobody took is translated to its character.
        {VK_RETURN, false, {"menu", "preview", "edit", "press \r"}},
    };
    for (const Case& c : cases) {
        log.clear();
        ok->SetVisible(c.okVisible);
        PostMessageA(edit->Handle(), WM_KEYDOWN, c.key, 0);
        Application->ProcessMessages();
        EXPECT_EQ(log, c.expected) << "key " << c.key;
    }
    log.clear();
    PostMessageA(edit->Handle(), WM_CHAR, 'x', 0);
    PostMessageA(edit->Handle(), WM_CHAR, 'y', 0);
    Application->ProcessMessages();
    EXPECT_EQ(log, std::vector<std::string>{"press y"});
    TCustomForm::ShortCutHook = nullptr;
    Log = nullptr;
}
