// The game's level files: levels written by the tests' own encoder are listed and imported,
// exports keep every other level byte for byte and leave no damaged file (also when each of
// their writes or reads fails in turn, or the process stops there), stand-in executables of the
// release sizes give their level header tables, and damaged files give messages.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "classes.h"
#include "fileio.h"
#include "keenimport.h"
#include "levelfixtures.h"
#include "messagesink.h"
#ifndef _WIN32
#include "childrun.h"
#endif

using namespace levelfix;

namespace {

const std::string Folder = "keenfiles/";
const std::string MapHead = Folder + "maphead.ck4";
const std::string EditMaps = Folder + "editmaps.ck4";

// The temporary files an export left in the folder.
std::vector<std::string> TempFiles()
{
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(Folder))
        if (e.path().extension() == ".tmp")
            out.push_back(e.path().filename().string());
    return out;
}

// Writes MAPHEAD and EDITMAPS holding the levels, and removes the backups.
void WriteLevelFiles(const std::map<int, Level>& levels)
{
    std::filesystem::create_directories(Folder);
    const LevelFilePair pair = LevelFileBytes(levels);
    WriteAll(MapHead, pair.Head);
    WriteAll(EditMaps, pair.Edit);
    // A case puts a folder where a backup goes: gone too (remove() leaves a folder under Windows).
    std::filesystem::remove_all(Folder + "editmaps.~k4");
    std::filesystem::remove_all(Folder + "maphead.~k4");
}

std::map<int, Level> ThreeLevels()
{
    return {{0, MakeLevel(40, 30, "First", 1)}, {2, MakeLevel(180, 180, "Largest", 2)}, {5, MakeLevel(1, 1, "Tiny", 3)}};
}

// Imports slot; the planes come back as vectors (empty on failure).
bool Import(int slot, Level& out, TKeenLevelData& data)
{
    data.Slot = slot;
    bool ok = ImportLevel(MapHead, &data);
    if (ok) {
        out.Width = data.Width;
        out.Height = data.Height;
        out.Name = std::string(data.Name, strnlen(data.Name, 16));
        for (int p = 0; p < 3; ++p)
            out.Planes[p].assign(data.Planes[p], data.Planes[p] + size_t(data.Width) * data.Height);
    }
    FreeLevelPlanes(&data);
    return ok;
}

void ExpectSameLevel(const Level& got, const Level& want, const char* what)
{
    EXPECT_EQ(got.Width, want.Width) << what;
    EXPECT_EQ(got.Height, want.Height) << what;
    EXPECT_EQ(got.Name, want.Name.substr(0, 15)) << what;
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(got.Planes[p] == want.Planes[p]) << what << " plane " << p;
}

// Exports lv into slot through files; the planes are handed over as copies, as the export
// command does.
void Export(int slot, const Level& lv, TFileSystem& files = SystemFiles())
{
    TFilesScope scope(files);
    TKeenLevelData data;
    data.Episode = 4;
    data.Slot = slot;
    data.Width = lv.Width;
    data.Height = lv.Height;
    std::memcpy(data.Name, lv.Name.c_str(), std::min<size_t>(16, lv.Name.size()));
    std::vector<Words> copies(lv.Planes, lv.Planes + 3);
    for (int p = 0; p < 3; ++p)
        data.Planes[p] = copies[size_t(p)].data();
    ExportLevel(MapHead, &data);
}

// The bytes of one level in a file: its header without the plane positions, and its planes.
Bytes LevelBytes(const Bytes& edit, uint32_t offset)
{
    Bytes out(edit.begin() + offset + 12, edit.begin() + offset + 42);
    for (int p = 0; p < 3; ++p) {
        uint32_t start = Get32(edit, offset + 4 * size_t(p));
        out.insert(out.end(), edit.begin() + start, edit.begin() + start + Get16(edit, offset + 12 + 2 * size_t(p)));
    }
    return out;
}

}  // namespace

TEST(LevelFiles, ListsAndImportsLevelsOfAnotherWriter)
{
    auto levels = ThreeLevels();
    WriteLevelFiles(levels);
    TRecordingSink sink;
    TStringList list;
    ASSERT_TRUE(ReadLevelList(MapHead, &list));
    ASSERT_EQ(list.Count(), 100);
    for (int i = 0; i < 100; ++i) {
        bool filled = levels.count(i) > 0;
        EXPECT_EQ(list.Strings(i), filled ? levels[i].Name : "") << i;
        EXPECT_EQ(list.ObjectInt(i), filled ? i + 1 : 0) << i;
    }
    for (auto& [slot, lv] : levels) {
        Level got;
        TKeenLevelData data;
        ASSERT_TRUE(Import(slot, got, data)) << slot;
        EXPECT_EQ(data.Episode, 4);
        EXPECT_EQ(data.Tag, 0xABCD);
        ExpectSameLevel(got, lv, lv.Name.c_str());
    }
    EXPECT_TRUE(sink.Messages.empty());
}

TEST(LevelFiles, ExportIntoAGapKeepsTheOtherLevels)
{
    auto levels = ThreeLevels();
    WriteLevelFiles(levels);
    const Bytes oldEdit = ReadAll(EditMaps), oldHead = ReadAll(MapHead);
    TRecordingSink sink;
    Level added = MakeLevel(64, 48, "A name of twenty chars", 4);
    Export(3, added);
    EXPECT_EQ(sink.Messages, std::vector<std::string>{});

    const Bytes edit = ReadAll(EditMaps), head = ReadAll(MapHead);
    ASSERT_EQ(head.size(), 402u);
    EXPECT_EQ(Get16(head, 0), 0xABCD);
    uint32_t offsets[100];
    for (int i = 0; i < 100; ++i)
        offsets[i] = Get32(head, 2 + 4 * size_t(i));
    // Levels in slot order, each header after its planes, nothing else in the file.
    uint32_t end = 8;
    for (int slot : {0, 2, 3, 5}) {
        ASSERT_NE(offsets[slot], 0u) << slot;
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(Get32(edit, offsets[slot] + 4 * size_t(p)), end) << slot;
            end += Get16(edit, offsets[slot] + 12 + 2 * size_t(p));
        }
        EXPECT_EQ(offsets[slot], end) << slot;
        end += 42;
    }
    EXPECT_EQ(edit.size(), end);
    for (int i : {1, 4, 6, 50, 99})
        EXPECT_EQ(offsets[i], 0u) << i;
    for (int slot : {0, 2, 5})
        EXPECT_EQ(LevelBytes(edit, offsets[slot]), LevelBytes(oldEdit, Get32(oldHead, 2 + 4 * size_t(slot)))) << slot;
    EXPECT_EQ(std::string(edit.begin() + offsets[3] + 22, edit.begin() + offsets[3] + 42),
              std::string("A name of twenty", 15) + std::string(1, '\0') + "!ID!");

    levels[3] = added;
    for (auto& [slot, lv] : levels) {
        Level got;
        TKeenLevelData data;
        ASSERT_TRUE(Import(slot, got, data)) << slot;
        ExpectSameLevel(got, lv, lv.Name.c_str());
    }
    EXPECT_EQ(ReadAll(Folder + "editmaps.~k4"), oldEdit);
    EXPECT_EQ(ReadAll(Folder + "maphead.~k4"), oldHead);
}

TEST(LevelFiles, ExportReplacesAFilledSlot)
{
    auto levels = ThreeLevels();
    WriteLevelFiles(levels);
    TRecordingSink sink;
    levels[2] = MakeLevel(100, 80, "Replaced", 5);
    Export(2, levels[2]);
    EXPECT_TRUE(sink.Messages.empty());
    TStringList list;
    ASSERT_TRUE(ReadLevelList(MapHead, &list));
    EXPECT_EQ(list.Strings(2), "Replaced");
    for (auto& [slot, lv] : levels) {
        Level got;
        TKeenLevelData data;
        ASSERT_TRUE(Import(slot, got, data)) << slot;
        ExpectSameLevel(got, lv, lv.Name.c_str());
    }
}

// Levels the format cannot hold, and files the export cannot use, are refused; EDITMAPS and
// MAPHEAD are then as they were.
TEST(LevelFiles, ExportRefusesAndLeavesTheFilesWhole)
{
    Level tooBig = MakeLevel(200, 200, "Big", 6);
    Level unpackable = MakeLevel(181, 181, "", 7);   // 32761 cells, but tag words everywhere
    unpackable.Width = 181;
    for (size_t i = 0; i < unpackable.Planes[0].size(); ++i)
        unpackable.Planes[0][i] = i % 2 ? 0xABCD : uint16_t(i);
    struct Case {
        const char* what;
        int slot;
        const Level* level;
        std::function<void()> damage;
        std::vector<std::string> messages;
        bool backupMade;
    } cases[] = {
        {"too many cells", 1, &tooBig, [] {},
         {"Map too large for a game level! A level holds at most 32767 cells, 512 a side."}, false},
        {"packed plane too long", 1, &unpackable, [] {},
         {"Map cannot be stored as a game level! A packed plane would exceed 65535 bytes."}, false},
        {"slot out of range", 100, &tooBig, [] {}, {"Invalid level slot!"}, false},
        {"no MAPHEAD", 1, nullptr, [] { std::remove(MapHead.c_str()); }, {"Couldn't open MAPHEAD!"}, false},
        {"no EDITMAPS", 1, nullptr, [] { std::remove(EditMaps.c_str()); }, {"Cannot open EDITMAPS for reading!"}, false},
        {"short MAPHEAD", 1, nullptr, [] { WriteAll(MapHead, Bytes(401, 0)); }, {"Couldn't read MAPHEAD!"}, false},
        // EDITMAPS is backed up by then; the files themselves are not touched.
        {"MAPHEAD cannot be backed up", 1, nullptr,
         [] { std::filesystem::create_directories(Folder + "maphead.~k4"); }, {"Couldn't back up MAPHEAD!"}, true},
    };
    Level ok = MakeLevel(30, 20, "Fine", 8);
    for (auto& c : cases) {
        WriteLevelFiles(ThreeLevels());
        c.damage();
        const Bytes edit = ReadAll(EditMaps), head = ReadAll(MapHead);
        TRecordingSink sink;
        Export(c.slot, c.level ? *c.level : ok);
        EXPECT_EQ(sink.Messages, c.messages) << c.what;
        EXPECT_EQ(ReadAll(EditMaps), edit) << c.what;
        EXPECT_EQ(ReadAll(MapHead), head) << c.what;
        EXPECT_EQ(std::filesystem::exists(Folder + "editmaps.~k4"), c.backupMade) << c.what;
        EXPECT_EQ(std::filesystem::exists(EditMaps), !edit.empty()) << c.what;
        EXPECT_EQ(TempFiles(), std::vector<std::string>{}) << c.what;
    }
    std::filesystem::remove_all(Folder + "maphead.~k4");
}

TEST(LevelFiles, DamagedFilesGiveTheirMessages)
{
    auto setHeader32 = [](int slot, size_t field, uint32_t v) {
        Bytes head = ReadAll(MapHead), edit = ReadAll(EditMaps);
        Set32(edit, Get32(head, 2 + 4 * size_t(slot)) + field, v);
        WriteAll(EditMaps, edit);
    };
    auto setHeader16 = [](int slot, size_t field, uint16_t v) {
        Bytes head = ReadAll(MapHead), edit = ReadAll(EditMaps);
        size_t at = Get32(head, 2 + 4 * size_t(slot)) + field;
        edit[at] = uint8_t(v);
        edit[at + 1] = uint8_t(v >> 8);
        WriteAll(EditMaps, edit);
    };
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::vector<std::string> list, import;   // messages of ReadLevelList and ImportLevel(0)
    } cases[] = {
        {"no EDITMAPS", [] { std::remove(EditMaps.c_str()); }, {"Couldn't find EDITMAPS!"}, {"Could not open EDITMAPS!"}},
        {"no MAPHEAD", [] { std::remove(MapHead.c_str()); }, {"Couldn't open MAPHEAD!"}, {"Couldn't open file!"}},
        {"short MAPHEAD", [] { WriteAll(MapHead, {0xCD, 0xAB, 8, 0, 0, 0}); }, {"Couldn't read MAPHEAD!"},
         {"Invalid offsets in MAPHEAD!"}},
        {"wrong tag",
         [] {
             Bytes head = ReadAll(MapHead);
             head[0] = 0;
             WriteAll(MapHead, head);
         },
         {}, {"Invalid magic number in MAPHEAD!"}},
        {"EDITMAPS shorter than its signature", [] { WriteAll(EditMaps, {'T', 'E', 'D'}); },
         {"Bad file signature! Not a Ted format!"}, {"Bad file signature! Not a Ted format!"}},
        {"wrong signature", [] { WriteAll(EditMaps, Bytes(100, 'x')); }, {"Bad EDITMAPS format!"}, {"Bad EDITMAPS format!"}},
        {"header past the end",
         [] {
             Bytes head = ReadAll(MapHead);
             Set32(head, 2, 0xFFFFFFF0);
             WriteAll(MapHead, head);
         },
         {"Bad EDITMAPS format! Couldn't find level!"}, {"Can't read level header!"}},
        {"width 0", [&] { setHeader16(0, 18, 0); }, {}, {"Bad level size in EDITMAPS!"}},
        {"height 513", [&] { setHeader16(0, 20, 513); }, {}, {"Bad level size in EDITMAPS!"}},
        {"width changed", [&] { setHeader16(0, 18, 39); }, {},
         {"Error occured while uncompressing RLE data!", "Couldn't extract background layer!"}},
        {"foreground past the end", [&] { setHeader32(0, 4, 0x7FFFFFF0); }, {},
         {"Error reading GAMEMAPS!", "Couldn't extract foreground layer!"}},
        {"info plane cut short", [&] { setHeader16(0, 16, 1); }, {},
         {"Error reading GAMEMAPS!", "Couldn't extract info plane data!"}},
        {"info plane loses bytes", [&] { setHeader16(0, 16, 40); }, {},
         {"Error occured while uncompressing carmack data!", "Couldn't extract info plane data!"}},
    };
    for (auto& c : cases) {
        WriteLevelFiles(ThreeLevels());
        c.damage();
        TRecordingSink sink;
        TStringList list;
        EXPECT_EQ(ReadLevelList(MapHead, &list), c.list.empty()) << c.what;
        EXPECT_EQ(sink.Messages, c.list) << c.what;
        sink.Messages.clear();
        TKeenLevelData data;
        data.Slot = 0;
        EXPECT_EQ(ImportLevel(MapHead, &data), c.import.empty()) << c.what;
        EXPECT_EQ(sink.Messages, c.import) << c.what;
        for (auto* plane : data.Planes)
            EXPECT_EQ(plane, nullptr) << c.what;
        FreeLevelPlanes(&data);
    }
    // An empty slot has no level to import; a name without an episode digit is an error of
    // the caller's choosing of file.
    WriteLevelFiles(ThreeLevels());
    TRecordingSink sink;
    TKeenLevelData data;
    data.Slot = 1;
    EXPECT_FALSE(ImportLevel(MapHead, &data));
    EXPECT_EQ(sink.Messages, std::vector<std::string>{"Can't read level header!"});
    TStringList list;
    EXPECT_THROW(ReadLevelList(Folder + "maphead.ck", &list), ERangeError);
    EXPECT_THROW(ImportLevel(Folder + "maphead.ckx", &data), EConvertError);
}


TEST(LevelFiles, LevelTableFromTheExecutable)
{
    const std::string exe = Folder + "keen.exe";
    std::filesystem::create_directories(Folder);
    TRecordingSink sink;
    for (const auto& e : ExeVersions) {
        WriteAll(exe, StandInExe(e.ImageSize, e.TablePos, e.Version == 140 ? "ZM" : "MZ"));
        uint8_t out[402] = {};
        EXPECT_EQ(ExtractMapHeadFromExe(exe, out), e.Episode) << e.ImageSize;
        EXPECT_EQ(out[0] | (out[1] << 8), 0xABCD);
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(Get32(Bytes(out, out + 402), 2 + 4 * size_t(i)), uint32_t(i * 1000 + e.ImageSize % 1000));
    }
    EXPECT_TRUE(sink.Messages.empty());
    struct Case {
        const char* what;
        Bytes file;
        const char* message;
    } cases[] = {
        {"unknown size", StandInExe(254832 + 16, 0x25990), "Couldn't determin exe version number!"},
        {"no table there", StandInExe(254832, 0x25990, "MZ", 0x1234), "Possibly incorrect header file!"},
        {"file ends before the table", [] {
             Bytes x = StandInExe(254832, 0x25990);
             x.resize(0x25990);
             return x;
         }(), "Possibly incorrect header file!"},
        {"not an executable", StandInExe(254832, 0x25990, "PK"), "Invalid exe file!"},
        {"shorter than a header", Bytes{'M', 'Z', 1}, "Invalid exe file!"},
    };
    for (auto& c : cases) {
        WriteAll(exe, c.file);
        sink.Messages.clear();
        uint8_t out[402] = {};
        EXPECT_EQ(ExtractMapHeadFromExe(exe, out), 0) << c.what;
        EXPECT_EQ(sink.Messages, std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(out[0], 0) << c.what;
    }
    sink.Messages.clear();
    std::remove(exe.c_str());
    uint8_t out[402];
    EXPECT_EQ(ExtractMapHeadFromExe(exe, out), 0);
    EXPECT_EQ(sink.Messages, std::vector<std::string>{"Couldn't open file!"});
}

// Random damage to every file the readers take gives a message or a level, never a fault (the
// native build runs this under AddressSanitizer).
TEST(LevelFiles, RandomDamageNeverFaults)
{
    std::mt19937 rng(99);
    WriteLevelFiles({{0, MakeLevel(20, 10, "a", 1)}, {1, MakeLevel(8, 8, "b", 2)}, {7, MakeLevel(33, 5, "c", 3)}});
    const Bytes edit = ReadAll(EditMaps), head = ReadAll(MapHead);
    TRecordingSink sink;
    for (int round = 0; round < 300; ++round) {
        Bytes e = edit, h = head;
        int what = int(rng() % 4);
        if (what == 0) {
            e.resize(rng() % e.size());
        } else if (what == 1) {
            for (int k = int(rng() % 8) + 1; k > 0; --k)
                e[rng() % e.size()] = uint8_t(rng());
        } else if (what == 2) {
            for (int k = int(rng() % 4) + 1; k > 0; --k)
                h[2 + rng() % 400] = uint8_t(rng());
        } else {
            h.resize(rng() % h.size());
        }
        WriteAll(EditMaps, e);
        WriteAll(MapHead, h);
        TStringList list;
        ReadLevelList(MapHead, &list);
        for (int slot : {0, 1, 7, int(rng() % 100)}) {
            TKeenLevelData data;
            data.Slot = slot;
            if (ImportLevel(MapHead, &data)) {
                EXPECT_TRUE(data.Planes[0] && data.Planes[1] && data.Planes[2]);
            }
            FreeLevelPlanes(&data);
        }
    }
    const std::string exe = Folder + "keen.exe";
    Bytes good = StandInExe(226896, 0x1F560);
    for (int round = 0; round < 200; ++round) {
        Bytes x(good.begin(), good.begin() + long(rng() % 64));
        for (auto& b : x)
            b = uint8_t(rng());
        if (x.size() > 2 && rng() % 2) {
            x[0] = 'M';
            x[1] = 'Z';
        }
        WriteAll(exe, x);
        uint8_t out[402];
        ExtractMapHeadFromExe(exe, out);
    }
    std::remove(exe.c_str());
}

namespace {

const std::string EditBackup = Folder + "editmaps.~k4";
const std::string HeadBackup = Folder + "maphead.~k4";

// The four files an export reads and writes (an empty one stands for a missing one).
struct FourFiles {
    Bytes Edit, Head, EditBackup, HeadBackup;
};

FourFiles OnDisk()
{
    return {ReadAll(EditMaps), ReadAll(MapHead), ReadAll(EditBackup), ReadAll(HeadBackup)};
}

void PutOnDisk(const FourFiles& f)
{
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    WriteAll(EditMaps, f.Edit);
    WriteAll(MapHead, f.Head);
    WriteAll(EditBackup, f.EditBackup);
    WriteAll(HeadBackup, f.HeadBackup);
}

// The levels of a pair, as one value: EDITMAPS and MAPHEAD.
using Pair = std::pair<Bytes, Bytes>;

const char* const BackupsNamed = "The last good levels are in editmaps.~k4 and maphead.~k4.";

bool Names(const std::vector<std::string>& messages, const std::string& text)
{
    for (auto& m : messages)
        if (m.find(text) != std::string::npos)
            return true;
    return false;
}

// The levels before (A, with older backups B beside them), and what a clean export of X into
// slot 3 (giving N) and then of Y into slot 4 makes of A and of N.
struct Scenario {
    Level X = MakeLevel(50, 40, "Exported", 11), Y = MakeLevel(12, 30, "Second", 12);
    FourFiles Start;
    Pair A, B, N, AY, NY;

    Scenario()
    {
        WriteLevelFiles({{0, MakeLevel(40, 30, "First", 1)}, {2, MakeLevel(60, 60, "Older", 2)}});
        B = {ReadAll(EditMaps), ReadAll(MapHead)};
        WriteLevelFiles(ThreeLevels());
        A = {ReadAll(EditMaps), ReadAll(MapHead)};
        Start = {A.first, A.second, B.first, B.second};
        PutOnDisk(Start);
        Export(3, X);
        N = {ReadAll(EditMaps), ReadAll(MapHead)};
        Export(4, Y);
        NY = {ReadAll(EditMaps), ReadAll(MapHead)};
        PutOnDisk(Start);
        Export(4, Y);
        AY = {ReadAll(EditMaps), ReadAll(MapHead)};
    }
};

}  // namespace

// A pair that does not hold levels never becomes the backups: the export is refused before
// any file changes, and the message names the backups when they hold good levels.
TEST(LevelFiles, ExportRefusesAPairThatHoldsNoLevels)
{
    Scenario s;
    const Bytes& edit = s.A.first;
    const uint32_t slot2 = Get32(s.A.second, 2 + 4 * 2);
    auto withHead = [&](size_t at, uint32_t v) {
        FourFiles f = s.Start;
        Set32(f.Head, at, v);
        return f;
    };
    auto withEdit = [&](size_t at, uint32_t v) {
        FourFiles f = s.Start;
        Set32(f.Edit, at, v);
        return f;
    };
    auto cut = [&](size_t size) {
        FourFiles f = s.Start;
        f.Edit.resize(size);
        return f;
    };
    const std::string refused = "EDITMAPS is damaged or does not belong to MAPHEAD, so nothing was exported. ";
    const std::string noneGood = "editmaps.~k4 and maphead.~k4 hold no good levels either.";
    struct Case {
        const char* what;
        FourFiles files;
        std::string message;
    } cases[] = {
        // What an earlier failure could leave: an EDITMAPS emptied or cut short.
        {"EDITMAPS empty", cut(0), refused + BackupsNamed},
        {"EDITMAPS cut in its last level", cut(edit.size() - 100), refused + BackupsNamed},
        {"not a level file", withEdit(0, 0x12345678), refused + BackupsNamed},
        {"offset inside the signature", withHead(2 + 4 * 2, 4), refused + BackupsNamed},
        {"header running past the end", withHead(2 + 4 * 2, uint32_t(edit.size()) - 41), refused + BackupsNamed},
        {"offset into a level's planes", withHead(2 + 4 * 2, slot2 + 42 + 7), refused + BackupsNamed},
        {"plane starting past the end", withEdit(slot2 + 4, uint32_t(edit.size())), refused + BackupsNamed},
        {"plane running past the end", withEdit(slot2 + 8, uint32_t(edit.size()) - 1), refused + BackupsNamed},
        {"level of no cells", withEdit(slot2 + 18, 0), refused + BackupsNamed},
        {"and no backups", [&] {
             FourFiles f = cut(0);
             f.EditBackup.clear();
             f.HeadBackup.clear();
             return f;
         }(), refused + noneGood},
        {"and damaged backups", [&] {
             FourFiles f = cut(0);
             f.EditBackup.resize(f.EditBackup.size() / 2);
             return f;
         }(), refused + noneGood},
    };
    for (auto& c : cases) {
        PutOnDisk(c.files);
        TRecordingSink sink;
        Export(3, s.X);
        EXPECT_EQ(sink.Messages, std::vector<std::string>{c.message}) << c.what;
        const FourFiles after = OnDisk();
        EXPECT_TRUE(after.Edit == c.files.Edit && after.Head == c.files.Head) << c.what;
        EXPECT_TRUE(after.EditBackup == c.files.EditBackup && after.HeadBackup == c.files.HeadBackup) << c.what;
        EXPECT_TRUE(TempFiles().empty()) << c.what;
    }
}

// Every change the export makes to the disk fails in turn: from that one on, or that one
// alone, or the process stops there. Each file is then old or new and whole; EDITMAPS and
// MAPHEAD hold the levels of before or the exported ones, or else the backups hold those of
// before and the message (if one could be given) says so. A second export, with nothing
// failing, then succeeds from either pair, or is refused, naming the backups, and changes
// nothing.
TEST(LevelFiles, FailedOrStoppedExportsNeverLoseTheLevels)
{
    Scenario s;
    PutOnDisk(s.Start);
    TFailingFiles counting;
    Export(3, s.X, counting);
    ASSERT_EQ(std::make_pair(ReadAll(EditMaps), ReadAll(MapHead)), s.N);
    // Each file put in place was written, flushed and closed before.
    EXPECT_EQ(counting.UnfinishedReplaces(), "");
    const int changes = counting.Changes;
    ASSERT_GT(changes, 20);

    using Mode = TFailingFiles::TMode;
    int cases = 0, fromBackups = 0;
    for (Mode mode : {Mode::FailFrom, Mode::FailOnly, Mode::StopAt})
        for (int k = 1; k <= changes + 1; ++k) {
            const std::string what = "mode " + std::to_string(int(mode)) + ", change " + std::to_string(k);
            ++cases;
            PutOnDisk(s.Start);
            TRecordingSink sink;
            TFailingFiles faulty(mode, k);
            try {
                Export(3, s.X, faulty);
            } catch (const TFailingFiles::TStopped&) {
            }
            const bool failed = k <= changes;
            EXPECT_EQ(faulty.Stopped, mode == Mode::StopAt && failed) << what;
            EXPECT_EQ(sink.Messages.empty(), !failed || mode == Mode::StopAt) << what;

            const FourFiles f = OnDisk();
            EXPECT_TRUE(f.Edit == s.A.first || f.Edit == s.N.first) << what;
            EXPECT_TRUE(f.Head == s.A.second || f.Head == s.N.second) << what;
            EXPECT_TRUE(f.EditBackup == s.B.first || f.EditBackup == s.A.first) << what;
            EXPECT_TRUE(f.HeadBackup == s.B.second || f.HeadBackup == s.A.second) << what;
            const Pair working(f.Edit, f.Head), backups(f.EditBackup, f.HeadBackup);
            const bool workingGood = working == s.A || working == s.N;
            if (!workingGood) {
                ++fromBackups;
                EXPECT_EQ(backups, s.A) << what;
                if (!faulty.Stopped) {
                    EXPECT_TRUE(Names(sink.Messages, BackupsNamed)) << what;
                }
            }
            if (failed && mode != Mode::StopAt) {   // a failure reported is a failure
                EXPECT_NE(working, s.N) << what;
            }
            if (!failed) {
                EXPECT_EQ(working, s.N) << what;
                EXPECT_EQ(backups, s.A) << what;
            }

            sink.Messages.clear();
            Export(4, s.Y);
            const FourFiles g = OnDisk();
            if (workingGood) {
                EXPECT_TRUE(sink.Messages.empty()) << what << ": " << (sink.Messages.empty() ? "" : sink.Messages[0]);
                EXPECT_EQ(Pair(g.Edit, g.Head), working == s.A ? s.AY : s.NY) << what;
                EXPECT_EQ(Pair(g.EditBackup, g.HeadBackup), working) << what;
                EXPECT_EQ(TempFiles(), std::vector<std::string>{}) << what;
            } else {
                EXPECT_TRUE(Names(sink.Messages, BackupsNamed)) << what;
                EXPECT_TRUE(g.Edit == f.Edit && g.Head == f.Head && g.EditBackup == f.EditBackup &&
                            g.HeadBackup == f.HeadBackup) << what;
            }
        }
    std::printf("[   INFO   ] %d changes in an export; %d failed or stopped exports, each followed by a clean one;"
                " %d left the levels in the backups only\n", changes, cases, fromBackups);
}

// A read or seek that fails (from the k-th on, for every k) is reported as a read error of the
// file it was made on, never as a damaged level file, and changes neither EDITMAPS nor MAPHEAD.
TEST(LevelFiles, ReadErrorsAreNamedAsSuch)
{
    Scenario s;
    PutOnDisk(s.Start);
    TFailingFiles counting;
    Export(3, s.X, counting);
    const int reads = counting.Reads;
    const std::set<std::string> readErrors = {"Couldn't read MAPHEAD!", "Error reading EDITMAPS!",
                                              "Error reading editmaps.~k4!"};
    std::set<std::string> seen;
    for (int k = 1; k <= reads; ++k) {
        PutOnDisk(s.Start);
        TRecordingSink sink;
        TFailingFiles faulty(TFailingFiles::TMode::FailReadsFrom, k);
        Export(3, s.X, faulty);
        ASSERT_EQ(sink.Messages.size(), 1u) << k;
        EXPECT_EQ(readErrors.count(sink.Messages[0]), 1u) << k << ": " << sink.Messages[0];
        seen.insert(sink.Messages[0]);
        EXPECT_EQ(std::make_pair(ReadAll(EditMaps), ReadAll(MapHead)), s.A) << k;
    }
    EXPECT_EQ(seen, readErrors);
    std::printf("[   INFO   ] %d reads and seeks in an export, each failing in turn\n", reads);
}

// A backup name taken by a folder: the export stops before it changes EDITMAPS or MAPHEAD,
// names the backup that could not be made, and leaves the folder and no temporary file.
TEST(LevelFiles, ABackupNameThatIsAFolderFailsTheExportAndKeepsTheLevels)
{
    Scenario s;
    struct Case {
        const char* what;
        const std::string& folder;
        std::string message;
        Bytes editBackup, headBackup;   // empty: the folder
    } cases[] = {
        {"editmaps.~k4 is a folder", EditBackup, "Couldn't back up EDITMAPS!", {}, s.B.second},
        // EDITMAPS was backed up before: its backup is the whole file.
        {"maphead.~k4 is a folder", HeadBackup, "Couldn't back up MAPHEAD!", s.A.first, {}},
    };
    for (const Case& c : cases) {
        PutOnDisk(s.Start);
        std::remove(c.folder.c_str());
        ASSERT_TRUE(std::filesystem::create_directory(c.folder)) << c.what;
        TRecordingSink sink;
        Export(3, s.X);
        EXPECT_EQ(sink.Messages, std::vector<std::string>{c.message}) << c.what;
        const FourFiles f = OnDisk();
        EXPECT_TRUE(Pair(f.Edit, f.Head) == s.A) << c.what;
        EXPECT_TRUE(std::filesystem::is_directory(c.folder)) << c.what;
        EXPECT_TRUE(f.EditBackup == c.editBackup && f.HeadBackup == c.headBackup) << c.what;
        EXPECT_EQ(TempFiles(), std::vector<std::string>{}) << c.what;
    }
}

#ifndef _WIN32
// A disk that fills up during the export (a real limit on the size of the files, not an
// injected failure): the levels of before stay in EDITMAPS and MAPHEAD, the backups are the
// previous ones or whole copies of the files, no temporary file stays, and the message names
// the step.
TEST(LevelFiles, AFullDiskFailsTheExportAndKeepsTheLevels)
{
    Scenario s;
    ASSERT_LT(s.A.first.size(), s.N.first.size());
    ASSERT_LT(s.B.first.size(), s.A.first.size());
    struct Case {
        const char* what;
        rlim_t limit;
        std::string message;
        Pair backups;
    } cases[] = {
        {"the new EDITMAPS does not fit", (s.A.first.size() + s.N.first.size()) / 2, "Error writing EDITMAPS!", s.A},
        {"the backup of EDITMAPS does not fit", (s.B.first.size() + s.A.first.size()) / 2,
         "Couldn't back up EDITMAPS!", s.B},
    };
    for (const Case& c : cases) {
        PutOnDisk(s.Start);
        const ChildRun run = RunInChild(FileSizeLimit(c.limit), [&] {
            Export(3, s.X);
            return true;
        });
        ASSERT_TRUE(run.Finished) << c.what;
        EXPECT_EQ(run.Messages, std::vector<std::string>{c.message}) << c.what;
        const FourFiles f = OnDisk();
        EXPECT_TRUE(Pair(f.Edit, f.Head) == s.A) << c.what;
        EXPECT_TRUE(Pair(f.EditBackup, f.HeadBackup) == c.backups) << c.what;
        EXPECT_EQ(TempFiles(), std::vector<std::string>{}) << c.what;
    }
}

// A folder that cannot be written to (a CD, a shared folder): the export is refused with a
// message and changes no file, and makes none.
TEST(LevelFiles, AFolderThatCannotBeWrittenToFailsTheExportAndChangesNothing)
{
    Scenario s;
    PutOnDisk(s.Start);
    std::filesystem::permissions(Folder, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                             std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    const ChildRun run = RunInChild(Unprivileged(), [&] {
        Export(3, s.X);
        return true;
    });
    std::filesystem::permissions(Folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Messages, std::vector<std::string>{"Couldn't back up EDITMAPS!"});
    const FourFiles f = OnDisk();
    EXPECT_TRUE(f.Edit == s.Start.Edit && f.Head == s.Start.Head && f.EditBackup == s.Start.EditBackup &&
                f.HeadBackup == s.Start.HeadBackup);
    EXPECT_EQ(TempFiles(), std::vector<std::string>{});
}
#endif
