// The project properties dialog run modally: its initial values, the size edits' key filter
// and checks (typed by real key messages), OK refused while the title or the image is missing
// (the messages answered by the scripted dialog service), the episode switch clicked by
// message, the browse dialog answered by the scripted file dialog, and the help box.
#include "guitest.h"

#include <cstdio>
#include <string>

#include "projectproperties.h"

namespace {

// Posts characters without key-down messages, so "\r" reaches the edit as a character and tests
// the edit's own handling of Enter, not a key the dialog might take first.
void Type(TWinControl* c, const std::string& text)
{
    for (char ch : text)
        PostMessageA(c->Handle(), WM_CHAR, WPARAM(uint8_t(ch)), 1);
}

// Posts a whole key press for the cases where the dialog or a combo box must see the key itself,
// such as Escape or an arrow.
void Key(TWinControl* c, WORD key)
{
    PostMessageA(c->Handle(), WM_KEYDOWN, key, 1);
    PostMessageA(c->Handle(), WM_KEYUP, key, 0xC0000001);
}

// Sends the mouse messages themselves, at client position (5, 5), so the control must be larger
// than that.
void Click(TWinControl* c)
{
    PostMessageA(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// Serves the check box as well as the push buttons, since BM_CLICK belongs to the button window
// class. It is posted, so a step that presses OK or Cancel returns before the click is handled.
void Press(TWinControl* button) { PostMessageA(button->Handle(), BM_CLICK, 0, 0); }

// Replaces an edit's text as the user does: everything selected, then typed over.
void TypeOver(TEdit* e, const std::string& text)
{
    // Focus and selection change at once, but the characters are only posted: the text is new
    // after the next ProcessMessages or in a later modal step. An empty text posts nothing and
    // leaves the old one selected.
    e->SetFocus();
    e->SelectAll();
    Type(e, text);
}

// An image file to name: only its existence is checked.
struct ImageFile {
    ImageFile()
    {
        char dir[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, dir);
        // A full path keeps naming the same file if the current directory changes later.
        Path = std::string(dir) + "\\props-tiles.png";
        FILE* f = std::fopen(Path.c_str(), "wb");
        std::fputs("png", f);
        std::fclose(f);
    }
    // The fixture holds an ImageFile as a member, so each test has the file from before SetUp
    // until after TearDown.
    ~ImageFile() { std::remove(Path.c_str()); }
    std::string Path;
};

// These are compared with the dialog's messages as whole strings, so a change of wording there has
// to be made here too.
const char* const NoTitle = "Enter a title for the new map!";
const char* const NoImage = "Image file not found!";

} // namespace

class ProjectProperties : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        frmProjectProperties = F = new TfrmProjectProperties(nullptr);
    }
    void TearDown() override
    {
        delete F;
        frmProjectProperties = nullptr;
        GuiTest::TearDown();
    }
    // Gathers the texts of the boxes shown so far, in order, so that one comparison checks their
    // number, wording and sequence. A test that runs several cases has to clear Asked between
    // them.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& q : Dialogs.Dialogs.Asked)
            texts.push_back(q.Text);
        return texts;
    }
    TfrmProjectProperties* F = nullptr;
    ImageFile Image;
};

TEST_F(ProjectProperties, OpensWithItsInitialValues)
{
    EXPECT_EQ(F->Caption(), "Project properties");
    EXPECT_EQ(F->ClientWidth(), 365);
    EXPECT_EQ(F->ClientHeight(), 182);
    EXPECT_EQ(F->ActiveControl(), F->edMapTitle);
    EXPECT_EQ(F->GroupBox1->Caption(), "Map properties");
    EXPECT_EQ(F->GroupBox2->Caption(), " Tile properties ");
    for (TEdit* e : {F->edMapW, F->edMapH}) {
        EXPECT_EQ(e->Text(), "64");
        // Tag holds the edit's last valid value, the one that a refused entry falls back to, so it
        // has to start in step with the text.
        EXPECT_EQ(e->Tag, 64);
        EXPECT_EQ(e->Parent(), F->GroupBox1);
    }
    EXPECT_EQ(F->edMapTitle->Text(), "");
    EXPECT_EQ(F->edMapTitle->MaxLength(), 15);
    EXPECT_EQ(F->edTileImage->Text(), "");
    ASSERT_EQ(F->cbTileSize->Items.Count(), 3);
    EXPECT_EQ(F->cbTileSize->Items.Strings(0), "16x16");
    EXPECT_EQ(F->cbTileSize->Items.Strings(2), "64x64");
    // Index 1 stands for 32-pixel tiles, between "16x16" at 0 and "64x64" at 2.
    EXPECT_EQ(F->cbTileSize->ItemIndex(), 1);
    EXPECT_EQ(F->GetTileSize(), 32);
    EXPECT_TRUE(F->cbTileSize->Enabled());
    EXPECT_FALSE(F->cbKeen->Checked());
    ASSERT_EQ(F->cbKeenNum->Items.Count(), 3);
    EXPECT_EQ(F->cbKeenNum->Items.Strings(2), "Keen 6");
    EXPECT_EQ(F->cbKeenNum->ItemIndex(), 0);
    // The episode list stays disabled until cbKeen is ticked.
    EXPECT_FALSE(F->cbKeenNum->Enabled());
    // With mrNone the OK button does not close the dialog by itself, which is what lets it stay
    // open when the title or image is missing. Cancel needs no check and carries its result
    // directly.
    EXPECT_EQ(F->btnOk->ModalResult, mrNone);
    EXPECT_EQ(F->btnCancel->ModalResult, mrCancel);
    EXPECT_EQ(F->dlgOpenImage->DefaultExt, "png");
    EXPECT_EQ(F->dlgOpenImage->Filter,
              "All image files (*.png;*.jpg;*.bmp;*.pcx;*.tga;*.gif)|*.png;*.jpg;*.bmp;*.pcx;*.tga;*.gif|"
              "PNG images (*.png)|*.png|JPEG images (*.jpg)|*.jpg|Windows bitmap (*.bmp)|*.bmp|"
              "PCX images (*.pcx)|*.pcx|TGA images (*.tga)|*.tga|GIF images (*.gif)|*.gif");
    EXPECT_EQ(F->dlgOpenImage->Options, TOpenOptions(ofPathMustExist | ofFileMustExist | ofEnableSizing));
}

TEST_F(ProjectProperties, SizeEditsFilterKeysAndCheckOnEnterEscapeAndExit)
{
    // Shown without a modal loop, so the test itself decides when posted messages are handled and
    // can look at the edit between them.
    F->Show();
    Application->ProcessMessages();
    TEdit* e = F->edMapH;
    // Escape before anything was typed shows the first value again.
    e->SetFocus();
    SendMessageA(e->Handle(), WM_CHAR, 27, 1);
    EXPECT_EQ(e->Text(), "64");
    // The letters, the minus sign and the space are dropped one by one, and 1 and 2 remain. This
    // "12" is never confirmed, so 64 is still the last valid value when the cases below begin.
    TypeOver(e, "a-1 2x");
    Application->ProcessMessages();
    EXPECT_EQ(e->Text(), "12") << "only digits appear";

    struct Case {
        const char* Typed;
        const char* Shown;   // after Enter
        // The cases build on each other: 0 and "" return to 64, 512 is accepted and becomes the
        // new fallback, 600 returns to 512, and 40 is left as the last valid value for the checks
        // after the loop.
        int LastValid;
    } cases[] = {
        {"0", "64", 64},
        {"", "64", 64},
        {"512", "512", 512},
        {"600", "512", 512},
        {"40", "40", 40},
    };
    for (const Case& c : cases) {
        TypeOver(e, c.Typed);
        // TypeOver posts nothing for "", so a backspace (8) deletes the selected text and Enter
        // then meets an empty edit.
        if (!*c.Typed)
            PostMessageA(e->Handle(), WM_CHAR, 8, 1);
        Type(e, "\r");
        Application->ProcessMessages();
        EXPECT_EQ(e->Text(), c.Shown) << "typed " << c.Typed;
        EXPECT_EQ(e->Tag, c.LastValid) << "typed " << c.Typed;
        EXPECT_EQ(e->SelStart(), 0) << "all selected after Enter";
        EXPECT_EQ(e->SelLength(), int(e->Text().size()));
    }
    TypeOver(e, "33");
    // The posted digits must be in the edit before the next line, as a sent message is handled at
    // once and would overtake them.
    Application->ProcessMessages();
    SendMessageA(e->Handle(), WM_CHAR, 27, 1);
    EXPECT_EQ(e->Text(), "40") << "Escape shows the last valid value";
    TypeOver(e, "999");
    Application->ProcessMessages();
    // Moving the focus runs the edit's exit check directly, so no ProcessMessages is needed before
    // the result is read.
    F->edMapW->SetFocus();
    EXPECT_EQ(e->Text(), "40") << "leaving the edit checks it";
    TypeOver(e, "100");
    Application->ProcessMessages();
    F->edMapTitle->SetFocus();
    EXPECT_EQ(e->Tag, 100);
    // The getter agrees with the value just accepted on exit, with no Enter pressed.
    EXPECT_EQ(F->GetMapHeight(), 100);
    F->Hide();
}

TEST_F(ProjectProperties, OkNeedsATitleAndAnImageAndGivesCheckedSizes)
{
    struct Case {
        const char* What;
        const char* Title;
        bool ImageExists;
        const char* Height;
        // The expected messages in order: with both entries missing, a single press of OK reports
        // the title first and then the image.
        std::vector<std::string> Said;
    } cases[] = {
        {"both missing", "", false, "64", {NoTitle, NoImage}},
        {"no title", "", true, "64", {NoTitle}},
        {"no image", "Cave", false, "64", {NoImage}},
    };
    for (const Case& c : cases) {
        Dialogs.Dialogs.Asked.clear();
        // Each expected box needs its own scripted answer, queued before the dialog runs.
        for (size_t i = 0; i < c.Said.size(); ++i)
            Dialogs.Dialogs.QueueMessageAnswer(IDOK);
        const std::string image = c.ImageExists ? Image.Path : Image.Path + ".missing";
        bool stillOpen = false;
        QueueModalSteps({[&](TForm*) {
                             F->edMapTitle->SetText(c.Title);
                             F->edTileImage->SetText(image);
                             Press(F->btnOk);
                         },
                         [&](TForm*) {
                             // This step runs only if OK left the dialog open. It also checks that
                             // the refusal did not alter the texts, then cancels so that ShowModal
                             // returns.
                             stillOpen = F->Visible() && F->edMapTitle->Text() == c.Title &&
                                         F->edTileImage->Text() == image;
                             Press(F->btnCancel);
                         }});
        EXPECT_EQ(F->ShowModal(), mrCancel) << c.What;
        EXPECT_TRUE(stillOpen) << c.What;
        EXPECT_EQ(Messages(), c.Said) << c.What;
    }

    // Present title and image: an out-of-range height typed just before OK (by message or by
    // mouse) falls back to the last valid one; a valid width typed before is kept.
    for (bool byMouse : {false, true}) {
        // Both have to be reset for the second round: the text is what is shown, and Tag is the
        // value that 600 falls back to.
        F->edMapH->SetText("64");
        F->edMapH->Tag = 64;
        QueueModalSteps({[&](TForm*) {
                             F->edMapTitle->SetText("Cave");
                             F->edTileImage->SetText(Image.Path);
                             TypeOver(F->edMapW, "100");
                         },
                         [&](TForm*) { TypeOver(F->edMapH, "600"); },
                         [&](TForm*) { byMouse ? Click(F->btnOk) : Press(F->btnOk); }});
        // A bad size does not hold the dialog open as a missing title does: it is replaced by 64
        // and OK goes through.
        EXPECT_EQ(F->ShowModal(), mrOk) << byMouse;
        EXPECT_EQ(F->GetMapWidth(), 100) << byMouse;
        EXPECT_EQ(F->GetMapHeight(), 64) << byMouse;
        EXPECT_EQ(F->edMapH->Text(), "64") << byMouse;
    }
}

TEST_F(ProjectProperties, AnEpisodeProjectHasSixteenPixelTiles)
{
    QueueModalSteps({[&](TForm*) {
                         F->cbTileSize->SetFocus();
                         // Down moves from the initial index 1 to index 2. Starting from 64 shows
                         // that the tick below really changes the size.
                         Key(F->cbTileSize, VK_DOWN);   // "64x64"
                     },
                     [&](TForm*) {
                         EXPECT_EQ(F->GetTileSize(), 64);
                         Press(F->cbKeen);
                     },
                     [&](TForm*) {
                         EXPECT_TRUE(F->cbKeen->Checked());
                         // Ticking the box forces index 0, "16x16", and locks the list, so the 64
                         // chosen before is gone.
                         EXPECT_EQ(F->cbTileSize->ItemIndex(), 0);
                         EXPECT_FALSE(F->cbTileSize->Enabled());
                         EXPECT_TRUE(F->cbKeenNum->Enabled());
                         F->cbKeenNum->SetFocus();
                         // Two Downs go from index 0 to index 2, which GetEpisode must return as
                         // 6, not as the index.
                         Key(F->cbKeenNum, VK_DOWN);
                         Key(F->cbKeenNum, VK_DOWN);   // "Keen 6"
                         F->edMapTitle->SetText("Keen map");
                         F->edTileImage->SetText(Image.Path);
                     },
                     [&](TForm*) { Press(F->btnOk); }});
    EXPECT_EQ(F->ShowModal(), mrOk);
    EXPECT_TRUE(F->cbKeen->Checked());
    EXPECT_EQ(F->GetEpisode(), 6);
    EXPECT_EQ(F->GetTileSize(), 16);

    // Clearing the tick unlocks the size and leaves "16x16" selected.
    QueueModalSteps({[&](TForm*) { Press(F->cbKeen); }, [&](TForm*) { Press(F->btnCancel); }});
    EXPECT_EQ(F->ShowModal(), mrCancel);
    EXPECT_FALSE(F->cbKeen->Checked());
    EXPECT_TRUE(F->cbTileSize->Enabled());
    EXPECT_FALSE(F->cbKeenNum->Enabled());
    EXPECT_EQ(F->cbTileSize->ItemIndex(), 0);
}

TEST_F(ProjectProperties, BrowseFillsThePathOrLeavesIt)
{
    F->edTileImage->SetText("old.png");
    // The answers are used in order: the first browse is cancelled, the second returns the image's
    // path.
    Dialogs.Dialogs.QueueFileAnswer(false, "");
    Dialogs.Dialogs.QueueFileAnswer(true, Image.Path);
    TWinControl* focusAfterCancel = nullptr;
    TWinControl* focusAfterChoice = nullptr;
    QueueModalSteps({[&](TForm*) { Press(F->btnTileImage); },
                     [&](TForm*) {
                         EXPECT_EQ(F->edTileImage->Text(), "old.png");
                         // Recorded while the dialog is open and compared after it closes. A
                         // cancelled browse should leave the path edit active, a chosen file the
                         // OK button.
                         focusAfterCancel = F->ActiveControl();
                         Press(F->btnTileImage);
                     },
                     [&](TForm*) {
                         focusAfterChoice = F->ActiveControl();
                         Press(F->btnCancel);
                     }});
    F->ShowModal();
    EXPECT_EQ(focusAfterCancel, F->edTileImage);
    EXPECT_EQ(focusAfterChoice, F->btnOk);
    EXPECT_EQ(F->edTileImage->Text(), Image.Path);
    // Guards the indexing below and shows that the cancelled browse also reached the file dialog.
    ASSERT_EQ(Dialogs.Dialogs.FileRequests.size(), 2u);
    EXPECT_FALSE(Dialogs.Dialogs.FileRequests[0].Save);
    EXPECT_EQ(Dialogs.Dialogs.FileRequests[0].DefaultExt, "png");
}

TEST_F(ProjectProperties, TheHelpButtonShowsOneBox)
{
    // Queued beforehand, because the help box opens while ShowModal is still running.
    Dialogs.Dialogs.QueueMessageAnswer(IDOK);
    QueueModalSteps({[&](TForm*) { Click(F->SpeedButton1); }, [&](TForm*) { Press(F->btnCancel); }});
    EXPECT_EQ(F->ShowModal(), mrCancel);
    ASSERT_EQ(Dialogs.Dialogs.Asked.size(), 1u);
    const std::string& text = Dialogs.Dialogs.Asked[0].Text;
    // Only these two lines are looked for, with their tab, trailing space and line breaks; the
    // rest of the help text may change freely.
    EXPECT_NE(text.find("\n\tKeen 4 : 1296 background + 2826 foreground tiles. \n"), std::string::npos);
    EXPECT_NE(text.find("\n\tKeen 5 : 1512 background + 2826 foreground tiles. \n"), std::string::npos);
}

TEST_F(ProjectProperties, EscapeInAnEditCancelsTheDialogAndCommitsNothing)
{
    // The Cancel button answers Escape before the edit sees it: the dialog ends as cancelled
    // and the typed size is not taken as the last valid value.
    QueueModalSteps({[&](TForm*) { TypeOver(F->edMapW, "300"); },
                     [&](TForm*) { Key(F->edMapW, VK_ESCAPE); }});
    EXPECT_EQ(F->ShowModal(), mrCancel);
    EXPECT_EQ(F->edMapW->Tag, 64);
}
