// The file operations every save goes through: the system's, and the failing ones with which
// a save is tried under each failure it can meet. The fixture is a save done the way the
// editor's saves do it (temporary name, chunk writes, flush, close, then put in place).
#include "fileio.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "streams.h"

namespace {

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<none>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Put(const std::string& path, const std::string& contents)
{
    std::ofstream(path, std::ios::binary) << contents;
}

// Writes "[len]text" through the chunk writers' stream and "END" through the file, flushes,
// closes and puts the temporary file in place of path. False when a step failed; the
// temporary file is removed then (when that can still be done).
bool Save(TFileSystem& files, const std::string& path, const std::string& text)
{
    const std::string temp = path + ".new";
    std::unique_ptr<TFile> f = files.Open(temp, "wb");
    if (!f)
        return false;
    bool ok = true;
    try {
        WriteU32(f->Stream(), uint32_t(text.size()));
        WriteBuffer(f->Stream(), text.data(), text.size());
    } catch (const EWriteError&) {
        ok = false;
    }
    ok = ok && f->Write("END", 3) && f->Flush();
    ok = f->Close() && ok;
    ok = ok && files.Replace(temp, path);
    if (!ok)
        files.Remove(temp);
    return ok;
}

const std::string Old = std::string("\x03\0\0\0old", 7) + "END";
const std::string New = std::string("\x03\0\0\0new", 7) + "END";

class FileIO : public ::testing::Test {
protected:
    void SetUp() override { Put(Path, Old); }
    void TearDown() override
    {
        std::remove(Path.c_str());
        std::remove((Path + ".new").c_str());
        std::remove("fileio-copy.tmp");
    }
    const std::string Path = "fileio-target.tmp";
};

} // namespace

TEST_F(FileIO, SystemFilesReadWriteReplaceCopyAndRemove)
{
    ASSERT_TRUE(Save(SystemFiles(), Path, "new"));
    EXPECT_EQ(Contents(Path), New);
    EXPECT_EQ(Contents(Path + ".new"), "<none>");

    std::unique_ptr<TFile> f = SystemFiles().Open(Path, "rb");
    ASSERT_TRUE(f);
    uint32_t size = 0, at = 0;
    ASSERT_TRUE(f->Size(size));
    EXPECT_EQ(size, New.size());
    char text[3];
    ASSERT_TRUE(f->Seek(4) && f->Read(text, 3));
    EXPECT_EQ(std::string(text, 3), "new");
    ASSERT_TRUE(f->Tell(at));
    EXPECT_EQ(at, 7u);
    EXPECT_EQ(f->ReadUpTo(text, 3), 3u);
    EXPECT_EQ(f->ReadUpTo(text, 3), 0u) << "the end of the file";
    EXPECT_TRUE(f->Close());
    EXPECT_TRUE(f->Close()) << "a second close does nothing";
    EXPECT_EQ(f->Stream(), nullptr);

    EXPECT_TRUE(SystemFiles().Copy(Path, "fileio-copy.tmp"));
    EXPECT_EQ(Contents("fileio-copy.tmp"), New);
    EXPECT_TRUE(SystemFiles().Remove("fileio-copy.tmp"));
    EXPECT_FALSE(SystemFiles().Remove("fileio-copy.tmp")) << "nothing left to delete";
    EXPECT_FALSE(SystemFiles().Open("fileio-missing.tmp", "rb"));
}

TEST_F(FileIO, EveryChangeIsCountedInOrderWithTheChunkWritersWrites)
{
    TFailingFiles files;
    ASSERT_TRUE(Save(files, Path, "new"));
    EXPECT_EQ(Contents(Path), New);
    const std::string temp = Path + ".new";
    const std::vector<std::pair<TFileChange, std::string>> expected = {
        {fcOpenWrite, temp}, {fcWrite, temp}, {fcWrite, temp}, {fcWrite, temp},
        {fcFlush, temp},     {fcClose, temp}, {fcReplace, Path}};
    ASSERT_EQ(files.Log.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(files.Log[i].Kind, expected[i].first) << i;
        EXPECT_EQ(files.Log[i].Name, expected[i].second) << i;
        EXPECT_FALSE(files.Log[i].Failed);
    }
    EXPECT_EQ(files.Changes, 7);
}

TEST_F(FileIO, AFailureAtAnyChangeLeavesThePreviousFileWhole)
{
    const int changes = 7;
    for (TFailingFiles::TMode mode : {TFailingFiles::TMode::FailOnly, TFailingFiles::TMode::FailFrom}) {
        for (int k = 1; k <= changes; ++k) {
            SCOPED_TRACE("mode " + std::to_string(int(mode)) + ", change " + std::to_string(k));
            Put(Path, Old);
            TFailingFiles files(mode, k);
            EXPECT_FALSE(Save(files, Path, "new"));
            EXPECT_EQ(Contents(Path), Old);
            ASSERT_GE(files.Log.size(), size_t(k));
            EXPECT_TRUE(files.Log[size_t(k - 1)].Failed);
            if (mode == TFailingFiles::TMode::FailOnly) {
                EXPECT_EQ(Contents(Path + ".new"), "<none>") << "the clean-up still works";
            }
            std::remove((Path + ".new").c_str());
        }
    }
    // A failing write leaves its first half on the disk (here the clean-up fails too).
    TFailingFiles files(TFailingFiles::TMode::FailFrom, 2);
    EXPECT_FALSE(Save(files, Path, "new"));
    EXPECT_EQ(Contents(Path + ".new"), std::string("\x03\0", 2));
    EXPECT_FALSE(files.Open(Path, "r+b")) << "an open for update is a change";
    EXPECT_TRUE(files.Open(Path, "rb")) << "an open for reading is not";
}

TEST_F(FileIO, AStopLeavesTheDiskAsAKilledProcessWould)
{
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE("stop at change " + std::to_string(k));
        Put(Path, Old);
        TFailingFiles files(TFailingFiles::TMode::StopAt, k);
        EXPECT_THROW(Save(files, Path, "new"), TFailingFiles::TStopped);
        EXPECT_TRUE(files.Stopped);
        EXPECT_EQ(Contents(Path), Old);
        EXPECT_FALSE(files.Open(Path, "rb")) << "nothing runs after the stop";
        EXPECT_FALSE(files.Remove(Path));
        std::remove((Path + ".new").c_str());
    }
}

TEST_F(FileIO, CountedKindsReadsAndTheInstalledFiles)
{
    // Only renames counted: the first one fails, the writes before it went through.
    TFailingFiles renames(TFailingFiles::TMode::FailOnly, 1, fcReplace);
    EXPECT_FALSE(Save(renames, Path, "new"));
    EXPECT_EQ(renames.Changes, 1);
    EXPECT_EQ(Contents(Path), Old);

    TFailingFiles reads(TFailingFiles::TMode::FailReadsFrom, 2);
    std::unique_ptr<TFile> f = reads.Open(Path, "rb");
    ASSERT_TRUE(f);
    char c[4];
    EXPECT_TRUE(f->Read(c, 4));
    EXPECT_FALSE(f->Seek(0));
    EXPECT_EQ(f->ReadUpTo(c, 4), 0u);
    EXPECT_EQ(reads.Reads, 3);
    f.reset();

    EXPECT_EQ(&Files(), &SystemFiles());
    {
        TFailingFiles failing(TFailingFiles::TMode::FailFrom, 1);
        TFilesScope scope(failing);
        EXPECT_EQ(&Files(), &failing);
        EXPECT_FALSE(Save(Files(), Path, "new"));
    }
    EXPECT_EQ(&Files(), &SystemFiles());
}

// Steps done on the temporary file beside Path, then a replace of Path by it: "o" opens it for
// writing, "w" writes, "f" flushes, "c" closes, "d" drops the file unclosed (its object goes),
// "k" makes it whole by a copy of Path, "p" writes it past the file operations.
static std::string LogOfSteps(const std::string& path, const std::string& steps)
{
    TFailingFiles files;
    const std::string temp = path + ".new";
    std::unique_ptr<TFile> f;
    for (char step : steps) {
        switch (step) {
        case 'o': f = files.Open(temp, "wb"); break;
        case 'w': EXPECT_TRUE(f && f->Write("data", 4)); break;
        case 'f': EXPECT_TRUE(f && f->Flush()); break;
        case 'c': EXPECT_TRUE(f && f->Close()); break;
        case 'd': f.reset(); break;
        case 'k': EXPECT_TRUE(files.Copy(path, temp)); break;
        case 'p': Put(temp, "data"); break;
        }
    }
    f.reset();
    EXPECT_TRUE(files.Replace(temp, path));
    return files.UnfinishedReplaces();
}

TEST_F(FileIO, TheLogNamesAFilePutInPlaceBeforeItWasFinished)
{
    const std::string temp = Path + ".new";
    const struct {
        const char* Steps;
        std::string Missing;
    } cases[] = {
        {"owfc", ""},
        {"owwfc", ""},
        {"k", ""},
        {"owc", "not flushed after its last write"},
        {"owfwc", "not flushed after its last write"},
        {"owd", "not flushed after its last write"},
        {"owfd", "not closed after its flush"},
        {"ofc", "not written"},
        {"p", "never opened for writing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Steps);
        Put(Path, Old);
        const std::string expected = c.Missing.empty() ? "" : temp + " put in place of " + Path + ": " + c.Missing + "\n";
        EXPECT_EQ(LogOfSteps(Path, c.Steps), expected);
    }
    // A save done as the savers do it, and a failed replace, which put nothing in place.
    TFailingFiles files;
    ASSERT_TRUE(Save(files, Path, "new"));
    EXPECT_EQ(files.UnfinishedReplaces(), "");
    TFailingFiles failing(TFailingFiles::TMode::FailOnly, 1, fcReplace);
    EXPECT_FALSE(Save(failing, Path, "new"));
    EXPECT_EQ(failing.UnfinishedReplaces(), "");
}
