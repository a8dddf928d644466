// The loader's per-episode build values and its table of known game releases: sizes by which a
// release is recognised, where its built-in resource tables, level names, level entry texts
// and hints lie in the image.
#pragma once
#include <stdint.h>

enum { ResAudioHead = 0, ResEgaHead = 1, ResMapHead = 2, ResAudioDict = 3, ResEgaDict = 4 };

struct TVersionRecord {
  const char* Name;        // "1.0", "1.4": compared by "%version"
  int32_t UnpackedSize;    // load-module size as shipped unpacked
  int32_t PackedSize;      // load-module size as shipped packed with LZEXE
  const int32_t* ResourceOffsets;  // five image offsets, -1 for one not known
  const int32_t* ResourceSizes;
  int32_t NamesBase;       // image offset of the first level-name slot
  const uint16_t* NameSizes;
  int32_t EntryBase;       // image offset of the first level-entry-text slot
  const uint16_t* EntrySizes;
  const int32_t* HintOffsets;  // hint texts (episode 4 only), else null
  const uint16_t* HintSizes;
};

struct TBuild {
  const char* Name;         // "PLODER4": in the usage line
  const char* ExePattern;   // "KEEN4*.EXE"
  const char* Extension;    // "CK4": for "%ext"
  const char* DefaultRedirects[3];  // "GAMEMAPS.CK4", "EGAGRAPH.CK4", "AUDIO.CK4"
  const TVersionRecord* Releases;
  unsigned ReleaseCount;
  int16_t LastLevel;        // the last level-text slot
  bool Hints;               // "%level.hint" is a command
  const uint8_t* HintIndex; // per level, 255 = no hint
};

extern const TBuild Build4, Build5, Build6;
// The build this program is; set once at start.
extern const TBuild* CurrentBuild;
