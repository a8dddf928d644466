// The test seams a dialog's test stands on: modal forms answered in steps (a refused close and a
// second try, nested dialogs, steps that run out), the pointer as the class library asks for
// it, and components found by their names at any depth of ownership.
#include "guitest.h"

#include "filedialogs.h"
#include "menus.h"

namespace {

// A control that counts the WM_APP messages it is sent.
class Counter : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int Count = 0;
    void WndProc(TMessage& m) override
    {
        if (m.Msg == WM_APP)
            ++Count;
        TCustomControl::WndProc(m);
    }
};

// A control whose paint handler never validates its window (as a view may), so that a paint
// of it stays pending.
class Unpainted : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int Paints = 0;
    void WndProc(TMessage& m) override
    {
        if (m.Msg == WM_PAINT) {
            ++Paints;
            m.Result = 0;
            return;
        }
        TCustomControl::WndProc(m);
    }
};

} // namespace

using ModalSteps = GuiTest;
using Pointer = GuiTest;
using Lookup = GuiTest;

TEST_F(ModalSteps, ARefusedCloseANoAndASecondTry)
{
    TForm dialog(nullptr);
    dialog.Name = "dlgAsk";
    auto* counter = new Counter(&dialog);
    counter->SetParent(&dialog);
    auto* unpainted = new Unpainted(&dialog);   // its paint stays pending: the steps still run
    unpainted->SetParent(&dialog);
    unpainted->SetBounds(0, 50, 40, 40);
    // Leaving with OK asks first; "No" keeps the dialog open.
    dialog.OnCloseQuery = [&](TObject*, bool& canClose) {
        if (dialog.ModalResult() == mrOk)
            canClose = MessageDlg("Leave?", "Question", MB_YESNO) == IDYES;
    };
    Dialogs.Dialogs.QueueMessageAnswer(IDNO);
    Dialogs.Dialogs.QueueMessageAnswer(IDYES);
    std::vector<std::string> seen;
    QueueModalSteps({
        [&](TForm* f) {
            seen.push_back(f->Name);
            PostMessageA(counter->Handle(), WM_APP, 0, 0);
            f->SetModalResult(mrOk);   // refused: the answer is No
        },
        [&](TForm* f) {
            EXPECT_EQ(counter->Count, 1) << "what the step before posted has been handled";
            EXPECT_TRUE(f->Visible()) << "the refused close kept the dialog open";
            seen.push_back("again");
            f->SetModalResult(mrOk);
        },
    });
    const DWORD start = GetTickCount();
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_LT(GetTickCount() - start, ModalHookTimeoutMs / 2) << "no wait for the timeout";
    EXPECT_GT(unpainted->Paints, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"dlgAsk", "again"}));
    EXPECT_EQ(Dialogs.Dialogs.Asked.size(), 2u);
    EXPECT_EQ(ModalStepsLeft(), 0u);
}

TEST_F(ModalSteps, ANestedDialogTakesTheStepsUntilItCloses)
{
    TForm outer(nullptr), inner(nullptr);
    outer.Name = "dlgOuter";
    inner.Name = "dlgInner";
    int innerResult = 0;
    std::vector<std::string> seen;
    QueueModalSteps({
        [&](TForm* f) {
            seen.push_back(f->Name);
            innerResult = inner.ShowModal();   // as a button of the outer dialog would
        },
        [&](TForm* f) {
            seen.push_back(f->Name);
            f->SetModalResult(mrOk);
        },
        [&](TForm* f) {
            seen.push_back(f->Name);
            PostMessageA(f->Handle(), WM_CLOSE, 0, 0);   // the close box
        },
    });
    EXPECT_EQ(outer.ShowModal(), mrCancel);
    EXPECT_EQ(innerResult, mrOk);
    EXPECT_EQ(seen, (std::vector<std::string>{"dlgOuter", "dlgInner", "dlgOuter"}));
}

TEST_F(ModalSteps, UsedUpStepsEndTheLoopAtOnceAndTheHookStillRunsFirst)
{
    TForm dialog(nullptr);
    dialog.Name = "dlgForgotten";
    std::vector<std::string> order;
    SetModalHook([&](TForm*) { order.push_back("hook"); });
    QueueModalSteps({[&](TForm*) { order.push_back("step"); }});
    const DWORD start = GetTickCount();
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_LT(GetTickCount() - start, ModalHookTimeoutMs / 2) << "no wait for the timeout";
    EXPECT_EQ(order, (std::vector<std::string>{"hook", "step"}));
    EXPECT_EQ(Errors, std::vector<std::string>{"Modal form 'dlgForgotten' got no result"});
    Errors.clear();

    // A step that raises reports through the sink; the loop goes on with the next step.
    SetModalHook(nullptr);
    QueueModalSteps({[](TForm*) { throw Exception("step failed"); }, [](TForm* f) { f->SetModalResult(mrOk); }});
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(Errors, std::vector<std::string>{"step failed"});
    Errors.clear();
}

TEST_F(Pointer, TheClassLibraryAsksThePointerSeam)
{
    auto* c = new Counter(Form);
    c->SetParent(Form);
    c->SetBounds(20, 20, 60, 40);
    POINT inside{25, 25};
    ClientToScreen(c->Handle(), &inside);
    SetCursorPos(0, 0);   // the real pointer is elsewhere
    SetPointerProvider([&] { return inside; });
    POINT p{};
    ASSERT_TRUE(CursorPos(p));
    EXPECT_EQ(p.x, inside.x);
    EXPECT_EQ(WindowAtPoint(p), c->Handle()) << "the system says which window is at the test's point";

    // The screen's cursor goes to the control under the seam's pointer, not the real one.
    HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
    Screen->SetCursors(1, cross);
    c->SetCursor(1);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    Screen->SetCursor(crDefault);
    EXPECT_EQ(GetCursor(), cross);
    // A control whose cursor changes while the seam's pointer is over it shows it at once.
    HCURSOR beam = LoadCursorA(nullptr, IDC_IBEAM);
    Screen->SetCursors(2, beam);
    c->SetCursor(2);
    EXPECT_EQ(GetCursor(), beam);

    // A window said to lie over the control takes the pointer.
    SetPointerProvider([&] { return inside; }, [&](POINT) { return Form->Handle(); });
    EXPECT_EQ(WindowAtPoint(p), Form->Handle());
    SetPointerProvider(nullptr);
    ASSERT_TRUE(CursorPos(p));
    EXPECT_EQ(p.x, 0) << "back to the system";
}

TEST_F(Lookup, ComponentsOwnedAtAnyDepthAreFoundByTheirNames)
{
    auto* panel = new Counter(Form);
    panel->Name = "pTiles";
    panel->SetParent(Form);
    auto* inner = new Counter(panel);   // owned by the panel, as a frame's controls are
    inner->Name = "xbTiles";
    auto* dialog = new TOpenDialog(Form);
    dialog->Name = "dlgOpen";
    // Menu items owned by the form and nested by Add, as a form's designer makes them; and
    // items owned by their menu.
    auto* menu = new TMainMenu(Form);
    menu->Name = "mnuMain";
    auto* file = new TMenuItem(Form);
    file->Name = "miFile";
    menu->Items()->Add(file);
    auto* save = new TMenuItem(Form);
    save->Name = "miSave";
    file->Add(save);
    auto* popup = new TPopupMenu(Form);
    popup->Name = "pmBrushes";
    auto* edit = new TMenuItem(popup);
    edit->Name = "pmiEditBrush";
    popup->Items()->Add(edit);
    TForm other(nullptr);
    other.Name = "frmOther";
    auto* same = new TMenuItem(&other);
    same->Name = "miSave";

    const std::pair<const char*, TComponent*> cases[] = {
        {"frmTest.pTiles", panel},        {"frmTest.xbTiles", inner},    {"frmTest.pTiles.xbTiles", inner},
        {"frmTest.dlgOpen", dialog},      {"frmTest.mnuMain", menu},     {"FRMTEST.MISAVE", save},
        {"frmTest.pmiEditBrush", edit},   {"frmOther.miSave", same},     {"frmTest.xbTiles.pTiles", nullptr},
        {"frmTest.", nullptr},            {"frmTest.miOpen", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindByPath(c.first), c.second) << c.first;

    // What a test does with it: choose the item as the user would.
    int clicks = 0;
    save->OnClick = [&](TObject*) { ++clicks; };
    dynamic_cast<TMenuItem*>(FindByPath("frmTest.miSave"))->Click();
    EXPECT_EQ(clicks, 1);
}
