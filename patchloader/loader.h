// The loader's main flow: start-up (command line, script location, executable search,
// release check, loading), the script run, the game's start, and the error reports in which
// every failure ends. All output goes to standard output; the loader always exits with code 0.
#pragma once
#include "gameprogram.h"
#include "pstring.h"
#include "releases.h"

struct TLoader {
  TString ScriptName;   // at most 79 characters
  TString ScriptDir;    // empty, or ending in "\"
  TString GameArgs;     // at most 127 characters
  TString ExeName;      // at most 79 characters
  const TVersionRecord* VersionRec;
  TGameProgram Game;
  bool VersionMatches;
};

extern TLoader Loader;

// The whole run, from the command tail's text (n characters). Ends through SysExit.
[[noreturn]] void LoaderMain(const char* tail, unsigned n);
// Returns only when the game is loaded.
void LoaderStartup(const char* tail, unsigned n);
void StartGame();

// Console output.
void Out(const char* s);
void OutNum(int32_t v);
void OutLn();

// "Error: <script>:<line>:<column>: " for the last token read.
void ReportScriptError();
// The script line of the last token and a caret under its column.
void ShowErrorLine();
// Frees the loaded game and ends the loader.
[[noreturn]] void AbortLoader();
[[noreturn]] void ScriptErrorExit();
[[noreturn]] void ImageErrorExit();
[[noreturn]] void LevelErrorExit(int16_t level);
// A script error with a message of its own.
[[noreturn]] void ScriptMessageExit(const char* message);
