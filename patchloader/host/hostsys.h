// The host stand-in for DOS under the loader's portable core, for its unit tests: files through
// stdio in the current folder ("\" read as "/"), captured console output, a memory array for
// the first megabyte, a recording game program, and an exit that throws.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

namespace hostsys {

// Thrown by SysExit: the loader ended.
struct TExit {};

// Everything written to standard output since the last Reset.
extern std::string Output;
// The real-mode memory (1 MiB and the 64 KiB that segment FFFFh reaches beyond it).
extern std::vector<uint8_t> Memory;
// The sizes of the far reads and writes since the last Reset.
extern std::vector<unsigned> Transfers;

// What the stand-in game program saw and did.
struct TGameLog {
  int Loads = 0, Runs = 0, Frees = 0;
  std::string LoadedName, Tail;
  bool Hooked = false, Armed = false;
  int VectorSwaps = 0;  // RestoreRuntimeVectors minus TakeRuntimeVectors
  std::string RedirectAtRun[3];
  int LoadError = 0;    // ExeErr that LoadGameProgram is to report
};
extern TGameLog Game;
constexpr uint16_t ImageSegment = 0x2000;

// Clears the output, the memory (filled with 0xCC), the game log and open files.
void Reset();

}  // namespace hostsys
