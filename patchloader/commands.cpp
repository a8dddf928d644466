// The patch script's commands; see commands.h.
#include "commands.h"
#include "imageaccess.h"
#include "loader.h"
#include "paths.h"
#include "redirect.h"
#include "scriptreader.h"

namespace {

// Command, Param and FileName are shared by all the commands, and each read overwrites them. A
// command must finish with one value before it reads the next into the same string.
TString Command;   // the command word
TString Param;     // a parameter or text
TString FileName;  // a file name combined with the script's folder
uint8_t PatchData[256];

// Both pointers are followed without a test, so CurrentBuild and Loader.VersionRec must be set
// before RunScript is called.
const TBuild& Build() { return *CurrentBuild; }
const TVersionRecord& Rec() { return *Loader.VersionRec; }

void CheckRead() {
  if (ScriptErr != SeNone) ScriptErrorExit();
}

void CheckImage() {
  if (ImageErr != IeNone) ImageErrorExit();
}

// A missing optional parameter takes its default.
bool Missing() {
  // Reading ran into the end of the script or the next command, so the parameter was left out.
  // Other errors stay set for the caller's CheckRead.
  if (ScriptErr == SeEnd || ScriptErr == SeCommand) {
    ScriptErr = SeNone;
    return true;
  }
  return false;
}

int32_t RequiredNumber() {
  int32_t v = ReadNumber();
  CheckRead();
  return v;
}

int32_t OptionalNumber(int32_t def) {
  int32_t v = ReadNumber();
  // Missing must come before CheckRead, which would end the loader for a parameter that was merely
  // left out.
  if (Missing()) return def;
  CheckRead();
  return v;
}

// A file name parameter, cut to 79 characters and taken from the script's folder when
// relative (cut again to 79).
void ReadFileName() {
  ReadParam(Param);
  CheckRead();
  Param.Cut(79);
  CombinePath(Loader.ScriptDir, Param, FileName);
  FileName.Cut(79);
}

int16_t ReadLevel(int16_t last) {
  // Only the low 16 bits count, taken as signed: 65535 becomes -1 and is refused, while 65537
  // becomes level 1.
  int16_t level = static_cast<int16_t>(static_cast<uint16_t>(RequiredNumber() & 0xFFFF));
  if (level < 0 || level > last) LevelErrorExit(level);
  return level;
}

void CmdExt() {
  ReadParam(Param);
  CheckRead();
  Param.Cut(3);
  UpperCase(Param);
  if (!Param.Equals(Build().Extension)) ScriptMessageExit("Episode not recognised");
}

void CmdVersion() {
  ReadParam(Param);
  CheckRead();
  LowerCase(Param);
  Param.Cut(7);
  // The result holds until the next %version. A name that fits no release is no error; it just
  // makes the commands after it have no effect.
  Loader.VersionMatches = Param.Equals("all") || Param.Equals(Rec().Name);
}

void CmdPatch() {
  int32_t offset = RequiredNumber();
  uint16_t count;
  // The data is read even when the version doesn't match, because the reader has to get past it. A
  // malformed parameter therefore ends the loader in a skipped section too.
  ReadPatchData(count, PatchData);
  CheckRead();
  if (!Loader.VersionMatches) return;
  CopyIntoImage(offset, count, PatchData);
  CheckImage();
}

void CmdPatchFile() {
  int32_t offset = RequiredNumber();
  ReadFileName();
  int32_t start = OptionalNumber(0);
  int32_t length = OptionalNumber(2147483647);
  if (!Loader.VersionMatches) return;
  LoadFileIntoImage(offset, start, length, FileName);
  CheckImage();
}

void CmdDump() {
  ReadFileName();
  int32_t start = OptionalNumber(0);
  // The default length runs from the start to the image's end. A start outside the image
  // has no such length (and UnpackedSize - start overflows for starts far below zero), so
  // it is refused before anything is written, whatever the length.
  const bool inside = start >= 0 && start < Rec().UnpackedSize;
  // With an UnpackedSize of 1000 and a start of 200 the default is 800.
  int32_t length = OptionalNumber(inside ? Rec().UnpackedSize - start : 0);
  if (!Loader.VersionMatches) return;
  // Tested only after the version check, so a start that is wrong for another release does no harm
  // in a section meant for that one.
  if (!inside) {
    ImageErr = IeOutside;
    ImageErrorExit();
  }
  Out("Writing program image from offset ");
  OutNum(start);
  Out(", length ");
  OutNum(length);
  Out(" to file ");
  Out(FileName.c_str());
  OutLn();
  SaveImageToFile(start, length, FileName);
  CheckImage();
}

void CmdAbort() {
  if (!Loader.VersionMatches) return;
  Out("%abort encountered at ");
  Out(Loader.ScriptName.c_str());
  Out(":");
  OutNum(TokenLine());
  Out(":");
  OutNum(TokenColumn());
  OutLn();
  Out("Patching halted at this point.");
  OutLn();
  AbortLoader();
}

void CmdLevelText(int32_t base, const uint16_t* sizes) {
  int16_t level = ReadLevel(Build().LastLevel);
  ReadText(Param);
  CheckRead();
  if (!Loader.VersionMatches) return;
  int32_t offset = base;
  // The texts lie one after another from base. With sizes 10, 20 and 30, level 2 starts at base +
  // 30 and has 30 bytes of room.
  for (int16_t i = 0; i < level; ++i) offset += sizes[i];
  WriteText(offset, sizes[level], Param);
  CheckImage();
}

void CmdLevelHint() {
  int16_t level = ReadLevel(18);
  uint8_t h = Build().HintIndex[level];
  // 255 marks a level without a hint; any other value is the index into HintOffsets and HintSizes.
  if (h == 255) LevelErrorExit(level);
  ReadText(Param);
  CheckRead();
  if (!Loader.VersionMatches) return;
  WriteText(Rec().HintOffsets[h], Rec().HintSizes[h], Param);
  CheckImage();
}

void CmdDataFile(unsigned index) {
  ReadFileName();
  if (Loader.VersionMatches) SetRedirectName(index, FileName.c_str());
}

void CmdResource(unsigned index, int32_t start) {
  ReadFileName();
  if (!Loader.VersionMatches) return;
  // -1 marks a resource whose place in this release isn't known.
  if (Rec().ResourceOffsets[index] == -1)
    ScriptMessageExit("Resource offset unknown for this game version");
  LoadFileIntoImage(Rec().ResourceOffsets[index], start, Rec().ResourceSizes[index], FileName);
  CheckImage();
}

// Runs the command in Command; false for "%end".
bool RunCommand() {
  // The command words known here are all shorter than 16 characters, so the cut can't turn a
  // longer word into a valid one.
  Command.Cut(16);
  if (Command.Equals("%ext")) ScriptMessageExit("%ext must only appear once");
  if (Command.Equals("%end")) return false;
  struct TResourceCommand {
    const char* name;
    unsigned index;
  };
  static const TResourceCommand resources[] = {
      {"%audiohed", ResAudioHead}, {"%egahead", ResEgaHead}, {"%maphead", ResMapHead},
      {"%audiodct", ResAudioDict}, {"%egadict", ResEgaDict},
  };
  // The position in this list is the index handed to SetRedirectName, so the order matters.
  static const char* const dataFiles[RedirectCount] = {"%gamemaps", "%egagraph", "%audio"};
  if (Command.Equals("%version")) CmdVersion();
  else if (Command.Equals("%patch")) CmdPatch();
  else if (Command.Equals("%patchfile")) CmdPatchFile();
  else if (Command.Equals("%dump")) CmdDump();
  else if (Command.Equals("%abort")) CmdAbort();
  else if (Command.Equals("%level.name")) CmdLevelText(Rec().NamesBase, Rec().NameSizes);
  else if (Command.Equals("%level.entry")) CmdLevelText(Rec().EntryBase, Rec().EntrySizes);
  else if (Command.Equals("%ckmhead.obj")) CmdResource(ResMapHead, 122);
  else if (Build().Hints && Command.Equals("%level.hint")) CmdLevelHint();
  else {
    // In a build without hints, %level.hint also comes this far and ends as unrecognised.
    for (unsigned i = 0; i < RedirectCount; ++i)
      if (Command.Equals(dataFiles[i])) {
        CmdDataFile(i);
        return true;
      }
    for (const TResourceCommand& r : resources)
      if (Command.Equals(r.name)) {
        CmdResource(r.index, 0);
        return true;
      }
    ScriptMessageExit("Unrecognised command");
  }
  return true;
}

}  // namespace

void RunScript() {
  // Commands ahead of the first %version apply to every release.
  Loader.VersionMatches = true;
  OpenScript(Loader.ScriptName);
  if (ScriptErr != SeNone) {
    Out("Error: Cannot open script file ");
    Out(Loader.ScriptName.c_str());
    OutLn();
    AbortLoader();
  }
  ReadCommand(Command);
  if (ScriptErr != SeNone || !Command.Equals("%ext"))
    ScriptMessageExit("First command must be %ext");
  CmdExt();
  for (;;) {
    ReadCommand(Command);
    // Tested before CheckRead so that a script without %end gets its own message.
    if (ScriptErr == SeEnd) ScriptMessageExit("Script must terminate with %end");
    CheckRead();
    if (!RunCommand()) break;
  }
  CloseScript();
}
