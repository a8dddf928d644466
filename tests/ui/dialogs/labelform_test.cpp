// The notice window: equal 24-pixel margins whatever the text, painted at once without
// handling any other message, never taking the activation, and HideNotice without a notice.
#include "guitest.h"

#include "labelform.h"

namespace {

class NoticeTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        frmLabel = new TfrmLabel(nullptr);
    }
    void TearDown() override
    {
        delete frmLabel;
        frmLabel = nullptr;
        GuiTest::TearDown();
    }
};

} // namespace

using Notice = NoticeTest;

TEST_F(Notice, TheMarginsStay24PixelsAsTheTextGrowsAndShrinks)
{
    for (const char* text : {"Please wait...", "Creating Keen files, which takes a good while longer", "Please wait...", "x"}) {
        ShowNotice(text);
        EXPECT_EQ(frmLabel->lb->Caption(), text);
        EXPECT_EQ(frmLabel->lb->Width(), TextExtent(frmLabel->lb->Font, text).cx) << text;
        EXPECT_EQ(frmLabel->lb->Left(), 24) << text;
        EXPECT_EQ(frmLabel->ClientWidth() - (frmLabel->lb->Left() + frmLabel->lb->Width()), 24) << text;
        EXPECT_EQ(frmLabel->ClientHeight(), 47);
        EXPECT_TRUE(IsWindowVisible(frmLabel->Handle()));
    }
    EXPECT_TRUE(frmLabel->lb->Font.Bold());
}

TEST_F(Notice, ShowNoticePaintsOnlyItselfAndTakesNoActivation)
{
    SetForegroundWindow(Form->Handle());
    Application->ProcessMessages();
    const HWND active = GetActiveWindow();
    // A message waiting for another window must still wait after the notice showed.
    PostMessageA(Form->Handle(), WM_APP, 0, 0);
    ShowNotice("Please wait...");
    RECT pending;
    EXPECT_FALSE(GetUpdateRect(frmLabel->Handle(), &pending, FALSE));
    EXPECT_FALSE(GetUpdateRect(frmLabel->lb->Handle(), &pending, FALSE)) << "the text is painted";
    MSG m;
    EXPECT_TRUE(PeekMessageA(&m, Form->Handle(), WM_APP, WM_APP, PM_REMOVE)) << "the queue was left alone";
    EXPECT_EQ(GetActiveWindow(), active);
    EXPECT_TRUE(GetWindowLongA(frmLabel->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    HideNotice();
    EXPECT_FALSE(IsWindowVisible(frmLabel->Handle()));
    EXPECT_FALSE(frmLabel->Visible());
}

TEST_F(Notice, HideNoticeWithoutANoticeDoesNothing)
{
    HideNotice();
    EXPECT_FALSE(frmLabel->Visible());
    EXPECT_FALSE(frmLabel->HandleAllocated()) << "no window was made or shown";
    delete frmLabel;
    frmLabel = nullptr;
    HideNotice();   // and none at all
    ShowNotice("Please wait...");
}
