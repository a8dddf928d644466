// The value mapping between the game's level planes and the map, per episode, and the level
// select dialog's list.
#include <gtest/gtest.h>

#include "classes.h"
#include "errorof.h"
#include "levellist.h"
#include "levelmapping.h"
#include "mapobject.h"

// Each case pins down the base B that foreground tiles are counted from and the last tile that
// still belongs to the background. Episodes 9 and 0 have no numbers of their own and get base 0
// and last background tile 126.
TEST(LevelMapping, EpisodeConstants)
{
    const struct {
        uint8_t Episode;
        int Base, LastBackground;
    } cases[] = {{4, 1206, 1296}, {5, 1386, 1512}, {6, 2250, 2376}, {9, 0, 126}, {0, 0, 126}};
    for (const auto& c : cases) {
        EXPECT_EQ(EpisodeBase(c.Episode), c.Base) << int(c.Episode);
        EXPECT_EQ(LastBackgroundTile(c.Episode), c.LastBackground) << int(c.Episode);
        // The default layer changes right after the last background tile: in episode 4, 1296 gives
        // layer 0 and 1297 gives layer 1. In episodes 4 to 6 tile 1 lies far below the base and
        // still gets layer 0.
        EXPECT_EQ(EpisodeDefaultLayer(c.Episode, c.LastBackground), 0);
        EXPECT_EQ(EpisodeDefaultLayer(c.Episode, c.LastBackground + 1), 1);
        EXPECT_EQ(EpisodeDefaultLayer(c.Episode, 1), 0);
    }
}

TEST(LevelMapping, ImportAndExportValues)
{
    // Background and foreground, episode 4 (B = 1206).
    const struct {
        uint16_t Game, Map;
    } background[] = {{0, 1}, {5, 6}, {65534, 65535}};
    for (const auto& c : background) {
        EXPECT_EQ(ImportBackground(c.Game), c.Map);
        EXPECT_EQ(ExportBackground(c.Map), c.Game);
    }
    EXPECT_EQ(ExportBackground(0), 0);

    EXPECT_EQ(ImportForeground(0, 4), 0);
    EXPECT_EQ(ImportForeground(3, 4), 1210);
    EXPECT_EQ(ImportForeground(3, 6), 2254);
    EXPECT_EQ(ImportForeground(3, 7), 4);   // an unknown episode: B = 0
    const struct {
        uint16_t Map, Game;
    } foreground[] = {{0, 0}, {1206, 0}, {1207, 0}, {1208, 1}, {1210, 3}, {5, 0}};
    for (const auto& c : foreground)
        EXPECT_EQ(ExportForeground(c.Map, 4), c.Game) << c.Map;

    // Info with 100 sprites: game value n is stored as n + 1 where that names a sprite.
    const struct {
        uint16_t Game, Map;
    } infoIn[] = {{0, 0}, {41, 42}, {99, 100}, {100, 100}, {250, 250}, {65535, 65535}};
    for (const auto& c : infoIn)
        EXPECT_EQ(ImportInfo(c.Game, 100), c.Map) << c.Game;
    const struct {
        uint16_t Map, Game;
    } infoOut[] = {{0, 0}, {1, 0}, {42, 41}, {100, 99}, {101, 101}, {250, 250}, {65535, 65535}};
    for (const auto& c : infoOut)
        EXPECT_EQ(ExportInfo(c.Map, 100), c.Game) << c.Map;
    // Without sprites every value is kept; only 0 means nothing.
    EXPECT_EQ(ImportInfo(0, 0), 0);
    EXPECT_EQ(ImportInfo(1, 0), 1);
    EXPECT_EQ(ImportInfo(1, 1), 1);
    EXPECT_EQ(ImportInfo(7, 0), 7);
    EXPECT_EQ(ExportInfo(7, 0), 7);
}

TEST(LevelMapping, PlanesToMapAndBack)
{
    // A level of 2 x 2, episode 5, 10 sprites; the map keeps tile layer 2 and its blocks.
    uint16_t p0[4] = {0, 1, 2, 3}, p1[4] = {0, 4, 0, 9}, p2[4] = {0, 3, 9, 40};
    TKeenLevelData level;
    level.Episode = 5;
    level.Width = level.Height = 2;
    // The level only points at the local arrays, so they must live until the import has run. Cells
    // are stored row by row: index 1 is x 1, y 0 and index 2 is x 0, y 1.
    level.Planes[0] = p0;
    level.Planes[1] = p1;
    level.Planes[2] = p2;
    TMap map(2, 2);
    // These values are set before the import, which must not clear them.
    map.SetTile(2, 1, 1, 77);
    map.SetBlock(0, 1, 3);
    ImportLevelPlanes(map, level, 10);
    EXPECT_EQ(map.GetTile(0, 1, 0), 2);
    EXPECT_EQ(map.GetTile(1, 0, 0), 0);
    // Foreground 4 in episode 5 becomes 4 + 1386 + 1 = 1391.
    EXPECT_EQ(map.GetTile(1, 1, 0), 1391);
    EXPECT_EQ(map.GetItem(1, 0), 4);
    // With 10 sprites, 9 is the last value that is shifted; the 40 checked next stays as it is.
    EXPECT_EQ(map.GetItem(0, 1), 10);
    EXPECT_EQ(map.GetItem(1, 1), 40);
    EXPECT_EQ(map.GetTile(2, 1, 1), 77);
    EXPECT_EQ(map.GetBlock(0, 1), 3);

    // The arrays start without values, so a match below can only come from what the export wrote.
    // The pointers go in the order background, foreground, info.
    uint16_t q0[4], q1[4], q2[4];
    uint16_t* const planes[3] = {q0, q1, q2};
    ExportLevelPlanes(map, 5, 10, planes);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q0[i], p0[i]) << i;
        EXPECT_EQ(q1[i], p1[i]) << i;
        EXPECT_EQ(q2[i], p2[i]) << i;
    }
}

namespace {

// A level of one row of info values (background and foreground 0), episode 4.
struct TInfoRow {
    explicit TInfoRow(std::vector<uint16_t> info) : P2(std::move(info)), P0(P2.size()), P1(P2.size())
    {
        Level.Episode = 4;
        Level.Width = uint16_t(P2.size());
        Level.Height = 1;
        Level.Planes[0] = P0.data();
        Level.Planes[1] = P1.data();
        Level.Planes[2] = P2.data();
    }
    std::vector<uint16_t> P2, P0, P1;
    TKeenLevelData Level;
};

std::vector<uint16_t> ExportedInfo(const TMap& map, int sprites)
{
    const size_t cells = size_t(map.Width) * map.Height;
    std::vector<uint16_t> q0(cells), q1(cells), q2(cells);
    uint16_t* const planes[3] = {q0.data(), q1.data(), q2.data()};
    ExportLevelPlanes(map, 4, sprites, planes);
    return q2;
}

}  // namespace

TEST(LevelMapping, AnUntouchedLevelExportsAsItWasRead)
{
    // Info S (the sprite count) and S - 1 are both stored as S; with fewer than two sprites
    // info 1 is stored as 1. Each comes back as it was read.
    for (int sprites : {0, 1, 2, 100}) {
        SCOPED_TRACE(sprites);
        const uint16_t s = uint16_t(sprites);
        TInfoRow row({0, 1, 2, uint16_t(s > 0 ? s - 1 : 0), s, uint16_t(s + 1), 250, 65535});
        TMap map(row.Level.Width, 1);
        ImportLevelPlanes(map, row.Level, sprites);
        EXPECT_EQ(ExportedInfo(map, sprites), row.P2);
    }
}

TEST(LevelMapping, ACellWrittenAfterTheImportExportsByItsValue)
{
    // 100 sprites: info 100 is stored as 100, as is info 99.
    TInfoRow row({100, 99, 250, 7});
    TMap map(4, 1);
    ImportLevelPlanes(map, row.Level, 100);
    map.SetItem(0, 0, 42);    // sprite 42 placed over info 100
    map.SetItem(2, 0, 100);   // sprite 100 over info 250
    map.SetItem(3, 0, 0);     // cleared, then set back as it was (an undo does that)
    map.SetItem(3, 0, 8);
    EXPECT_EQ(ExportedInfo(map, 100), (std::vector<uint16_t>{41, 99, 99, 7}));
    // A map read from a project file holds no record: the values speak for themselves.
    map.Clear();
    map.SetItem(0, 0, 100);
    EXPECT_EQ(CellInfoValue(map, 0, 0, 100), 99);
}

TEST(LevelMapping, TheResizeShiftAgreesWithTheExport)
{
    // 100 sprites, a level of 3 x 2 whose info values hold cells (x * 256 + y); the map grows
    // by two columns on the left and one row on the top (dx = -2, dy = -1).
    const uint16_t cell = 0x0305;
    TInfoRow row({cell, 100, 41, 0, 0x00FF, 4});
    row.Level.Width = 3;
    row.Level.Height = 2;
    TMap map(3, 2);
    ImportLevelPlanes(map, row.Level, 100);
    int dx = 0, dy = 0;
    map.Resize(5, 3, &dx, &dy, 8);
    ASSERT_EQ(dx, -2);
    ASSERT_EQ(dy, -1);
    ShiftInfoValues(map, dx, dy, 100);
    // Info 100 (0x0064) is a cell value too; info 41 and 4 are sprites' and stay; 0x00FF
    // would leave the row range and stays; the new cells hold nothing.
    const std::vector<uint16_t> want = {0, 0, 0,      0,      0,  //
                                        0, 0, 0x0506, 0x0265, 41, //
                                        0, 0, 0,      0x00FF, 4};
    EXPECT_EQ(ExportedInfo(map, 100), want);
}

TEST(LevelMapping, MapHeadNamesAndDialogTexts)
{
    // Case does not matter and only the last part of the path counts, so a folder called
    // maphead.ck does not help x.ck4. An extension without a digit, ckx, is accepted here.
    const struct {
        const char* Path;
        bool IsMapHead;
    } names[] = {{"C:\\KEEN\\MapHead.Ck5", true}, {"maphead.ck4", true}, {"maphead.ckx", true},
                 {"C:\\KEEN\\gamemaps.ck5", false}, {"maphead.c", false}, {"C:\\maphead.ck\\x.ck4", false}};
    for (const auto& c : names)
        EXPECT_EQ(IsMapHeadName(c.Path), c.IsMapHead) << c.Path;
    EXPECT_STREQ(NotMapHeadMessage, "Please select the MAPHEAD.CKX file! ");

    EXPECT_EQ(MapHeadEpisode("C:\\KEEN\\MAPHEAD.CK6"), 6);
    EXPECT_EQ(MapHeadEpisode("maphead.ck4.bak"), 4);
    // A name can pass IsMapHeadName and still have no episode digit, as maphead.ckx does, so
    // callers of MapHeadEpisode must expect EConvertError.
    EXPECT_NE(ErrorOf<EConvertError>([] { MapHeadEpisode("maphead.ck"); }), "");
    EXPECT_NE(ErrorOf<EConvertError>([] { MapHeadEpisode("maphead.ckx"); }), "");

    EXPECT_EQ(MapHeadDialogExt(4), "ck4");
    EXPECT_EQ(MapHeadDialogFilter(6), "maphead.ck6|maphead.ck6|All files (*.*)|*.*");

    // The name field is 16 bytes, of which a title fills at most 15 so that a zero always ends it.
    char name[16];
    LevelNameFromTitle("A title of more than fifteen", name);
    EXPECT_EQ(std::string(name, 16), std::string("A title of more") + '\0');
    // The buffer still holds the previous title, which shows that all 16 bytes are cleared and not
    // just the first.
    LevelNameFromTitle("", name);
    EXPECT_EQ(std::string(name, 16), std::string(16, '\0'));
    // All 16 bytes are in use with no closing zero, so the reader has to stop at the field's size.
    const char full[16] = {'S', 'i', 'x', 't', 'e', 'e', 'n', ' ', 'c', 'h', 'a', 'r', 's', ' ', 'a', 'b'};
    EXPECT_EQ(TitleFromLevelName(full), "Sixteen chars ab");
    EXPECT_EQ(TitleFromLevelName("Cave\0\0\0\0\0\0\0\0\0\0\0"), "Cave");
}

TEST(LevelList, EntriesAndSelection)
{
    // Levels in slots 0, 2 and 5 of 100; slot 5's name holds dots of its own.
    TStringList list;
    // The object value is slot + 1, with 0 for a slot without a level; a plain slot number could
    // not tell slot 0 from an empty one.
    for (int i = 0; i < 100; ++i)
        list.AddObject(i == 0 ? "Cave" : i == 2 ? "Hill" : i == 5 ? "Dr. No. 2" : "", intptr_t(i == 0 || i == 2 || i == 5 ? i + 1 : 0));

    // With true, slots without a level are left out, but the number shown stays slot + 1, so slot
    // 2 is listed as 3 although it is the second entry.
    const std::vector<TLevelEntry> existing = LevelSelectEntries(list, true);
    ASSERT_EQ(existing.size(), 3u);
    EXPECT_EQ(existing[0].Text, "1. Cave");
    EXPECT_EQ(existing[1].Text, "3. Hill");
    EXPECT_EQ(existing[2].Text, "6. Dr. No. 2");
    EXPECT_EQ(existing[1].Slot, 2);
    EXPECT_EQ(FirstListedSlot(existing), 0);

    const std::vector<TLevelEntry> all = LevelSelectEntries(list, false);
    ASSERT_EQ(all.size(), 100u);
    EXPECT_EQ(all[1].Text, "2. ");
    EXPECT_EQ(all[99].Text, "100. ");

    // The number ends at the first dot, so later dots stay in the name. 1 to 100 give slots 0 to
    // 99, and a refused text leaves slot and name at the -1 and "?" set before the call.
    const struct {
        std::string Text;
        bool Ok;
        int Slot;
        std::string Name;
    } parsed[] = {
        {"1. Cave", true, 0, "Cave"},
        {"6. Dr. No. 2", true, 5, "Dr. No. 2"},
        {"2. ", true, 1, ""},
        {"100. End", true, 99, "End"},
        {"2.", true, 1, ""},
        {"Cave", false, -1, "?"},
        {". Cave", false, -1, "?"},
        {"0. Zero", false, -1, "?"},
        {"101. Over", false, -1, "?"},
        {"x. Cave", false, -1, "?"},
    };
    for (const auto& c : parsed) {
        int slot = -1;
        std::string name = "?";
        EXPECT_EQ(ParseLevelEntry(c.Text, slot, name), c.Ok) << c.Text;
        EXPECT_EQ(slot, c.Slot) << c.Text;
        EXPECT_EQ(name, c.Name) << c.Text;
    }

    // Slot 0 empty: the import list begins with another slot, which OK without a click gives.
    list.SetObjectInt(0, 0);
    EXPECT_EQ(FirstListedSlot(LevelSelectEntries(list, true)), 2);
    // With nothing listed the result falls back to slot 0, so it alone does not prove that a level
    // exists there.
    TStringList empty;
    EXPECT_EQ(FirstListedSlot(LevelSelectEntries(empty, true)), 0);
}
