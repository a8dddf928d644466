// The info-plane value dialog, run modally: its edits filled by name, its buttons pressed and
// its keys typed by real messages, the refused OK answered by the scripted dialog service.
#include "guitest.h"

#include <functional>
#include <string>
#include <vector>

#include "keentileinfo.h"

namespace {

TEdit* EditOf(const char* path) { return static_cast<TEdit*>(FindByPath(path)); }

// Runs EditInfoValue(v): the first step records what the dialog shows, types x and y (null
// keeps a text as shown) and sends press(form); later steps follow.
struct InfoRun {
    uint16_t Result = 0;
    std::string ShownX, ShownY;
    bool FocusOnX = false;
};

using Step = std::function<void(TfrmInfo*)>;

InfoRun EditWith(TfrmInfo* form, uint16_t v, const char* x, const char* y, const Step& press,
             const std::vector<Step>& more = {})
{
    InfoRun run;
    std::vector<TModalHook> steps{[&](TForm*) {
        run.ShownX = EditOf("frmInfo.edX")->Text();
        run.ShownY = EditOf("frmInfo.edY")->Text();
        // Under Wine on Xvfb a window mapped for the first time is not made active, so what is
        // checked is the control the form gives the focus.
        run.FocusOnX = form->ActiveControl() == form->edX;
        if (x)
            EditOf("frmInfo.edX")->SetText(x);
        if (y)
            EditOf("frmInfo.edY")->SetText(y);
        press(form);
    }};
    for (const Step& s : more)
        steps.push_back([s, form](TForm*) { s(form); });
    QueueModalSteps(steps);
    run.Result = EditInfoValue(v);
    EXPECT_EQ(ModalStepsLeft(), 0u);
    return run;
}

void ClickOk(TfrmInfo* f) { PostMessageA(f->BitBtn1->Handle(), BM_CLICK, 0, 0); }
void ClickCancel(TfrmInfo* f) { PostMessageA(f->BitBtn2->Handle(), BM_CLICK, 0, 0); }
void Key(TWinControl* c, WORD key) { PostMessageA(c->Handle(), WM_KEYDOWN, key, 1); }

const char* const NotValid = "Not valid values! Try to enter a number between 0 and 255!";

} // namespace

class InfoDialog : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        frmInfo = new TfrmInfo(nullptr);
    }
    void TearDown() override
    {
        delete frmInfo;
        frmInfo = nullptr;
        GuiTest::TearDown();
    }
};

TEST_F(InfoDialog, ShowsTheTwoBytesAndReturnsWhatOkCloses)
{
    EXPECT_EQ(frmInfo->Caption(), "info plane");
    EXPECT_EQ(frmInfo->ClientWidth(), 161);
    EXPECT_EQ(frmInfo->ClientHeight(), 55);
    struct Case {
        uint16_t v;
        const char *x, *y;
        void (*press)(TfrmInfo*);
        uint16_t expected;
    } cases[] = {
        {0x1234, nullptr, nullptr, ClickOk, 0x1234},
        {0x1234, "255", "0", ClickOk, 0xFF00},
        {0x0000, "7", "9", [](TfrmInfo* f) { Key(f->edY, VK_RETURN); }, 0x0709},   // Enter is OK
        {0x1234, "1", "2", ClickCancel, 0x1234},
        {0x1234, "1", "2", [](TfrmInfo* f) { Key(f->edX, VK_ESCAPE); }, 0x1234},   // before the edit
        {0x1234, "1", "2", [](TfrmInfo* f) { PostMessageA(f->Handle(), WM_CLOSE, 0, 0); }, 0x1234},
    };
    for (const Case& c : cases) {
        const InfoRun run = EditWith(frmInfo, c.v, c.x, c.y, Step(c.press));
        EXPECT_EQ(run.Result, c.expected) << std::hex << c.v << " " << (c.x ? c.x : "-");
        EXPECT_EQ(run.ShownX, std::to_string(c.v >> 8));
        EXPECT_EQ(run.ShownY, std::to_string(c.v & 255));
        EXPECT_TRUE(run.FocusOnX);
    }
    EXPECT_TRUE(Dialogs.Dialogs.Asked.empty());
}

TEST_F(InfoDialog, OkWithABadNumberIsRefusedAndTheDialogStaysOpen)
{
    const char* const bad[][2] = {{"256", "0"}, {"-1", "0"}, {"abc", "0"}, {"1", ""}, {"1.5", "2"}};
    for (const auto& b : bad) {
        Dialogs.Dialogs.Asked.clear();
        Dialogs.Dialogs.QueueMessageAnswer(IDOK);
        // OK is refused; the next step finds the dialog still open with the texts as typed,
        // and Cancel returns the old value.
        bool stillOpen = false;
        const InfoRun run = EditWith(frmInfo, 0x0102, b[0], b[1], ClickOk, {[&](TfrmInfo* f) {
                                     stillOpen = f->Visible() && f->edX->Text() == b[0] && f->edY->Text() == b[1];
                                     ClickCancel(f);
                                 }});
        EXPECT_TRUE(stillOpen) << b[0] << " " << b[1];
        EXPECT_EQ(run.Result, 0x0102) << b[0] << " " << b[1];
        ASSERT_EQ(Dialogs.Dialogs.Asked.size(), 1u) << b[0] << " " << b[1];
        EXPECT_EQ(Dialogs.Dialogs.Asked[0].Text, NotValid);
    }
    // A refused OK and then a corrected one.
    Dialogs.Dialogs.QueueMessageAnswer(IDOK);
    const InfoRun run = EditWith(frmInfo, 0x0102, "300", "4", ClickOk, {[](TfrmInfo* f) {
                                 f->edX->SetText("3");
                                 ClickOk(f);
                             }});
    EXPECT_EQ(run.Result, 0x0304);
}
