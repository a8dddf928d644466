// The working files made from an installed game: a stand-in game folder (an executable of a
// release size holding the level header table, and a GAMEMAPS written by the tests' own
// encoder) gives an EDITMAPS and a MAPHEAD from which the levels are imported; refusals give
// their messages and change no file; and a failure or a stop at any change to the disk leaves
// EDITMAPS and MAPHEAD both as they were, or both new (each file whole after a stop).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "classes.h"
#include "fileio.h"
#include "keenimport.h"
#include "levelfixtures.h"
#include "messagesink.h"
#include "sysutils.h"
#include "workingfiles.h"
#ifndef _WIN32
#include "childrun.h"
#endif

using namespace levelfix;

namespace {

const std::string Folder = "gamefolder/";
const std::string Exe = Folder + "KEEN4E.EXE";
const std::string GameMaps = Folder + "gamemaps.ck4";
const std::string EditMaps = Folder + "editmaps.ck4";
const std::string MapHead = Folder + "maphead.ck4";

// Release 1.40 of episode 4.
constexpr int32_t ImageSize = 251712, TablePos = 0x24830;

std::map<int, Level> GameLevels()
{
    return {{0, MakeLevel(60, 40, "Border Village", 21)}, {1, MakeLevel(200, 150, "Slug Village", 22)},
            {17, MakeLevel(3, 2, "Tiny", 23)}};
}

struct Game {
    LevelFilePair Pair = LevelFileBytes(GameLevels());
    Bytes Exe = [this] {
        Bytes x = StandInExe(ImageSize, TablePos);
        PlaceTable(x, TablePos, Pair.Head);
        return x;
    }();
};

// The folder holds the game's executable and GAMEMAPS, and the given working files (none
// where empty).
void PutGameFolder(const Game& game, const Bytes& edit = {}, const Bytes& head = {})
{
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    WriteAll(Exe, game.Exe);
    WriteAll(GameMaps, game.Pair.Edit);
    if (!edit.empty())
        WriteAll(EditMaps, edit);
    if (!head.empty())
        WriteAll(MapHead, head);
}

// Files in the folder other than the game's own and the working files.
std::vector<std::string> LeftOver()
{
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(Folder)) {
        const std::string name = e.path().filename().string();
        if (name != "KEEN4E.EXE" && name != "gamemaps.ck4" && name != "editmaps.ck4" && name != "maphead.ck4")
            out.push_back(name);
    }
    return out;
}

// Counts the notices shown and hidden; a hide without a show is a fault.
struct Notice {
    int Shown = 0, Hidden = 0;
    TWorkNotice Hooks{[this] { ++Shown; }, [this] {
                          EXPECT_EQ(Hidden, Shown - 1) << "hidden without being shown";
                          ++Hidden;
                      }};
};

// EDITMAPS and MAPHEAD (an empty one stands for a missing one).
using Pair = std::pair<Bytes, Bytes>;

Pair Of(const LevelFilePair& p)
{
    return {p.Edit, p.Head};
}

Pair WorkingFiles()
{
    return {ReadAll(EditMaps), ReadAll(MapHead)};
}

}  // namespace

TEST(WorkingFiles, MadeFromTheGameAndItsLevelsImported)
{
    const Game game;
    PutGameFolder(game);
    TRecordingSink sink;
    Notice notice;
    ASSERT_TRUE(CreateWorkingFiles(Exe, notice.Hooks));
    EXPECT_TRUE(sink.Messages.empty() && sink.Questions.empty());
    EXPECT_EQ(notice.Shown, 1);
    EXPECT_EQ(notice.Hidden, 1);
    EXPECT_EQ(ReadAll(EditMaps), game.Pair.Edit);
    const Bytes head = ReadAll(MapHead);
    ASSERT_EQ(head.size(), 402u);
    EXPECT_EQ(head[0], 0xCD);
    EXPECT_EQ(head[1], 0xAB);
    EXPECT_EQ(head, game.Pair.Head);
    EXPECT_EQ(ReadAll(GameMaps), game.Pair.Edit);
    EXPECT_EQ(LeftOver(), std::vector<std::string>{});

    TStringList list;
    ASSERT_TRUE(ReadLevelList(MapHead, &list));
    for (auto& [slot, lv] : GameLevels()) {
        EXPECT_EQ(list.Strings(slot), lv.Name);
        TKeenLevelData data;
        data.Slot = slot;
        ASSERT_TRUE(ImportLevel(MapHead, &data)) << slot;
        ASSERT_EQ(data.Width * data.Height, lv.Width * lv.Height);
        for (int p = 0; p < 3; ++p)
            EXPECT_TRUE(Words(data.Planes[p], data.Planes[p] + lv.Planes[p].size()) == lv.Planes[p]) << slot;
        FreeLevelPlanes(&data);
    }

    // Again, over working files the user changed: the question comes first, No changes
    // nothing and shows no notice, Yes replaces both.
    const Bytes changedEdit(game.Pair.Edit.begin(), game.Pair.Edit.begin() + 100), changedHead(402, 7);
    WriteAll(EditMaps, changedEdit);
    WriteAll(MapHead, changedHead);
    for (bool yes : {false, true}) {
        sink.Questions.clear();
        sink.Answer = yes;
        Notice again;
        EXPECT_EQ(CreateWorkingFiles(Exe, again.Hooks), yes);
        EXPECT_EQ(sink.Questions, std::vector<std::string>{"Warning!: Do you want to replace existing files?"});
        EXPECT_TRUE(sink.Messages.empty());
        EXPECT_EQ(again.Shown, yes ? 1 : 0);
        EXPECT_EQ(WorkingFiles(), yes ? Of(game.Pair) : Pair(changedEdit, changedHead)) << yes;
        EXPECT_EQ(LeftOver(), std::vector<std::string>{});
    }
}

TEST(WorkingFiles, RefusalsChangeNoFile)
{
    const Game game;
    Bytes episode5 = StandInExe(254832, 0x25990);   // release 1.40 of episode 5
    PlaceTable(episode5, 0x25990, game.Pair.Head);
    struct Case {
        const char* what;
        std::string exe;
        std::function<void()> prepare;
        std::vector<std::string> messages;
    } cases[] = {
        {"not an executable's name", Folder + "KEEN4E.COM", [] {}, {"Please choose a Keen executable!"}},
        {"no GAMEMAPS", Exe, [] { std::remove(GameMaps.c_str()); }, {"Cannot find GAMEMAPS!"}},
        {"no executable", Exe, [] { std::remove(Exe.c_str()); }, {"Couldn't open file!", "Couldn't extract MAPHEAD!"}},
        {"a release of no known size", Exe, [] { WriteAll(Exe, StandInExe(ImageSize + 16, TablePos)); },
         {"Couldn't determin exe version number!", "Couldn't extract MAPHEAD!"}},
        {"no table where the release keeps it", Exe, [] { WriteAll(Exe, StandInExe(ImageSize, TablePos, "MZ", 1)); },
         {"Possibly incorrect header file!", "Couldn't extract MAPHEAD!"}},
        // The table of episode 5 under names of episode 4 would make the game read the wrong
        // levels.
        {"another episode's executable", Exe, [&] { WriteAll(Exe, episode5); },
         {"This executable is of episode 5, but the files would be named for episode 4!"}},
    };
    for (const Bytes& edit : {Bytes{}, Bytes(300, 1)}) {
        for (auto& c : cases) {
            const std::string what = std::string(c.what) + (edit.empty() ? "" : ", over working files");
            PutGameFolder(game, edit, edit.empty() ? Bytes{} : Bytes(402, 2));
            c.prepare();
            const Pair before = WorkingFiles();
            TRecordingSink sink;
            sink.Answer = true;
            Notice notice;
            EXPECT_FALSE(CreateWorkingFiles(c.exe, notice.Hooks)) << what;
            EXPECT_EQ(sink.Messages, c.messages) << what;
            EXPECT_EQ(notice.Shown, notice.Hidden) << what;
            EXPECT_EQ(WorkingFiles(), before) << what;
            EXPECT_EQ(FileExists(EditMaps), !edit.empty()) << what;
            EXPECT_EQ(LeftOver(), std::vector<std::string>{}) << what;
        }
    }
    EXPECT_THROW(CreateWorkingFiles(Folder + ".exe"), ERangeError);   // a name of four characters
}

// Every change to the disk fails in turn (that one alone, or every one from it), or the
// process stops there, with and without working files of before. After a reported failure
// EDITMAPS and MAPHEAD are both as they were; after a stop each is whole, old or new; GAMEMAPS
// is never touched. A second run with nothing failing then makes both.
TEST(WorkingFiles, FailuresAndStopsLeaveEachFileOldOrNew)
{
    const Game game;
    const Pair made = Of(game.Pair);
    const Pair none;
    const Pair older(Bytes(game.Pair.Edit.begin(), game.Pair.Edit.begin() + 5000), Bytes(402, 3));
    using Mode = TFailingFiles::TMode;
    int cases = 0;
    for (const Pair& before : {none, older}) {
        PutGameFolder(game, before.first, before.second);
        TRecordingSink counting;
        counting.Answer = true;
        TFailingFiles all;
        {
            TFilesScope scope(all);
            ASSERT_TRUE(CreateWorkingFiles(Exe));
        }
        ASSERT_EQ(WorkingFiles(), made);
        // Each file put in place was written, flushed and closed before.
        EXPECT_EQ(all.UnfinishedReplaces(), "");
        const int changes = all.Changes, reads = all.Reads;
        ASSERT_GT(changes, 8);

        for (Mode mode : {Mode::FailOnly, Mode::FailFrom, Mode::StopAt, Mode::FailReadsFrom})
            for (int k = 1; k <= (mode == Mode::FailReadsFrom ? reads : changes); ++k) {
                const std::string what = std::string(before.first.empty() ? "new" : "over old") + ", mode " +
                                         std::to_string(int(mode)) + ", k " + std::to_string(k);
                ++cases;
                PutGameFolder(game, before.first, before.second);
                TRecordingSink sink;
                sink.Answer = true;
                Notice notice;
                TFailingFiles failing(mode, k);
                bool result = false;
                try {
                    TFilesScope scope(failing);
                    result = CreateWorkingFiles(Exe, notice.Hooks);
                } catch (const TFailingFiles::TStopped&) {
                }
                EXPECT_EQ(notice.Shown, 1) << what;
                EXPECT_EQ(notice.Hidden, 1) << what;
                EXPECT_EQ(ReadAll(GameMaps), game.Pair.Edit) << what;
                // Only the deletion of the copy kept of the old EDITMAPS may fail unnoticed.
                const auto firstFailed = std::find_if(failing.Log.begin(), failing.Log.end(),
                                                      [](const TFailingFiles::TRecord& r) { return r.Failed; });
                const bool onlyLeftOver = firstFailed != failing.Log.end() && firstFailed->Kind == fcRemove;
                const Pair after = WorkingFiles();
                if (failing.Stopped) {
                    EXPECT_TRUE(after.first == before.first || after.first == made.first) << what;
                    EXPECT_TRUE(after.second == before.second || after.second == made.second) << what;
                } else if (onlyLeftOver) {
                    EXPECT_TRUE(result) << what;
                    EXPECT_EQ(after, made) << what;
                } else {
                    EXPECT_FALSE(result) << what;
                    EXPECT_FALSE(sink.Messages.empty()) << what;
                    const bool restoreFailed = !sink.Messages.empty() &&
                                               sink.Messages.back().rfind("Couldn't restore EDITMAPS!", 0) == 0;
                    if (restoreFailed) {   // the message says the pair may not belong together
                        EXPECT_EQ(mode, Mode::FailFrom) << what;
                        EXPECT_EQ(after, Pair(made.first, before.second)) << what;
                    } else {
                        EXPECT_EQ(after, before) << what;
                    }
                    if (mode != Mode::FailFrom) {
                        EXPECT_EQ(LeftOver(), std::vector<std::string>{}) << what;
                    }
                }

                sink.Messages.clear();
                sink.Questions.clear();
                EXPECT_TRUE(CreateWorkingFiles(Exe)) << what;
                EXPECT_TRUE(sink.Messages.empty()) << what;
                EXPECT_EQ(WorkingFiles(), made) << what;
                EXPECT_EQ(LeftOver(), std::vector<std::string>{}) << what;
            }
    }
    std::printf("[   INFO   ] %d failed or stopped runs, each followed by a clean one\n", cases);
}

#ifndef _WIN32
// A disk that fills up while the files are made (a real limit on the size of the files): the
// working files of before stay, or none are made where there were none, with a message and
// nothing left beside them.
TEST(WorkingFiles, AFullDiskKeepsTheFilesOfBefore)
{
    const Game game;
    const Pair older(Bytes(game.Pair.Edit.begin(), game.Pair.Edit.begin() + 5000), Bytes(402, 3));
    ASSERT_GT(game.Pair.Edit.size(), 2 * older.first.size());
    // Room for the older files and the copy kept of them, not for the new EDITMAPS.
    const rlim_t limit = older.first.size() * 2;
    for (const Pair& before : {Pair(), older}) {
        const char* what = before.first.empty() ? "no files before" : "older files before";
        PutGameFolder(game, before.first, before.second);
        const ChildRun run = RunInChild(FileSizeLimit(limit), [&] { return CreateWorkingFiles(Exe); }, true);
        ASSERT_TRUE(run.Finished) << what;
        EXPECT_FALSE(run.Result) << what;
        EXPECT_EQ(run.Messages, std::vector<std::string>{"Error writing EDITMAPS!"}) << what;
        EXPECT_EQ(WorkingFiles(), before) << what;
        EXPECT_EQ(ReadAll(GameMaps), game.Pair.Edit) << what;
        EXPECT_EQ(LeftOver(), std::vector<std::string>{}) << what;
    }
}

// A game folder that cannot be written to (a CD): no working file is made or changed, with a
// message.
TEST(WorkingFiles, AFolderThatCannotBeWrittenToChangesNoFile)
{
    const Game game;
    const Pair older(Bytes(game.Pair.Edit.begin(), game.Pair.Edit.begin() + 5000), Bytes(402, 3));
    for (const Pair& before : {Pair(), older}) {
        const char* what = before.first.empty() ? "no files before" : "older files before";
        PutGameFolder(game, before.first, before.second);
        std::filesystem::permissions(Folder, std::filesystem::perms::owner_write |
                                                 std::filesystem::perms::group_write |
                                                 std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
        const ChildRun run = RunInChild(Unprivileged(), [&] { return CreateWorkingFiles(Exe); }, true);
        std::filesystem::permissions(Folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        ASSERT_TRUE(run.Finished) << what;
        EXPECT_FALSE(run.Result) << what;
        EXPECT_EQ(run.Messages, std::vector<std::string>{"Error writing EDITMAPS!"}) << what;
        EXPECT_EQ(WorkingFiles(), before) << what;
        EXPECT_EQ(LeftOver(), std::vector<std::string>{}) << what;
    }
}
#endif
