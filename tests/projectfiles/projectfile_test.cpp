// The project file's parse stage: hand-laid files open with the content the tables give,
// damaged and truncated files are refused with exact messages and leave the caller's data as
// it was, and the checks before a save.
#include <algorithm>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "folders.h"
#include "projectfile.h"
#include "streams.h"
#include "undolist.h"

namespace {

// Parses bytes through a file, as the Open command does.
bool Read(const fx::Bytes& bytes, TProjectData& out, std::string& message)
{
    TestFile file(bytes, "project");
    // The data has to be flushed and the handle released before ReadProjectFile opens the same
    // path by name.
    std::fclose(file.F);
    file.F = nullptr;
    return ReadProjectFile(file.Name, out, message);
}

// What the save check is given for a project read back.
TProjectContent ContentOf(const TProjectData& d)
{
    // The names, areas and map are borrowed pointers into d, so d must outlive the returned
    // content and keep those objects in place until the check has run.
    TProjectContent c;
    c.KeenProject = d.KeenProject;
    c.TileWidth = d.TileWidth;
    c.TileHeight = d.TileHeight;
    c.TileCount = d.Tiles.Images.Count;
    c.SpriteCount = d.Sprites.Count;
    c.SpriteNames = &d.Sprites.Names;
    c.BlockCount = int(d.Blocks.size());
    c.Areas = d.Areas.get();
    c.Map = d.Map.get();
    return c;
}

// Caller data that a refused read must leave as it was.
void Mark(TProjectData& d)
{
    // No valid tile size is 77, so finding it after a refused read shows that the field was not
    // overwritten by parsed data.
    d.TileWidth = 77;
    d.Map = std::make_unique<TMap>(5, 5);
    d.Map->Name = "keep";
}

// Chunks and Brushes start out empty, so they reveal a reader that fills the caller's object as it
// goes, while the marked width and map reveal one that clears or replaces it first. Its ASSERT
// returns from this helper alone, and the calling test carries on.
void ExpectMarked(const TProjectData& d)
{
    EXPECT_EQ(d.TileWidth, 77);
    ASSERT_TRUE(d.Map);
    EXPECT_EQ(d.Map->Name, "keep");
    EXPECT_TRUE(d.Chunks.empty());
    EXPECT_FALSE(d.Brushes);
}

// The sample own-game project with one chunk replaced.
fx::Bytes OwnWith(TChunkKind kind, const fx::Bytes& chunk)
{
    // Joins the bytes before the chunk, the replacement, and the bytes after the old chunk. The
    // replacement may have another length, because the later chunks simply move along with it.
    fx::Builder b = fx::SampleOwnProject();
    for (const TChunkSpan& s : b.Spans)
        if (s.Kind == kind) {
            fx::Bytes v(b.File.begin(), b.File.begin() + s.Offset);
            fx::Append(v, chunk);
            v.insert(v.end(), b.File.begin() + s.Offset + s.Size, b.File.end());
            return v;
        }
    // Reports a misspelt or absent kind as a failure of the test itself; the empty bytes returned
    // would otherwise look like an ordinary damaged file.
    ADD_FAILURE() << "no such chunk";
    return {};
}

// Looks the offset up in a newly built sample, so the damage cases follow the layout if the
// fixture changes. Callers convert the result to size_t, so they must ask for a kind the sample
// holds: -1 would become a huge offset.
int64_t OffsetOf(TChunkKind kind)
{
    for (const TChunkSpan& s : fx::SampleOwnProject().Spans)
        if (s.Kind == kind)
            return s.Offset;
    return -1;
}

}  // namespace

TEST(ProjectFile, ChunkOrder)
{
    using K = TChunkKind;
    // With false, for an own-game project, the order has eight chunks; with true, for an episode
    // project, it has four. The reader depends on this order, so moving a kind changes the file
    // format.
    EXPECT_EQ(ProjectChunkOrder(false), (std::vector<K>{K::TileSheet, K::Sprites, K::Blocks, K::Animations, K::Brushes,
                                                        K::ActionGroups, K::AreasWithCurrent, K::Map}));
    EXPECT_EQ(ProjectChunkOrder(true), (std::vector<K>{K::TileSheet, K::Sprites, K::Brushes, K::Map}));
    // The map file puts areas first and uses the variant without a stored current area; its
    // animations also come before its blocks, the reverse of the project order.
    EXPECT_EQ(MapFileChunkOrder(),
              (std::vector<K>{K::AreasWithoutCurrent, K::Animations, K::Blocks, K::ActionGroups, K::Map}));
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int s = 0; s < 256; ++s)
        EXPECT_EQ(IsValidTileSize(uint8_t(s)), s == 8 || s == 16 || s == 32 || s == 64) << s;
}

TEST(ProjectFile, OwnGameProjectOpensWithItsContent)
{
    const fx::Builder b = fx::SampleOwnProject();
    TProjectData d;
    std::string message;
    ASSERT_TRUE(Read(b.File, d, message)) << message;

    EXPECT_FALSE(d.KeenProject);
    EXPECT_EQ(d.TileWidth, 16);
    EXPECT_EQ(d.TileHeight, 16);
    // Sizes are compared as a precondition for the indexed loop below, which would otherwise read
    // past the shorter list.
    ASSERT_EQ(d.Chunks.size(), b.Spans.size());
    for (size_t i = 0; i < b.Spans.size(); ++i) {
        SCOPED_TRACE(ChunkName(b.Spans[i].Kind));
        EXPECT_EQ(d.Chunks[i].Kind, b.Spans[i].Kind);
        EXPECT_EQ(d.Chunks[i].Offset, b.Spans[i].Offset);
        EXPECT_EQ(d.Chunks[i].Size, b.Spans[i].Size);
    }

    // Three 16-pixel tiles need a square grid of 2 x 2, which gives a picture 32 pixels a side
    // with one place unused. The count is therefore stored apart from the picture.
    EXPECT_EQ(d.Tiles.Images.Count, 3);
    EXPECT_EQ(d.Tiles.Images.Png, fx::Png(32, 32));
    EXPECT_EQ(d.Tiles.Images.PictureWidth, 32u);
    ASSERT_EQ(d.Tiles.Infos.size(), 3u);
    EXPECT_EQ(d.Tiles.Infos[0].DefaultLayer, 255);
    EXPECT_EQ(d.Tiles.Infos[1].DefaultBlock, 2);
    EXPECT_EQ(d.Tiles.Infos[1].DefaultLayer, 1);
    EXPECT_TRUE(d.Tiles.Images.Names.empty());
    EXPECT_EQ(d.Sprites.Count, 2);
    // The second sprite has an empty name, which must keep its place in the list so that names and
    // sprites stay aligned.
    EXPECT_EQ(d.Sprites.Names, (std::vector<std::string>{"a", ""}));

    ASSERT_EQ(d.Blocks.size(), 2u);
    EXPECT_EQ(d.Blocks[0]->Kind, 2);
    EXPECT_EQ(d.Blocks[0]->Flags, 3);
    EXPECT_EQ(d.Blocks[0]->Top[15], 4);
    EXPECT_EQ(d.Blocks[0]->Bottom[0], 12);
    EXPECT_EQ(d.Blocks[1]->Bottom[7], 15);

    // Animations are numbered from 1 but their frames from 0, so GetFrame(1, 1) is the second
    // frame of the first animation.
    ASSERT_EQ(d.Anims->Count(), 1);
    const TAnimation* a = d.Anims->Get(1);
    EXPECT_EQ(a->UseBlocks, 1);
    EXPECT_EQ(a->Loop, 0);
    EXPECT_EQ(a->FrameCount, 2);
    EXPECT_EQ(d.Anims->GetFrame(1, 1)->Tile, 3);
    EXPECT_EQ(d.Anims->GetFrame(1, 1)->Block, 2);

    // Brushes are numbered from 1, while categories are counted from 0: category 1 is the second
    // one stored.
    ASSERT_EQ(d.Brushes->Count(), 2);
    EXPECT_EQ(d.Brushes->GetCategoryName(1), "Walls");
    EXPECT_EQ(d.Brushes->CategoryBrushCount(1), 1);
    EXPECT_EQ(d.Brushes->GetBrush(1)->Tiles[1], 3);
    EXPECT_EQ(d.Brushes->GetBrush(2)->Number, 2);
    // Parsing leaves previews unmade. A null preview is therefore no sign of refusal; that is told
    // by PreviewsRefused, which is empty here.
    EXPECT_EQ(d.Brushes->GetPreview(1), nullptr);
    EXPECT_TRUE(d.PreviewsRefused.empty());

    // Groups and the actions in them are counted from 0, unlike animations and brushes.
    ASSERT_EQ(d.ActionGroups->Count(), 2);
    EXPECT_EQ(d.ActionGroups->Strings(0), "door");
    const TActionGroup* g = d.ActionGroups->GetGroup(0);
    ASSERT_EQ(g->Count, 3);
    EXPECT_EQ(g->GetAction(0)->Ticks, 30);
    EXPECT_EQ(g->GetAction(1)->LeaveY, 6);
    // Tile changes hang off the third action in a list of their own, so this reaches the deepest
    // nesting of the chunk.
    EXPECT_EQ(g->GetAction(2)->Changes->GetTile(0)->Tile, 7);
    EXPECT_EQ(d.ActionGroups->GetGroup(1)->GetAction(0)->Kind, akCompleteLevel);

    ASSERT_EQ(d.Areas->Count(), 2);
    // A project stores its current area, here the first of two. In a map file, which lacks the
    // field, the last area would be current instead.
    EXPECT_EQ(d.Areas->Current, 0);
    EXPECT_EQ(d.Areas->Get(1).Right, 3);

    // The cells picked lie at opposite corners and in different layers, so swapped x and y, a
    // swapped width and height or a shifted layer would give other values.
    const TMap& m = *d.Map;
    EXPECT_EQ(m.Name, "Castle");
    EXPECT_EQ(m.Width, 3);
    EXPECT_EQ(m.Height, 2);
    EXPECT_EQ(m.GetTile(0, 0, 0), 100);
    EXPECT_EQ(m.GetTile(2, 2, 1), 305);
    EXPECT_EQ(m.GetBlock(1, 1), 5);
    EXPECT_EQ(m.GetItem(2, 1), 5);
    EXPECT_EQ(m.GetItem(0, 0), 0);
    ASSERT_EQ(m.Places->Count(), 1);
    EXPECT_EQ(m.Places->Get(0)->Activation, 5);
    EXPECT_EQ(m.Places->Get(0)->Group, 1);
}

// What the parse stage returns is all a writer needs: the window-free lists saved again, with
// the image chunks as they were read, give the file back byte for byte.
TEST(ProjectFile, ParsedContentWritesBackTheSameBytes)
{
    // One sample of each project kind, so both header forms and both chunk orders are written
    // back.
    for (const fx::Builder& b : {fx::SampleOwnProject(), fx::SampleEpisodeProject(6, 32, 32)}) {
        TProjectData d;
        std::string message;
        ASSERT_TRUE(Read(b.File, d, message)) << message;
        TestFile out;
        WriteProjectHeader(out.F, d.KeenProject, d.Episode, d.TileWidth, d.TileHeight);
        // The recorded chunk list sets the order of writing, so the loop needs no separate branch
        // for the two project kinds.
        for (const TChunkSpan& s : d.Chunks) {
            switch (s.Kind) {
            case TChunkKind::TileSheet:
            case TChunkKind::Sprites:
                // Image chunks are copied from the input at their recorded span, since encoding a
                // picture again need not give the same bytes.
                WriteBuffer(out.F, b.File.data() + s.Offset, size_t(s.Size));
                break;
            case TChunkKind::Blocks:
                // The 32-bit count comes before the blocks. The tile width goes to WriteBlock
                // because a block's top and bottom profiles have one entry for each pixel column:
                // 2 + 16 + 16 = 34 bytes at width 16.
                WriteI32(out.F, int32_t(d.Blocks.size()));
                for (const TBlockPtr& block : d.Blocks)
                    WriteBlock(out.F, block.get(), d.TileWidth);
                break;
            case TChunkKind::Animations: d.Anims->Save(out.F); break;
            case TChunkKind::Brushes: d.Brushes->Save(out.F); break;
            case TChunkKind::ActionGroups: d.ActionGroups->Save(out.F); break;
            case TChunkKind::AreasWithCurrent: d.Areas->Save(out.F, true); break;
            // Map files use this kind; neither project order contains it, so the two samples do
            // not come here.
            case TChunkKind::AreasWithoutCurrent: d.Areas->Save(out.F, false); break;
            case TChunkKind::Map: d.Map->Save(out.F); break;
            }
        }
        const fx::Bytes written = out.Bytes();
        // The map's layer chunks are packed by the program's encoder, which may pack the
        // hand-laid literals tighter: compare everything before the map, then the map's content.
        const TChunkSpan& map = d.Chunks.back();
        // The comparison below reads map.Offset bytes from the written data, and the copy after it
        // starts at that offset. Stopping here keeps both inside the buffer.
        ASSERT_GE(written.size(), size_t(map.Offset));
        EXPECT_TRUE(std::equal(b.File.begin(), b.File.begin() + map.Offset, written.begin()));
        // The map chunk is loaded from a file of its own, starting at its first byte. The 1 x 1
        // map is a placeholder whose size Load replaces.
        TestFile again(fx::Bytes(written.begin() + map.Offset, written.end()));
        TMap reread(1, 1);
        reread.Load(again.F);
        EXPECT_EQ(reread.Name, d.Map->Name);
        // A differing width ends the test here, before the loops use the reread map's coordinates
        // on the parsed one.
        ASSERT_EQ(reread.Width, d.Map->Width);
        for (uint16_t y = 0; y < reread.Height; ++y)
            for (uint16_t x = 0; x < reread.Width; ++x) {
                for (uint8_t l = 0; l < 3; ++l)
                    EXPECT_EQ(reread.GetTile(l, x, y), d.Map->GetTile(l, x, y));
                EXPECT_EQ(reread.GetBlock(x, y), d.Map->GetBlock(x, y));
                EXPECT_EQ(reread.GetItem(x, y), d.Map->GetItem(x, y));
            }
        EXPECT_EQ(reread.Places->Count(), d.Map->Places->Count());
    }
}

TEST(ProjectFile, EpisodeProjectsHoldFourChunks)
{
    // Episode 5, 16 x 16; episode 9 is taken as it stands; 8 x 64 tiles are allowed.
    const struct {
        // The tile sizes 8 and 64 are the ends of the valid range, and using them together shows
        // that width and height need not be equal.
        uint8_t Episode, W, H;
    } cases[] = {{5, 16, 16}, {9, 16, 16}, {4, 8, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Episode));
        const fx::Builder b = fx::SampleEpisodeProject(c.Episode, c.W, c.H);
        TProjectData d;
        std::string message;
        ASSERT_TRUE(Read(b.File, d, message)) << message;
        EXPECT_TRUE(d.KeenProject);
        EXPECT_EQ(d.Episode, c.Episode);
        EXPECT_EQ(d.TileWidth, c.W);
        EXPECT_EQ(d.TileHeight, c.H);
        using K = TChunkKind;
        // Indexing below needs exactly four chunks: tile sheet, sprites, brushes, map.
        ASSERT_EQ(d.Chunks.size(), 4u);
        EXPECT_EQ(d.Chunks[2].Kind, K::Brushes);
        // The last chunk must end where the file does, so no byte of the sample is left unread.
        EXPECT_EQ(d.Chunks[3].Offset + d.Chunks[3].Size, int64_t(b.File.size()));
        // The lists the kind does not store come back empty, ready to replace the old ones.
        EXPECT_TRUE(d.Blocks.empty());
        // These lists are dereferenced without a check, so the reader must create them even when
        // the project kind stores none. An empty area list has -1 as its current index.
        EXPECT_EQ(d.Anims->Count(), 0);
        EXPECT_EQ(d.ActionGroups->Count(), 0);
        EXPECT_EQ(d.Areas->Count(), 0);
        EXPECT_EQ(d.Areas->Current, -1);
        EXPECT_EQ(d.Tiles.Images.Count, 1);
        EXPECT_EQ(d.Map->Name, "Level 1");
        EXPECT_EQ(d.Map->Width, 4);
    }
}

TEST(ProjectFile, AnAreaListWithoutAreasHasNoCurrentArea)
{
    // The stored index is ignored when there are no areas: 0 and 3 would point past the end, and
    // the negative values must not be carried over as they stand. Each gives -1.
    for (int32_t stored : {0, 3, -1, -7}) {
        SCOPED_TRACE(stored);
        // The chunk is a one-byte area count of 0 followed directly by the 32-bit current index.
        fx::Bytes areas = {0};
        Put32(areas, uint32_t(stored));
        TProjectData d;
        std::string message;
        ASSERT_TRUE(Read(OwnWith(TChunkKind::AreasWithCurrent, areas), d, message)) << message;
        EXPECT_EQ(d.Areas->Count(), 0);
        EXPECT_EQ(d.Areas->Current, -1);
    }
}

TEST(ProjectFile, DamagedFilesAreRefusedWithTheirMessage)
{
    const fx::Bytes good = fx::SampleOwnProject().File;
    // The header is 8 bytes of magic plus two size bytes, so the tile sheet begins at offset 10.
    const size_t tiles = size_t(OffsetOf(TChunkKind::TileSheet));
    // The name "Castle" and its terminator take 7 bytes. Width is then at map + 7, height at map +
    // 9, the layer piece count at map + 11 and the first packed size at map + 15.
    const size_t map = size_t(OffsetOf(TChunkKind::Map));
    // The picture follows a 4-byte image count and a 4-byte picture size.
    const size_t png = tiles + 8;
    auto cut = [&](size_t n) { return fx::Bytes(good.begin(), good.begin() + n); };
    auto i32 = [](int32_t v) {
        fx::Bytes b;
        Put32(b, uint32_t(v));
        return b;
    };
    // Supplies the bytes of one 16-pixel block whatever count is claimed. A count of 200 would
    // need 200 x 34 = 6800 bytes, so the reader runs on through the later chunks and reaches the
    // end of the file.
    auto blocks = [&](int32_t count) {
        fx::Bytes v = i32(count);
        fx::Append(v, fx::Bytes(34, 0));
        return OwnWith(TChunkKind::Blocks, v);
    };
    // These two lists stand on either side of the name limit: 257 characters are refused, while
    // 256 are accepted after the table has run. The second, empty name makes up the count of two
    // sprites.
    const std::vector<std::string> longName = {std::string(257, 'x'), ""};
    const std::vector<std::string> longestName = {std::string(256, 'x'), ""};
    // One group named "g" with one action of kind 9. The chunk may end there because the reader
    // has to refuse the kind before it can know what fields follow.
    fx::Bytes unknownAction;
    Put32(unknownAction, 1);
    fx::PutName(unknownAction, "g");
    Put32(unknownAction, 1);
    Put8(unknownAction, 9);
    fx::Bytes badCategory = fx::SampleBrushes();
    // The sum skips the category count (4), "all brushes" (12 with its terminator), "Walls" (6),
    // the brush count (4) and the brush number (2), which leads to byte 28. Index 5 lies outside
    // the two categories.
    badCategory[4 + 12 + 6 + 4 + 2] = 5;   // brush 1's category

    // Patched counts are little-endian, so 01 02 is 0x0201, or 513 cells. PNG fields are
    // big-endian: width occupies bytes 16 to 19 of the picture, so png + 16 + 3 is its lowest byte
    // and turns 32 into 48. Many rows differ from a valid file in one field, so the exact message
    // shows which check caught it.
    const struct {
        const char* What;
        fx::Bytes Bytes;
        std::string Error;
    } cases[] = {
        {"empty file", {}, "Invalid project file!"},
        {"seven bytes of magic", cut(7), "Invalid project file!"},
        {"another magic", fx::Patched(good, 7, {'1'}), "Invalid project file!"},
        {"VUVER0 and a byte", fx::Patched(good, 0, {'V', 'U', 'V', 'E', 'R', '0', '1', 5}), "Invalid project file!"},
        {"no tile size", cut(8), "Invalid tile sizes in project file!"},
        {"no tile height", cut(9), "Invalid tile sizes in project file!"},
        {"tile width 24", fx::Patched(good, 8, {24}), "Invalid tile sizes in project file!"},
        {"tile height 0", fx::Patched(good, 9, {0}), "Invalid tile sizes in project file!"},
        {"image count cut", cut(tiles + 3), "Cannot read image count!"},
        {"65537 images", fx::Patched(good, tiles, i32(65537)), "Cannot read image count!"},
        // Their square picture, 8256 pixels a side, would pass what the image layer takes.
        {"16385 images of 64 pixels", fx::Patched(fx::Patched(good, 8, {64, 64}), tiles, i32(16385)),
         "Cannot read image count!"},
        {"negative image count", fx::Patched(good, tiles, i32(-1)), "List capacity out of bounds (-1)"},
        {"picture size 0", fx::Patched(good, tiles + 4, i32(0)), "Cannot read image size!"},
        {"negative picture size", fx::Patched(good, tiles + 4, i32(-9)), "Cannot read image size!"},
        {"picture beyond the file", fx::Patched(good, tiles + 4, i32(1 << 30)), "Cannot read image file!"},
        {"picture cut", cut(png + 20), "Cannot read image file!"},
        {"not a PNG", fx::Patched(good, png + 1, {'J'}), "Error reading image!"},
        {"picture of another size", fx::Patched(good, png + 16 + 3, {48}), "Image size does not match the image count!"},
        {"tile data cut", cut(png + fx::Png(32, 32).size() + 5), "Cannot read tile data!"},
        {"sprite name of 257 characters", OwnWith(TChunkKind::Sprites, fx::ImageList(2, 16, 16, &longName)),
         "Unterminated string!"},
        {"256 blocks", blocks(256), "Too many blocks!"},
        {"negative block count", blocks(-5), "List capacity out of bounds (-5)"},
        {"blocks beyond the file", blocks(200), "Cannot read block data!"},
        {"negative animation count", OwnWith(TChunkKind::Animations, i32(-2)), "List capacity out of bounds (-2)"},
        {"no brush category", OwnWith(TChunkKind::Brushes, i32(0)), "Cannot read category count!"},
        {"brush category outside", OwnWith(TChunkKind::Brushes, badCategory), "List index out of bounds (5)"},
        {"unknown action kind", OwnWith(TChunkKind::ActionGroups, unknownAction), "Cannot read unknown action type!"},
        {"map name unterminated", cut(map + 3), "Stream read error"},
        {"map size cut", cut(map + 9), "Cannot read map size!"},
        {"map 513 cells wide", fx::Patched(good, map + 7, {0x01, 0x02}), "Invalid map size!"},
        {"map 0 cells high", fx::Patched(good, map + 9, {0, 0}), "Invalid map size!"},
        {"two layer pieces", fx::Patched(good, map + 11, {2}), "Layer chunk does not match the map size!"},
        {"packed piece above 65536 bytes", fx::Patched(good, map + 15, i32(65537)), "Error reading layer chunk size!"},
        {"layer piece cut", cut(map + 11 + 8 + 5), "Error reading layer chunk!"},
        {"item records cut", cut(good.size() - 14), "Stream read error"},
        {"place record cut", cut(good.size() - 1), "Stream read error"},
    };
    // ProjectFolder is a global that other tests share, so its value is kept and put back after
    // the loop. The loop body uses EXPECT checks, and an ASSERT inside ExpectMarked leaves just
    // that helper, so a failed check still reaches the restoring line.
    const std::string folder = ProjectFolder;
    ProjectFolder = "C:\\keep\\";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TProjectData d;
        Mark(d);
        std::string message;
        EXPECT_FALSE(Read(c.Bytes, d, message));
        // The table holds the inner reason; the wrapper adds the fixed sentence and the
        // parentheses around it.
        EXPECT_EQ(message, ProjectReadMessage(c.Error));
        ExpectMarked(d);
        EXPECT_EQ(ProjectFolder, "C:\\keep\\");
    }
    ProjectFolder = folder;

    // The longest sprite name the reader takes is accepted.
    TProjectData d;
    // Accepting the longest name shows that the refusal of 257 characters comes from the limit and
    // not from the replaced sprite chunk.
    std::string message;
    EXPECT_TRUE(Read(OwnWith(TChunkKind::Sprites, fx::ImageList(2, 16, 16, &longestName)), d, message)) << message;
    EXPECT_EQ(ProjectReadMessage("x"), "An error occured while reading the project! (x)");
}

TEST(ProjectFile, MissingFile)
{
    // Failing to open is reported in plain words, without the wrapper for parse errors, and must
    // keep the caller's data just as a parse failure does.
    TProjectData d;
    Mark(d);
    std::string message;
    EXPECT_FALSE(ReadProjectFile("no-such-project.kdp", d, message));
    EXPECT_EQ(message, "Could not find file!");
    ExpectMarked(d);
}

// Every truncation and a seeded run of random corruptions: each is either read, and then saves
// again, or refused with the project message, never a crash, and a refusal leaves the caller's
// data as it was.
TEST(ProjectFile, RandomCorruptionAndTruncation)
{
    // With an empty reason the message ends in "()". Dropping its last character leaves the text
    // up to and including "(", which each refusal must start with whatever its reason.
    const std::string prefix = ProjectReadMessage("");
    auto refusedCleanly = [&](const fx::Bytes& bytes) {
        TProjectData d;
        Mark(d);
        std::string message;
        // A corrupted byte may well give another valid project, so success is allowed, provided
        // the content meets the limits the save check sets.
        if (Read(bytes, d, message)) {
            EXPECT_EQ(CheckProjectForSave(ContentOf(d)), "");
            // The flag is cumulative over the test. Once one check fails this returns false, and
            // the ASSERT around the call ends the run with the cut or round that caused it.
            return !::testing::Test::HasFailure();
        }
        EXPECT_EQ(message.compare(0, prefix.size() - 1, prefix, 0, prefix.size() - 1), 0) << message;
        ExpectMarked(d);
        return !::testing::Test::HasFailure();
    };
    for (const fx::Bytes& good : {fx::SampleOwnProject().File, fx::SampleEpisodeProject(6, 32, 32).File}) {
        // The loop stops one byte short of the whole file. Each shorter length must be refused
        // outright, which the lambda alone would not insist on, so the file is read twice.
        for (size_t n = 0; n < good.size(); ++n) {
            TProjectData d;
            std::string message;
            ASSERT_FALSE(Read(fx::Bytes(good.begin(), good.begin() + n), d, message)) << "cut at " << n;
            ASSERT_TRUE(refusedCleanly(fx::Bytes(good.begin(), good.begin() + n))) << "cut at " << n;
        }
        // The generator is made anew for each sample, so the rounds of the second do not depend on
        // how many numbers the first consumed.
        std::mt19937 random(20261226);
        for (int round = 0; round < 1500; ++round) {
            fx::Bytes bytes = good;
            // One to six bytes are overwritten; positions may repeat and a new value may equal the
            // old one, so a round can leave the file intact.
            const int changes = 1 + int(random() % 6);
            for (int k = 0; k < changes; ++k)
                bytes[random() % bytes.size()] = uint8_t(random());
            // Shortening after the changes combines both kinds of damage; the new length is from 0
            // to one less than before.
            if (random() % 4 == 0)
                bytes.resize(random() % bytes.size());
            ASSERT_TRUE(refusedCleanly(bytes)) << "round " << round;
        }
    }
}

TEST(ProjectFile, ReadingRecordsNothingForUndo)
{
    // With a step of another kind open, the map's setters would raise; with a tile step open,
    // they would record the items read.
    for (TUndoKind kind : {ukSelection, ukTileChange}) {
        TUndoList history;
        history.StartRecording(kind, 0);
        // The global is pointed at the local history for the read alone and restored before the
        // checks, so it cannot be left pointing at an object that has gone out of scope.
        TUndoList* saved = UndoList;
        UndoList = &history;
        TProjectData d;
        std::string message;
        const bool read = Read(fx::SampleOwnProject().File, d, message);
        UndoList = saved;
        EXPECT_TRUE(read) << message;
        // The recording step is still open here, so zero records means that the reader bypassed
        // undo, not that nothing was listening.
        EXPECT_EQ(history.RecordCount, 0u);
        history.EndRecording();
    }
}

TEST(ProjectFile, BrushPreviewsBeyondTheLargestTextureAreRefused)
{
    // One 255 x 255 brush with 64-pixel tiles: 16320 pixels a side, a gigabyte of pixels.
    fx::Bytes brushes;
    // One category and two brushes. The first brush is a single cell; the second has number 2,
    // category 0 and sides of 255.
    Put32(brushes, 1);
    fx::PutName(brushes, "all brushes");
    Put32(brushes, 2);
    Put16(brushes, 1), Put8(brushes, 0), Put8(brushes, 1), Put8(brushes, 1), Put16(brushes, 1);
    Put16(brushes, 2), Put8(brushes, 0), Put8(brushes, 255), Put8(brushes, 255);
    // Each cell is a 16-bit tile number, so the brush needs 255 x 255 x 2 = 130050 bytes. They are
    // really supplied, because a short chunk would fail the read before the preview size mattered.
    fx::Append(brushes, fx::Bytes(255 * 255 * 2, 0));
    fx::Builder b;
    // The episode form of the header needs four chunks, which keeps the file small while setting
    // 64-pixel tiles.
    b.Raw({'V', 'U', 'V', 'E', 'R', '0', '0', 4, 64, 64});
    b.Chunk(TChunkKind::TileSheet, fx::ImageList(0, 64, 64));
    b.Chunk(TChunkKind::Sprites, fx::ImageList(0, 64, 64));
    b.Chunk(TChunkKind::Brushes, brushes);
    b.Chunk(TChunkKind::Map, fx::EmptyMapChunk("", 1, 1));
    TProjectData d;
    std::string message;
    ASSERT_TRUE(Read(b.File, d, message)) << message;
    // The list holds brush numbers, not positions: the second brush is reported as 2. The read
    // itself succeeds and both brushes stay.
    EXPECT_EQ(d.PreviewsRefused, std::vector<int>{2});
    EXPECT_EQ(d.Brushes->Count(), 2);
    EXPECT_EQ(BrushPreviewRefusedMessage(2, 255, 255, 64, 64),
              "Brush 2 is too large for a preview (16320 x 16320 pixels)! It is kept without one.");

    // The limit is an area of 67108864 pixels. 8160 x 8160 is 66585600 and 16320 x 4096 is
    // 66846720, so both fit; 16320 x 4160 is 67891200 and does not. The long but low preview fits
    // because the default side limit allows 16320.
    const struct {
        int W, H;
        uint8_t TW, TH;
        bool Fits;
    } cases[] = {
        {255, 255, 16, 16, true},    // 4080 x 4080
        {255, 255, 32, 32, true},    // 8160 x 8160, just below 64 Mi pixels
        {255, 64, 64, 64, true},     // 16320 x 4096
        {255, 65, 64, 64, false},    // 16320 x 4160: beyond 64 Mi pixels
        {1, 1, 64, 64, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BrushPreviewFits(c.W, c.H, c.TW, c.TH, {}), c.Fits) << c.W << " x " << c.H << " of " << int(c.TW);
    TTextureLimits small;
    // The side limit applies apart from the area: 129 x 64 = 8256 exceeds 8192 although the
    // preview is one tile high, while 128 x 64 = 8192 meets it exactly and fits.
    small.MaxSide = 8192;
    EXPECT_FALSE(BrushPreviewFits(129, 1, 64, 64, small));
    EXPECT_TRUE(BrushPreviewFits(128, 1, 64, 64, small));
}

TEST(ProjectFile, HeaderAsWritten)
{
    TestFile own, episode;
    // The episode passed for an own-game project does not reach the file: the eighth byte stays
    // the character '0'. In an episode project that same byte holds the number itself.
    WriteProjectHeader(own.F, false, 9, 16, 32);
    WriteProjectHeader(episode.F, true, 5, 16, 16);
    EXPECT_EQ(own.Bytes(), (fx::Bytes{'K', 'D', 'R', 'A', 'V', '0', '0', '0', 16, 32}));
    EXPECT_EQ(episode.Bytes(), (fx::Bytes{'V', 'U', 'V', 'E', 'R', '0', '0', 5, 16, 16}));
}

TEST(ProjectFile, ChecksBeforeSaving)
{
    TMap map(10, 10);
    TMap wide(513, 1);
    TMap titled(1, 1);
    titled.Name = std::string(257, 't');
    TMap longestTitle(1, 1);
    longestTitle.Name = std::string(256, 't');   // the longest the reader takes
    TAreaList areas;
    // Fills the list to its limit, so the full project below shows that the limit itself can be
    // saved.
    for (int i = 0; i < TAreaList::MaxAreas; ++i)
        areas.Add({0, 0, 1, 1});
    TAreaList tooMany;
    for (int i = 0; i < TAreaList::MaxAreas; ++i)
        tooMany.Add({0, 0, 1, 1});
    // The qualified call goes to the base list's Add and passes by the one in TAreaList, which is
    // how the count gets one above MaxAreas.
    tooMany.TList::Add(new TRect{0, 0, 1, 1});   // past what the area tool allows
    const std::vector<std::string> names = {"ok", std::string(257, 'n')};

    // Starts from a project that stands at its limits and applies the change last, so each case
    // overrides just what it names. At 16 pixels, 65536 images form 256 x 256 places, or 4096 x
    // 4096 pixels. The content points at the local map, areas and names, which must outlive the
    // table.
    auto content = [&](auto change) {
        TProjectContent c;
        c.TileWidth = c.TileHeight = 16;
        c.Map = &map;
        c.Areas = &areas;
        c.BlockCount = 255;
        c.TileCount = c.SpriteCount = 65536;
        change(c);
        return c;
    };
    const struct {
        const char* What;
        TProjectContent Content;
        std::string Error;
    } cases[] = {
        {"a full project", content([](TProjectContent&) {}), ""},
        {"the longest title", content([&](TProjectContent& c) { c.Map = &longestTitle; }), ""},
        {"tile width 24", content([](TProjectContent& c) { c.TileWidth = 24; }), "Invalid tile sizes!"},
        {"no map", content([](TProjectContent& c) { c.Map = nullptr; }), "There is no map to save!"},
        {"513 cells wide", content([&](TProjectContent& c) { c.Map = &wide; }),
         "The map must have 1 to 512 cells a side!"},
        {"a title of 257", content([&](TProjectContent& c) { c.Map = &titled; }),
         "The map title is longer than 256 characters!"},
        {"65537 tiles", content([](TProjectContent& c) { c.TileCount = 65537; }), "Too many tiles!"},
        {"65537 sprites", content([](TProjectContent& c) { c.SpriteCount = 65537; }), "Too many sprites!"},
        // A list is saved as one square picture: of 64-pixel tiles 128 x 128 fill 8192 x 8192.
        {"16384 tiles and sprites of 64 pixels", content([](TProjectContent& c) {
             c.TileWidth = c.TileHeight = 64;
             c.TileCount = c.SpriteCount = 16384;
         }),
         ""},
        {"16385 tiles of 64 pixels", content([](TProjectContent& c) {
             // The next image needs 129 places a side, giving 8256 x 8256 = 68161536 pixels, above
             // the limit of 67108864. Sprites are set to 0 because the starting 65536 would break
             // the limit at this size too.
             c.TileWidth = c.TileHeight = 64;
             c.TileCount = 16385;
             c.SpriteCount = 0;
         }),
         "Too many tiles!"},
        // 181 x 181 of 64 x 32 fill 11584 x 5792, within 64 Mi pixels; 182 x 182 do not.
        {"32762 sprites of 64 x 32 pixels", content([](TProjectContent& c) {
             // 32761 is 181 x 181, so the tiles just fit and the error must come from the sprites.
             // One more image makes the grid 182 a side: 11648 x 5824 = 67837952 pixels.
             c.TileWidth = 64;
             c.TileHeight = 32;
             c.TileCount = 32761;
             c.SpriteCount = 32762;
         }),
         "Too many sprites!"},
        {"a long sprite name", content([&](TProjectContent& c) { c.SpriteNames = &names; }),
         "A sprite name is longer than 256 characters!"},
        {"256 blocks", content([](TProjectContent& c) { c.BlockCount = 256; }), "Too many blocks!"},
        {"256 areas", content([&](TProjectContent& c) { c.Areas = &tooMany; }), "Too many areas!"},
        // An episode project stores neither blocks nor areas.
        {"episode project", content([&](TProjectContent& c) {
             // Both values would be refused in an own-game project; the flag must switch those
             // checks off, since these lists do not reach an episode file.
             c.KeenProject = true;
             c.BlockCount = 300;
             c.Areas = &tooMany;
         }),
         ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckProjectForSave(c.Content), c.Error) << c.What;
    // Saving wraps its reason in the same way as reading, with a sentence of its own.
    EXPECT_EQ(ProjectSaveMessage("Cannot write block data!"),
              "An error occured while saving the project! (Cannot write block data!)");
}
