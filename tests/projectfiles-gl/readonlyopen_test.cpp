// A project and a map file open from a folder that cannot be written to (a CD, a shared
// folder): with the same content, and without a file made there. The folder is prepared by the
// test's setup (tests/projectfiles-gl/CMakeLists.txt): it runs ReadOnlyOpenPrepare, which saves
// the files into it, then makes it immutable (chattr +i, which holds for a root user too).
#include "testing.h"

#include "folders.h"

namespace {

const std::string LockedFolder = "readonly-open\\";

}  // namespace

// Run by the setup only, before the folder is locked; does nothing without the folder.
TEST(ReadOnlyOpenPrepare, SavesTheFilesToOpen)
{
    if (!Exists("readonly-open"))
        GTEST_SKIP() << "no folder prepared";
    Project p;
    Fill(p, SmallSize, false);
    std::string message;
    ASSERT_TRUE(SaveProjectFile(LockedFolder + "castle.kdp", p.Source(), message)) << message;
    ASSERT_TRUE(ExportMapFile(LockedFolder + "level.kdm", p.MapSource(), message)) << message;
}

TEST(ReadOnlyOpen, AProjectAndAMapFileOpenFromAFolderThatCannotBeWrittenTo)
{
    const Bytes project = ReadAll(LockedFolder + "castle.kdp"), map = ReadAll(LockedFolder + "level.kdm");
    if (project.empty() || map.empty())
        GTEST_SKIP() << "no read-only folder prepared";
    if (FILE* probe = std::fopen((LockedFolder + "probe").c_str(), "wb")) {
        std::fclose(probe);
        std::remove((LockedFolder + "probe").c_str());
        GTEST_SKIP() << "the folder can be written to here";
    }
    const std::set<std::string> before = Listing(LockedFolder);

    TProjectObjects opened;
    std::string message;
    ASSERT_TRUE(OpenProjectFile(LockedFolder + "castle.kdp", opened, message)) << message;
    EXPECT_EQ(opened.Tiles->Count(), SmallSize.Tiles);
    EXPECT_EQ(opened.Sprites->Count(), SmallSize.Sprites);
    EXPECT_EQ(opened.Blocks->Count(), SmallSize.Blocks);
    TMapFileObjects imported;
    ASSERT_TRUE(ImportMapFile(LockedFolder + "level.kdm", {16, 16, true}, imported, message)) << message;
    EXPECT_EQ(Listing(LockedFolder), before) << "a file was made in the folder";

    // The same content: saved again elsewhere, the same bytes.
    ScratchFolder elsewhere("readonly");
    ASSERT_TRUE(SaveProjectFile(elsewhere + "castle.kdp", opened, message)) << message;
    EXPECT_EQ(ReadAll(elsewhere + "castle.kdp"), project);
    ASSERT_TRUE(ExportMapFile(elsewhere + "level.kdm", imported, message)) << message;
    EXPECT_EQ(ReadAll(elsewhere + "level.kdm"), map);
}
