// The editor's start and close in-process: what the creation handler makes and in which order
// (the master context, the views' contexts), the settings read at start and written on close,
// a main window that cannot get an OpenGL context, and a settings file that cannot be written.
#include "mainfixture.h"

#include "brushpreviews.h"
#include "folders.h"
#include "keentileinfo.h"
#include "labelform.h"
#include "undolist.h"

using MainLifecycle = MainWindowTest;

TEST_F(MainLifecycle, StartMakesEverythingButTheProject)
{
    TfrmMain* f = Start();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Application->MainForm, f);
    EXPECT_NE(frmLabel, nullptr);
    EXPECT_NE(frmInfo, nullptr);
    EXPECT_EQ(ProgramFolder, Folder);

    // Lists empty, the map and the action groups only with a project.
    ASSERT_NE(f->Tiles, nullptr);
    EXPECT_EQ(f->Tiles->Count(), 0);
    EXPECT_EQ(f->Blocks->Count(), 0);
    EXPECT_EQ(f->Brushes->Count(), 0);
    EXPECT_EQ(f->Anims->Count(), 0);
    EXPECT_EQ(f->Sprites->Count(), 0);
    EXPECT_EQ(f->Areas->Count(), 0);
    EXPECT_EQ(f->Map, nullptr);
    EXPECT_EQ(f->ActionGroups, nullptr);
    EXPECT_NE(UndoList, nullptr);
    // Previews are made, read back and deleted in the brush palette's context.
    EXPECT_EQ(f->Brushes->PreviewOwner, GLBrushPreviews());

    // The tile palette made the first shared context: the master. The brush palette alone has
    // a context of its own; every other view shares the master's textures.
    EXPECT_EQ(ContextGroup(f->TileRender->Render->RC), ContextGroup(MasterRC));
    for (TTileRender* v : {f->BlockRender.get(), f->AnimRender.get(), f->SpriteRender.get()})
        EXPECT_EQ(ContextGroup(v->Render->RC), ContextGroup(MasterRC));
    EXPECT_EQ(ContextGroup(f->MapRender->Render->RC), ContextGroup(MasterRC));
    EXPECT_NE(ContextGroup(f->BrushRender->Render->RC), ContextGroup(MasterRC));
    EXPECT_EQ(f->MapRender->IconCount, 20);

    // Every view disabled; the drawing state in tile mode with nothing current.
    for (TTileRender* v : {f->TileRender.get(), f->BlockRender.get(), f->BrushRender.get(), f->AnimRender.get(), f->SpriteRender.get()})
        EXPECT_FALSE(v->Enabled);
    EXPECT_FALSE(f->MapRender->Enabled);
    EXPECT_EQ(f->BlockRender->Vertical, 0);
    EXPECT_TRUE(f->BlockRender->RightClickDeselects);
    EXPECT_EQ(f->BrushRender->CellWidth, 66);
    const TDrawState& s = *f->DrawState;
    EXPECT_EQ(s.Mode, dmTile);
    EXPECT_EQ(s.Width, 1);
    EXPECT_EQ(s.Tile + s.Brush + s.Anim + s.Sprite + s.Block, 0);
    EXPECT_EQ(s.DrawToolActive, 1);
    EXPECT_EQ(f->ToolState, 3);

    // The form itself.
    EXPECT_EQ(f->Caption(), "K: Drav - The Editor ");
    EXPECT_EQ(FormMenu(f), f->mnuMain);
    EXPECT_TRUE(f->KeyPreview);
    EXPECT_EQ(f->Timer1->Interval(), 18u);
    EXPECT_TRUE(f->sbDraw->Down());
    EXPECT_TRUE(f->sbTileMode->Down());
    EXPECT_TRUE(f->sbL1->Down());
    EXPECT_TRUE(f->xbTiles->Visible());
    EXPECT_FALSE(f->xbAnim->Visible());
    EXPECT_FALSE(f->xbSprite->Visible());
    EXPECT_EQ(FindByPath("frmMain.xbMap"), f->xbMap);
    // The dark edits of the brush bar.
    EXPECT_EQ(f->edBrushW->Color(), 0x3C3C3C);
    EXPECT_EQ(f->cbBrushCat->Font.Color(), 0xFFFFFF);
    // The window's background is never erased.
    EXPECT_EQ(Send(f, WM_ERASEBKGND, WPARAM(GetDC(f->Handle())), 0), 1);
}

TEST_F(MainLifecycle, FirstStartUsesDefaultsAndWritesThem)
{
    TfrmMain* f = Start();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->GetFadeLayers());
    EXPECT_TRUE(f->miFadeLayer->Checked());
    EXPECT_TRUE(f->bmiFadeLayer->Checked());
    EXPECT_FALSE(f->MapRender->MapCursorMode);
    EXPECT_FALSE(f->miShowMapcursor->Checked());
    EXPECT_EQ(f->pTiles->Width(), 157);

    CloseByMessage();
    // Closing the main window ends the program; nothing of a project was needed.
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(IniValue("Global", "Fade layers"), "1");
    EXPECT_EQ(IniValue("Global", "Map cursor"), "0");
    EXPECT_EQ(IniValue("Window", "Tilelist size"), "157");
}

TEST_F(MainLifecycle, SecondStartReadsTheSettings)
{
    struct Case {
        const char* Ini;
        bool Fade;
        bool MapCursor;
        int TilePanel;
    };
    const Case cases[] = {
        {"[Global]\r\nFade layers=0\r\nMap cursor=1\r\n[Window]\r\nTilelist size=300\r\n", false, true, 300},
        // Any non-zero number is true; a missing key takes its default.
        {"[Global]\r\nFade layers=7\r\n", true, false, 157},
        // Widths the screen cannot show are taken as the default.
        {"[Window]\r\nTilelist size=0\r\n", true, false, 157},
        {"[Window]\r\nTilelist size=-40\r\n", true, false, 157},
        {"[Window]\r\nTilelist size=99999\r\n", true, false, 157},
        {"[Window]\r\nTilelist size=wide\r\n", true, false, 157},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Ini);
        WriteIni(c.Ini);
        TfrmMain* f = Start();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetFadeLayers(), c.Fade);
        EXPECT_EQ(f->miFadeLayer->Checked(), c.Fade);
        EXPECT_EQ(f->bmiFadeLayer->Checked(), c.Fade);
        EXPECT_EQ(f->MapRender->MapCursorMode != 0, c.MapCursor);
        EXPECT_EQ(f->miShowMapcursor->Checked(), c.MapCursor);
        EXPECT_EQ(f->pTiles->Width(), c.TilePanel);
        FreeEditorForms();
        Application->Restart();
    }
}

TEST_F(MainLifecycle, CloseWritesWhatTheWindowHoldsThen)
{
    WriteIni("[Global]\r\nFade layers=0\r\n");
    TfrmMain* f = Start();
    ASSERT_NE(f, nullptr);
    f->pTiles->SetWidth(212);
    // Fade switched on through its menu item (Ctrl+F needs the View menu, i.e. a project).
    f->miFadeLayer->Click();
    EXPECT_TRUE(f->GetFadeLayers());
    EXPECT_TRUE(f->bmiFadeLayer->Checked());
    f->miShowMapcursor->Click();
    f->miExit->Click();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(IniValue("Global", "Fade layers"), "1");
    EXPECT_EQ(IniValue("Global", "Map cursor"), "1");
    EXPECT_EQ(IniValue("Window", "Tilelist size"), "212");
}

TEST_F(MainLifecycle, NoOpenGLContextEndsWithoutTouchingTheSettings)
{
    const std::string before = "[Window]\r\nTilelist size=300\r\n";
    WriteIni(before);
    FailContextCreation(1);
    Dialogs.Dialogs.QueueMessageAnswer(IDOK);
    EXPECT_FALSE(CreateEditorForms(Folder));
    FailContextCreation(0);
    // The error was shown once, nothing of the window is left, and the settings are as they were.
    ASSERT_EQ(Dialogs.Dialogs.Asked.size(), 1u);
    EXPECT_NE(Dialogs.Dialogs.Asked[0].Text.find(IntToStr(ERROR_INVALID_PIXEL_FORMAT)), std::string::npos)
        << Dialogs.Dialogs.Asked[0].Text;
    EXPECT_EQ(frmMain, nullptr);
    EXPECT_EQ(Application->MainForm, nullptr);
    EXPECT_EQ(frmLabel, nullptr);
    EXPECT_EQ(UndoList, nullptr);
    EXPECT_EQ(ReadIni(), before);
}

TEST_F(MainLifecycle, RefusedSettingsWriteIsReportedOnceAndTheWindowCloses)
{
    TfrmMain* f = Start();
    ASSERT_NE(f, nullptr);
    // A folder in the settings file's place: the system refuses every write to it.
    ASSERT_TRUE(CreateDirectoryA(IniPath().c_str(), nullptr));
    Dialogs.Dialogs.QueueMessageAnswer(IDOK);
    CloseByMessage();
    RemoveDirectoryA(IniPath().c_str());
    ASSERT_EQ(Dialogs.Dialogs.Asked.size(), 1u);
    EXPECT_NE(Dialogs.Dialogs.Asked[0].Text.find("tesmar.ini"), std::string::npos) << Dialogs.Dialogs.Asked[0].Text;
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(MainLifecycle, CreationOrderSeenThroughContextsThatFail)
{
    // Each view makes an OpenGL context; failing the n-th context stops the creation handler
    // there. What exists then must be exactly a prefix of the creation order, growing with n,
    // and a window stopped anywhere must free itself without error.
    std::vector<std::string> names = {"Sprites", "Anims", "Areas", "DrawState", "TileRender", "Blocks",
                                      "UndoList", "Tiles", "MapRender", "BlockRender", "Brushes", "BrushRender",
                                      "AnimRender", "SpriteRender"};
    size_t previous = 0;
    bool completed = false;
    std::vector<std::string> stoppedAt;
    for (int n = 1; n <= 20 && !completed; ++n) {
        SCOPED_TRACE("context " + IntToStr(n) + " fails");
        ProgramFolder = Folder;
        auto* f = new TfrmMain(Application);
        FailContextCreation(n);
        try {
            f->FormCreate(f);
            completed = true;
        } catch (const Exception&) {
        }
        FailContextCreation(0);
        const bool exists[] = {f->Sprites != nullptr, f->Anims != nullptr, f->Areas != nullptr,
                               f->DrawState != nullptr, f->TileRender != nullptr, f->Blocks != nullptr,
                               UndoList != nullptr, f->Tiles != nullptr, f->MapRender != nullptr,
                               f->BlockRender != nullptr, f->Brushes != nullptr, f->BrushRender != nullptr,
                               f->AnimRender != nullptr, f->SpriteRender != nullptr};
        size_t made = 0;
        while (made < names.size() && exists[made])
            ++made;
        for (size_t i = made; i < names.size(); ++i)
            EXPECT_FALSE(exists[i]) << names[i] << " exists although " << names[made] << " does not";
        EXPECT_GE(made, previous);
        if (made < names.size() && (stoppedAt.empty() || stoppedAt.back() != names[made]))
            stoppedAt.push_back(names[made]);
        previous = made;
        // The settings are read last: only a completed creation has applied them.
        EXPECT_EQ(f->Created(), completed);
        EXPECT_EQ(made == names.size(), completed);
        delete f;
        EXPECT_EQ(UndoList, nullptr);
    }
    EXPECT_TRUE(completed);
    // Every view was a step of its own, in the order of the creation handler.
    const std::vector<std::string> views = {"TileRender", "MapRender", "BlockRender", "BrushRender", "AnimRender",
                                            "SpriteRender"};
    EXPECT_EQ(stoppedAt, views);
}
