// The host stand-in for DOS; see hostsys.h.
#include "hostsys.h"

#include <dirent.h>
#include <fnmatch.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "../gameprogram.h"
#include "../redirect.h"
#include "../sysio.h"

namespace hostsys {
std::string Output;
// Filled with CCh rather than zero, so that a byte nothing has written can be told from a zero
// byte that was stored.
std::vector<uint8_t> Memory(0x110000, 0xCC);
std::vector<unsigned> Transfers;
TGameLog Game;
namespace {
// Index i belongs to handle i + 5, since DOS keeps handles 0 to 4 for its standard devices. A null
// entry is a free slot.
std::vector<FILE*> Files;
}

void Reset() {
  Output.clear();
  Transfers.clear();
  std::fill(Memory.begin(), Memory.end(), 0xCC);
  Game = TGameLog();
  for (FILE*& f : Files)
    if (f) fclose(f), f = nullptr;
}
}  // namespace hostsys

using namespace hostsys;

namespace {

std::string HostName(const char* name) {
  std::string s(name);
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// Reuses the lowest free slot before the table grows: with handles 5 and 6 open, closing 5 makes
// the next file 5 again. A null stream gives -1, so callers can pass the result of fopen straight
// in.
int AddFile(FILE* f) {
  if (!f) return -1;
  for (size_t i = 0; i < Files.size(); ++i)
    if (!Files[i]) return Files[i] = f, static_cast<int>(i) + 5;
  Files.push_back(f);
  return static_cast<int>(Files.size()) + 4;
}

// Null for a handle below 5, past the table's end or already closed, which makes a second SysClose
// of the same handle do nothing.
FILE* File(int h) {
  size_t i = static_cast<size_t>(h - 5);
  return h >= 5 && i < Files.size() ? Files[i] : nullptr;
}

// The sum is not wrapped at 1 MiB: FFFF:FFFF gives 10FFEFh, still within the 110000h bytes of
// Memory.
uint8_t* Far(TFarPtr p) { return &Memory[uint32_t(p.seg) * 16 + p.off]; }

}  // namespace

void SysWrite(const char* s, unsigned n) { Output.append(s, n); }

int SysOpenRead(const char* name) {
  struct stat st;
  std::string n = HostName(name);
  // fopen can succeed on a folder on POSIX hosts, so anything but a regular file is refused first.
  if (stat(n.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return AddFile(fopen(n.c_str(), "rb"));
}

int SysCreate(const char* name) { return AddFile(fopen(HostName(name).c_str(), "wb")); }

// Measures by seeking to the end, then puts the position back so that reads in progress continue
// where they were.
int32_t SysFileSize(int h) {
  FILE* f = File(h);
  long pos = ftell(f);
  fseek(f, 0, SEEK_END);
  long size = ftell(f);
  fseek(f, pos, SEEK_SET);
  return static_cast<int32_t>(size);
}

int SysSeek(int h, int32_t pos) { return fseek(File(h), pos, SEEK_SET) == 0 ? 0 : -1; }

int SysRead(int h, void* buf, uint16_t n) {
  return static_cast<int>(fread(buf, 1, n, File(h)));
}

int SysReadFar(int h, TFarPtr dst, uint16_t n) {
  // Logs the size asked for, not the size moved, so a short read at the end of a file still
  // appears in full.
  Transfers.push_back(n);
  return static_cast<int>(fread(Far(dst), 1, n, File(h)));
}

int SysWriteFar(int h, TFarPtr src, uint16_t n) {
  Transfers.push_back(n);
  return static_cast<int>(fwrite(Far(src), 1, n, File(h)));
}

void SysClose(int h) {
  size_t i = static_cast<size_t>(h - 5);
  if (FILE* f = File(h)) fclose(f), Files[i] = nullptr;
}

int SysFindFirst(const char* name, uint8_t attr, char* found) {
  std::string n = HostName(name);
  std::string dir = ".", pattern = n;
  size_t slash = n.rfind('/');
  if (slash != std::string::npos) dir = n.substr(0, slash), pattern = n.substr(slash + 1);
  DIR* d = opendir(dir.empty() ? "/" : dir.c_str());
  if (!d) return -1;
  int result = -1;
  // Takes the first match in readdir's order, which is not sorted, so a pattern that fits several
  // entries may pick any of them.
  while (dirent* e = readdir(d)) {
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
    if (fnmatch(pattern.c_str(), e->d_name, FNM_CASEFOLD) != 0) continue;
    struct stat st;
    std::string path = dir + "/" + e->d_name;
    if (stat(path.c_str(), &st) != 0) continue;
    int a = S_ISDIR(st.st_mode) ? 0x10 : 0x20;
    if ((a & 0x10) && !(attr & 0x10)) continue;
    // Cut to 12 characters and a zero byte, the room of an 8.3 name in the callers' 13-byte
    // buffers.
    snprintf(found, 13, "%s", e->d_name);
    result = a;
    break;
  }
  closedir(d);
  return result;
}

void SysPutFar(TFarPtr dst, const void* src, uint16_t n) { memcpy(Far(dst), src, n); }

void SysExit() { throw TExit(); }

// The stand-in game program: "loading" puts the image at ImageSegment:0 and records the tail.
void LoadGameProgram(const TString& name, const TString& args, TGameProgram& game) {
  ++Game.Loads;
  // A requested error leaves game untouched, so its Loaded flag does not change.
  if (Game.LoadError) {
    ExeErr = static_cast<uint8_t>(Game.LoadError);
    return;
  }
  Game.LoadedName = name.c_str();
  Game.Tail = std::string(args.s, args.len > 126 ? 126 : args.len);
  game.ImageBase = TFarPtr{0, ImageSegment};
  game.Loaded = true;
  ExeErr = EeNone;
}

void RunGameProgram(TGameProgram& game) {
  ++Game.Runs;
  // Copied at the moment of the start, so later changes to RedirectNames do not alter what the log
  // shows.
  for (int i = 0; i < 3; ++i) Game.RedirectAtRun[i] = RedirectNames[i];
  game.Loaded = false;
}

void FreeGameProgram(TGameProgram& game) {
  ++Game.Frees;
  game.Loaded = false;
}

void HookInt21() { Game.Hooked = true; }
void ArmRedirection() { Game.Armed = true; }
void UnhookInt21() { Game.Hooked = false; }
void RestoreRuntimeVectors() { ++Game.VectorSwaps; }
void TakeRuntimeVectors() { --Game.VectorSwaps; }
