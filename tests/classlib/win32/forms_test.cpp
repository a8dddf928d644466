// Forms and the application: modal results, the close box, OnCloseQuery, deferred release,
// exceptions reaching the sink, the single-message step, window styles, and the test seams.
#include "guitest.h"

#include "timer.h"

namespace {

// A control that counts the WM_APP messages it is sent.
class Counter : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int Count = 0;
    // Counts before passing each message on, WM_APP included, so the mouse, key and cursor
    // messages that other tests send to a Counter still get the base class's handling.
    void WndProc(TMessage& m) override
    {
        if (m.Msg == WM_APP)
            ++Count;
        TCustomControl::WndProc(m);
    }
};

// ShowModal blocks, so the answer has to be installed beforehand and must do something that ends
// the loop, such as setting a result or posting WM_CLOSE. The hook is removed afterwards so that
// it does not answer a later modal form.
int RunModal(TForm* dialog, const std::function<void(TForm*)>& answer)
{
    SetModalHook(answer);
    const int result = dialog->ShowModal();
    SetModalHook(nullptr);
    return result;
}

} // namespace

using Forms = GuiTest;
using Seams = GuiTest;

TEST_F(Forms, ModalResultsAndTheCloseBox)
{
    struct Case {
        const char* What;
        std::function<void(TForm*)> Answer;
        int Result;
    };
    // The close box row sets no modal result itself. Its posted WM_CLOSE is taken by the modal
    // loop after the answer has returned, and comes out as 2, the same as Cancel.
    const Case cases[] = {
        {"OK", [](TForm* f) { f->SetModalResult(mrOk); }, 1},
        {"Cancel", [](TForm* f) { f->SetModalResult(mrCancel); }, 2},
        {"close box", [](TForm* f) { PostMessageA(f->Handle(), WM_CLOSE, 0, 0); }, 2},
    };
    for (const Case& c : cases) {
        // A new form for each row keeps one row's result and visibility from reaching the next. It
        // has no owner, since it lives on the stack.
        TForm dialog(nullptr);
        dialog.BorderStyle = bsDialog;
        dialog.Position = poScreenCenter;
        bool disabledWhileModal = true;
        EXPECT_EQ(RunModal(&dialog, [&](TForm* f) {
                      // Sampled from inside the hook, because the main test form is enabled again
                      // by the time RunModal returns.
                      disabledWhileModal = !IsWindowEnabled(Form->Handle());
                      c.Answer(f);
                  }),
                  c.Result)
            << c.What;
        EXPECT_TRUE(disabledWhileModal) << "other windows are disabled during the loop";
        EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
        EXPECT_FALSE(dialog.Visible());
    }
}

// Trace: OK asks query 1, which is refused and posts WM_CLOSE; that asks query 2, which passes.
// The result is therefore 2, from the close box, and not the 1 that OK would have given.
TEST_F(Forms, CloseQueryMayVetoAndFreeIsDeferredUntilTheLoopReturned)
{
    int queries = 0;
    bool destroyed = false;
    auto* dialog = new TForm(nullptr);
    dialog->OnCloseQuery = [&](TObject*, bool& canClose) {
        // The first OK is refused (as the info-plane dialog does for bad numbers); the
        // close box that follows is let through.
        if (++queries == 1 && dialog->ModalResult() == mrOk) {
            // The close is posted, not sent, so it starts only after this query has returned its
            // veto. Counting the queries limits the veto to the first one, otherwise the loop
            // could go on refusing.
            canClose = false;
            PostMessageA(dialog->Handle(), WM_CLOSE, 0, 0);
        }
    };
    // With caFree the form is released by its own close, so it is made with new and the test must
    // not delete it.
    dialog->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    dialog->OnDestroy = [&](TObject*) { destroyed = true; };
    dialog->Tag = 42;
    EXPECT_EQ(RunModal(dialog, [](TForm* f) { f->SetModalResult(mrOk); }), 2);
    EXPECT_EQ(queries, 2);
    EXPECT_FALSE(destroyed) << "the caller still reads the form after ShowModal";
    EXPECT_EQ(dialog->Tag, 42);
    // The deferred release happens here, while the locals its handlers capture by reference still
    // exist. The dialog pointer must not be used after this line.
    Application->ProcessMessages();
    EXPECT_TRUE(destroyed);
}

TEST_F(Forms, ExceptionsFromHandlersReachTheSinkOrTheDialogService)
{
    auto* c = new Counter(Form);
    c->SetParent(Form);
    c->SetBounds(0, 0, 50, 50);
    c->OnMouseMove = [](TObject*, TShiftState, int, int) { throw EReadError("boom"); };
    // Send returns normally although the handler throws: the exception is caught on the way out
    // and only its text arrives in Errors.
    Send(c, WM_MOUSEMOVE, 0, Point(1, 1));
    ASSERT_EQ(Errors, std::vector<std::string>{"boom"});
    Errors.clear();

    // Without a sink the application shows it in a box with its title.
    SetExceptionSink(nullptr);
    // The answer has to be queued before the message is sent, because the box is raised and
    // answered within that Send.
    Dialogs.Dialogs.QueueMessageAnswer(IDOK);
    Send(c, WM_MOUSEMOVE, 0, Point(1, 1));
    ASSERT_EQ(Dialogs.Dialogs.Asked.size(), 1u);
    EXPECT_EQ(Dialogs.Dialogs.Asked[0].Text, "boom");
    EXPECT_EQ(Dialogs.Dialogs.Asked[0].Caption, Application->Title);
    // Puts a sink back that fills Errors again, so later exceptions are recorded and do not raise
    // a box.
    SetExceptionSink([this](const std::string& m) { Errors.push_back(m); });
}

TEST_F(Forms, SingleStepHandlesOneMessageAndProcessMessagesAllPending)
{
    auto* c = new Counter(Form);
    c->SetParent(Form);
    // Empties the queue of anything left by setting up the control, so that the single step below
    // meets the first WM_APP. Of the three posted, HandleMessage takes one and ProcessMessages the
    // other two.
    Application->ProcessMessages();
    for (int i = 0; i < 3; ++i)
        PostMessageA(c->Handle(), WM_APP, 0, 0);
    Application->HandleMessage();
    EXPECT_EQ(c->Count, 1);
    Application->ProcessMessages();
    EXPECT_EQ(c->Count, 3);
    int idle = 0;
    Application->OnIdle = [&](TObject*) { ++idle; };
    Application->HandleMessage();   // nothing pending: the idle work, without waiting
    // The handler captures a local by reference and Application outlives this test, so it must be
    // cleared before returning.
    Application->OnIdle = nullptr;
    EXPECT_EQ(idle, 1);
}

TEST_F(Forms, BorderStylesGiveTheirWindowStyles)
{
    struct Case {
        TFormBorderStyle Border;
        TFormStyle Style;
        DWORD Has, HasNot, ExHas;
    };
    const Case cases[] = {
        {bsSizeable, fsNormal, WS_CAPTION | WS_THICKFRAME, WS_POPUP, 0},
        {bsDialog, fsNormal, WS_CAPTION, WS_THICKFRAME, WS_EX_DLGMODALFRAME},
        {bsToolWindow, fsNormal, WS_CAPTION, WS_THICKFRAME, WS_EX_TOOLWINDOW},
        {bsSizeToolWin, fsNormal, WS_CAPTION | WS_THICKFRAME, 0, WS_EX_TOOLWINDOW},
        {bsNone, fsStayOnTop, WS_POPUP, WS_CAPTION | WS_THICKFRAME, WS_EX_TOPMOST},
    };
    for (const Case& c : cases) {
        TForm f(nullptr);
        f.BorderStyle = c.Border;
        f.FormStyle = c.Style;
        f.SetClientSize(120, 80);
        const DWORD style = DWORD(GetWindowLongA(f.Handle(), GWL_STYLE));
        const DWORD ex = DWORD(GetWindowLongA(f.Handle(), GWL_EXSTYLE));
        // Compared with the whole mask because WS_CAPTION is made of two bits (WS_BORDER and
        // WS_DLGFRAME); a test for non-zero would accept just one of them.
        EXPECT_EQ(style & c.Has, c.Has) << int(c.Border);
        EXPECT_EQ(style & c.HasNot, 0u) << int(c.Border);
        EXPECT_EQ(ex & c.ExHas, c.ExHas) << int(c.Border);
        // The client area stays 120 by 80 under every border, so the frame is added around the
        // requested size.
        EXPECT_EQ(f.ClientWidth(), 120);
        EXPECT_EQ(f.ClientHeight(), 80);
    }
}

TEST_F(Seams, DialogServiceAnswersMessagesOfTheDocumentCode)
{
    Application->Initialize();   // routes the document code's message sink to the dialogs
    Dialogs.Dialogs.QueueMessageAnswer(IDOK);
    NotifyUser("Level saved.");
    Dialogs.Dialogs.QueueMessageAnswer(IDYES);
    EXPECT_TRUE(AskUser("Overwrite?", "Export"));
    Dialogs.Dialogs.QueueInputAnswer(false, "ignored");
    EXPECT_EQ(InputBox("Category", "Name:", "old"), "old") << "Cancel gives the default";
    Dialogs.Dialogs.QueueInputAnswer(true, "new");
    EXPECT_EQ(InputBox("Category", "Name:", "old"), "new");
    // Input boxes are recorded along with messages and questions: one message, one question and
    // two inputs make 4.
    ASSERT_EQ(Dialogs.Dialogs.Asked.size(), 4u);
    EXPECT_EQ(Dialogs.Dialogs.Asked[0].Text, "Level saved.");
    EXPECT_EQ(Dialogs.Dialogs.Asked[1].Caption, "Export");
    EXPECT_EQ(Dialogs.Dialogs.Asked[1].Flags & MB_YESNO, unsigned(MB_YESNO));

    // A question nobody expected is answered with Cancel and recorded.
    TScriptedDialogs other;
    // Nothing is queued in this second service, so the message counts as unexpected. The fixture's
    // service is put back before the local one goes out of scope.
    SetDialogService(&other);
    ShowMessage("surprise");
    SetDialogService(&Dialogs.Dialogs);
    ASSERT_EQ(other.Unexpected.size(), 1u);
    EXPECT_EQ(other.Unexpected[0].Text, "surprise");
}

TEST_F(Seams, KeyPreviewKeyStateClockTimersAndLookup)
{
    auto* c = new Counter(Form);
    c->Name = "pnlInner";
    c->SetParent(Form);
    std::vector<std::pair<WORD, TShiftState>> seen;
    c->OnKeyDown = [&](TObject*, WORD& key, TShiftState shift) { seen.emplace_back(key, shift); };
    Form->KeyPreview = true;
    Form->OnKeyDown = [](TObject*, WORD& key, TShiftState) {
        if (key == VK_F1)
            key = 0;   // the form swallows it
    };
    // The high bit, 0x8000, marks a key as down, as in GetKeyState. Only Ctrl reports it, so the
    // shift state seen below is exactly ssCtrl.
    SetKeyStateProvider([](int vk) -> SHORT { return vk == VK_CONTROL ? SHORT(0x8000) : 0; });
    // Keys come through the queue: the form's preview is a step of the message loop.
    PostMessageA(c->Handle(), WM_KEYDOWN, VK_F1, 0);
    PostMessageA(c->Handle(), WM_KEYDOWN, VK_F2, 0);
    Application->ProcessMessages();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, VK_F2);
    EXPECT_EQ(seen[0].second, TShiftState(ssCtrl));

    SetClock([] { return DWORD(123456); });
    EXPECT_EQ(TickCount(), 123456u);
    SetClock(nullptr);

    // The test drives the ticks through Fire. The second call comes after the timer is disabled
    // and does not reach OnTimer, so the count stays 1. The flag is static and has to be reset.
    TTimer::ManualTimers = true;
    auto* timer = new TTimer(Form);
    timer->SetInterval(18);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) { ++ticks; };
    timer->Fire();
    timer->SetEnabled(false);
    timer->Fire();
    EXPECT_EQ(ticks, 1);
    TTimer::ManualTimers = false;

    // Paths start at a form's name, match without regard to case, and give null when either the
    // form or the control is unknown.
    EXPECT_EQ(FindByPath("FRMTEST"), Form);
    EXPECT_EQ(FindByPath("frmTest.pnlInner"), c);
    EXPECT_EQ(FindByPath("frmTest.nothing"), nullptr);
    EXPECT_EQ(FindByPath("frmOther"), nullptr);
}

TEST_F(Seams, CursorTableAndControlCursor)
{
    HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
    Screen->SetCursors(1, cross);
    EXPECT_EQ(Screen->Cursors(1), cross);
    EXPECT_EQ(Screen->Cursors(99), LoadCursorA(nullptr, IDC_ARROW)) << "unknown numbers give the arrow";
    auto* c = new Counter(Form);
    c->SetParent(Form);
    c->SetCursor(1);
    // Starts from the arrow, so that the cross found afterwards can only have been set by the
    // WM_SETCURSOR handling. The result 1 tells the system that the message was handled.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(Send(c, WM_SETCURSOR, WPARAM(c->Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 1);
    EXPECT_EQ(GetCursor(), cross);
}

// A hidden child gets its window only when it is shown or its handle is asked for; then it
// stands where its bounds say, among its parent's children, with its own hidden ones left out.
TEST_F(Forms, HiddenChildrenGetTheirWindowsWhenShownOrAsked)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* shown = new Counter(&form);
    shown->SetParent(&form);
    auto* hidden = new Counter(&form);
    hidden->SetVisible(false);
    hidden->SetBounds(10, 20, 50, 40);
    // Hidden before it gets its parent, so it never counts as a visible child that needs a window.
    hidden->SetParent(&form);
    auto* inner = new Counter(&form);
    inner->SetParent(hidden);
    auto* innerHidden = new Counter(&form);
    innerHidden->SetVisible(false);
    innerHidden->SetParent(hidden);
    auto* asked = new Counter(&form);
    asked->SetVisible(false);
    asked->SetParent(&form);

    form.Show();
    EXPECT_TRUE(shown->HandleAllocated());
    EXPECT_FALSE(hidden->HandleAllocated());
    // This control is itself visible, but its parent has no window yet, so it has to wait for the
    // parent's.
    EXPECT_FALSE(inner->HandleAllocated());

    hidden->SetVisible(true);
    ASSERT_TRUE(hidden->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(hidden->Handle()));
    EXPECT_EQ(GetParent(hidden->Handle()), form.Handle());
    RECT r;
    GetWindowRect(hidden->Handle(), &r);
    // GetWindowRect gives screen coordinates; mapping both corners into the form's client area
    // makes them comparable with the bounds 10, 20, 50, 40.
    MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right - r.left, 50);
    EXPECT_EQ(r.bottom - r.top, 40);
    EXPECT_TRUE(inner->HandleAllocated());
    EXPECT_EQ(GetParent(inner->Handle()), hidden->Handle());
    EXPECT_FALSE(innerHidden->HandleAllocated());

    // Asked for while hidden: made hidden, and messages reach it.
    const HWND wnd = asked->Handle();
    ASSERT_NE(wnd, nullptr);
    EXPECT_FALSE(IsWindowVisible(wnd));
    SendMessageA(wnd, WM_APP, 0, 0);
    EXPECT_EQ(asked->Count, 1);
    // The handle taken while hidden stays valid: showing the control reuses that window.
    asked->SetVisible(true);
    EXPECT_TRUE(IsWindowVisible(wnd));
}

TEST_F(Forms, ClosingTheMainFormEndsRun)
{
    TForm* main = nullptr;
    Application->CreateForm(main);   // the first form made becomes the main form
    ASSERT_EQ(Application->MainForm, main);
    bool created = false;
    main->OnCreate = [&](TObject*) { created = true; };
    // Called by hand because the handler could only be attached after CreateForm had returned the
    // form.
    main->DoCreate();
    EXPECT_TRUE(created);
    main->SetBounds(50, 50, 200, 100);
    bool shown = false;
    // Run blocks, so the close has to come from inside it. Posting it from OnShow leaves it in the
    // queue for the message loop.
    main->OnShow = [&](TObject*) {
        shown = true;
        PostMessageA(main->Handle(), WM_CLOSE, 0, 0);
    };
    Application->Run();   // returns once the close ended the application
    EXPECT_TRUE(shown);
    EXPECT_TRUE(Application->Terminated());
    Application->Restart();
    delete main;
    EXPECT_EQ(Application->MainForm, nullptr);
}

namespace {
// Answers the system's own dialog with the given caption from inside its modal loop: types
// into its edit (when it has one) and presses OK.
std::string AnswerCaption;
// The caption and text are globals because a timer callback gets no argument of the caller's; both
// must be set before the timer starts.
std::string AnswerText;
// Runs from the dialog's own message loop. Until the dialog exists it returns and leaves the timer
// running, so it tries again on the next tick. Once found, the timer is killed first, so each
// SetTimer gives one answer. A message box has no item 101 and only gets the OK.
void CALLBACK AnswerSystemDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dlg = FindWindowA("#32770", AnswerCaption.c_str());
    if (!dlg)
        return;
    KillTimer(nullptr, id);
    if (GetDlgItem(dlg, 101))
        SetDlgItemTextA(dlg, 101, AnswerText.c_str());
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
}
} // namespace

TEST_F(Seams, TheSystemDialogServiceShowsRealBoxes)
{
    TDialogService* scripted = DialogService();
    SetDialogService(nullptr);   // the real one
    AnswerCaption = "Category";
    AnswerText = "typed";
    // The timer is started first because InputBox blocks until it is answered. It kills itself
    // after answering, so the message box below needs a new one, with its caption set beforehand.
    SetTimer(nullptr, 0, 50, AnswerSystemDialog);
    const std::string value = InputBox("Category", "Name:", "old");
    AnswerCaption = "Notice";
    SetTimer(nullptr, 0, 50, AnswerSystemDialog);
    const int pressed = MessageDlg("Hello", "Notice", MB_OK);
    SetDialogService(scripted);
    EXPECT_EQ(value, "typed");
    EXPECT_EQ(pressed, IDOK);
}
