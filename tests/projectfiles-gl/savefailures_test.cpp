// A save that fails anywhere, or stops there as a killed process would, never loses the previous
// file or its backup: every change a save makes to the disk is failed in turn (that one alone,
// every one from it on, or a stop at it), for a project of each kind and a map file, with and
// without a previous file. Also a backup name that is a folder and a folder that cannot be
// written to.
#include "testing.h"

#include <windows.h>

#include "fileio.h"
#include "folders.h"

namespace {

using SaveFunction = std::function<bool(const std::string& path, std::string& message)>;

struct Target {
    const char* Name;
    bool KeenProject;
    const char* FileName;
    const char* BackupName;
    bool MapFile;
};

const Target Targets[] = {
    {"own-game project", false, "castle.kdp", "castle.~kd", false},
    {"episode project", true, "castle.kdp", "castle.~kd", false},
    {"map file", false, "level.kdm", "level.~~~", true},
};

SaveFunction SaveOf(const Target& t, Project& p)
{
    if (t.MapFile)
        return [&p](const std::string& path, std::string& message) {
            return ExportMapFile(path, p.MapSource(), message);
        };
    return [&p](const std::string& path, std::string& message) {
        return SaveProjectFile(path, p.Source(), message);
    };
}

struct Injection {
    TFailingFiles::TMode Mode;
    unsigned Counted;
};
// Deletions only clear away the temporary files, so they are failed in one run alone, where
// such files may then stay behind; elsewhere the folder must hold nothing else afterwards.
const Injection Injections[] = {
    {TFailingFiles::TMode::FailOnly, fcAll & ~fcRemove},
    {TFailingFiles::TMode::FailFrom, fcAll & ~fcRemove},
    {TFailingFiles::TMode::StopAt, fcAll & ~fcRemove},
    {TFailingFiles::TMode::FailFrom, fcAll},
};

const char* ModeName(TFailingFiles::TMode mode)
{
    switch (mode) {
    case TFailingFiles::TMode::FailOnly: return "the k-th change fails";
    case TFailingFiles::TMode::FailFrom: return "every change from the k-th fails";
    case TFailingFiles::TMode::StopAt: return "a stop at the k-th change";
    default: return "?";
    }
}

}  // namespace

TEST(SaveFailures, EveryChangeOfASaveFailsInTurn)
{
    const Bytes oldFile = Text("the previous file"), oldBackup = Text("the previous backup");
    int cases = 0;
    for (const Target& t : Targets) {
        Project p;
        Fill(p, SmallSize, t.KeenProject, t.KeenProject ? 6 : 0);
        const SaveFunction save = SaveOf(t, p);
        ScratchFolder folder("inject");
        const std::string path = folder + t.FileName, backup = folder + t.BackupName;
        std::string message;
        ASSERT_TRUE(save(path, message)) << message;
        const Bytes fresh = ReadAll(path);
        ProjectFolder = "untouched\\";

        for (bool withPrevious : {true, false})
            for (const Injection& injection : Injections)
                for (int k = 1;; ++k) {
                    const TFailingFiles::TMode mode = injection.Mode;
                    SCOPED_TRACE(std::string(t.Name) + ", " + ModeName(mode) + ", k = " + std::to_string(k) +
                                 (withPrevious ? "" : ", no previous file") +
                                 (injection.Counted & fcRemove ? ", deletions too" : ""));
                    folder.Clean();
                    std::set<std::string> before;
                    if (withPrevious) {
                        WriteAll(path, oldFile);
                        WriteAll(backup, oldBackup);
                        before = {t.FileName, t.BackupName};
                    }
                    TFailingFiles files(mode, k, injection.Counted);
                    const bool strict = !(injection.Counted & fcRemove);
                    bool saved = false, stopped = false;
                    message = "not set";
                    {
                        TFilesScope scope(files);
                        try {
                            saved = save(path, message);
                        } catch (const TFailingFiles::TStopped&) {
                            stopped = true;
                        }
                    }
                    EXPECT_EQ(ProjectFolder, "untouched\\");
                    const Bytes nowFile = ReadAll(path), nowBackup = ReadAll(backup);
                    const Bytes previousFile = withPrevious ? oldFile : Bytes(),
                                previousBackup = withPrevious ? oldBackup : Bytes();
                    if (files.Changes < k) {   // nothing failed: saved in full
                        EXPECT_TRUE(saved);
                        // Each file put in place was written, flushed and closed before.
                        EXPECT_EQ(files.UnfinishedReplaces(), "");
                        EXPECT_EQ(message, "");
                        EXPECT_EQ(nowFile, fresh);
                        EXPECT_EQ(nowBackup, previousFile);
                        EXPECT_EQ(Listing(folder.Path).size(), withPrevious ? 2u : 1u);
                        break;
                    }
                    ++cases;
                    if (stopped) {
                        // As a killed process leaves it: the file is the previous one or the
                        // whole new one, the backup the previous backup or the previous file.
                        EXPECT_TRUE(nowFile == previousFile || nowFile == fresh);
                        EXPECT_TRUE(nowBackup == previousBackup || nowBackup == previousFile);
                        continue;
                    }
                    EXPECT_NE(message, "");
                    if (!saved) {
                        EXPECT_EQ(nowFile, previousFile);
                        EXPECT_EQ(nowBackup, previousBackup);
                        if (strict) {
                            EXPECT_EQ(Listing(folder.Path), before);
                        }
                        continue;
                    }
                    // Saved, but the backup could not be made: the previous backup stays, and
                    // the previous file is kept under the name the message gives.
                    EXPECT_EQ(nowFile, fresh);
                    EXPECT_EQ(nowBackup, previousBackup);
                    std::set<std::string> names = Listing(folder.Path);
                    for (const std::string& n : before)
                        names.erase(n);
                    const std::string kept = ExtractFileName(path) + ".old";
                    EXPECT_EQ(ReadAll(folder + kept), previousFile);
                    EXPECT_NE(message.find(kept), std::string::npos) << message;
                    if (strict) {
                        EXPECT_EQ(names, std::set<std::string>{kept});
                    }
                }

        // The objects saved from are as they were: a save with the system's files writes the
        // same bytes.
        folder.Clean();
        ASSERT_TRUE(save(path, message)) << message;
        EXPECT_EQ(ReadAll(path), fresh);
    }
    std::printf("%d failure cases run\n", cases);
}

TEST(SaveFailures, TheBackupNameIsAFolder)
{
    for (const Target& t : Targets) {
        SCOPED_TRACE(t.Name);
        Project p;
        Fill(p, SmallSize, t.KeenProject, 4);
        const SaveFunction save = SaveOf(t, p);
        ScratchFolder folder("backupfolder");
        const std::string path = folder + t.FileName, backup = folder + t.BackupName;
        const Bytes oldFile = Text("the previous file");
        WriteAll(path, oldFile);
        ASSERT_EQ(mkdir(backup.c_str()), 0);
        std::string message;
        // The new file is in place; the previous one is kept beside it, as the message says.
        EXPECT_TRUE(save(path, message));
        EXPECT_NE(ReadAll(path), oldFile);
        std::set<std::string> names = Listing(folder.Path);
        names.erase(t.FileName);
        names.erase(t.BackupName);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(ReadAll(folder + *names.begin()), oldFile);
        EXPECT_NE(message.find(*names.begin()), std::string::npos) << message;
        struct stat st;
        ASSERT_EQ(stat(backup.c_str(), &st), 0);
        EXPECT_TRUE(st.st_mode & S_IFDIR);
        folder.Clean();
    }
}

// The folder is made read-only by the test's setup (tests/projectfiles-gl/CMakeLists.txt) with
// a previous file and backup in it; where that cannot be had (a root user without the immutable
// attribute), the test is skipped.
TEST(SaveFailures, AFolderThatCannotBeWrittenTo)
{
    const std::string folder = "readonly-folder\\";
    const Bytes oldFile = ReadAll(folder + "castle.kdp"), oldMap = ReadAll(folder + "level.kdm");
    if (oldFile.empty())
        GTEST_SKIP() << "no read-only folder prepared";
    if (FILE* probe = std::fopen((folder + "probe").c_str(), "wb")) {
        std::fclose(probe);
        std::remove((folder + "probe").c_str());
        GTEST_SKIP() << "the folder can be written to here";
    }
    const std::set<std::string> before = Listing(folder);
    const Bytes oldBackup = ReadAll(folder + "castle.~kd");
    Project p;
    Fill(p, SmallSize, false);
    std::string message;
    EXPECT_FALSE(SaveProjectFile(folder + "castle.kdp", p.Source(), message));
    EXPECT_EQ(message, "Cannot write to file!");
    EXPECT_FALSE(ExportMapFile(folder + "level.kdm", p.MapSource(), message));
    EXPECT_EQ(message, "Cannot write to file!");
    EXPECT_EQ(ReadAll(folder + "castle.kdp"), oldFile);
    EXPECT_EQ(ReadAll(folder + "castle.~kd"), oldBackup);
    EXPECT_EQ(ReadAll(folder + "level.kdm"), oldMap);
    EXPECT_EQ(Listing(folder), before);
}

// Windows refuses to replace a read-only file: a read-only file or backup is refused with a
// message, both stay as they were and nothing is left beside them.
TEST(SaveFailures, AReadOnlyFileOrBackupIsRefused)
{
    const Bytes oldFile = Text("the previous file"), oldBackup = Text("the previous backup");
    for (const Target& t : Targets)
        for (bool backupReadOnly : {false, true}) {
            SCOPED_TRACE(std::string(t.Name) + (backupReadOnly ? ", read-only backup" : ", read-only file"));
            Project p;
            Fill(p, SmallSize, t.KeenProject, 4);
            ScratchFolder folder("readonlyfile");
            const std::string path = folder + t.FileName, backup = folder + t.BackupName;
            WriteAll(path, oldFile);
            WriteAll(backup, oldBackup);
            const std::string locked = backupReadOnly ? backup : path;
            ASSERT_TRUE(SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY));
            std::string message;
            const bool saved = SaveOf(t, p)(path, message);
            SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
            EXPECT_FALSE(saved);
            const std::string text = (backupReadOnly ? "The backup " : "The file ") + ExtractFileName(locked) +
                                     " is read-only!";
            EXPECT_NE(message.find(text), std::string::npos) << message;
            EXPECT_EQ(ReadAll(path), oldFile);
            EXPECT_EQ(ReadAll(backup), oldBackup);
            EXPECT_EQ(Listing(folder.Path), (std::set<std::string>{t.FileName, t.BackupName}));
            folder.Clean();
        }
}
