// The map file's parse stage and its checks: a hand-laid file opens with its content, damaged
// and truncated files are refused with exact messages and leave the caller's data as it was,
// and a map file's tile size must suit the project it goes into.
#include <random>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "mapfile.h"

namespace {

// Puts the bytes on disk under a temporary name and parses them by path, so the test goes through
// the same open, read and close steps as ReadMapFile itself. The result and the message are passed
// on unchanged.
bool Read(const fx::Bytes& bytes, TMapFileData& out, std::string& message)
{
    TestFile file(bytes, "mapfile");
    // Closing flushes buffered bytes to disk before the path is opened a second time; the handle
    // is then nulled because it no longer refers to an open file.
    std::fclose(file.F);
    file.F = nullptr;
    return ReadMapFile(file.Name, out, message);
}

// Gives the target recognisable contents before a read that should fail. 77 is not a valid tile
// size, so a successful parse cannot leave that value behind by chance.
void Mark(TMapFileData& d)
{
    d.TileWidth = 77;
    d.Map = std::make_unique<TMap>(5, 5);
    d.Map->Name = "keep";
}

// Checks both halves of the promise: the marked values survive, and the fields Mark left empty
// stay empty, so a half-parsed result handed out early would show. The ASSERT ends this helper,
// not the test that called it.
void ExpectMarked(const TMapFileData& d)
{
    EXPECT_EQ(d.TileWidth, 77);
    ASSERT_TRUE(d.Map);
    EXPECT_EQ(d.Map->Name, "keep");
    EXPECT_TRUE(d.Chunks.empty());
    EXPECT_FALSE(d.Areas);
}

}  // namespace

TEST(MapFile, OpensWithItsContent)
{
    const fx::Builder b = fx::SampleMapFile();
    TMapFileData d;
    std::string message;
    ASSERT_TRUE(Read(b.File, d, message)) << message;
    EXPECT_EQ(d.TileWidth, 16);
    EXPECT_EQ(d.TileHeight, 16);
    // The builder noted each chunk's kind, offset and size while laying the file, so equal spans
    // show that the reader consumed exactly the bytes each chunk occupies.
    ASSERT_EQ(d.Chunks.size(), b.Spans.size());
    for (size_t i = 0; i < b.Spans.size(); ++i) {
        EXPECT_EQ(d.Chunks[i].Kind, b.Spans[i].Kind);
        EXPECT_EQ(d.Chunks[i].Offset, b.Spans[i].Offset);
        EXPECT_EQ(d.Chunks[i].Size, b.Spans[i].Size);
    }
    // The map file stores no current area: the last area read is current.
    ASSERT_EQ(d.Areas->Count(), 2);
    EXPECT_EQ(d.Areas->Current, 1);
    EXPECT_EQ(d.Anims->GetFrame(1, 0)->Delay, 2);
    ASSERT_EQ(d.Blocks.size(), 2u);
    EXPECT_EQ(d.Blocks[0]->Top[0], 4);
    EXPECT_EQ(d.ActionGroups->Strings(1), "end");
    EXPECT_EQ(d.Map->Name, "Castle");
    EXPECT_EQ(d.Map->GetTile(1, 1, 0), 201);
    EXPECT_EQ(d.Map->GetItem(2, 1), 5);
}

TEST(MapFile, DamagedFilesAreRefusedWithTheirMessage)
{
    const fx::Builder b = fx::SampleMapFile();
    const fx::Bytes& good = b.File;
    auto cut = [&](size_t n) { return fx::Bytes(good.begin(), good.begin() + n); };
    // Index 2 is the block chunk, because a map file's order is areas, animations, blocks, action
    // groups, map.
    const size_t blocks = size_t(b.Spans[2].Offset);
    // The 12 magic bytes are followed by tile width at 12, tile height at 13 and the area count at
    // 14. Counts are little-endian: 2C 01 00 00 is 0x12C, or 300 blocks. Cutting at blocks + 10
    // leaves the 4-byte count and 6 bytes of the first block.
    const struct {
        const char* What;
        fx::Bytes Bytes;
        std::string Error;
    } cases[] = {
        {"empty file", {}, "Bad file format! Cannot read ID!"},
        {"eleven bytes", cut(11), "Bad file format! Cannot read ID!"},
        {"another magic", fx::Patched(good, 8, {'2'}), "Bad file format! Cannot read ID!"},
        {"no tile size", cut(12), "Invalid tile sizes in map file!"},
        {"no tile height", cut(13), "Invalid tile sizes in map file!"},
        {"tile width 24", fx::Patched(good, 12, {24}), "Invalid tile sizes in map file!"},
        {"tile height 0", fx::Patched(good, 13, {0}), "Invalid tile sizes in map file!"},
        {"area count beyond the file", fx::Patched(good, 14, {200}), "Stream read error"},
        {"animation count cut", cut(size_t(b.Spans[1].Offset) + 2), "Cannot read animation tile count!"},
        {"300 blocks", fx::Patched(good, blocks, {0x2C, 1, 0, 0}), "Too many blocks!"},
        {"block data cut", cut(blocks + 10), "Cannot read block data!"},
        {"map cut", cut(good.size() - 1), "Stream read error"},
    };
    // Each case gets freshly marked data, so a change made by one refusal cannot hide behind
    // another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TMapFileData d;
        Mark(d);
        std::string message;
        EXPECT_FALSE(Read(c.Bytes, d, message));
        EXPECT_EQ(message, "An error occured: " + c.Error);
        ExpectMarked(d);
    }

    // A file that cannot be found gets a message of its own, without the prefix that parse errors
    // carry.
    TMapFileData d;
    Mark(d);
    std::string message;
    EXPECT_FALSE(ReadMapFile("no-such-map.kdm", d, message));
    EXPECT_EQ(message, "No such file!");
    ExpectMarked(d);
}

TEST(MapFile, RandomCorruptionAndTruncation)
{
    const fx::Bytes good = fx::SampleMapFile().File;
    // Accepts two outcomes: a file that opens and passes the save check, or a refusal with the
    // common prefix and the marks intact. HasFailure covers the whole test so far, so the caller's
    // ASSERT stops at the first bad input.
    auto refusedCleanly = [&](const fx::Bytes& bytes) {
        TMapFileData d;
        Mark(d);
        std::string message;
        if (Read(bytes, d, message)) {
            // What opens must export again.
            TProjectContent c;
            c.TileWidth = d.TileWidth;
            c.TileHeight = d.TileHeight;
            c.BlockCount = int(d.Blocks.size());
            c.Areas = d.Areas.get();
            c.Map = d.Map.get();
            EXPECT_EQ(CheckProjectForSave(c), "");
            return !::testing::Test::HasFailure();
        }
        EXPECT_EQ(message.rfind("An error occured: ", 0), 0u) << message;
        ExpectMarked(d);
        return !::testing::Test::HasFailure();
    };
    // A proper prefix must not open at all. The lambda would also accept a successful read, so the
    // refusal is asserted separately before the lambda checks its message and the marked data.
    for (size_t n = 0; n < good.size(); ++n) {
        TMapFileData d;
        std::string message;
        ASSERT_FALSE(Read(fx::Bytes(good.begin(), good.begin() + n), d, message)) << "cut at " << n;
        ASSERT_TRUE(refusedCleanly(fx::Bytes(good.begin(), good.begin() + n))) << "cut at " << n;
    }
    // The fixed seed makes the sequence repeatable, so a reported round number identifies the same
    // bytes on the next run.
    std::mt19937 random(1226);
    for (int round = 0; round < 1500; ++round) {
        fx::Bytes bytes = good;
        const int changes = 1 + int(random() % 6);
        for (int k = 0; k < changes; ++k)
            bytes[random() % bytes.size()] = uint8_t(random());
        // About a quarter of the rounds are also shortened. The remainder is below the current
        // size, so at least one byte goes, and the result may be empty.
        if (random() % 4 == 0)
            bytes.resize(random() % bytes.size());
        ASSERT_TRUE(refusedCleanly(bytes)) << "round " << round;
    }
}

TEST(MapFile, TileSizeMustSuitTheProject)
{
    // Validity is judged before agreement: 24 x 16 is refused although the project has the same
    // size. A valid but different size matters only when the project holds images.
    const struct {
        uint8_t FileW, FileH, ProjectW, ProjectH;
        bool HoldsImages;
        std::string Error;
    } cases[] = {
        {16, 16, 16, 16, true, ""},
        {32, 32, 16, 16, false, ""},   // nothing in the project depends on the old size
        {8, 64, 8, 64, true, ""},
        {32, 32, 16, 16, true, "The map file's tiles are 32 x 32 pixels, the project's 16 x 16!"},
        {16, 32, 16, 16, true, "The map file's tiles are 16 x 32 pixels, the project's 16 x 16!"},
        {24, 16, 24, 16, false, "Invalid tile sizes in map file!"},
        {16, 0, 16, 16, true, "Invalid tile sizes in map file!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckMapFileTileSize(c.FileW, c.FileH, c.ProjectW, c.ProjectH, c.HoldsImages), c.Error)
            << int(c.FileW) << " x " << int(c.FileH);
}

TEST(MapFile, HeaderAndChecksBeforeWriting)
{
    TestFile file;
    WriteMapFileHeader(file.F, 16, 16);
    // Twelve magic bytes and two size bytes make 14, which is where the first chunk starts.
    EXPECT_EQ(file.Bytes(), (fx::Bytes{'V', 'A', 'S', 'K', 'D', 'R', 'A', 'V', '1', 'M', 'A', 'P', 16, 16}));

    // The limits are tried on both sides where blocks are concerned: 255 pass and 256 do not. The
    // 600-cell map exceeds the 512-cell side limit.
    TMap map(4, 4), wide(600, 2);
    TAreaList areas;
    EXPECT_EQ(CheckMapFileForSave(16, 16, &map, 255, &areas), "");
    EXPECT_EQ(CheckMapFileForSave(12, 16, &map, 0, &areas), "Invalid tile sizes!");
    EXPECT_EQ(CheckMapFileForSave(16, 16, &wide, 0, &areas), "The map must have 1 to 512 cells a side!");
    EXPECT_EQ(CheckMapFileForSave(16, 16, &map, 256, &areas), "Too many blocks!");
    EXPECT_EQ(MapFileErrorMessage("x"), "An error occured: x");
}
