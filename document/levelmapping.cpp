/*
 * Translates between a level's three 16-bit planes and the map's tile layers 0 and 1 and item
 * plane, and handles the level names and MAPHEAD file names that go with them. The small Import
 * and Export functions convert single values, and the two plane functions apply them cell by cell.
 * Info values also pass through a record kept in the map, because their conversion loses
 * information. CellInfoValue reads through that record, and SetCellInfoValue keeps it in step with
 * the item plane.
 */
#include "levelmapping.h"

#include <cstring>

#include "mapobject.h"
#include "sysutils.h"

const char* const NotMapHeadMessage = "Please select the MAPHEAD.CKX file! ";

uint16_t EpisodeBase(uint8_t episode)
{
    switch (episode) {
    case 4: return 1206;
    case 5: return 1386;
    case 6: return 2250;
    default: return 0;
    }
}

int LastBackgroundTile(uint8_t episode)
{
    return EpisodeBase(episode) + (episode == 4 ? 90 : 126);
}

uint8_t EpisodeDefaultLayer(uint8_t episode, int tile)
{
    return tile <= LastBackgroundTile(episode) ? 0 : 1;
}

uint16_t ImportBackground(uint16_t p0)
{
    return uint16_t(p0 + 1);
}

uint16_t ImportForeground(uint16_t p1, uint8_t episode)
{
    return p1 == 0 ? 0 : uint16_t(p1 + EpisodeBase(episode) + 1);
}

uint16_t ImportInfo(uint16_t p2, int spriteCount)
{
    if (p2 == 0)
        return 0;
    // The 32-bit sum keeps 65535 from wrapping to 0 and passing the test. With 100 sprites, 99
    // becomes 100, while 100 also stays 100.
    return int32_t(p2) + 1 <= spriteCount ? uint16_t(p2 + 1) : p2;
}

uint16_t ExportBackground(uint16_t v)
{
    return v == 0 ? 0 : uint16_t(v - 1);
}

uint16_t ExportForeground(uint16_t v, uint8_t episode)
{
    // Signed arithmetic lets a value below the base show as negative instead of wrapping: in
    // episode 4, 1210 gives 3 and 1000 gives 0.
    const int32_t d = int32_t(v) - (EpisodeBase(episode) + 1);
    return d < 0 ? 0 : uint16_t(d);
}

uint16_t ExportInfo(uint16_t v, int spriteCount)
{
    return v >= 1 && v <= spriteCount ? uint16_t(v - 1) : v;
}

namespace {

bool HasRecord(const TMap& map)
{
    const size_t cells = size_t(map.Width) * map.Height;
    return map.ImportedItems.size() == cells && map.ImportedInfo.size() == cells;
}

}  // namespace

uint16_t CellInfoValue(const TMap& map, uint16_t x, uint16_t y, int spriteCount)
{
    const uint16_t v = map.GetItem(x, y);
    if (x < map.Width && y < map.Height && HasRecord(map)) {
        const size_t i = size_t(y) * map.Width + x;
        // TMap::SetItem leaves the record alone, so a differing value reveals an edited cell,
        // whose recorded info no longer applies.
        if (map.ImportedItems[i] == v)
            return map.ImportedInfo[i];
    }
    return ExportInfo(v, spriteCount);
}

void SetCellInfoValue(TMap& map, uint16_t x, uint16_t y, uint16_t n, int spriteCount)
{
    if (x >= map.Width || y >= map.Height)
        return;
    if (!HasRecord(map)) {
        const size_t cells = size_t(map.Width) * map.Height;
        // The snapshot covers the whole plane, since a record only counts when both vectors hold
        // one entry per cell.
        map.ImportedItems.assign(map.Items, map.Items + cells);
        map.ImportedInfo.resize(cells);
        for (size_t i = 0; i < cells; ++i)
            map.ImportedInfo[i] = ExportInfo(map.Items[i], spriteCount);
    }
    const uint16_t v = ImportInfo(n, spriteCount);
    map.SetItem(x, y, v);
    const size_t i = size_t(y) * map.Width + x;
    map.ImportedItems[i] = v;
    map.ImportedInfo[i] = n;
}

void ShiftInfoValues(TMap& map, int dx, int dy, int spriteCount)
{
    if (dx == 0 && dy == 0)
        return;
    for (uint16_t y = 0; y < map.Height; ++y)
        for (uint16_t x = 0; x < map.Width; ++x) {
            const uint16_t n = CellInfoValue(map, x, y, spriteCount);
            // The explicit zero test matters when spriteCount is 0, where no value is below it.
            if (n == 0 || n < spriteCount)
                continue;
            // The high byte is x, the low byte y: 2565 is cell (10, 5), and dx = -2 makes it (12,
            // 5), stored from 3077.
            const int cx = (n >> 8) - dx, cy = (n & 0xFF) - dy;
            if (cx < 0 || cx > 255 || cy < 0 || cy > 255)
                continue;
            SetCellInfoValue(map, x, y, uint16_t(cx * 256 + cy), spriteCount);
        }
}

void ImportLevelPlanes(TMap& map, const TKeenLevelData& level, int spriteCount)
{
    for (uint16_t y = 0; y < level.Height; ++y)
        for (uint16_t x = 0; x < level.Width; ++x) {
            const size_t i = size_t(y) * level.Width + x;
            map.SetTile(0, x, y, ImportBackground(level.Planes[0][i]));
            map.SetTile(1, x, y, ImportForeground(level.Planes[1][i], level.Episode));
            SetCellInfoValue(map, x, y, level.Planes[2][i], spriteCount);
        }
}

void ExportLevelPlanes(const TMap& map, uint8_t episode, int spriteCount, uint16_t* const planes[3])
{
    for (uint16_t y = 0; y < map.Height; ++y)
        for (uint16_t x = 0; x < map.Width; ++x) {
            const size_t i = size_t(y) * map.Width + x;
            planes[0][i] = ExportBackground(map.GetTile(0, x, y));
            planes[1][i] = ExportForeground(map.GetTile(1, x, y), episode);
            planes[2][i] = CellInfoValue(map, x, y, spriteCount);
        }
}

bool IsMapHeadName(const std::string& path)
{
    return UpperCase(ExtractFileName(path).substr(0, 10)) == "MAPHEAD.CK";
}

uint8_t MapHeadEpisode(const std::string& path)
{
    const std::string name = ExtractFileName(path);
    // A name of ten characters or fewer yields an empty string, so StrToInt raises its conversion
    // error rather than substr an out-of-range one.
    return uint8_t(StrToInt(name.size() > 10 ? name.substr(10, 1) : std::string()));
}

std::string MapHeadDialogExt(int episode)
{
    return Format("ck%i", episode);
}

std::string MapHeadDialogFilter(int episode)
{
    return Format("maphead.ck%i|maphead.ck%i|All files (*.*)|*.*", episode, episode);
}

void LevelNameFromTitle(const std::string& title, char name[16])
{
    std::memset(name, 0, 16);
    // Copying at most 15 bytes leaves the last zero from memset as terminator.
    std::memcpy(name, title.data(), title.size() < 15 ? title.size() : 15);
}

std::string TitleFromLevelName(const char name[16])
{
    size_t n = 0;
    // The bound is tested first, because a name may fill all 16 bytes without a NUL.
    while (n < 16 && name[n] != 0)
        ++n;
    return std::string(name, n);
}
