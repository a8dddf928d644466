// A disk that fills up during a save, for real: the test program runs under a limit on the size
// of its files (ulimit -f, with SIGXFSZ ignored; see tests/projectfiles-gl/CMakeLists.txt), so
// the system's own writes past the limit fail with EFBIG. The previous file and its backup are
// smaller than the limit and the new files larger: the save fails with a message, leaves both
// byte for byte as they were and no file beside them, and a save that fits still works after.
#include "testing.h"

#include <cstdlib>

#include "folders.h"

namespace {

// The limit in bytes the wrapper set; 0 when the program runs without one.
long Limit()
{
    const char* text = std::getenv("TESMAR_FILE_SIZE_LIMIT");
    return text ? std::atol(text) : 0;
}

}  // namespace

TEST(DiskFull, ASaveThatOutgrowsTheDiskKeepsThePreviousFileAndItsBackup)
{
    const long limit = Limit();
    if (limit <= 0)
        GTEST_SKIP() << "no file-size limit set";
    // A 512 x 512 map makes files of about 105 KiB whose pictures are small; tiles of noise
    // make a picture that does not pack, which fails the save while the picture is written.
    const ProjectSize bigMap{3, 2, 2, 2, 3, 2, 1, 2, 512};
    struct Case {
        const char* What;
        const ProjectSize* Size;
        int NoiseTiles;
        const char* FileName;
        const char* BackupName;
        bool MapFile;
        std::string Message;
    };
    const Case cases[] = {
        {"project file beyond the limit", &bigMap, 0, "castle.kdp", "castle.~kd", false,
         "An error occured while saving the project! (Stream write error)"},
        {"tile picture beyond the limit", &SmallSize, int(limit / 1024) + 16, "castle.kdp", "castle.~kd", false,
         "An error occured while saving the project! (Cannot write image!)"},
        {"map file beyond the limit", &bigMap, 0, "level.kdm", "level.~~~", true, "An error occured: Stream write error"},
    };
    const Bytes oldFile = Text("the previous file"), oldBackup = Text("the previous backup");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Project p;
        Fill(p, *c.Size, false);
        // 16 x 16 tiles of 1 KiB each, added one by one (a tile sheet of them would not fit on
        // this disk either).
        uint32_t seed = 12345;
        std::vector<uint8_t> noise(16 * 16 * 4);
        for (int i = 0; i < c.NoiseTiles; ++i) {
            for (uint8_t& b : noise)
                b = uint8_t((seed = seed * 1103515245u + 12345u) >> 23);
            p.Tiles.Images->Add(new TGLBitmap(16, 16, noise.data(), true, true));
            p.Tiles.Add(new TTileInfo{0, 255});
        }
        ScratchFolder folder("diskfull");
        const std::string path = folder + c.FileName, backup = folder + c.BackupName;
        WriteAll(path, oldFile);
        WriteAll(backup, oldBackup);
        std::string message;
        const bool saved = c.MapFile ? ExportMapFile(path, p.MapSource(), message)
                                     : SaveProjectFile(path, p.Source(), message);
        EXPECT_FALSE(saved);
        EXPECT_EQ(message, c.Message);
        EXPECT_EQ(ReadAll(path), oldFile);
        EXPECT_EQ(ReadAll(backup), oldBackup);
        EXPECT_EQ(Listing(folder.Path), (std::set<std::string>{c.FileName, c.BackupName}));
    }

    // The process and Wine's file functions work on: a project that fits is saved.
    Project small;
    Fill(small, SmallSize, false);
    ScratchFolder folder("diskfull");
    std::string message;
    EXPECT_TRUE(SaveProjectFile(folder + "small.kdp", small.Source(), message)) << message;
    EXPECT_GT(ReadAll(folder + "small.kdp").size(), 0u);
}
