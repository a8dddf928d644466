// The backup names of saves, and the names and checks of the game's working files.
#include <gtest/gtest.h>

#include "backupname.h"
#include "errorof.h"
#include "workingfiles.h"

TEST(BackupName, ProjectAndMapFile)
{
    const struct {
        const char* Path;
        const char* Project;
        const char* Map;
    } cases[] = {
        {"C:\\games\\castle.kdp", "C:\\games\\castle.~kd", "C:\\games\\castle.~~~"},
        {"castle.kdm", "castle.~kd", "castle.~~~"},
        {"level.map", "level.~ma", "level.~~~"},
        {"a.b.c.kdp", "a.b.c.~kd", "a.b.c.~~~"},
        {"x.k", "x.~", "x.~~~"},
        {"x.", "x.~", "x.~~~"},
        // No extension: the name gets one of its own (not the bare "~" or "~~~" in the folder),
        // and the project's and the map file's differ.
        {"C:\\games\\castle", "C:\\games\\castle.~", "C:\\games\\castle.~~~"},
        {"C:\\my.games\\castle", "C:\\my.games\\castle.~", "C:\\my.games\\castle.~~~"},
        // A backup that would be the file itself.
        {"castle.~", "castle.~.~", "castle.~~~"},
        {"castle.~~", "castle.~~.~", "castle.~~~"},
        {"castle.~~~", "castle.~~~.~", "castle.~~~.~~~"},
        // A project's backup never takes the map file's form.
        {"castle.~~x", "castle.~~x.~", "castle.~~~"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProjectBackupName(c.Path), c.Project) << c.Path;
        EXPECT_EQ(MapFileBackupName(c.Path), c.Map) << c.Path;
        EXPECT_NE(ProjectBackupName(c.Path), c.Path);
        EXPECT_NE(MapFileBackupName(c.Path), c.Path);
    }
}

TEST(WorkingFiles, NamesAndChecks)
{
    const TWorkingFileNames n = WorkingFileNames("C:\\KEEN\\KEEN4E.EXE");
    EXPECT_EQ(n.Digit, '4');
    EXPECT_EQ(n.GameMaps, "C:\\KEEN\\gamemaps.ck4");
    EXPECT_EQ(n.EditMaps, "C:\\KEEN\\editmaps.ck4");
    EXPECT_EQ(n.MapHead, "C:\\KEEN\\maphead.ck4");
    EXPECT_EQ(WorkingFileNames("keen5x.exe").GameMaps, "gamemaps.ck5");
    EXPECT_EQ(ErrorOf<ERangeError>([] { WorkingFileNames("C:\\KEEN\\k.ex"); }), "Range check error");

    EXPECT_TRUE(IsExecutableName("keen4e.exe"));
    EXPECT_TRUE(IsExecutableName("KEEN4E.Exe"));
    EXPECT_FALSE(IsExecutableName("keen4e.com"));
    EXPECT_FALSE(IsExecutableName("exe"));
    EXPECT_STREQ(NotExecutableMessage, "Please choose a Keen executable!");

    EXPECT_EQ(CheckWorkingFilesEpisode('4', 4), "");
    EXPECT_EQ(CheckWorkingFilesEpisode('5', 4),
              "This executable is of episode 4, but the files would be named for episode 5!");
    EXPECT_NE(CheckWorkingFilesEpisode('x', 6), "");

    EXPECT_EQ(EpisodeSpriteImage("C:\\tesmar\\", 5), "C:\\tesmar\\Keen5\\sprites.png");
    EXPECT_EQ(NewProjectTileSizes[0], 16);
    EXPECT_EQ(NewProjectTileSizes[2], 64);
}
