// The map resize dialog run modally: the present size shown, sizes typed by real key messages
// and checked on Enter, on leaving the edit and on OK, the anchor chosen by clicking its
// button, and Escape and Cancel committing nothing typed.
#include "guitest.h"

#include <string>

#include "mapresize.h"

namespace {

void Type(TWinControl* c, const std::string& text)
{
    for (char ch : text)
        PostMessageA(c->Handle(), WM_CHAR, WPARAM(uint8_t(ch)), 1);
}

void Click(TWinControl* c)
{
    PostMessageA(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// Replaces an edit's text as the user does: everything selected, then typed over.
void TypeOver(TEdit* e, const std::string& text)
{
    e->SetFocus();
    e->SelectAll();
    Type(e, text);
}

} // namespace

class MapResize : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        frmMapResize = F = new TfrmMapResize(nullptr);
    }
    void TearDown() override
    {
        delete F;
        frmMapResize = nullptr;
        GuiTest::TearDown();
    }
    TfrmMapResize* F = nullptr;
};

TEST_F(MapResize, LayoutAndThePresentSize)
{
    EXPECT_EQ(F->Caption(), "Enter the new map size!");
    EXPECT_EQ(F->ClientWidth(), 253);
    EXPECT_EQ(F->ClientHeight(), 113);
    EXPECT_EQ(F->ActiveControl(), F->edW);
    EXPECT_EQ(F->ResizeAnchor, 0);
    EXPECT_TRUE(F->SpeedButton1->Down());
    const char* const grid[3][3] = {{"SpeedButton1", "SpeedButton2", "SpeedButton3"},
                                    {"SpeedButton4", "SpeedButton6", "SpeedButton5"},
                                    {"SpeedButton7", "SpeedButton9", "SpeedButton8"}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            auto* b = static_cast<TSpeedButton*>(FindByPath(std::string("frmMapResize.") + grid[row][column]));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->Tag, row * 3 + column) << grid[row][column];
            EXPECT_EQ(b->Left(), F->SpeedButton1->Left() + column * 29) << grid[row][column];
            EXPECT_EQ(b->Top(), F->SpeedButton1->Top() + row * 29) << grid[row][column];
            EXPECT_NE(b->Glyph(), nullptr);
        }
    EXPECT_EQ(F->lbW->Caption(), "64");
    EXPECT_EQ(F->edH->Text(), "64");

    F->SetSize(100, 40);
    EXPECT_EQ(F->lbW->Caption(), "100");
    EXPECT_EQ(F->edW->Text(), "100");
    EXPECT_EQ(F->lbH->Caption(), "40");
    EXPECT_EQ(F->edH->Text(), "40");
    EXPECT_EQ(F->GetNewWidth(), 100);
    EXPECT_EQ(F->GetNewHeight(), 40);
}

TEST_F(MapResize, ASideOutsideTheRangeNeverLeavesTheDialog)
{
    // OK pressed by BM_CLICK leaves the focus in the edit; a mouse click moves it to the
    // button (and runs the edit's exit). Either way the width falls back to the present one.
    struct Case {
        const char* What;
        const char* Width;
        void (*Press)(TfrmMapResize*);
        int Expected;
    } cases[] = {
        {"600, OK by message", "600", [](TfrmMapResize* f) { PostMessageA(f->btnOk->Handle(), BM_CLICK, 0, 0); }, 100},
        {"600, OK by mouse", "600", [](TfrmMapResize* f) { Click(f->btnOk); }, 100},
        {"0, OK by message", "0", [](TfrmMapResize* f) { PostMessageA(f->btnOk->Handle(), BM_CLICK, 0, 0); }, 100},
        {"512, OK by message", "512", [](TfrmMapResize* f) { PostMessageA(f->btnOk->Handle(), BM_CLICK, 0, 0); }, 512},
        {"1, OK by mouse", "1", [](TfrmMapResize* f) { Click(f->btnOk); }, 1},
    };
    for (const Case& c : cases) {
        F->SetSize(100, 40);
        QueueModalSteps({[&](TForm*) { TypeOver(F->edW, c.Width); }, [&](TForm*) { c.Press(F); }});
        EXPECT_EQ(F->ShowModal(), mrOk) << c.What;
        EXPECT_EQ(F->GetNewWidth(), c.Expected) << c.What;
        EXPECT_EQ(F->GetNewHeight(), 40) << c.What;
    }
}

TEST_F(MapResize, TheClickedButtonIsTheAnchor)
{
    F->SetSize(100, 100);
    QueueModalSteps({[&](TForm*) {
                         Click(F->SpeedButton6);   // the centre
                         TypeOver(F->edW, "50");
                     },
                     [&](TForm*) { TypeOver(F->edH, "50"); },
                     [&](TForm*) { Click(F->btnOk); }});
    EXPECT_EQ(F->ShowModal(), mrOk);
    EXPECT_EQ(F->ResizeAnchor, 4);
    EXPECT_TRUE(F->SpeedButton6->Down());
    EXPECT_FALSE(F->SpeedButton1->Down());
    EXPECT_EQ(F->GetNewWidth(), 50);
    EXPECT_EQ(F->GetNewHeight(), 50);

    // Each button gives its tag; clicking the button that is down keeps it down.
    for (TSpeedButton* b : {F->SpeedButton8, F->SpeedButton3, F->SpeedButton3}) {
        QueueModalSteps({[&](TForm*) { Click(b); }, [&](TForm*) { Click(F->btnOk); }});
        F->ShowModal();
        EXPECT_EQ(F->ResizeAnchor, b->Tag) << b->Name;
        EXPECT_TRUE(b->Down()) << b->Name;
    }
}

TEST_F(MapResize, SizeEditsFilterKeysAndCheckOnEnter)
{
    F->SetSize(100, 40);
    F->Show();
    Application->ProcessMessages();
    TEdit* e = F->edW;
    TypeOver(e, "a-1 2x");
    Application->ProcessMessages();
    EXPECT_EQ(e->Text(), "12") << "only digits appear";

    struct Case {
        const char* Typed;
        const char* Shown;   // after Enter
        int LastValid;
    } cases[] = {
        {"0", "100", 100},     // below the range: the last valid value comes back
        {"", "100", 100},
        {"512", "512", 512},   // a new last valid value...
        {"600", "512", 512},   // ...that an invalid entry falls back to
        {"7", "7", 7},
    };
    for (const Case& c : cases) {
        TypeOver(e, c.Typed);
        if (!*c.Typed)
            PostMessageA(e->Handle(), WM_CHAR, 8, 1);
        Type(e, "\r");
        Application->ProcessMessages();
        EXPECT_EQ(e->Text(), c.Shown) << "typed " << c.Typed;
        EXPECT_EQ(e->Tag, c.LastValid) << "typed " << c.Typed;
        EXPECT_EQ(e->SelStart(), 0) << "all selected after Enter";
        EXPECT_EQ(e->SelLength(), int(e->Text().size()));
    }
    // The edit's own Escape (a key no Cancel button took) shows the last valid value again.
    TypeOver(e, "33");
    Application->ProcessMessages();
    SendMessageA(e->Handle(), WM_CHAR, 27, 1);
    EXPECT_EQ(e->Text(), "7");
    // Leaving the edit for the other one checks it too.
    TypeOver(e, "999");
    Application->ProcessMessages();
    F->edH->SetFocus();
    EXPECT_EQ(e->Text(), "7");
    TypeOver(e, "44");
    Application->ProcessMessages();
    F->edH->SetFocus();
    EXPECT_EQ(e->Tag, 44);
    F->Hide();
}

TEST_F(MapResize, EscapeAndCancelCommitNothingTyped)
{
    // A click on Cancel moves the focus to the button, which runs the edit's exit (the edit
    // keeps the typed number as its own last valid value); the dialog's result is Cancel all
    // the same, and the caller reads nothing.
    struct Case {
        const char* What;
        void (*Press)(TfrmMapResize*);
        bool ExitRuns;
    } cases[] = {
        {"Escape in edH", [](TfrmMapResize* f) { PostMessageA(f->edH->Handle(), WM_KEYDOWN, VK_ESCAPE, 1); }, false},
        {"close box", [](TfrmMapResize* f) { PostMessageA(f->Handle(), WM_CLOSE, 0, 0); }, false},
        {"Cancel", [](TfrmMapResize* f) { Click(f->BitBtn2); }, true},
    };
    for (const Case& c : cases) {
        F->SetSize(100, 40);
        QueueModalSteps({[&](TForm*) { TypeOver(F->edH, "77"); }, [&](TForm*) { c.Press(F); }});
        EXPECT_EQ(F->ShowModal(), mrCancel) << c.What;
        EXPECT_EQ(F->edH->Tag, c.ExitRuns ? 77 : 40) << c.What;
        EXPECT_EQ(F->lbH->Caption(), "40") << c.What;
    }
}
