// The table of the game's executables and the level header table read out of one.
#include <cstring>

#include "keenimport.h"
#include "levelformat.h"
#include "messagesink.h"

using namespace levelformat;

const TExeVersionEntry ExeVersions[9] = {
    {4, 100, 246288, 0x235B0}, {4, 110, 246944, 0x23780}, {4, 120, 247632, 0x239E0},
    {4, 140, 251712, 0x24830}, {5, 100, 250400, 0x24980}, {5, 140, 254832, 0x25990},
    {6, 100, 254768, 0x23C50}, {6, 140, 260432, 0x25080}, {6, 999, 226896, 0x1F560},
};

// Returns the episode number on success and 0 after each failure, when the user has been told why.
// out must hold MapHeadSize bytes.
uint8_t ExtractMapHeadFromExe(const std::string& exePath, uint8_t* out)
{
    auto f = Files().Open(exePath, "rb");
    if (!f) {
        NotifyUser("Couldn't open file!");
        return 0;
    }
    uint8_t h[28];
    if (!f->Read(h, sizeof h) || !((h[0] == 'M' && h[1] == 'Z') || (h[0] == 'Z' && h[1] == 'M'))) {
        NotifyUser("Invalid exe file!");
        return 0;
    }
    const int32_t headerSize = int32_t(Get16(h + 8)) * 16;
    // The page count includes the partly filled last page, so one page is taken off and that
    // page's bytes are added. 483 pages, 16 bytes in the last and a 512-byte header give 247296 +
    // 16 - 512 - 512 = 246288, the first entry's ImageSize.
    const int32_t imageSize = int32_t(Get16(h + 4)) * 512 + Get16(h + 2) - 512 - headerSize;
    const TExeVersionEntry* entry = nullptr;
    for (const auto& e : ExeVersions)
        if (e.ImageSize == imageSize) {
            entry = &e;
            break;
        }
    if (!entry) {
        NotifyUser("Couldn't determin exe version number!");
        return 0;
    }
    uint8_t table[MapHeadSize];
    // TablePos counts from the end of the exe header, hence the added headerSize. The table goes
    // to a local buffer first, so out stays untouched unless the tag matches.
    if (!f->Seek(uint32_t(entry->TablePos + headerSize)) || !f->Read(table, sizeof table) ||
        Get16(table) != MapHeadTag) {
        NotifyUser("Possibly incorrect header file!");
        return 0;
    }
    std::memcpy(out, table, sizeof table);
    return entry->Episode;
}
