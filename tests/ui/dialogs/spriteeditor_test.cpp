// The sprite editor run modally: lines clicked, buttons pressed and keys typed as real messages,
// file and input dialogs answered by script; the project's sprites checked after OK and after
// every way of closing without it, and the preview's pixels read back.
#include "guitest.h"

#include <cstdio>
#include <string>
#include <vector>

#include "XPaintBox.h"
#include "bmglib.h"
#include "flatbmp.h"
#include "ogl2d.h"
#include "spriteeditor.h"

namespace {

// Red goes in the lowest byte, as in a Windows COLORREF: Rgb(1, 2, 3) is 0x030201. Nothing is
// masked, so each component has to stay within 0..255.
TColor Rgb(int r, int g, int b) { return TColor(r | g << 8 | b << 16); }
// Sprite n's colour.
TColor SpriteColour(int n) { return Rgb((40 + n * 30) % 256, (200 + n * 85) % 256, 90 + (n * 47) % 160); }
// Its three bytes are equal, so byte order does not matter. SpriteColour's blue is 90 or more for
// a non-negative n and this one's is 60, so no test sprite can be mistaken for the background.
constexpr TColor PreviewBackground = 0x3C3C3C;

// Four bytes a pixel in the order red, green, blue, alpha, with alpha 255. The order matches Rgb,
// so FirstPixel gives back the colour that was passed in.
std::vector<uint8_t> Solid(int w, int h, TColor c)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = uint8_t(c);
        px[i + 1] = uint8_t(c >> 8);
        px[i + 2] = uint8_t(c >> 16);
        px[i + 3] = 255;
    }
    return px;
}

// One pixel stands for the whole sprite because the tests build every sprite in one solid colour.
// The alpha byte is read but dropped.
TColor FirstPixel(TGLBitmap* b)
{
    std::vector<uint8_t> px(size_t(b->ByteSize()));
    b->GetPixels(px.data());
    return Rgb(px[0], px[1], px[2]);
}

// The messages are posted, not sent: they wait until the dialog's message loop takes them, after
// the step that posted them has returned. A step that clicks therefore cannot check the result
// itself; the next step does.
void Click(TWinControl* c, int x = 5, int y = 5)
{
    PostMessageA(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The line's rectangle is taken at the time of the call, while the click is handled later. The aim
// is right as long as messages already waiting do not shift the line.
void ClickLine(TListBox* list, int i)
{
    const RECT r = list->ItemRect(i);
    Click(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The key-up lParam holds repeat count 1 plus bits 30 and 31, which Windows sets on a release: the
// key was down before and is now going up.
void Key(TWinControl* c, WORD key)
{
    PostMessageA(c->Handle(), WM_KEYDOWN, key, 1);
    PostMessageA(c->Handle(), WM_KEYUP, key, 0xC0000001);
}

// The sprites' names and colours, in order.
struct Snapshot {
    std::vector<std::string> Names;
    std::vector<TColor> Colours;
    // Names and Colours run in parallel by index, so a sprite that moved without its name makes
    // two snapshots differ even when the same sprites are present.
    bool operator==(const Snapshot& o) const { return Names == o.Names && Colours == o.Colours; }
};
Snapshot Take(TGLBitmapStringList& list)
{
    Snapshot s;
    for (int i = 0; i < list.Count(); ++i) {
        s.Names.push_back(list.GetName(i));
        s.Colours.push_back(FirstPixel(list.Get(i)));
    }
    return s;
}

std::vector<std::string> Lines(TListBox* list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->Items.Count(); ++i)
        out.push_back(list->Items.Strings(i));
    return out;
}

// A w x h image file whose 16 x 16 cells are solid, cell k (row by row from the top left)
// in SpriteColour(20 + k).
std::string WriteSheet(const std::string& name, int w, int h)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A sheet 64 wide has 4 cells a row, so pixel (17, 16) lies in cell 1 * 4 + 1 = 5 and
            // gets SpriteColour(25). Starting at 20 keeps the sheet's numbers apart from the
            // project's own 0..2.
            const TColor c = SpriteColour(20 + (y / 16) * (w / 16) + x / 16);
            uint8_t* p = &px[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];   // bottom row first
            p[0] = uint8_t(c);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c >> 16);
            p[3] = 255;
        }
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot be used
    // in a function that returns a string. 0 is the expected result of a good write.
    EXPECT_EQ(_SaveUnpackedArray(name.c_str(), 4, w, h, px.data(), 0), 0);
    return name;
}

} // namespace

// Every test gets a project of three 16 x 16 sprites named a, b and c, an editor already set up on
// it, and Before as the state to compare with. Tests queue their modal steps and dialog answers
// first and then call ShowModal, which runs them.
class SpriteEditor : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        InitOGL();
        // A static switch, needed before anything is painted whose pixels FramePixel will read
        // back. TearDown turns it off again so that it does not leak into other fixtures.
        TGLRender::KeepFrames = true;
        // The master context, as the main window's tile palette holds it while a dialog lives.
        MasterBox = new TXPaintBox(Form);
        MasterBox->SetParent(Form);
        MasterBox->SetBounds(0, 0, 40, 40);
        Master = new TGLRender(MasterBox, true);
        // The pixel buffer is a temporary that lives to the end of the whole statement, so its
        // data() pointer is valid during the bitmap's construction and AddNamed. The names come
        // from 'a' + n.
        for (int n = 0; n < 3; ++n)
            Project.AddNamed(new TGLBitmap(16, 16, Solid(16, 16, SpriteColour(n)).data(), true, true),
                             std::string(1, char('a' + n)));
        frmSpriteEditor = F = new TfrmSpriteEditor(nullptr);
        F->Setup(&Project, 16, 16);
        // Taken once for each test. A test that ends with OK and expects changes has to compare
        // with explicit values instead.
        Before = Take(Project);
    }
    // The order matters: the form with its sprite copies goes first, then the project's bitmaps,
    // and the master render last, so that it outlives the bitmaps made under it.
    void TearDown() override
    {
        delete F;
        frmSpriteEditor = nullptr;
        TGLRender::KeepFrames = false;
        // Project is a member and would otherwise be destroyed with the fixture, after Master is
        // already gone.
        Project.Clear();
        delete Master;
        for (const std::string& f : Files)
            std::remove(f.c_str());
        GuiTest::TearDown();
    }
    // Posted behind any clicks and keys the same step has already posted, so those are handled
    // before the dialog closes.
    void PressOk() { PostMessageA(F->BitBtn1->Handle(), BM_CLICK, 0, 0); }
    std::string Sheet(int w, int h)
    {
        // The number comes from the length of Files before the new entry is added: the first sheet
        // of a test is sprites-0.png, and one made after another file was listed gets the next
        // number. Since Files does not shrink during a test, names do not collide.
        Files.push_back(WriteSheet("sprites-" + std::to_string(Files.size()) + ".png", w, h));
        return Files.back();
    }
    TfrmSpriteEditor* F = nullptr;
    TXPaintBox* MasterBox = nullptr;
    TGLRender* Master = nullptr;
    TGLBitmapStringList Project;
    Snapshot Before;
    // Each file a test creates is listed here, so TearDown deletes it even when an assertion
    // leaves the test early.
    std::vector<std::string> Files;
};

TEST_F(SpriteEditor, SetupShowsACopyOfTheProjectsSprites)
{
    EXPECT_EQ(F->Caption(), "Sprite editor");
    EXPECT_EQ(F->ClientWidth(), 212);
    EXPECT_EQ(F->ClientHeight(), 213);
    EXPECT_EQ(F->lbSprites->ItemHeight(), 12);
    EXPECT_EQ(F->lbSprites->Font.Name(), "Verdana");
    EXPECT_EQ(F->dlgOpenImage->DefaultExt, "png");
    EXPECT_EQ(F->dlgOpenImage->Options, DWORD(OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ENABLESIZING));
    // rfind with start position 0 can match at the very beginning or not at all, so a result of 0
    // means that the filter starts with this text. The entries after it are left open.
    EXPECT_EQ(F->dlgOpenImage->Filter.rfind("All image files (*.png;*.jpg;*.bmp;*.pcx;*.tga;*.gif)|", 0), 0u);
    EXPECT_EQ(Lines(F->lbSprites), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(F->lbSprites->ItemIndex(), -1);
    for (TSpeedButton* b : {F->sbUp, F->sbDown, F->sbRename, F->sbDel})
        EXPECT_FALSE(b->Enabled()) << b->Name;
    EXPECT_TRUE(F->sbAdd->Enabled());
    ASSERT_EQ(F->SpriteCopy->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        // The pointers must differ while the colours agree: the editor works on copies, which is
        // what lets Cancel throw the edits away.
        EXPECT_NE(F->SpriteCopy->Get(i), Project.Get(i)) << "a texture of its own";
        EXPECT_EQ(FirstPixel(F->SpriteCopy->Get(i)), SpriteColour(i));
    }
}

TEST_F(SpriteEditor, TheSelectedLineDrivesButtonsAndPreview)
{
    // The first line cannot go up, the last (2) cannot go down and the middle one can do both. The
    // order makes both buttons change state between cases instead of just being switched on once.
    struct Case {
        int Line;
        bool Up, Down;
    } cases[] = {{0, false, true}, {2, true, false}, {1, true, true}};
    // Each case is checked by the step after its click.
    std::vector<TModalHook> steps;
    for (const Case& c : cases) {
        // Click and check are separate steps because the click is a posted message. c is captured
        // by copy, so every step keeps its own case.
        steps.push_back([&, c](TForm*) { ClickLine(F->lbSprites, c.Line); });
        steps.push_back([&, c](TForm*) {
            SCOPED_TRACE(c.Line);
            EXPECT_EQ(F->lbSprites->ItemIndex(), c.Line);
            EXPECT_TRUE(F->sbRename->Enabled());
            EXPECT_TRUE(F->sbDel->Enabled());
            EXPECT_EQ(F->sbUp->Enabled(), c.Up);
            EXPECT_EQ(F->sbDown->Enabled(), c.Down);
            // The image at natural size at half the pane's outer size less the image's, in
            // client pixels: 26..41 (the client area, 64 wide, would give 24).
            ASSERT_EQ(F->xbSprite->ClientWidth(), 64);
            // (68 - 16) / 2 = 26, so the sprite covers pixels 26 to 41 both ways. The checks take
            // its first and last pixel and the neighbours at 25 and 42, which catches a shift or a
            // scaling by a single pixel.
            const int at = (68 - 16) / 2;
            EXPECT_EQ(F->Render->FramePixel(at, at), SpriteColour(c.Line));
            EXPECT_EQ(F->Render->FramePixel(at + 15, at + 15), SpriteColour(c.Line));
            EXPECT_EQ(F->Render->FramePixel(at - 1, at), PreviewBackground);
            EXPECT_EQ(F->Render->FramePixel(at + 16, at + 15), PreviewBackground);
        });
    }
    steps.push_back([&](TForm*) { PostMessageA(F->BitBtn2->Handle(), BM_CLICK, 0, 0); });
    QueueModalSteps(steps);
    EXPECT_EQ(F->ShowModal(), mrCancel);
    // Shows that all seven steps ran, three click and check pairs and the closing one. Without it,
    // a dialog that closed early would skip checks unnoticed.
    EXPECT_EQ(ModalStepsLeft(), 0u);
}

TEST_F(SpriteEditor, AddingCutsTheImageIntoUnnamedSprites)
{
    // 64 x 32 with 16 x 16 cells: 8 new sprites after the 3, numbers 4..11 of the project.
    const std::string sheet = Sheet(64, 32);
    // Answers are queued before ShowModal because the file dialog comes up inside it, when the Add
    // click is handled.
    Dialogs.Dialogs.QueueFileAnswer(true, sheet);
    QueueModalSteps({[&](TForm*) {
                         ClickLine(F->lbSprites, 1);
                         Click(F->sbAdd);
                     },
                     [&](TForm*) {
                         EXPECT_EQ(F->lbSprites->ItemIndex(), 1) << "the selection stays";
                         PressOk();
                     }});
    EXPECT_EQ(F->ShowModal(), mrOk);
    ASSERT_EQ(Project.Count(), 11);
    const Snapshot after = Take(Project);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(after.Names[size_t(i)], i < 3 ? Before.Names[size_t(i)] : "<unnamed>") << i;
        // Entry 3 is the sheet's top left cell, SpriteColour(20), and entry 10 its bottom right
        // one, SpriteColour(27). This pins the cutting order, row by row from the top, as well as
        // the count.
        EXPECT_EQ(after.Colours[size_t(i)], i < 3 ? SpriteColour(i) : SpriteColour(20 + i - 3)) << i;
    }
    EXPECT_EQ(Lines(F->lbSprites).back(), "<unnamed>");
    EXPECT_EQ(F->lbSprites->Items.Count(), 11);
    ASSERT_EQ(Dialogs.Dialogs.FileRequests.size(), 1u);
    EXPECT_FALSE(Dialogs.Dialogs.FileRequests[0].Save);
}

// Three presses of Add use up the scripted answers in order: a file that is no picture and the
// error message it brings, a cancelled file dialog, then a picture of 8 x 8, where 8 / 16 gives no
// whole cell.
TEST_F(SpriteEditor, AnUnreadableFileOrACancelledDialogAddsNothing)
{
    const std::string bad = "not-an-image.png";
    Files.push_back(bad);
    FILE* f = std::fopen(bad.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("no picture here", f);
    std::fclose(f);
    Dialogs.Dialogs.QueueFileAnswer(true, bad);
    Dialogs.Dialogs.QueueMessageAnswer(IDOK);
    Dialogs.Dialogs.QueueFileAnswer(false, "");
    // An image smaller than one cell is read, and gives nothing to add.
    Dialogs.Dialogs.QueueFileAnswer(true, Sheet(8, 8));
    QueueModalSteps({[&](TForm*) { Click(F->sbAdd); },
                     [&](TForm*) { Click(F->sbAdd); },
                     [&](TForm*) { Click(F->sbAdd); },
                     [&](TForm*) { PressOk(); }});
    EXPECT_EQ(F->ShowModal(), mrOk);
    EXPECT_EQ(Take(Project), Before);
    EXPECT_EQ(F->lbSprites->Items.Count(), 3);
    // Three file dialogs and one message. The message is entry 1, right after the dialog that
    // chose the bad file, so neither the cancelled dialog nor the small picture brought one up.
    ASSERT_EQ(Dialogs.Dialogs.Asked.size(), 4u);
    EXPECT_EQ(Dialogs.Dialogs.Asked[1].Text, "Cannot open image!");
}

// A picture of 65792 sprites (4112 x 4096 in 16-pixel cells) would pass what a project saves:
// refused before a sprite is cut, with its reason.
TEST_F(SpriteEditor, APictureOfTooManySpritesAddsNothing)
{
    Files.push_back("sprites-large.bmp");
    // 257 x 256 cells make 65792 sprites, 256 over the limit of 65536 before the three existing
    // ones are counted.
    ASSERT_TRUE(WriteFlatBmp(Files.back(), 257 * 16, 256 * 16));
    Dialogs.Dialogs.QueueFileAnswer(true, Files.back());
    Dialogs.Dialogs.QueueMessageAnswer(IDOK);
    QueueModalSteps({[&](TForm*) { Click(F->sbAdd); }, [&](TForm*) { PressOk(); }});
    EXPECT_EQ(F->ShowModal(), mrOk);
    EXPECT_EQ(Take(Project), Before);
    EXPECT_EQ(F->lbSprites->Items.Count(), 3);
    // The file dialog and one message: the refusal is reported once, not once for each cell.
    ASSERT_EQ(Dialogs.Dialogs.Asked.size(), 2u);
    EXPECT_EQ(Dialogs.Dialogs.Asked[1].Text, "Too many sprites! A project holds at most 65536 sprites of this size.");
}

TEST_F(SpriteEditor, RenamingCutsLongNamesAndIgnoresEmptyOnes)
{
    struct Case {
        const char* What;
        bool Ok;
        const char* Typed;
        const char* Kept;
    } cases[] = {
        {"17 characters", true, "abcdefghijklmnopq", "abcdefghijklmno"},
        {"empty", true, "", "b"},
        {"cancelled", false, "zzz", "b"},
        {"a plain name", true, "door key", "door key"},
    };
    for (const Case& c : cases) {
        // The former case has stored its name in the project. Setting it back and calling Setup
        // again gives each case the same "b" to start from; otherwise the empty and cancelled
        // cases would find the previous name.
        Project.SetName(1, "b");
        F->Setup(&Project, 16, 16);
        Dialogs.Dialogs.QueueInputAnswer(c.Ok, c.Typed);
        QueueModalSteps({[&](TForm*) { ClickLine(F->lbSprites, 1); },
                         [&](TForm*) { Click(F->sbRename); },
                         [&](TForm*) { PressOk(); }});
        EXPECT_EQ(F->ShowModal(), mrOk) << c.What;
        EXPECT_EQ(Project.GetName(1), c.Kept) << c.What;
        EXPECT_EQ(F->lbSprites->Items.Strings(1), c.Kept) << c.What;
        EXPECT_EQ(F->lbSprites->ItemIndex(), 1) << c.What;
        EXPECT_EQ(FirstPixel(Project.Get(1)), SpriteColour(1)) << c.What;
    }
    // q refers to an element of Asked, so it is used before the next rename, whose question could
    // make the vector grow and move its elements.
    const TScriptedDialogs::Question& q = Dialogs.Dialogs.Asked.back();
    EXPECT_EQ(q.Caption, "Rename sprite");
    EXPECT_EQ(q.Text, "Enter new name for this sprite! (the name won't appear in the game)");

    // Enter in the list renames too.
    Dialogs.Dialogs.QueueInputAnswer(true, "by key");
    QueueModalSteps({[&](TForm*) {
                         ClickLine(F->lbSprites, 0);
                         Key(F->lbSprites, VK_RETURN);
                     },
                     [&](TForm*) { PressOk(); }});
    EXPECT_EQ(F->ShowModal(), mrOk);
    EXPECT_EQ(Project.GetName(0), "by key");
}

// The project starts as a, b, c. Colours are compared as well as names at the end, so a move or a
// deletion that touched the list but not the sprites would show.
TEST_F(SpriteEditor, MovingAndDeletingKeepLinesAndSpritesTogether)
{
    QueueModalSteps({[&](TForm*) {
                         ClickLine(F->lbSprites, 0);
                         Click(F->sbDown);   // b a c
                         Click(F->sbDown);   // b c a
                     },
                     [&](TForm*) {
                         EXPECT_EQ(F->lbSprites->ItemIndex(), 2) << "the selection follows the sprite";
                         EXPECT_FALSE(F->sbDown->Enabled());
                         Click(F->sbUp);   // b a c
                         ClickLine(F->lbSprites, 0);
                         Click(F->sbUp);   // nothing above the first
                     },
                     [&](TForm*) {
                         EXPECT_EQ(Lines(F->lbSprites), (std::vector<std::string>{"b", "a", "c"}));
                         ClickLine(F->lbSprites, 2);
                         // Deletes c from b, a, c. No line is left at index 2, so the selection
                         // falls back to index 1, which is a.
                         Key(F->lbSprites, VK_DELETE);   // the last: the new last is selected
                     },
                     [&](TForm*) {
                         EXPECT_EQ(F->lbSprites->ItemIndex(), 1);
                         ClickLine(F->lbSprites, 0);
                         // Deletes b from b, a. The selection stays at index 0, where a now
                         // stands, so a single sprite reaches the project.
                         Key(F->lbSprites, VK_BACK);   // the first: the next one moves up
                     },
                     [&](TForm*) {
                         EXPECT_EQ(F->lbSprites->ItemIndex(), 0);
                         PressOk();
                     }});
    EXPECT_EQ(F->ShowModal(), mrOk);
    EXPECT_EQ(Take(Project), (Snapshot{{"a"}, {SpriteColour(0)}}));

    // Deleting the only sprite leaves nothing selected and only Add enabled.
    QueueModalSteps({[&](TForm*) { ClickLine(F->lbSprites, 0); },
                     [&](TForm*) { Click(F->sbDel); },
                     [&](TForm*) {
                         EXPECT_EQ(F->lbSprites->ItemIndex(), -1);
                         for (TSpeedButton* b : {F->sbUp, F->sbDown, F->sbRename, F->sbDel})
                             EXPECT_FALSE(b->Enabled()) << b->Name;
                         // Pixel (30, 30) lies inside the 26 to 41 square where a 16 x 16 sprite
                         // would be drawn, so background here means that the deleted sprite is no
                         // longer shown.
                         EXPECT_EQ(F->Render->FramePixel(30, 30), PreviewBackground);
                         Key(F->lbSprites, VK_DELETE);   // nothing left to delete
                         Key(F->lbSprites, VK_RETURN);
                     },
                     [&](TForm*) { PressOk(); }});
    EXPECT_EQ(F->ShowModal(), mrOk);
    EXPECT_EQ(Project.Count(), 0);
    EXPECT_EQ(F->lbSprites->Items.Count(), 0);
}

TEST_F(SpriteEditor, ClosingWithoutOkLeavesTheProjectAsItWas)
{
    // Two cells, so Add appends two unnamed sprites. The same file serves all three ways of
    // closing.
    const std::string sheet = Sheet(32, 16);
    struct Case {
        const char* What;
        void (*Close)(TfrmSpriteEditor*);
    } cases[] = {
        {"Cancel", [](TfrmSpriteEditor* f) { Click(f->BitBtn2); }},
        {"Escape", [](TfrmSpriteEditor* f) { Key(f->lbSprites, VK_ESCAPE); }},
        {"close box", [](TfrmSpriteEditor* f) { PostMessageA(f->Handle(), WM_CLOSE, 0, 0); }},
    };
    for (const Case& c : cases) {
        // Loads the editor afresh from the project. Without it, the copy would still hold the
        // edits of the previous round, and the list expected below would not match.
        F->Setup(&Project, 16, 16);
        Dialogs.Dialogs.QueueFileAnswer(true, sheet);
        Dialogs.Dialogs.QueueInputAnswer(true, "renamed");
        QueueModalSteps({[&](TForm*) { Click(F->sbAdd); },
                         [&](TForm*) {
                             ClickLine(F->lbSprites, 0);
                             Click(F->sbRename);
                         },
                         [&](TForm*) {
                             ClickLine(F->lbSprites, 2);
                             Click(F->sbDel);
                             Click(F->sbUp);
                         },
                         [&](TForm*) {
                             EXPECT_EQ(Lines(F->lbSprites),
                                       (std::vector<std::string>{"renamed", "<unnamed>", "b", "<unnamed>"}))
                                 << c.What;
                             c.Close(F);
                         }});
        EXPECT_EQ(F->ShowModal(), mrCancel) << c.What;
        // An addition, a rename, a deletion and a move were all made before closing, so this
        // covers each kind of edit for each way out.
        EXPECT_EQ(Take(Project), Before) << c.What;
    }
}
