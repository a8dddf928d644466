// The per-episode build values and the release table; see releases.h.
#include "releases.h"

// Constant tables for the known executables of three episodes, linked by pointers. A build points
// to its release records, and each record to arrays of offsets and sizes, shared between releases
// where only positions differ. CurrentBuild starts null and must be set before use.
const TBuild* CurrentBuild;

namespace {

// In the order of ResAudioHead to ResEgaDict. The first three tables adjoin: 134632 + 664 =
// 135296, and 135296 + 14256 = 149552.
const int32_t Res4_14[5] = {134632, 135296, 149552, 214262, 219382};
const int32_t ResSizes4[5] = {664, 14256, 402, 1024, 1024};
// One slot size per level. They add up to 432, so the entry texts start right behind the names:
// 127040 + 432 = 127472.
const uint16_t Names4[19] = {16, 16, 16, 32, 32, 16, 16, 16, 16, 16,
                             16, 32, 32, 48, 32, 16, 16, 16, 32};
const uint16_t Entries4[19] = {32, 48, 32, 48, 64, 48, 48, 32, 48, 32,
                               48, 48, 48, 64, 64, 48, 48, 48, 64};
// Not in ascending order: the second hint ends where the first begins, 198988 + 77 = 199065.
const int32_t HintOffsets4[2] = {199065, 198988};
const uint16_t HintSizes4[2] = {74, 77};
// Level 5 has hint 0 and level 7 hint 1.
const uint8_t HintIndex4[19] = {255, 255, 255, 255, 255, 0,   255, 1,   255, 255,
                                255, 255, 255, 255, 255, 255, 255, 255, 255};
const TVersionRecord Releases4[] = {
    {"1.4", 251712, 105076, Res4_14, ResSizes4, 127040, Names4, 127472, Entries4,
     HintOffsets4, HintSizes4},
};

const int32_t Res6_10[5] = {129056, 129824, 146512, 219410, 220434};
const int32_t Res6_14[5] = {134224, 134992, 151680, 225006, 226030};
const int32_t ResSizes6[5] = {768, 16688, 402, 1024, 1024};
const uint16_t Names6[19] = {16, 32, 16, 32, 32, 16, 32, 16, 32, 16,
                             16, 16, 32, 32, 32, 32, 16, 32, 16};
const uint16_t Entries6[19] = {32, 48, 48, 48, 48, 48, 48, 32, 48, 48,
                               48, 80, 48, 64, 64, 64, 48, 48, 48};
const TVersionRecord Releases6[] = {
    {"1.0", 254768, 104906, Res6_10, ResSizes6, 121456, Names6, 121920, Entries6, nullptr,
     nullptr},
    {"1.4", 260432, 107687, Res6_14, ResSizes6, 126784, Names6, 127248, Entries6, nullptr,
     nullptr},
};

const int32_t Res5_14[5] = {138360, 139200, 154000, 220868, 233156};
const int32_t ResSizes5[5] = {840, 14800, 402, 1024, 1024};
const uint16_t Names5[16] = {16, 32, 16, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 16, 16, 16};
const uint16_t Entries5[16] = {48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 64, 48, 48, 48, 64};
const TVersionRecord Releases5[] = {
    {"1.4", 254832, 106385, Res5_14, ResSizes5, 131136, Names5, 131568, Entries5, nullptr,
     nullptr},
};

}  // namespace

// The release count must match Releases4, and the last level is one less than the 19 slot sizes.
const TBuild Build4 = {"PLODER4", "KEEN4*.EXE", "CK4",
                       {"GAMEMAPS.CK4", "EGAGRAPH.CK4", "AUDIO.CK4"},
                       Releases4, 1, 18, true, HintIndex4};
const TBuild Build5 = {"PLODER5", "KEEN5*.EXE", "CK5",
                       {"GAMEMAPS.CK5", "EGAGRAPH.CK5", "AUDIO.CK5"},
                       Releases5, 1, 15, false, nullptr};
const TBuild Build6 = {"PLODER6", "KEEN6*.EXE", "CK6",
                       {"GAMEMAPS.CK6", "EGAGRAPH.CK6", "AUDIO.CK6"},
                       Releases6, 2, 18, false, nullptr};
