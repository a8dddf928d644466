// The loader's main flow and error reports; see loader.h.
#include "loader.h"
#include "commands.h"
#include "imageaccess.h"
#include "paths.h"
#include "redirect.h"
#include "scriptreader.h"

TLoader Loader;

namespace {
TParams Params;
TString Line;  // a script line for the error report
}  // namespace

void Out(const char* s) { SysWrite(s, StrLen(s)); }

void OutNum(int32_t v) {
  // The longest value, -2147483648, takes 11 characters and the zero byte, exactly 12.
  char buf[12];
  Out(IntToStr(v, buf));
}

void OutLn() { SysWrite("\r\n", 2); }

void ReportScriptError() {
  Out("Error: ");
  Out(Loader.ScriptName.c_str());
  Out(":");
  OutNum(TokenLine());
  Out(":");
  OutNum(TokenColumn());
  Out(": ");
}

// Reads the script again from the start through its own handle and counts lines until it reaches
// TokenLine(). Prints nothing when the file can't be opened.
void ShowErrorLine() {
  int h = SysOpenRead(Loader.ScriptName.c_str());
  if (h < 0) return;
  // Lines end as the reader counts them: CR LF, a lone CR or a lone LF; a line keeps at most
  // 255 characters.
  uint8_t buf[128];
  int n = 0, pos = 0;
  int16_t line = 1;
  // True when the previous character was a CR, so that the LF of a CR LF pair is not counted as a
  // second line end. It outlives a buffer refill, so the pair may be split between two reads.
  bool cr = false;
  Line.Clear();
  for (;;) {
    if (pos >= n) {
      n = SysRead(h, buf, sizeof buf);
      pos = 0;
      if (n <= 0) break;
    }
    uint8_t c = buf[pos++];
    // Character 26 is Ctrl-Z, the end-of-file mark of DOS text files.
    if (c == 26) break;
    if (c == '\n' && cr) {
      cr = false;
      continue;
    }
    cr = c == '\r';
    if (c == '\r' || c == '\n') {
      // Leaves before Line is cleared, so it still holds the text of the wanted line.
      if (line == TokenLine()) break;
      ++line;
      Line.Clear();
      continue;
    }
    Line.Add(static_cast<char>(c));
  }
  SysClose(h);
  // The file ended before the wanted line, so Line holds a different one. A last line without a
  // line end has the right number and is kept.
  if (line != TokenLine()) Line.Clear();
  Out(Line.c_str());
  OutLn();
  // Columns count from 1: column 5 gets four blanks before the caret.
  for (int16_t i = 1; i < TokenColumn(); ++i) Out(" ");
  Out("^");
  OutLn();
}

// The game is freed only while Loaded is set, that is, between a successful load and its start.
void AbortLoader() {
  CloseScript();
  if (Loader.Game.Loaded) FreeGameProgram(Loader.Game);
  SysExit();
}

// The position and the script line come from the last token read, so no further token may be read
// between finding the error and calling this.
void ScriptMessageExit(const char* message) {
  ReportScriptError();
  Out(message);
  OutLn();
  ShowErrorLine();
  AbortLoader();
}

void ScriptErrorExit() { ScriptMessageExit(ScriptErrorText(ScriptErr)); }

void ImageErrorExit() { ScriptMessageExit(ImageErrorText(ImageErr)); }

void LevelErrorExit(int16_t level) {
  ReportScriptError();
  Out("Command not supported for level ");
  OutNum(level);
  OutLn();
  ShowErrorLine();
  AbortLoader();
}

namespace {

// Ends through SysExit without freeing a game, so it suits only failures before a load has
// succeeded. LoaderStartup relies on it not returning.
void FailWithName(const char* before, const TString& name, const char* after) {
  Out(before);
  Out(name.c_str());
  Out(after);
  OutLn();
  SysExit();
}

}  // namespace

void LoaderStartup(const char* tail, unsigned n) {
  const TBuild& build = *CurrentBuild;
  Params.Parse(tail, n);
  if (Params.Count() == 0) {
    Out(build.Name);
    Out(" 1.0 - patch loader for Commander Keen ");
    Out(build.Extension + 2);
    OutLn();
    Out("Loads the game, patches it in memory and redirects its data files");
    OutLn();
    OutLn();
    Out("Usage: ");
    Out(build.Name);
    Out(" {patchfile|patchdir} [game arguments]");
    OutLn();
    SysExit();
  }
  Params.Get(1, Loader.ScriptName);
  Loader.ScriptName.Cut(79);
  // The script's own name is parameter 1 and is left out; with no further parameters GameArgs
  // becomes empty.
  Params.JoinParams(2, Params.Count(), Loader.GameArgs);
  Loader.GameArgs.Cut(127);

  int kind = PathKind(Loader.ScriptName);
  if (kind == PathNone) FailWithName("Error: Can't find script file ", Loader.ScriptName, "");
  if (kind == PathFile) {
    ExtractDir(Loader.ScriptName, Loader.ScriptDir);
  } else {
    // For a folder, "MODS" gives ScriptDir "MODS\" and ScriptName "MODS\PATCH.PAT". ScriptDir must
    // be complete before ScriptName is overwritten, since each is built from the other.
    Loader.ScriptDir.Assign(Loader.ScriptName);
    AddBackslash(Loader.ScriptDir);
    Loader.ScriptName.Assign(Loader.ScriptDir);
    Loader.ScriptName.Cat("PATCH.PAT");
    Loader.ScriptName.Cut(79);
    if (PathKind(Loader.ScriptName) != PathFile)
      FailWithName("Error: Can't find script file ", Loader.ScriptName, "");
  }

  FindGameExe(build.ExePattern, Loader.ExeName);
  if (ExeErr != EeNone) {
    Out("Error: Game executable matching ");
    Out(build.ExePattern);
    Out(" not found");
    OutLn();
    SysExit();
  }
  Loader.ExeName.Cut(79);
  int32_t size = ExeImageSize(Loader.ExeName);
  if (ExeErr == EeNotExe) FailWithName("Error: ", Loader.ExeName, " is not a valid EXE file");
  if (ExeErr == EeRead)
    FailWithName("Error: Disk error encountered while loading ", Loader.ExeName, "");
  if (ExeErr != EeNone) SysExit();

  Loader.VersionRec = nullptr;
  for (unsigned i = 0; i < build.ReleaseCount; ++i) {
    const TVersionRecord& r = build.Releases[i];
    // Either size identifies a release, so packed and unpacked executables are both accepted. The
    // search does not stop at a match: if two records fit, the later one is used.
    if (r.UnpackedSize == size || r.PackedSize == size) Loader.VersionRec = &r;
  }
  if (!Loader.VersionRec) FailWithName("Error: Unrecognised version of ", Loader.ExeName, "");

  LoadGameProgram(Loader.ExeName, Loader.GameArgs, Loader.Game);
  if (ExeErr == EeMemory)
    FailWithName("Error: Insufficient memory to load ", Loader.ExeName, "");
  if (ExeErr == EeDos)
    FailWithName("Error: Unknown error code encountered while loading ", Loader.ExeName, "");
  if (ExeErr != EeNone) SysExit();

  // These three calls must come before RunScript, because image access works from this base and
  // size. The size is the unpacked one even for a packed executable, which has unpacked itself by
  // now.
  SetRelocSegment(Loader.Game.ImageBase.seg);
  SetImageBase(Loader.Game.ImageBase);
  SetImageSize(Loader.VersionRec->UnpackedSize);
}

void StartGame() {
  ArmRedirection();
  RunGameProgram(Loader.Game);
}

// The steps nest: the vectors are restored before the hook goes in and taken again only after it
// is out. The game is therefore loaded and run between the two, with the run time's vectors put
// back.
void LoaderMain(const char* tail, unsigned n) {
  RestoreRuntimeVectors();
  ResetRedirectNames(CurrentBuild->DefaultRedirects);
  HookInt21();
  LoaderStartup(tail, n);
  RunScript();
  StartGame();
  UnhookInt21();
  TakeRuntimeVectors();
  SysExit();
}
