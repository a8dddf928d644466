// Path and string helpers; see paths.h.
#include "paths.h"
#include "sysio.h"

// The name found is discarded and only the attribute counts. A path with wildcards is judged by
// its first match.
int PathKind(const TString& path) {
  char found[13];
  int attr = SysFindFirst(path.c_str(), 0x37, found);
  if (attr < 0) return PathNone;
  return (attr & 0x10) ? PathFolder : PathFile;
}

bool IsRelative(const TString& path) {
  if (path.len == 0) return true;
  if (path.s[0] == '\\') return false;
  // A colon anywhere makes the name absolute, so "C:A.DAT" is not relative although it depends on
  // the drive's current folder.
  for (unsigned i = 0; i < path.len; ++i)
    if (path.s[i] == ':') return false;
  return true;
}

void AddBackslash(TString& path) {
  if (path.len != 0 && path.s[path.len - 1] != '\\') path.Add('\\');
}

// Adds no separator, so folder must be empty or already end in "\" or ":". out may be the same
// string as name but not as folder, which would be cleared before it is read.
void CombinePath(const TString& folder, const TString& name, TString& out) {
  if (&out == &name) {
    if (!IsRelative(name)) return;
    // Holds name while out, the same string, is overwritten with the folder.
    static TString tmp;
    tmp.Assign(name);
    out.Assign(folder);
    out.Cat(tmp);
    return;
  }
  out.Clear();
  if (IsRelative(name)) out.Cat(folder);
  out.Cat(name);
}

void ExtractDir(const TString& path, TString& out) {
  unsigned end = 0;  // characters of the folder part
  // The last separator wins: "MODS\X.PAT" gives end 5 and "MODS\", "C:X.PAT" gives 2 and "C:", and
  // "X.PAT" gives 0.
  for (unsigned i = 0; i < path.len; ++i)
    if (path.s[i] == '\\' || path.s[i] == ':') end = i + 1;
  out.Clear();
  for (unsigned i = 0; i < end; ++i) out.Add(path.s[i]);
  if (end != 0 && out.s[end - 1] == ':') return;
  AddBackslash(out);
}

void TParams::Parse(const char* tail, unsigned n) {
  if (n > sizeof text_) n = sizeof text_;
  MemCopy(text_, tail, n);
  count_ = 0;
  unsigned i = 0;
  // Parameters are kept as start and length within text_, without zero bytes: " MODS  /x" gives 1,
  // 4 and 7, 2. The 128 characters hold at most 64 separated parameters, so MaxParams is enough.
  while (i < n && count_ < MaxParams) {
    while (i < n && (text_[i] == ' ' || text_[i] == '\t')) ++i;
    if (i >= n) break;
    unsigned b = i;
    while (i < n && text_[i] != ' ' && text_[i] != '\t') ++i;
    start_[count_] = static_cast<uint8_t>(b);
    length_[count_] = static_cast<uint8_t>(i - b);
    ++count_;
  }
}

void TParams::Get(unsigned i, TString& out) const {
  out.Clear();
  if (i < 1 || i > count_) return;
  for (unsigned k = 0; k < length_[i - 1]; ++k) out.Add(text_[start_[i - 1] + k]);
}

void TParams::JoinParams(unsigned first, unsigned last, TString& out) const {
  out.Clear();
  if (first < 1) first = 1;
  if (last > count_) last = count_;
  for (unsigned i = first; i <= last; ++i) {
    // Runs of blanks and tabs between parameters shrink to one blank here, so the result can be
    // shorter than the original tail.
    if (i != first) out.Add(' ');
    for (unsigned k = 0; k < length_[i - 1]; ++k) out.Add(text_[start_[i - 1] + k]);
  }
}

// Changes only the ASCII letters A to Z; accented letters of a DOS code page stay as they are.
char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

void LowerCase(TString& s) {
  for (unsigned i = 0; i < s.len; ++i) s.s[i] = LowerChar(s.s[i]);
}

void UpperCase(TString& s) {
  for (unsigned i = 0; i < s.len; ++i)
    if (s.s[i] >= 'a' && s.s[i] <= 'z') s.s[i] = static_cast<char>(s.s[i] - 32);
}
