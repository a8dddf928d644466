// The names to which the game's opens of its three big data files are redirected, and the
// rule that picks one. The hook itself (dos/start.asm) runs inside the game's INT 21h calls;
// it copies the start of the name the game opens into a buffer of its own and asks
// RedirectIndex which name DOS is to open instead.
#pragma once
#include <stdint.h>

constexpr unsigned RedirectCount = 3;   // GAMEMAPS, EGAGRAPH, AUDIO
constexpr unsigned RedirectNameSize = 80;  // a name of at most 79 characters and a zero byte

extern "C" char RedirectNames[RedirectCount][RedirectNameSize];

// Sets the three names to the build's defaults.
void ResetRedirectNames(const char* const defaults[RedirectCount]);
// Sets name index to name, cut to 79 characters.
void SetRedirectName(unsigned index, const char* name);
// The index of the redirect name for a name the game opens: the first data-file prefix
// ("GAMEMAPS", "EGAGRAPH", "AUDIO") that the name begins with, in any case; -1 for none.
// Only the first eight characters of name are looked at.
extern "C" int RedirectIndex(const char* name);
