// Data-file open redirection names; see redirect.h.
#include "redirect.h"
#include "paths.h"

// Keeps the redirect names in fixed slots that are overwritten in place, and matches an opened
// name against built-in prefixes to find its slot.
char RedirectNames[RedirectCount][RedirectNameSize];

namespace {
const char* const DataFileBase[RedirectCount] = {"GAMEMAPS", "EGAGRAPH", "AUDIO"};
}

void ResetRedirectNames(const char* const defaults[RedirectCount]) {
  for (unsigned i = 0; i < RedirectCount; ++i) SetRedirectName(i, defaults[i]);
}

void SetRedirectName(unsigned index, const char* name) {
  unsigned n = 0;
  for (; n < RedirectNameSize - 1 && name[n]; ++n) RedirectNames[index][n] = name[n];
  RedirectNames[index][n] = 0;
}

int RedirectIndex(const char* name) {
  for (unsigned i = 0; i < RedirectCount; ++i) {
    const char* prefix = DataFileBase[i];
    unsigned k = 0;
    while (prefix[k] && name[k] && LowerChar(name[k]) == LowerChar(prefix[k])) ++k;
    // The whole prefix matched: GAMEMAPS.CK4 gives 0, while GAME ends with prefix characters left
    // over and matches nothing.
    if (prefix[k] == 0) return static_cast<int>(i);
  }
  return -1;
}
