// The main window's file commands driven as the user drives them: menu items clicked, the file
// dialogs, questions and the project properties and level select dialogs answered by script,
// and the disk made to fail through the file seam. What is checked is what the user and the
// files see: the messages, the caption, the map, the undo history and the bytes on disk.
#include "mainfixture.h"

#include <process.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>

#include "../../levels/levelfixtures.h"
#include "actiongroups.h"
#include "actions.h"
#include "animeditor.h"
#include "blockeditor.h"
#include "blocks.h"
#include "fileio.h"
#include "flatbmp.h"
#include "keenselect.h"
#include "labelform.h"
#include "levelmapping.h"
#include "projectfile.h"
#include "mapresize.h"
#include "project.h"
#include "projectproperties.h"
#include "spriteeditor.h"
#include "timer.h"
#include "undolist.h"

namespace {

using levelfix::Bytes;

void Press(TWinControl* button) { PostMessageA(button->Handle(), BM_CLICK, 0, 0); }

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The folder of the program under test, where the build puts the sample files.
std::string ExeFolder()
{
    const std::string exe = TESMAR_EXE;
    return exe.substr(0, exe.find_last_of("/\\") + 1);
}

// A map's three tile layers, block and item planes, cell by cell.
std::vector<uint16_t> Cells(const TMap& m)
{
    std::vector<uint16_t> out{m.Width, m.Height};
    for (uint16_t y = 0; y < m.Height; ++y)
        for (uint16_t x = 0; x < m.Width; ++x) {
            for (uint8_t l = 0; l < 4; ++l)
                out.push_back(m.GetTile(l, x, y));
            out.push_back(m.GetItem(x, y));
        }
    return out;
}

// RLEW words back to the plane (tag, count, value for a run).
levelfix::Words RlewDecode(const levelfix::Words& in, uint16_t tag)
{
    levelfix::Words out;
    for (size_t i = 1; i < in.size(); ++i) {
        if (in[i] == tag && i + 2 < in.size()) {
            out.insert(out.end(), in[i + 1], in[i + 2]);
            i += 2;
        } else {
            out.push_back(in[i]);
        }
    }
    return out;
}

// Deletes the folder with everything in it (an earlier run's files would bring questions of
// their own).
void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(folder + name + "\\");
            else
                DeleteFileA((folder + name).c_str());
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    RemoveDirectoryA(folder.c_str());
}

// The file operations of the system, noting at each open whether the notice shows.
class TNoticeWatch : public TFileSystem {
public:
    std::unique_ptr<TFile> Open(const std::string& name, const char* mode) override
    {
        Shown.push_back(frmLabel && frmLabel->Visible() && frmLabel->lb->Caption() == "Please wait...");
        return SystemFiles().Open(name, mode);
    }
    bool Replace(const std::string& from, const std::string& to) override { return SystemFiles().Replace(from, to); }
    bool Copy(const std::string& from, const std::string& to) override { return SystemFiles().Copy(from, to); }
    bool Remove(const std::string& name) override { return SystemFiles().Remove(name); }
    std::vector<bool> Shown;
};

}  // namespace

class MainFiles : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Work = Folder + "files_" + std::to_string(_getpid()) + "\\";
        RemoveTree(Work);
        CreateDirectoryA(Work.c_str(), nullptr);
        // The episodes' sprite images beside the program, as the build puts them beside tesmar.exe.
        CreateDirectoryA((Folder + "Keen4").c_str(), nullptr);
        CopyFileA((ExeFolder() + "Keen4/sprites.png").c_str(), (Folder + "Keen4\\sprites.png").c_str(), FALSE);
        Start();
    }

    // The boxes shown so far (messages and questions, in order), forgotten. A plain message
    // needs no queued answer: it is looked at here instead.
    std::vector<std::string> Said()
    {
        std::vector<std::string> out;
        for (auto& q : Dialogs.Dialogs.Asked)
            if (q.Kind == "message")
                out.push_back(q.Text);
        Dialogs.Dialogs.Asked.clear();
        auto& u = Dialogs.Dialogs.Unexpected;
        u.erase(std::remove_if(u.begin(), u.end(), [](auto& q) { return q.Kind == "message"; }), u.end());
        return out;
    }

    // "New..." with the dialog filled in: own game of 32-pixel tiles from the sample image, or
    // an episode project (16-pixel tiles).
    void NewProject(const std::string& title, int w, int h, int episode = 0,
                    const std::string& image = ExeFolder() + "samples/tiles.png")
    {
        QueueModalSteps({[=](TForm* form) {
                             auto* d = static_cast<TfrmProjectProperties*>(form);
                             d->edMapTitle->SetText(title);
                             d->edTileImage->SetText(image);
                             d->edMapW->SetText(std::to_string(w));
                             d->edMapH->SetText(std::to_string(h));
                             if (episode)
                                 Press(d->cbKeen);
                             else
                                 d->cbTileSize->SetItemIndex(1);
                         },
                         [=](TForm* form) {
                             if (episode)
                                 static_cast<TfrmProjectProperties*>(form)->cbKeenNum->SetItemIndex(episode - 4);
                         },
                         [](TForm* form) { Press(static_cast<TfrmProjectProperties*>(form)->btnOk); }});
        frmMain->miNew->Click();
        Application->ProcessMessages();
    }

    // A left-button stroke of the draw tool over cells of the map view, by mouse messages.
    void Stroke(std::initializer_list<POINT> cells)
    {
        TXPaintBox* box = frmMain->xbMap;
        auto pixel = [&](POINT c) {
            const TRect r = frmMain->MapRender->TileRect(c.x, c.y);
            return POINT{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
        };
        auto pointerAt = [&](POINT p) {
            POINT screen = p;
            ClientToScreen(box->Handle(), &screen);
            const HWND h = box->Handle();
            SetPointerProvider([screen] { return screen; }, [h](POINT) { return h; });
        };
        UINT msg = WM_LBUTTONDOWN;
        POINT p{};
        for (POINT c : cells) {
            p = pixel(c);
            pointerAt(p);
            Send(box, WM_MOUSEMOVE, msg == WM_LBUTTONDOWN ? 0 : MK_LBUTTON, Point(p.x, p.y));
            if (msg == WM_LBUTTONDOWN)
                Send(box, WM_LBUTTONDOWN, MK_LBUTTON, Point(p.x, p.y));
            msg = WM_MOUSEMOVE;
        }
        Send(box, WM_LBUTTONUP, 0, Point(p.x, p.y));
        SetPointerProvider(nullptr);
        Application->ProcessMessages();
    }

    // A stroke of a few cells recorded as the tools record one: one undo step.
    void Draw(std::initializer_list<std::array<int, 4>> cells)
    {
        UndoList->StartRecording(ukTileChange, 3);
        for (auto& c : cells)
            frmMain->Map->SetTile(uint8_t(c[0]), uint16_t(c[1]), uint16_t(c[2]), uint16_t(c[3]));
        UndoList->EndRecording();
        frmMain->SetModified(true);
    }

    void SaveAs(const std::string& name)
    {
        Dialogs.Dialogs.QueueFileAnswer(true, Work + name);
        frmMain->miSaveAs->Click();
    }
    void Open(const std::string& path)
    {
        Dialogs.Dialogs.QueueFileAnswer(true, path);
        frmMain->miOpen->Click();
    }

    std::string Caption() const { return frmMain->Caption(); }

    std::string Work;
};

TEST_F(MainFiles, NewDrawSaveAndOpenAgainGiveTheSameMap)
{
    NewProject("Cave", 30, 20);
    TfrmMain* f = frmMain;
    ASSERT_NE(f->Map, nullptr);
    EXPECT_EQ(f->Map->Width, 30);
    EXPECT_EQ(f->TileWidth(), 32);
    EXPECT_GT(f->Tiles->Count(), 1);
    EXPECT_TRUE(f->ProjectInfo.FileName.empty());
    EXPECT_TRUE(f->ProjectInfo.Modified);
    EXPECT_EQ(UndoList->StepCount, 0);
    EXPECT_TRUE(f->miSave->Enabled());

    // Tile 3 drawn with the draw tool on the lower layer, and a few cells more on the others.
    TTimer::ManualTimers = true;
    f->SelectTile(3);
    Stroke({{1, 1}, {2, 1}, {3, 1}, {3, 2}});
    TTimer::ManualTimers = false;
    EXPECT_EQ(f->Map->GetTile(0, 2, 1), 3);
    EXPECT_EQ(f->Map->GetTile(0, 3, 2), 3);
    EXPECT_EQ(UndoList->StepCount, 1);
    Draw({{{1, 5, 7, 1}}, {{2, 29, 19, 4}}});
    // The first Save asks for a name: "cave" becomes cave.kdp.
    Dialogs.Dialogs.QueueFileAnswer(true, Work + "cave");
    f->miSave->Click();
    EXPECT_EQ(Dialogs.Dialogs.FileRequests.back().DefaultExt, "kdp");
    EXPECT_EQ(f->ProjectInfo.FileName, "cave.kdp");
    EXPECT_FALSE(f->ProjectInfo.Modified);
    EXPECT_EQ(Caption().find('*'), std::string::npos);
    ASSERT_TRUE(Exists(Work + "cave.kdp"));
    const Bytes first = levelfix::ReadAll(Work + "cave.kdp");
    const std::vector<uint16_t> drawn = Cells(*f->Map);
    const int tiles = f->Tiles->Count();

    // Saving again keeps the previous file as cave.~kd. The notice shows while the file is
    // written, and is gone afterwards.
    Draw({{{0, 3, 3, 5}}});
    {
        TNoticeWatch watch;
        TFilesScope scope(watch);
        f->miSave->Click();
        EXPECT_FALSE(watch.Shown.empty());
        EXPECT_EQ(std::count(watch.Shown.begin(), watch.Shown.end(), false), 0);
    }
    EXPECT_FALSE(frmLabel->Visible());
    EXPECT_EQ(levelfix::ReadAll(Work + "cave.~kd"), first);

    // The editor made again: Open brings the map back as it was saved the second time.
    const std::vector<uint16_t> saved = Cells(*f->Map);
    FreeEditorForms();
    Start();
    Open(Work + "cave.kdp");
    f = frmMain;
    ASSERT_NE(f->Map, nullptr);
    EXPECT_EQ(Cells(*f->Map), saved);
    EXPECT_NE(Cells(*f->Map), drawn);
    EXPECT_EQ(f->Tiles->Count(), tiles);
    EXPECT_EQ(f->GetMapTitle(), "Cave");
    EXPECT_EQ(f->ProjectInfo.FileName, "cave.kdp");
    EXPECT_EQ(Caption().find('*'), std::string::npos);
    EXPECT_EQ(f->CurrentTile(), 1);
    EXPECT_TRUE(Said().empty());

    // Save as... under another name ("copy.KDP" gets ".kdp" added, as the extension test is exact).
    SaveAs("copy.KDP");
    EXPECT_EQ(f->ProjectInfo.FileName, "copy.KDP.kdp");
    EXPECT_EQ(levelfix::ReadAll(Work + "copy.KDP.kdp"), levelfix::ReadAll(Work + "cave.kdp"));
}

TEST_F(MainFiles, AFailedOpenOrNewChangesNothing)
{
    NewProject("Old", 10, 8);
    Draw({{{0, 1, 1, 2}}});
    SaveAs("old.kdp");
    Draw({{{0, 2, 2, 3}}});
    TfrmMain* f = frmMain;
    TMap* map = f->Map;
    const std::vector<uint16_t> cells = Cells(*map);
    const std::string caption = Caption();
    ASSERT_NE(caption.find('*'), std::string::npos);
    Said();

    const Bytes good = levelfix::ReadAll(Work + "old.kdp");
    struct Case {
        const char* What;
        Bytes File;
        std::string Message;
    };
    Bytes badMagic = good;
    badMagic[0] = 'X';
    Bytes badSize = good;
    badSize[8] = 24;
    const Case cases[] = {
        {"wrong magic", badMagic, "An error occured while reading the project! (Invalid project file!)"},
        {"tile width 24", badSize, "An error occured while reading the project! (Invalid tile sizes in project file!)"},
        {"cut in the map chunk", Bytes(good.begin(), good.end() - 5), ""},
        {"five bytes", Bytes(good.begin(), good.begin() + 5), ""},
    };
    for (const Case& c : cases) {
        levelfix::WriteAll(Work + "bad.kdp", c.File);
        Dialogs.Dialogs.QueueMessageAnswer(IDNO);   // do not save the changes first
        Open(Work + "bad.kdp");
        const std::vector<std::string> said = Said();
        ASSERT_EQ(said.size(), 2u) << c.What;
        if (!std::string(c.Message).empty())
            EXPECT_EQ(said[1], c.Message) << c.What;
        else
            EXPECT_EQ(said[1].rfind("An error occured while reading the project! (", 0), 0u) << c.What << said[1];
        EXPECT_EQ(f->Map, map) << c.What;
        EXPECT_EQ(Cells(*f->Map), cells) << c.What;
        EXPECT_EQ(Caption(), caption) << c.What;
        EXPECT_EQ(f->ProjectInfo.FileName, "old.kdp") << c.What;
        EXPECT_EQ(UndoList->StepCount, 2) << c.What;
    }

    // A tile image that cannot be read: the message, and the old project stays.
    Dialogs.Dialogs.QueueMessageAnswer(IDNO);
    NewProject("New", 5, 5, 0, Work + "old.kdp");
    EXPECT_EQ(Said().back(), "Cannot open tile image!");
    EXPECT_EQ(f->Map, map);
    EXPECT_EQ(Caption(), caption);
    EXPECT_EQ(UndoList->StepCount, 2);

    // An episode whose sprite image is not beside the program: said once, the project stands
    // without sprites.
    Dialogs.Dialogs.QueueMessageAnswer(IDNO);
    NewProject("Five", 5, 5, 5);
    const std::vector<std::string> said = Said();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1], "Cannot open sprite tile image!");
    EXPECT_NE(f->Map, map);
    EXPECT_TRUE(f->KeenProject());
    EXPECT_EQ(f->Project->Episode, 5);
    EXPECT_EQ(f->Sprites->Count(), 0);
}

// The map chunk's reader takes titles of up to 256 characters: such a project, written by
// another tool, opens, and must then save and open again.
TEST_F(MainFiles, TheLongestTitleThatOpensIsSavedAgain)
{
    NewProject("Short", 6, 6);
    SaveAs("short.kdp");
    Bytes file = levelfix::ReadAll(Work + "short.kdp");
    const std::string shortTitle("Short\0", 6);
    auto at = std::search(file.begin(), file.end(), shortTitle.begin(), shortTitle.end());
    ASSERT_NE(at, file.end());
    const std::string longest(256, 'L');
    at = file.erase(at, at + 5);
    file.insert(at, longest.begin(), longest.end());
    levelfix::WriteAll(Work + "long.kdp", file);
    Said();

    Open(Work + "long.kdp");
    TfrmMain* f = frmMain;
    ASSERT_EQ(f->GetMapTitle(), longest);
    EXPECT_EQ(f->ProjectInfo.FileName, "long.kdp");
    f->miSave->Click();
    EXPECT_EQ(Said(), std::vector<std::string>{});
    EXPECT_EQ(levelfix::ReadAll(Work + "long.kdp"), file);
    SaveAs("again.kdp");
    Open(Work + "again.kdp");
    EXPECT_EQ(Said(), std::vector<std::string>{});
    EXPECT_EQ(frmMain->GetMapTitle(), longest);
}

// Pictures "New..." must not take: one whose file is far shorter than the size it states, and
// one of more 16-pixel tiles than a project can save (257 x 256). Each is refused with a
// message before a tile is cut, and the open project stays as it was.
TEST_F(MainFiles, NewRefusesAPictureItCouldNotSave)
{
    NewProject("Old", 6, 6);
    SaveAs("old.kdp");
    TfrmMain* f = frmMain;
    TMap* map = f->Map;
    const int tiles = f->Tiles->Count();
    const std::string caption = Caption();
    Said();

    Bytes tga(366, 0x30);   // uncoded 24-bit, 4097 x 12336
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x10, 0x30, 0x30, 24, 0};
    std::copy(header, header + 18, tga.begin());
    levelfix::WriteAll(Work + "damaged.tga", tga);
    ASSERT_TRUE(WriteFlatBmp(Work + "large.bmp", 257 * 16, 256 * 16));
    const struct {
        const char* What;
        std::string Image;
        std::string Message;
    } cases[] = {
        {"a damaged TGA", Work + "damaged.tga", "Cannot open tile image!"},
        {"65792 tiles", Work + "large.bmp", "Too many tiles! A project holds at most 65536 tiles of this size."},
    };
    for (const auto& c : cases) {
        NewProject("New", 5, 5, 4, c.Image);   // an episode project: 16-pixel tiles
        EXPECT_EQ(Said(), std::vector<std::string>{c.Message}) << c.What;
        EXPECT_EQ(f->Map, map) << c.What;
        EXPECT_EQ(f->Tiles->Count(), tiles) << c.What;
        EXPECT_EQ(Caption(), caption) << c.What;
        EXPECT_EQ(f->ProjectInfo.FileName, "old.kdp") << c.What;
    }
    DeleteFileA((Work + "large.bmp").c_str());
}

// A damaged tile sheet whose byte names a layer that does not exist: the tile reads as one
// without a layer yet, so that the automatic layer draws it on the current layer (and learns
// that) instead of nowhere.
TEST_F(MainFiles, ATileNamingNoLayerIsDrawnOnTheCurrentOne)
{
    NewProject("Layers", 6, 6);
    SaveAs("layers.kdp");
    TProjectData read;
    std::string message;
    ASSERT_TRUE(ReadProjectFile(Work + "layers.kdp", read, message)) << message;
    const auto sheet = std::find_if(read.Chunks.begin(), read.Chunks.end(),
                                    [](const TChunkSpan& c) { return c.Kind == TChunkKind::TileSheet; });
    ASSERT_NE(sheet, read.Chunks.end());
    ASSERT_GE(read.Tiles.Images.Count, 3);
    // The chunk ends with a default block and layer byte per tile; tile 3's layer becomes 7.
    Bytes file = levelfix::ReadAll(Work + "layers.kdp");
    const size_t pairs = size_t(sheet->Offset + sheet->Size) - 2 * size_t(read.Tiles.Images.Count);
    ASSERT_EQ(file[pairs + 2 * 2 + 1], LayerNotSet);
    file[pairs + 2 * 2 + 1] = 7;
    levelfix::WriteAll(Work + "damaged.kdp", file);
    Said();

    Open(Work + "damaged.kdp");
    TfrmMain* f = frmMain;
    ASSERT_EQ(f->ProjectInfo.FileName, "damaged.kdp");
    EXPECT_EQ(f->Tiles->GetDefaultLayer(3), LayerNotSet);
    f->SetLayer(1);
    Click(f->sbLAuto);
    ASSERT_TRUE(f->sbLAuto->Down());
    f->SelectTile(3);
    TTimer::ManualTimers = true;
    Stroke({{2, 2}});
    TTimer::ManualTimers = false;
    EXPECT_EQ(f->Map->GetTile(1, 2, 2), 3);
    EXPECT_EQ(f->Tiles->GetDefaultLayer(3), 1);
}

TEST_F(MainFiles, AModifiedProjectIsSavedOnlyWhenTheAnswerSaysSo)
{
    // Before Open and before the close: Yes saves and goes on only when the save succeeded, No
    // goes on, Cancel stops.
    struct Case {
        const char* What;
        int Answer;
        bool SaveFails;
        bool GoesOn;
        bool Saved;
    };
    const Case cases[] = {
        {"yes", IDYES, false, true, true},
        {"yes, the save fails", IDYES, true, false, false},
        {"no", IDNO, false, true, false},
        {"no, a save would fail", IDNO, true, true, false},
        {"cancel", IDCANCEL, false, false, false},
    };
    NewProject("Ask", 6, 6);
    SaveAs("ask.kdp");
    TfrmMain* f = frmMain;
    int value = 10;   // a new one each time, so that a save always changes the file
    for (bool closing : {false, true})
        for (const Case& c : cases) {
            Draw({{{0, 1, 1, ++value}}});
            const Bytes before = levelfix::ReadAll(Work + "ask.kdp");
            Said();
            Dialogs.Dialogs.QueueMessageAnswer(c.Answer);
            TFailingFiles failing(c.SaveFails ? TFailingFiles::TMode::FailFrom : TFailingFiles::TMode::None, 1);
            TFilesScope scope(failing);
            bool wentOn;
            if (closing) {
                bool canClose = true;
                f->FormCloseQuery(f, canClose);
                wentOn = canClose;
            } else {
                // Going on shows the open dialog (cancelled here); an unqueued one would be
                // reported as unexpected.
                if (c.GoesOn)
                    Dialogs.Dialogs.QueueFileAnswer(false, "");
                const size_t dialogs = Dialogs.Dialogs.FileRequests.size();
                f->miOpen->Click();
                wentOn = Dialogs.Dialogs.FileRequests.size() > dialogs;
            }
            const std::vector<std::string> said = Said();
            ASSERT_FALSE(said.empty()) << c.What;
            EXPECT_EQ(said[0], "The project has been changed. Do you want to save it first?") << c.What;
            EXPECT_EQ(wentOn, c.GoesOn) << c.What << " closing " << closing;
            EXPECT_EQ(levelfix::ReadAll(Work + "ask.kdp") != before, c.Saved) << c.What;
            EXPECT_EQ(f->ProjectInfo.Modified, !c.Saved) << c.What;
            if (c.SaveFails && c.Answer == IDYES) {
                ASSERT_EQ(said.size(), 2u) << c.What;
                EXPECT_EQ(said[1], "Cannot write to file!") << c.What;
            }
        }

    // The close box asks the same; Cancel keeps the window open.
    Draw({{{0, 2, 2, 1}}});
    Dialogs.Dialogs.QueueMessageAnswer(IDCANCEL);
    CloseByMessage();
    EXPECT_EQ(Said(), std::vector<std::string>{"The project has been changed. Do you want to save it first?"});
    EXPECT_TRUE(f->Visible());

    // Nothing is asked while the project is unchanged.
    f->SetModified(false);
    bool canClose = false;
    f->FormCloseQuery(f, canClose);
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(Said().empty());
}

TEST_F(MainFiles, EveryFailingWriteOfASaveKeepsThePreviousFiles)
{
    NewProject("Safe", 8, 8);
    SaveAs("safe.kdp");
    Draw({{{0, 1, 1, 2}}});
    frmMain->miSave->Click();   // now safe.~kd exists as well
    Draw({{{0, 2, 2, 3}}});
    Bytes file = levelfix::ReadAll(Work + "safe.kdp"), backup = levelfix::ReadAll(Work + "safe.~kd");
    Said();
    TfrmMain* f = frmMain;
    int failures = 0;
    for (int k = 1; k < 1000; ++k) {
        TFailingFiles failing(TFailingFiles::TMode::FailOnly, k);
        {
            TFilesScope scope(failing);
            f->miSave->Click();
        }
        const bool failed = std::any_of(failing.Log.begin(), failing.Log.end(), [](auto& r) { return r.Failed; });
        if (!failed) {
            // k is past the last change: the save went through.
            EXPECT_TRUE(Said().empty());
            EXPECT_FALSE(f->ProjectInfo.Modified);
            EXPECT_EQ(levelfix::ReadAll(Work + "safe.~kd"), file);
            break;
        }
        ++failures;
        const std::vector<std::string> said = Said();
        ASSERT_EQ(said.size(), 1u) << k;
        if (levelfix::ReadAll(Work + "safe.kdp") == file) {
            // Not saved: both files as before, still modified, and the message says so.
            EXPECT_EQ(levelfix::ReadAll(Work + "safe.~kd"), backup) << k;
            EXPECT_TRUE(f->ProjectInfo.Modified) << k;
            EXPECT_TRUE(said[0] == "Cannot write to file!" ||
                        said[0].rfind("An error occured while saving the project! (", 0) == 0)
                << k << said[0];
        } else {
            // Saved; only the backup could not be made, and the warning names it. The next
            // rounds start from the files as they are now.
            EXPECT_FALSE(f->ProjectInfo.Modified) << k;
            EXPECT_NE(said[0].find("safe.kdp"), std::string::npos) << k << said[0];
            file = levelfix::ReadAll(Work + "safe.kdp");
            backup = levelfix::ReadAll(Work + "safe.~kd");
            Draw({{{0, 1, 2, k + 10}}});
        }
    }
    EXPECT_GT(failures, 3);
}

// A project file or backup marked read-only is not replaced (Windows would refuse): Save says
// so, both files stay as they were and the project stays modified; once the mark is gone,
// Save works.
TEST_F(MainFiles, SaveRefusesAReadOnlyFileOrBackup)
{
    NewProject("Locked", 8, 8);
    SaveAs("locked.kdp");
    Draw({{{0, 1, 1, 2}}});
    frmMain->miSave->Click();   // now locked.~kd exists as well
    Said();
    TfrmMain* f = frmMain;
    int tile = 3;
    for (const char* locked : {"locked.kdp", "locked.~kd"}) {
        SCOPED_TRACE(locked);
        Draw({{{0, 2, 2, tile++}}});
        const Bytes file = levelfix::ReadAll(Work + "locked.kdp"), backup = levelfix::ReadAll(Work + "locked.~kd");
        const std::string name = Work + locked;
        ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY));
        f->miSave->Click();
        const std::vector<std::string> said = Said();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find(std::string(locked) + " is read-only!"), std::string::npos) << said[0];
        EXPECT_TRUE(f->ProjectInfo.Modified);
        EXPECT_EQ(levelfix::ReadAll(Work + "locked.kdp"), file);
        EXPECT_EQ(levelfix::ReadAll(Work + "locked.~kd"), backup);
        SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL);
        f->miSave->Click();
        EXPECT_TRUE(Said().empty());
        EXPECT_FALSE(f->ProjectInfo.Modified);
        EXPECT_EQ(levelfix::ReadAll(Work + "locked.~kd"), file);
    }
}

TEST_F(MainFiles, AGameLevelImportedEditedAndExportedKeepsTheOtherLevels)
{
    // The stand-in game folder: levels in slots 0, 2 and 5, written by the tests' own encoder.
    const std::string game = Work + "game\\";
    CreateDirectoryA(game.c_str(), nullptr);
    std::map<int, levelfix::Level> levels = {{0, levelfix::MakeLevel(20, 12, "First", 1)},
                                             {2, levelfix::MakeLevel(24, 16, "Cave", 2)},
                                             {5, levelfix::MakeLevel(8, 30, "Top", 3)}};
    const levelfix::LevelFilePair pair = levelfix::LevelFileBytes(levels);
    levelfix::WriteAll(game + "editmaps.ck4", pair.Edit);
    levelfix::WriteAll(game + "maphead.ck4", pair.Head);

    NewProject("Keen", 50, 40, 4);
    TfrmMain* f = frmMain;
    ASSERT_TRUE(f->KeenProject());
    EXPECT_EQ(f->Project->Episode, 4);
    EXPECT_EQ(f->TileWidth(), 16);
    EXPECT_GT(f->Sprites->Count(), 0);
    EXPECT_EQ(f->Sprites->GetName(0), "<unnamed>");
    EXPECT_TRUE(Said().empty());
    Draw({{{2, 3, 3, 9}}});   // on tile layer 2, which a level does not hold

    // Import the second listed level (slot 2): the changed project is saved first (No).
    Dialogs.Dialogs.QueueMessageAnswer(IDNO);
    Dialogs.Dialogs.QueueFileAnswer(true, game + "MapHead.Ck4");
    QueueModalSteps({[](TForm* form) {
        auto* d = static_cast<TfrmKeenSelect*>(form);
        EXPECT_EQ(d->lbMaps->Items.Count(), 3);
        d->SelectedSlot = 2;
        d->SetModalResult(mrOk);
    }});
    f->miImport->Click();
    EXPECT_EQ(Said(), std::vector<std::string>{"The project has been changed. Do you want to save it first?"});
    EXPECT_EQ(Dialogs.Dialogs.FileRequests.back().DefaultExt, "ck4");
    const levelfix::Level& cave = levels[2];
    ASSERT_EQ(f->Map->Width, 24);
    ASSERT_EQ(f->Map->Height, 16);
    EXPECT_EQ(f->GetMapTitle(), "Cave");
    EXPECT_EQ(f->Map->GetTile(2, 3, 3), 9);   // what the resize kept
    for (uint16_t y = 0; y < 16; ++y)
        for (uint16_t x = 0; x < 24; ++x) {
            const size_t i = size_t(y) * 24 + x;
            ASSERT_EQ(f->Map->GetTile(0, x, y), ImportBackground(cave.Planes[0][i]));
            ASSERT_EQ(f->Map->GetTile(1, x, y), ImportForeground(cave.Planes[1][i], 4));
            ASSERT_EQ(f->Map->GetItem(x, y), ImportInfo(cave.Planes[2][i], f->SpriteCount()));
        }
    EXPECT_EQ(UndoList->StepCount, 0);
    EXPECT_TRUE(f->ProjectInfo.Modified);

    // Edit two cells, then export into the same slot under a new name.
    f->Map->SetTile(0, 4, 5, 7);                  // background 6
    f->Map->SetTile(1, 6, 2, uint16_t(1206 + 4)); // foreground 3
    Dialogs.Dialogs.QueueFileAnswer(true, game + "maphead.ck4");
    Dialogs.Dialogs.QueueMessageAnswer(IDYES);    // replace the existing MAPHEAD
    QueueModalSteps({[](TForm* form) {
        auto* d = static_cast<TfrmKeenSelect*>(form);
        EXPECT_EQ(d->lbMaps->Items.Count(), 100);
        d->SelectedSlot = 2;
        d->edMapName->SetText("Edited");
        d->SetModalResult(mrOk);
    }});
    f->miExport->Click();
    EXPECT_EQ(Said().size(), 1u);   // the overwrite question only
    EXPECT_EQ(f->GetMapTitle(), "Edited");

    // Read back with the tests' own decoder: slots 0 and 5 byte for byte, slot 2 with the edit.
    const Bytes edit = levelfix::ReadAll(game + "editmaps.ck4"), head = levelfix::ReadAll(game + "maphead.ck4");
    ASSERT_EQ(head.size(), 402u);
    auto planeBytes = [](const Bytes& file, uint32_t header, int p) {
        const uint32_t at = levelfix::Get32(file, header + 4 * p);
        const uint16_t len = levelfix::Get16(file, header + 12 + 2 * p);
        return Bytes(file.begin() + at, file.begin() + at + len);
    };
    for (int slot : {0, 5})
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(planeBytes(edit, levelfix::Get32(head, 2 + 4 * slot), p),
                      planeBytes(pair.Edit, levelfix::Get32(pair.Head, 2 + 4 * slot), p))
                << slot << " " << p;
    const uint32_t h2 = levelfix::Get32(head, 2 + 4 * 2);
    EXPECT_EQ(levelfix::Get16(edit, h2 + 18), 24);
    EXPECT_EQ(levelfix::Get16(edit, h2 + 20), 16);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&edit[h2 + 22])), "Edited");
    for (int p = 0; p < 3; ++p) {
        const Bytes packed = planeBytes(edit, h2, p);
        levelfix::Words carmack;
        ASSERT_TRUE(ref::CarmackDecode(Bytes(packed.begin() + 2, packed.end()), carmack)) << p;
        levelfix::Words plane = RlewDecode(carmack, 0xABCD);
        levelfix::Words expected = cave.Planes[p];
        if (p == 0)
            expected[5 * 24 + 4] = 6;
        if (p == 1)
            expected[2 * 24 + 6] = 3;
        EXPECT_EQ(plane, expected) << p;
    }
    EXPECT_TRUE(Exists(game + "editmaps.~k4"));
    EXPECT_EQ(levelfix::ReadAll(game + "maphead.~k4"), pair.Head);
    EXPECT_EQ(f->Project->Episode, 4);

    // An export that fails (an episode-5 MAPHEAD without its level file) leaves the episode.
    const std::string game5 = Work + "game5\\";
    CreateDirectoryA(game5.c_str(), nullptr);
    levelfix::WriteAll(game5 + "maphead.ck5", pair.Head);
    Dialogs.Dialogs.QueueFileAnswer(true, game5 + "maphead.ck5");
    Dialogs.Dialogs.QueueMessageAnswer(IDYES);
    f->miExport->Click();
    const std::vector<std::string> said = Said();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "Error occured while reading the map list!");
    EXPECT_EQ(f->Project->Episode, 4);
    EXPECT_EQ(levelfix::ReadAll(game5 + "maphead.ck5"), pair.Head);

    // With its level file there, the export makes it a project of episode 5: what the next
    // export offers, and what a save writes and an open reads back.
    levelfix::WriteAll(game5 + "editmaps.ck5", pair.Edit);
    Dialogs.Dialogs.QueueFileAnswer(true, game5 + "maphead.ck5");
    Dialogs.Dialogs.QueueMessageAnswer(IDYES);
    QueueModalSteps({[](TForm* form) {
        auto* d = static_cast<TfrmKeenSelect*>(form);
        d->SelectedSlot = 1;
        d->edMapName->SetText("Five");
        d->SetModalResult(mrOk);
    }});
    f->miExport->Click();
    EXPECT_EQ(f->Project->Episode, 5);
    EXPECT_NE(levelfix::ReadAll(game5 + "maphead.ck5"), pair.Head);
    SaveAs("five.kdp");
    f->SetModified(false);
    Open(Work + "five.kdp");
    EXPECT_TRUE(frmMain->KeenProject());
    EXPECT_EQ(frmMain->Project->Episode, 5);
}

TEST_F(MainFiles, AnImportedLevelResizedAndExportedKeepsItsInfoValues)
{
    // The info value S (the sprite count) is stored as S, as S - 1 is. Imported, grown by two
    // columns on the left and exported, S must come back as the cell value it is, shifted with
    // the content, and S - 1 as the sprite it is.
    NewProject("Keen", 6, 4, 4);
    TfrmMain* f = frmMain;
    ASSERT_TRUE(f->KeenProject());
    const uint16_t s = uint16_t(f->SpriteCount());
    ASSERT_GT(s, 2);
    ASSERT_LT(s, 0x0203);
    levelfix::Level level{6, 4, "Info", {}};
    for (auto& plane : level.Planes)
        plane.assign(24, 0);
    level.Planes[2][1 * 6 + 1] = s;
    level.Planes[2][1 * 6 + 2] = uint16_t(s - 1);
    level.Planes[2][2 * 6 + 3] = 0x0203;
    const std::string game = Work + "game\\";
    CreateDirectoryA(game.c_str(), nullptr);
    const levelfix::LevelFilePair pair = levelfix::LevelFileBytes({{0, level}});
    levelfix::WriteAll(game + "editmaps.ck4", pair.Edit);
    levelfix::WriteAll(game + "maphead.ck4", pair.Head);
    Draw({{{2, 1, 1, 1}}});
    Dialogs.Dialogs.QueueMessageAnswer(IDNO);   // do not save the changed project first
    Dialogs.Dialogs.QueueFileAnswer(true, game + "maphead.ck4");
    QueueModalSteps({[](TForm* form) {
        auto* d = static_cast<TfrmKeenSelect*>(form);
        d->SelectedSlot = 0;
        d->SetModalResult(mrOk);
    }});
    f->miImport->Click();
    ASSERT_EQ(f->Map->Width, 6);

    QueueModalSteps({[](TForm* form) {
        auto* d = static_cast<TfrmMapResize*>(form);
        d->edW->SetText("8");
        PostMessageA(d->SpeedButton3->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));   // top right stays
        PostMessageA(d->SpeedButton3->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        Press(d->btnOk);
    }});
    f->miResizeMap->Click();
    ASSERT_EQ(f->Map->Width, 8);

    Dialogs.Dialogs.QueueFileAnswer(true, game + "maphead.ck4");
    Dialogs.Dialogs.QueueMessageAnswer(IDYES);   // replace the existing MAPHEAD
    QueueModalSteps({[](TForm* form) {
        auto* d = static_cast<TfrmKeenSelect*>(form);
        d->SelectedSlot = 0;
        d->edMapName->SetText("Info");
        d->SetModalResult(mrOk);
    }});
    f->miExport->Click();
    Said();
    const Bytes edit = levelfix::ReadAll(game + "editmaps.ck4"), head = levelfix::ReadAll(game + "maphead.ck4");
    ASSERT_GE(head.size(), 6u);
    const uint32_t header = levelfix::Get32(head, 2);
    ASSERT_GE(edit.size(), header + 16u);
    const uint32_t at = levelfix::Get32(edit, header + 8);
    const uint16_t len = levelfix::Get16(edit, header + 12 + 4);
    ASSERT_GE(edit.size(), at + len);
    levelfix::Words carmack;
    ASSERT_TRUE(ref::CarmackDecode(Bytes(edit.begin() + at + 2, edit.begin() + at + len), carmack));
    levelfix::Words want(32, 0);
    want[1 * 8 + 3] = uint16_t((((s >> 8) + 2) << 8) | (s & 0xFF));
    want[1 * 8 + 4] = uint16_t(s - 1);
    want[2 * 8 + 5] = 0x0403;
    EXPECT_EQ(RlewDecode(carmack, 0xABCD), want);
}

TEST_F(MainFiles, MapFilesTravelBetweenProjectsOfTheSameTileSize)
{
    EXPECT_TRUE(frmMain->miImportMap->Enabled());   // offered before any project exists
    NewProject("Own", 12, 9);
    TfrmMain* f = frmMain;
    Draw({{{0, 1, 1, 2}}, {{1, 11, 8, 3}}});
    Said();
    const std::vector<uint16_t> cells = Cells(*f->Map);
    Dialogs.Dialogs.QueueFileAnswer(true, Work + "level");
    f->miExportMap->Click();
    EXPECT_EQ(Dialogs.Dialogs.FileRequests.back().DefaultExt, "kdm");
    const Bytes file = levelfix::ReadAll(Work + "level.kdm");
    ASSERT_GE(file.size(), 14u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 12), "VASKDRAV1MAP");
    EXPECT_EQ(file[12], 32);
    EXPECT_EQ(file[13], 32);
    EXPECT_TRUE(f->ProjectInfo.Modified);   // the export changes nothing in memory
    EXPECT_TRUE(Said().empty());
    // An export whose writes fail says so and leaves the previous file.
    Draw({{{0, 4, 4, 6}}});
    {
        TFailingFiles failing(TFailingFiles::TMode::FailFrom, 2);
        TFilesScope scope(failing);
        Dialogs.Dialogs.QueueFileAnswer(true, Work + "level.kdm");
        Dialogs.Dialogs.QueueMessageAnswer(IDYES);   // replace it
        f->miExportMap->Click();
    }
    std::vector<std::string> said = Said();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1].rfind("An error occured: ", 0), 0u) << said[1];
    EXPECT_EQ(levelfix::ReadAll(Work + "level.kdm"), file);

    // Into an episode project: the change of kind is asked first, and No changes nothing.
    Dialogs.Dialogs.QueueMessageAnswer(IDNO);   // not saved first
    NewProject("Keen", 10, 10, 4);
    TMap* keenMap = f->Map;
    Draw({{{0, 2, 2, 5}}});
    Said();
    Dialogs.Dialogs.QueueMessageAnswer(IDNO);
    Dialogs.Dialogs.QueueFileAnswer(true, Work + "level.kdm");
    Dialogs.Dialogs.QueueMessageAnswer(IDNO);
    f->miImportMap->Click();
    said = Said();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[1].find("no longer bound to episode 4, and its brushes are not kept"), std::string::npos) << said[1];
    EXPECT_TRUE(f->KeenProject());
    EXPECT_EQ(f->Map, keenMap);
    // Yes: the file's 32-pixel tiles do not suit the project's 16-pixel sheet: refused, nothing
    // changed.
    Dialogs.Dialogs.QueueMessageAnswer(IDNO);
    Dialogs.Dialogs.QueueFileAnswer(true, Work + "level.kdm");
    Dialogs.Dialogs.QueueMessageAnswer(IDYES);
    f->miImportMap->Click();
    said = Said();
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[2].rfind("An error occured: ", 0), 0u) << said[2];
    EXPECT_TRUE(f->KeenProject());
    EXPECT_EQ(f->Map, keenMap);
    EXPECT_EQ(UndoList->StepCount, 1);

    // Into an own-game project of the same tile size: the map comes back, marked modified, with
    // a fresh history.
    Dialogs.Dialogs.QueueMessageAnswer(IDNO);
    NewProject("Other", 4, 4);
    Draw({{{0, 0, 0, 1}}});
    f->SetModified(false);
    Said();
    Dialogs.Dialogs.QueueFileAnswer(true, Work + "level.kdm");
    f->miImportMap->Click();
    EXPECT_TRUE(Said().empty());
    EXPECT_EQ(Cells(*f->Map), cells);
    EXPECT_EQ(f->GetMapTitle(), "Own");
    EXPECT_FALSE(f->KeenProject());
    EXPECT_TRUE(f->ProjectInfo.Modified);
    EXPECT_EQ(UndoList->StepCount, 0);

    // Into a window without a project: the map file makes one.
    FreeEditorForms();
    Start();
    f = frmMain;
    Dialogs.Dialogs.QueueFileAnswer(true, Work + "level.kdm");
    f->miImportMap->Click();
    EXPECT_TRUE(Said().empty());
    ASSERT_NE(f->Map, nullptr);
    EXPECT_EQ(Cells(*f->Map), cells);
    EXPECT_EQ(f->TileWidth(), 32);
    EXPECT_TRUE(f->miSaveAs->Enabled());
}

TEST_F(MainFiles, KeenFilesAreMadeFromTheGamesExecutable)
{
    const std::string game = Work + "keen\\";
    CreateDirectoryA(game.c_str(), nullptr);
    const levelfix::LevelFilePair pair = levelfix::LevelFileBytes({{0, levelfix::MakeLevel(6, 5, "One", 9)}});
    levelfix::WriteAll(game + "gamemaps.ck4", pair.Edit);
    Bytes exe = levelfix::StandInExe(251712, 0x24830);   // release 1.40 of episode 4
    levelfix::PlaceTable(exe, 0x24830, pair.Head);
    levelfix::WriteAll(game + "KEEN4E.EXE", exe);

    Dialogs.Dialogs.QueueFileAnswer(true, game + "KEEN4E.EXE");
    frmMain->miCreateKeenFiles->Click();
    EXPECT_EQ(Dialogs.Dialogs.FileRequests.back().DefaultExt, "exe");
    EXPECT_TRUE(Said().empty());
    EXPECT_EQ(levelfix::ReadAll(game + "editmaps.ck4"), pair.Edit);
    EXPECT_EQ(levelfix::ReadAll(game + "maphead.ck4"), pair.Head);
    EXPECT_FALSE(frmLabel->Visible());

    // The same again: the question first; No changes nothing. A name without ".EXE" is refused.
    levelfix::WriteAll(game + "editmaps.ck4", Bytes{1, 2, 3});
    Dialogs.Dialogs.QueueFileAnswer(true, game + "KEEN4E.EXE");
    Dialogs.Dialogs.QueueMessageAnswer(IDNO);
    frmMain->miCreateKeenFiles->Click();
    EXPECT_EQ(Said(), std::vector<std::string>{"Do you want to replace existing files?"});
    EXPECT_EQ(levelfix::ReadAll(game + "editmaps.ck4"), (Bytes{1, 2, 3}));
    levelfix::WriteAll(game + "keen4e.com", exe);
    Dialogs.Dialogs.QueueFileAnswer(true, game + "keen4e.com");
    frmMain->miCreateKeenFiles->Click();
    EXPECT_EQ(Said(), std::vector<std::string>{"Please choose a Keen executable!"});
}

namespace {

// Wraps the map view's cell overlay, which runs in every frame the view draws: each time, the
// lists the view reads and the window's own views of them must be the open project's.
struct TLiveListsWatch {
    int Cells = 0;
    int Stale = 0;
    void Install(TfrmMain* f)
    {
        TMapDrawCellEvent inner = f->MapRender->OnDrawCell;
        f->MapRender->OnDrawCell = [this, f, inner](TGLRender* r, uint16_t x, uint16_t y, int px, int py, uint8_t w,
                                                    uint8_t h) {
            const TMapRender* v = f->MapRender.get();
            const TProject* p = f->Project.get();
            const bool live = p && v->Map == p->Map.get() && v->Tiles == p->Tiles.get() &&
                              v->Anims == p->Anims.get() && v->Blocks == p->Blocks.get() &&
                              v->Sprites == p->Sprites.get() && v->Areas == p->Areas.get() &&
                              f->Map == p->Map.get() && f->Areas == p->Areas.get() &&
                              f->ActionGroups == p->ActionGroups.get() && f->Brushes == p->Brushes.get();
            ++Cells;
            Stale += live ? 0 : 1;
            if (inner)
                inner(r, x, y, px, py, w, h);
        };
    }
};

}  // namespace

TEST_F(MainFiles, EveryRouteToAnotherProjectDrawsOnlyItsLiveLists)
{
    // The game's files for the level import.
    const std::string game = Work + "game\\";
    CreateDirectoryA(game.c_str(), nullptr);
    const levelfix::LevelFilePair pair = levelfix::LevelFileBytes({{1, levelfix::MakeLevel(14, 10, "Cave", 2)}});
    levelfix::WriteAll(game + "editmaps.ck4", pair.Edit);
    levelfix::WriteAll(game + "maphead.ck4", pair.Head);

    NewProject("First", 12, 9);
    TfrmMain* f = frmMain;
    ASSERT_NE(f->Map, nullptr);
    f->Areas->Add(TRect{1, 1, 4, 3});
    f->Areas->Add(TRect{5, 2, 8, 6});
    SaveAs("first.kdp");
    Dialogs.Dialogs.QueueFileAnswer(true, Work + "first.kdm");
    f->miExportMap->Click();
    EXPECT_TRUE(Said().empty());

    TLiveListsWatch watch;
    watch.Install(f);
    // Each route starts from a shown project with the area tool on and every layer shown.
    auto areaToolOn = [&] {
        f->SetModified(false);
        for (int l = 0; l < MapLayerCount; ++l)
            f->SetLayerVisible(l, true);
        f->sbArea->Click();
        Application->ProcessMessages();
        EXPECT_EQ(f->MapRender->ShowAreas, 1);
        watch.Cells = watch.Stale = 0;
    };
    auto pressOk = [](TWinControl* button) { PostMessageA(button->Handle(), BM_CLICK, 0, 0); };
    const std::vector<std::pair<const char*, std::function<void()>>> routes = {
        {"New", [&] { NewProject("Second", 10, 8); }},
        {"Open", [&] { Open(Work + "first.kdp"); }},
        {"map-file import",
         [&] {
             Dialogs.Dialogs.QueueFileAnswer(true, Work + "first.kdm");
             f->miImportMap->Click();
         }},
        {"block editor's OK",
         [&] {
             QueueModalSteps({[&](TForm* form) {
                 f->Blocks->Add(NewBlock(32, 32));
                 pressOk(static_cast<TfrmBlockEditor*>(form)->BitBtn1);
             }});
             f->miBlockEditor->Click();
         }},
        {"animation editor's OK",
         [&] {
             QueueModalSteps({[&](TForm* form) { pressOk(static_cast<TfrmAnim*>(form)->BitBtn1); }});
             f->miAnimEditor->Click();
         }},
        {"sprite editor's OK",
         [&] {
             QueueModalSteps({[&](TForm* form) {
                 auto* d = static_cast<TfrmSpriteEditor*>(form);
                 std::vector<uint8_t> px(32 * 32 * 4, 90);
                 d->SpriteCopy->AddNamed(new TGLBitmap(32, 32, px.data(), true, true), "ball");
                 pressOk(d->BitBtn1);
             }});
             f->miSpriteEditor->Click();
         }},
        {"game-level import",
         [&] {
             Dialogs.Dialogs.QueueFileAnswer(true, game + "maphead.ck4");
             Dialogs.Dialogs.QueueMessageAnswer(IDYES);   // an episode project from now on
             QueueModalSteps({[](TForm* form) {
                 auto* d = static_cast<TfrmKeenSelect*>(form);
                 d->SelectedSlot = 1;
                 d->SetModalResult(mrOk);
             }});
             f->miImport->Click();
         }},
        {"Open after the game level", [&] { Open(Work + "first.kdp"); }},
    };
    for (const auto& [name, route] : routes) {
        SCOPED_TRACE(name);
        areaToolOn();
        const TProject* before = f->Project.get();
        route();
        Said();
        f->MapRender->Paint();
        EXPECT_GT(watch.Cells, 0);
        EXPECT_EQ(watch.Stale, 0);
        if (std::string(name).find("editor") == std::string::npos) {
            EXPECT_NE(f->Project.get(), before);
        }
    }
    EXPECT_EQ(f->GetMapTitle(), "First");
    EXPECT_EQ(f->Areas->Count(), 2);
}

TEST_F(MainFiles, AProjectChangeCentresTheMapAndTakesTheNewEpisode)
{
    // An own-game project stores episode 0; opened after an episode project, it keeps its 0,
    // and saving it unchanged writes the same bytes.
    NewProject("Own", 60, 50);
    SaveAs("own.kdp");
    const Bytes saved = levelfix::ReadAll(Work + "own.kdp");
    // 16-pixel tiles after 32: the block strip is lower, and the view is centred in the room
    // that leaves.
    NewProject("Keen", 60, 50, 4);
    EXPECT_EQ(frmMain->Project->Episode, 4);
    const TPoint centre = frmMain->MapRender->Geometry().CenterPosition(frmMain->MapRender->View());
    EXPECT_EQ(frmMain->xbMap->GetHPos(), centre.X);
    EXPECT_EQ(frmMain->xbMap->GetVPos(), centre.Y);
    frmMain->SetModified(false);
    Open(Work + "own.kdp");
    EXPECT_EQ(frmMain->Project->Episode, 0);
    frmMain->SetModified(true);
    frmMain->miSave->Click();
    EXPECT_TRUE(Said().empty());
    EXPECT_EQ(levelfix::ReadAll(Work + "own.kdp"), saved);
}

TEST_F(MainFiles, AnActionEditorOpenedDuringAnAreaDragThenSaveAsAndOpen)
{
    // A fault seen in random use: with the area tool, the left button goes down on the map,
    // Shift+Ctrl+E opens the action group editor during the drag, "g" is typed into it and
    // the button comes up over it; a group and an action are added, OK; then Save as, and
    // Ctrl+O of the same file. The area tool is still on when the project changes.
    NewProject("Strokes", 12, 9);
    TfrmMain* f = frmMain;
    f->sbArea->Click();
    TLiveListsWatch watch;
    watch.Install(f);
    TXPaintBox* box = f->xbMap;
    const TRect cell = f->MapRender->TileRect(3, 3);
    POINT p{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
    POINT screen = p;
    ClientToScreen(box->Handle(), &screen);
    const HWND h = box->Handle();
    SetPointerProvider([screen] { return screen; }, [h](POINT) { return h; });
    Send(box, WM_MOUSEMOVE, 0, Point(p.x, p.y));
    Send(box, WM_LBUTTONDOWN, MK_LBUTTON, Point(p.x, p.y));
    Application->ProcessMessages();
    SetPointerProvider(nullptr);
    ASSERT_EQ(f->LeftHeld, 1);

    std::set<int> held;
    auto keys = [&held](int vk) -> SHORT { return held.count(vk) ? SHORT(0x8000) : SHORT(0); };
    auto keyDown = [&](int vk) {
        held.insert(vk);
        PostMessageA(f->Handle(), WM_KEYDOWN, WPARAM(vk), 1);
        Application->ProcessMessages();
    };
    bool shown = false;
    QueueModalSteps({[&](TForm* form) {
                         auto* d = dynamic_cast<TfrmEditActions*>(form);
                         ASSERT_NE(d, nullptr);
                         shown = true;
                         held.clear();
                         const HWND focus = GetFocus();
                         for (int vk : {int('E'), VK_SHIFT, VK_CONTROL})
                             PostMessageA(focus, WM_KEYUP, WPARAM(vk), 0xC0000001);
                         PostMessageA(focus, WM_KEYDOWN, 'G', 1);   // the loop adds its character
                         PostMessageA(focus, WM_KEYUP, 'G', 0xC0000001);
                         PostMessageA(d->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
                     },
                     [](TForm* form) {
                         auto* d = static_cast<TfrmEditActions*>(form);
                         EXPECT_EQ(d->cbGroup->Text(), "g");
                         d->sbAddGroup->Click();
                         d->cbActions->SetItemIndex(0);
                         d->sbAddAction->Click();
                     },
                     [](TForm* form) { Press(static_cast<TfrmEditActions*>(form)->btnOk); }});
    SetKeyStateProvider(keys);
    keyDown(VK_CONTROL);
    keyDown(VK_SHIFT);
    keyDown('E');
    SetKeyStateProvider(nullptr);
    ASSERT_TRUE(shown);
    ASSERT_EQ(f->ActionGroups->Count(), 1);
    EXPECT_EQ(f->MapRender->ShowAreas, 1);
    SaveAs("strokes.kdp");
    EXPECT_TRUE(Said().empty());

    watch.Cells = watch.Stale = 0;
    Dialogs.Dialogs.QueueFileAnswer(true, Work + "strokes.kdp");
    SetKeyStateProvider(keys);
    keyDown(VK_CONTROL);
    keyDown('O');
    held.clear();
    for (int vk : {int('O'), VK_CONTROL})
        PostMessageA(f->Handle(), WM_KEYUP, WPARAM(vk), 0xC0000001);
    Application->ProcessMessages();
    SetKeyStateProvider(nullptr);
    EXPECT_TRUE(Said().empty());
    EXPECT_GT(watch.Cells, 0);
    EXPECT_EQ(watch.Stale, 0);
    ASSERT_EQ(f->ActionGroups->Count(), 1);
    EXPECT_EQ(f->ActionGroups->Strings(0), "g");
    EXPECT_EQ(f->ActionGroups->GetGroup(0)->Count, 1);
    EXPECT_EQ(f->GetMapTitle(), "Strokes");
    // The window goes on as usual: a stroke of the draw tool draws and is undone.
    f->sbDraw->Click();
    Stroke({{1, 1}, {2, 1}});
    EXPECT_EQ(UndoList->StepCount, 1);
    f->miUndo->Click();
    EXPECT_EQ(f->Map->GetTile(0, 1, 1), 0);
}
