// A project or map file that cannot be read changes nothing of the caller's: the record handed
// in keeps its objects, ProjectFolder its value, and no temporary picture is left. Also what a
// read hands over besides the lists: refused brush previews with their message, and the tile
// size rule of a map file.
#include "testing.h"

#include <algorithm>
#include <random>

#include "folders.h"
#include "mapfile.h"
#include "ogl2d.h"
#include "projectfile.h"

namespace {

// Gives the byte offset of the first occurrence of the text, or npos when it is absent, so a
// caller has to check for npos before indexing with the result.
size_t Find(const Bytes& bytes, const std::string& text)
{
    auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    return at == bytes.end() ? std::string::npos : size_t(at - bytes.begin());
}

// A record already holding objects of the caller's, which a failed read must leave.
struct Held {
    // Objects standing for the caller's own. The raw pointers beside them own nothing; they
    // remember which maps were put in, so a swapped map shows up even if it has the same size.
    TProjectObjects Project;
    TMapFileObjects MapFile;
    TMap* ProjectMap;
    TMap* FileMap;
    // The tile widths 32 and 64 differ from the 16 of the saved files, so a value leaking out of a
    // failed read is noticed. Sprites and Blocks stay unset on purpose: they must still be null
    // afterwards.
    Held()
    {
        Project.Map = std::make_unique<TMap>(7, 7);
        Project.Tiles = std::make_unique<TTileList>();
        Project.TileWidth = 32;
        MapFile.Map = std::make_unique<TMap>(9, 9);
        MapFile.TileWidth = 64;
        ProjectMap = Project.Map.get();
        FileMap = MapFile.Map.get();
    }
    void ExpectUntouched() const
    {
        EXPECT_EQ(Project.Map.get(), ProjectMap);
        EXPECT_EQ(Project.TileWidth, 32);
        EXPECT_EQ(Project.Sprites, nullptr);
        EXPECT_EQ(MapFile.Map.get(), FileMap);
        EXPECT_EQ(MapFile.TileWidth, 64);
        EXPECT_EQ(MapFile.Blocks, nullptr);
    }
};

// Saves one small project as a project file and as a map file, keeps the bytes of both and deletes
// the files again. The folder therefore starts empty, and a listing taken later shows just what
// the test wrote and what the read left behind.
struct SavedFiles {
    ScratchFolder Folder{"damaged"};
    Bytes ProjectBytes, MapBytes;
    SavedFiles()
    {
        Project p;
        Fill(p, SmallSize, false);
        std::string message;
        EXPECT_TRUE(SaveProjectFile(Folder + "small.kdp", p.Source(), message)) << message;
        EXPECT_TRUE(ExportMapFile(Folder + "small.kdm", p.MapSource(), message)) << message;
        ProjectBytes = ReadAll(Folder + "small.kdp");
        MapBytes = ReadAll(Folder + "small.kdm");
        std::remove((Folder + "small.kdp").c_str());
        std::remove((Folder + "small.kdm").c_str());
    }
};

}  // namespace

TEST(OpenFailures, DamagedFilesChangeNothingOfTheCallers)
{
    SavedFiles saved;
    const size_t idat = Find(saved.ProjectBytes, "IDAT");
    ASSERT_NE(idat, std::string::npos);
    // In a PNG the chunk's data follows its four-letter type, so idat + 4 and idat + 5 are the two
    // bytes of the zlib header. With 0xFF in the first, the low four bits give method 15 where
    // deflate is 8, and the picture cannot be unpacked.
    Bytes badPicture = saved.ProjectBytes;
    badPicture[idat + 4] = badPicture[idat + 5] = 0xFF;   // the compressed pixels' header
    // These two bytes hold the tile width and height. The rest of the file stays valid, so the
    // refusal comes from the size rule and not from damage.
    Bytes otherTileSize = saved.MapBytes;
    otherTileSize[12] = otherTileSize[13] = 32;

    struct Case {
        const char* Name;
        bool MapFile;
        Bytes File;
        // Left empty where the exact wording is not pinned down; then just the start of the
        // message is compared.
        std::string Message;
    };
    const Case cases[] = {
        {"a picture that does not decode", false, badPicture, ProjectReadMessage("Error reading image!")},
        {"a project cut inside its header", false, Bytes(saved.ProjectBytes.begin(), saved.ProjectBytes.begin() + 9),
         ProjectReadMessage("Invalid tile sizes in project file!")},
        {"a project cut before its map", false, Bytes(saved.ProjectBytes.begin(), saved.ProjectBytes.end() - 30), ""},
        {"a map file cut inside its blocks", true, Bytes(saved.MapBytes.begin(), saved.MapBytes.begin() + 60), ""},
        {"a map file of tiles other than the project's", true, otherTileSize,
         MapFileErrorMessage("The map file's tiles are 32 x 32 pixels, the project's 16 x 16!")},
        {"a map file cut before its map", true, Bytes(saved.MapBytes.begin(), saved.MapBytes.end() - 30), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = saved.Folder + (c.MapFile ? "damaged.kdm" : "damaged.kdp");
        WriteAll(path, c.File);
        // Set anew for each case, so that a change made by one read cannot pass for the untouched
        // value of the next.
        ProjectFolder = "untouched\\";
        Held held;
        std::string message;
        // The braces give the project's tile width and height, and whether it already has images
        // that the map file's tiles must match.
        const bool read = c.MapFile ? ImportMapFile(path, {16, 16, true}, held.MapFile, message)
                                    : OpenProjectFile(path, held.Project, message);
        EXPECT_FALSE(read);
        if (!c.Message.empty()) {
            EXPECT_EQ(message, c.Message);
        } else {
            const std::string start = c.MapFile ? "An error occured: " : "An error occured while reading the project! (";
            // A search backwards from position 0 can match at the very start alone, so this is a
            // test for a prefix.
            EXPECT_EQ(message.rfind(start, 0), 0u) << message;
        }
        held.ExpectUntouched();
        EXPECT_EQ(ProjectFolder, "untouched\\");
        EXPECT_EQ(Listing(saved.Folder.Path), std::set<std::string>{ExtractFileName(path)});   // no picture left
        // Cases switch between the two extensions; a file left here would appear in the listing of
        // the next case.
        std::remove(path.c_str());
    }

    // One record goes through all three refusals, since none of them may alter it. A folder's path
    // is answered like a missing file.
    Held held;
    std::string message;
    EXPECT_FALSE(OpenProjectFile(saved.Folder + "missing.kdp", held.Project, message));
    EXPECT_EQ(message, "Could not find file!");
    EXPECT_FALSE(OpenProjectFile(saved.Folder.Path, held.Project, message));   // a folder
    EXPECT_EQ(message, "Could not find file!");
    EXPECT_FALSE(ImportMapFile(saved.Folder + "missing.kdm", {}, held.MapFile, message));
    EXPECT_EQ(message, "No such file!");
    held.ExpectUntouched();
}

// Through the whole read, textures included: random damage and every cut either opens or is
// refused with the record untouched, and never leaves a temporary picture behind.
TEST(OpenFailures, RandomDamageAndTruncation)
{
    SavedFiles saved;
    const std::string path = saved.Folder + "random.kdp";
    // The fixed seed makes each run damage the same bytes, so a failing round can be repeated from
    // its number.
    std::mt19937 random(20261226);
    int refused = 0, opened = 0;
    // Either outcome is accepted. The record is compared after a refusal only, because a
    // successful read replaces its contents; the folder must hold the one written file in both
    // cases.
    auto tryOpen = [&](const Bytes& file, const std::string& what) {
        SCOPED_TRACE(what);
        WriteAll(path, file);
        Held held;
        std::string message;
        if (OpenProjectFile(path, held.Project, message)) {
            ++opened;
        } else {
            ++refused;
            held.ExpectUntouched();
        }
        EXPECT_EQ(Listing(saved.Folder.Path).size(), 1u);
    };
    // Lengths 0, 3, 6 and so on, below the full size: the empty file is tried, the complete one is
    // not.
    for (size_t cut = 0; cut < saved.ProjectBytes.size(); cut += 3)
        tryOpen(Bytes(saved.ProjectBytes.begin(), saved.ProjectBytes.begin() + long(cut)), "cut at " + std::to_string(cut));
    for (int round = 0; round < 300; ++round) {
        Bytes file = saved.ProjectBytes;
        // One to four bytes are overwritten. A position may be drawn twice or receive the value it
        // already had, so a round may change less than that, or nothing, and the file may still
        // open.
        const int changes = 1 + int(random() % 4);
        for (int k = 0; k < changes; ++k)
            file[random() % file.size()] = uint8_t(random());
        tryOpen(file, "round " + std::to_string(round));
    }
    EXPECT_GT(refused, 0);
    std::printf("%d damaged files refused, %d opened\n", refused, opened);
}

TEST(OpenFailures, BrushPreviewsTooLargeAreRefusedWithAMessage)
{
    Project p;
    Fill(p, SmallSize, true, 4);
    // AddBrush returns an index from 0, while the refusal list and its message count brushes from
    // 1, hence the added one. This brush is the last, so the same number is also the expected
    // count.
    const int wide = p.Brushes.AddBrush("wide", 255, 1, new uint16_t[255](), nullptr) + 1;
    ScratchFolder folder("previews");
    std::string message;
    ASSERT_TRUE(SaveProjectFile(folder + "wide.kdp", p.Source(), message)) << message;
    TTextureLimits limits;
    // Passed to this one read, so the result does not depend on the limits of the machine running
    // the test.
    limits.MaxSide = 4000;   // 255 cells of 16 pixels are 4080
    TProjectObjects back;
    ASSERT_TRUE(OpenProjectFile(folder + "wide.kdp", back, message, limits)) << message;
    EXPECT_EQ(back.PreviewsRefused, std::vector<int>{wide});
    EXPECT_EQ(back.Notices, std::vector<std::string>{BrushPreviewRefusedMessage(wide, 255, 1, 16, 16)});
    EXPECT_EQ(back.Brushes->Count(), wide);   // the brush is kept
    EXPECT_GE(MasterTextureLimits().MaxSide, 1024);
}

TEST(OpenFailures, AMapFileOfAnotherTileSizeOnlyIntoAProjectWithoutImages)
{
    Project p;
    Fill(p, SmallSize, true);
    // Changed before the export, so that the map file itself states 8 x 8.
    p.TileWidth = p.TileHeight = 8;
    ScratchFolder folder("tilesize");
    const std::string path = folder + "small.kdm";
    std::string message;
    ASSERT_TRUE(ExportMapFile(path, p.MapSource(), message)) << message;
    TMapFileObjects back;
    EXPECT_FALSE(ImportMapFile(path, {16, 16, true}, back, message));
    EXPECT_EQ(message, MapFileErrorMessage("The map file's tiles are 8 x 8 pixels, the project's 16 x 16!"));
    EXPECT_EQ(back.Map, nullptr);
    // The same file and sizes as in the refused call; only the last value differs, now saying that
    // the project has no images. The tile size is then taken from the file.
    ASSERT_TRUE(ImportMapFile(path, {16, 16, false}, back, message)) << message;
    EXPECT_EQ(back.TileWidth, 8);
    EXPECT_EQ(back.Blocks->TileWidth, 8);
    EXPECT_EQ(back.Map->Width, SmallSize.MapSide);
}

TEST(OpenFailures, ListsOfAnotherTileSizeAreNotSaved)
{
    Project p;
    Fill(p, SmallSize, false);
    ScratchFolder folder("sizes");
    std::string message;
    // Only the width is changed, which is why both messages speak of 32 x 16. The project save
    // names the tiles and the map export the blocks.
    p.TileWidth = 32;   // the lists hold 16 x 16 images
    EXPECT_FALSE(SaveProjectFile(folder + "sizes.kdp", p.Source(), message));
    EXPECT_EQ(message, ProjectSaveMessage("The tiles are not 32 x 16 pixels!"));
    EXPECT_FALSE(ExportMapFile(folder + "sizes.kdm", p.MapSource(), message));
    EXPECT_EQ(message, MapFileErrorMessage("The blocks are not 32 x 16 pixels!"));
    // The width is put right again so that the missing map is the one thing left to refuse.
    p.TileWidth = 16;
    p.Map.reset();
    EXPECT_FALSE(SaveProjectFile(folder + "sizes.kdp", p.Source(), message));
    EXPECT_EQ(message, ProjectSaveMessage("There is no map to save!"));
    EXPECT_TRUE(Listing(folder.Path).empty());
}

// The blocks' images are drawn on a canvas of their own: when no context can be had for it, the
// read is refused with the OpenGL layer's error and nothing is handed over.
TEST(OpenFailures, NoContextForTheBlockImages)
{
    SavedFiles saved;
    // Both files are written back undamaged, leaving the missing context as the sole reason for a
    // refusal.
    WriteAll(saved.Folder + "small.kdp", saved.ProjectBytes);
    WriteAll(saved.Folder + "small.kdm", saved.MapBytes);
    Held held;
    std::string projectMessage, mapMessage;
    FailContextCreation(1);
    const bool opened = OpenProjectFile(saved.Folder + "small.kdp", held.Project, projectMessage);
    const bool imported = ImportMapFile(saved.Folder + "small.kdm", {16, 16, true}, held.MapFile, mapMessage);
    // Switched back before anything is checked, since the setting outlasts a call and would make
    // later reads fail too.
    FailContextCreation(0);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(imported);
    // The message carries the error as a plain decimal number, 2000 for this Windows code, inside
    // the usual wording of each kind of file.
    const std::string code = std::to_string(ERROR_INVALID_PIXEL_FORMAT);
    EXPECT_EQ(projectMessage, ProjectReadMessage(code));
    EXPECT_EQ(mapMessage, MapFileErrorMessage(code));
    held.ExpectUntouched();
    EXPECT_EQ(Listing(saved.Folder.Path), (std::set<std::string>{"small.kdp", "small.kdm"}));
}
