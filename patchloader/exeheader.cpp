// Measuring the game's executable; see gameprogram.h.
#include "gameprogram.h"

uint8_t ExeErr;

void FindGameExe(const char* pattern, TString& name) {
  char found[13];
  name.Clear();
  if (SysFindFirst(pattern, 0x3F, found) < 0) {
    ExeErr = EeNotFound;
    return;
  }
  found[12] = 0;
  name.Assign(found);
  ExeErr = EeNone;
}

int32_t ExeImageSize(const TString& name) {
  int h = SysOpenRead(name.c_str());
  if (h < 0) {
    ExeErr = EeNotFound;
    return 0;
  }
  uint8_t hdr[28];
  int32_t size = 0;
  if (SysRead(h, hdr, sizeof hdr) != sizeof hdr) {
    ExeErr = EeRead;
  } else if (hdr[0] != 'M' || hdr[1] != 'Z') {
    ExeErr = EeNotExe;
  } else {
    auto word = [&](unsigned at) { return int32_t(hdr[at] | (hdr[at + 1] << 8)); };
    uint16_t headerBytes = static_cast<uint16_t>(word(8) * 16);
    // A last page of 0 bytes is a full one: counting it as 0 would make an executable
    // whose load module has exactly a release's size 512 bytes short and unrecognised.
    int32_t lastPage = word(2) == 0 ? 512 : word(2);
    size = (word(4) - 1) * 512 + lastPage - headerBytes;
    ExeErr = EeNone;
  }
  SysClose(h);
  return size;
}

bool IsLzexePacked(const TString& name) {
  int h = SysOpenRead(name.c_str());
  if (h < 0) return false;
  uint8_t hdr[32];
  bool packed = SysRead(h, hdr, sizeof hdr) == sizeof hdr && hdr[28] == 'L' &&
                hdr[29] == 'Z' && hdr[30] == '9' && hdr[31] == '1';
  SysClose(h);
  return packed;
}
