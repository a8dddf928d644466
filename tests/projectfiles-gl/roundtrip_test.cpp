// Every file kind saved from full lists, opened into new objects and saved again gives the same
// bytes; the objects opened are what the file holds, and a second save keeps the first as its
// backup.
#include "testing.h"

#include <cstring>

#include "folders.h"

namespace {

// Checks the sizes first, since the length of each memcmp comes from a alone and would run past
// the smaller map's planes if they differed. A failed ASSERT here leaves only this helper, so the
// calling test goes on. Layers and items hold two bytes a cell, blocks one. Places are compared by
// count only; their content is covered by the callers, which compare the bytes of a second save.
void ExpectSameMap(const TMap& a, const TMap& b)
{
    ASSERT_EQ(a.Width, b.Width);
    ASSERT_EQ(a.Height, b.Height);
    const size_t cells = size_t(a.Width) * a.Height;
    for (int l = 0; l < 3; ++l)
        EXPECT_EQ(std::memcmp(a.Layers[l], b.Layers[l], cells * 2), 0) << "layer " << l;
    EXPECT_EQ(std::memcmp(a.Blocks, b.Blocks, cells), 0);
    EXPECT_EQ(std::memcmp(a.Items, b.Items, cells * 2), 0);
    EXPECT_EQ(a.Places->Count(), b.Places->Count());
    EXPECT_EQ(a.Name, b.Name);
}

}  // namespace

TEST(ProjectRoundTrip, ProjectsOfBothKinds)
{
    struct Case {
        const char* Name;
        bool KeenProject;
        uint8_t Episode;
        Bytes Header;
    };
    // Both headers are ten bytes long: in an episode project the eighth is the episode as a plain
    // number (5, not the digit '5'), where an own game has a '0'.
    const Case cases[] = {
        {"own game", false, 0, {'K', 'D', 'R', 'A', 'V', '0', '0', '0', 16, 16}},
        {"episode 5", true, 5, {'V', 'U', 'V', 'E', 'R', '0', '0', 5, 16, 16}},
    };
    // Project and folder are made anew for each case, because Fill adds to the lists without
    // emptying them and both cases use the same file names.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Project original;
        Fill(original, FullSize, c.KeenProject, c.Episode);
        ScratchFolder folder("roundtrip");
        const std::string path = folder + "castle.kdp";
        // A marker value, unlike the folder saved to, so that the check after opening shows that
        // neither call changed it.
        ProjectFolder = "elsewhere\\";
        std::string message;
        ASSERT_TRUE(SaveProjectFile(path, original.Source(), message)) << message;
        EXPECT_EQ(message, "");
        const Bytes saved = ReadAll(path);
        // Must be an ASSERT: the next line takes that many bytes from the start of saved.
        ASSERT_GE(saved.size(), c.Header.size());
        EXPECT_EQ(Bytes(saved.begin(), saved.begin() + long(c.Header.size())), c.Header);
        EXPECT_EQ(Listing(folder.Path), (std::set<std::string>{"castle.kdp"}));   // no temporary files left

        TProjectObjects back;
        ASSERT_TRUE(OpenProjectFile(path, back, message)) << message;
        EXPECT_EQ(ProjectFolder, "elsewhere\\");
        EXPECT_EQ(back.KeenProject, c.KeenProject);
        EXPECT_EQ(back.Episode, c.Episode);
        EXPECT_EQ(back.Tiles->Count(), FullSize.Tiles);
        EXPECT_EQ(back.Sprites->Count(), FullSize.Sprites);
        // Sprite 1 is the first with a name, as Fill leaves every fifth one, from 0 on, unnamed.
        EXPECT_EQ(back.Sprites->GetName(1), "sprite 1");
        // Fill adds 9 brushes for categories 1 to 9, then one for each i from 10 to 200: 9 + 191 =
        // 200.
        EXPECT_EQ(back.Brushes->Count(), FullSize.Brushes);
        EXPECT_EQ(back.Brushes->Categories->Count(), FullSize.Categories);
        EXPECT_EQ(back.Brushes->PreviewOwner, GLBrushPreviews());
        EXPECT_TRUE(back.PreviewsRefused.empty());
        ExpectSameMap(*back.Map, *original.Map);
        // An episode project stores no blocks, animations, action groups or areas.
        EXPECT_EQ(back.Blocks->Count(), c.KeenProject ? 0 : FullSize.Blocks);
        EXPECT_EQ(back.Anims->Count(), c.KeenProject ? 0 : FullSize.Anims);
        EXPECT_EQ(back.ActionGroups->Count(), c.KeenProject ? 0 : FullSize.Groups);
        EXPECT_EQ(back.Areas->Count(), c.KeenProject ? 0 : FullSize.Areas);
        // Fill makes area 255 / 3 = 85 current; for an episode project it returns before adding
        // areas.
        EXPECT_EQ(back.Areas->Current, c.KeenProject ? -1 : original.Areas.Current);
        if (!c.KeenProject) {
            EXPECT_EQ(back.Blocks->GetBitmap(FullSize.Blocks)->Width, 16);
            EXPECT_EQ(back.Anims->Get(1)->Current, back.Anims->Get(1)->First);
        }

        // Saved again from what was opened: the same bytes.
        ASSERT_TRUE(SaveProjectFile(folder + "again.kdp", back, message)) << message;
        EXPECT_EQ(ReadAll(folder + "again.kdp"), saved);

        // Saving over the file keeps the previous one as castle.~kd.
        original.Map->SetTile(0, 0, 0, 999);
        ASSERT_TRUE(SaveProjectFile(path, original.Source(), message)) << message;
        EXPECT_EQ(ReadAll(folder + "castle.~kd"), saved);
        // Fill put tile 1 in this cell, (0 * 7 + 0 * 13) % 1050 + 1, so 999 is a real change and
        // the backup can't be mistaken for the new file.
        EXPECT_NE(ReadAll(path), saved);
        EXPECT_EQ(Listing(folder.Path), (std::set<std::string>{"castle.kdp", "castle.~kd", "again.kdp"}));
    }
}

TEST(ProjectRoundTrip, MapFile)
{
    Project original;
    Fill(original, FullSize, false);
    ScratchFolder folder("roundtrip");
    const std::string path = folder + "level.kdm";
    std::string message;
    ASSERT_TRUE(ExportMapFile(path, original.MapSource(), message)) << message;
    const Bytes saved = ReadAll(path);
    // The area count takes one byte, so 255 is the most it can hold; a larger constant would not
    // compile in this braced list.
    const Bytes header = {'V', 'A', 'S', 'K', 'D', 'R', 'A', 'V', '1', 'M', 'A', 'P', 16, 16, FullSize.Areas};
    ASSERT_GE(saved.size(), header.size());
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + long(header.size())), header);

    TMapFileObjects back;
    ASSERT_TRUE(ImportMapFile(path, {16, 16, true}, back, message)) << message;
    EXPECT_EQ(back.Areas->Count(), FullSize.Areas);
    EXPECT_EQ(back.Areas->Current, FullSize.Areas - 1);   // no current area stored: the last read
    EXPECT_EQ(back.Anims->Count(), FullSize.Anims);
    EXPECT_EQ(back.Blocks->Count(), FullSize.Blocks);
    EXPECT_EQ(back.ActionGroups->Count(), FullSize.Groups);
    ExpectSameMap(*back.Map, *original.Map);

    ASSERT_TRUE(ExportMapFile(folder + "again.kdm", back, message)) << message;
    // The current area differs from the original's by now (254, not 85), which leaves the bytes
    // the same because the file doesn't store it.
    EXPECT_EQ(ReadAll(folder + "again.kdm"), saved);

    // Changes the map so that the new file differs from the first, which the backup must equal.
    original.Map->SetTile(2, 3, 3, 5);
    ASSERT_TRUE(ExportMapFile(path, original.MapSource(), message)) << message;
    EXPECT_EQ(ReadAll(folder + "level.~~~"), saved);
    EXPECT_EQ(Listing(folder.Path), (std::set<std::string>{"level.kdm", "level.~~~", "again.kdm"}));
}
