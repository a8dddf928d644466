// The game's executable: finding it, measuring its load module for the release check, loading
// it without running it (a packed one unpacks itself in place), starting it and freeing it
// again. The measuring is portable (exeheader.cpp); loading and starting are DOS services
// (dos/dosgame.cpp). Every operation leaves its outcome in ExeErr.
#pragma once
#include "pstring.h"
#include "sysio.h"

enum TExeErr : uint8_t {
  EeNone = 0,
  EeNotFound = 1,   // no match, the file cannot be opened, or DOS reports "file not found"
  EeNotExe = 2,     // the file does not begin with "MZ"
  EeRead = 3,       // a read error
  EeMemory = 4,     // not enough memory
  EeDos = 5,        // any other DOS error
};

extern uint8_t ExeErr;

// The first entry of the current folder matching pattern (attribute 3Fh); empty and
// EeNotFound when there is none.
void FindGameExe(const char* pattern, TString& name);
// The load-module size from the EXE header: (pages - 1) * 512 + bytes in the last page (512
// when that field is 0, a full page) - header paragraphs * 16 (that product in 16 bits); 0
// and EeNotFound, EeRead or EeNotExe.
int32_t ExeImageSize(const TString& name);
// True when the file holds the LZEXE 0.91 signature "LZ91" at byte 28.
bool IsLzexePacked(const TString& name);

// Where the loaded game lies and how it is started.
struct TGameProgram {
  TFarPtr ImageBase;   // the load module's first byte (the child's prefix + 10h, offset 0)
  TFarPtr GameEntry;   // CS:IP
  TFarPtr GameStack;   // SS:SP
  bool Loaded;
};

// Loads the game with the argument text as its command tail (at most 126 characters) and,
// when it is packed, lets it unpack itself; EeNotFound, EeMemory or EeDos on failure.
void LoadGameProgram(const TString& name, const TString& args, TGameProgram& game);
// Starts the loaded game and returns when it has ended.
void RunGameProgram(TGameProgram& game);
// Gives the memory of a loaded game that was never started back to DOS.
void FreeGameProgram(TGameProgram& game);

// The DOS interrupt hook (redirect.h) and the vectors that the loader's run time takes.
void HookInt21();
void ArmRedirection();
void UnhookInt21();
// Puts back the vectors the run time took at its start / takes them again.
void RestoreRuntimeVectors();
void TakeRuntimeVectors();
