// Path and string helpers of the loader's start-up and script commands: what a path names,
// whether a name is relative, joining folders and names, the game's argument string and the
// case conversions of the script language. Names use DOS conventions ("\" and "X:").
#pragma once
#include "pstring.h"

enum { PathNone = 0, PathFile = 1, PathFolder = 2 };

// 0 nothing found, 1 a file, 2 a folder: a directory search with attribute 37h (every entry
// but a volume label) whose folder attribute decides.
int PathKind(const TString& path);
// True for an empty path; otherwise true unless it contains ":" or begins with "\".
bool IsRelative(const TString& path);
// Appends "\" unless the path is empty or already ends with one.
void AddBackslash(TString& path);
// out := folder + name when name is relative, else name (as far as 255 characters go).
void CombinePath(const TString& folder, const TString& name, TString& out);
// out := the folder part of path (up to its last "\" or ":") with a trailing "\"; empty when
// the path has no folder part. A bare drive ("C:") stays as it is, since "C:\" would name the
// drive's root rather than its current folder.
void ExtractDir(const TString& path, TString& out);

// The command-line parameters, split at blanks and tabs as DOS programs do.
class TParams {
public:
  // tail: the command tail's text (without its count byte), n characters.
  void Parse(const char* tail, unsigned n);
  unsigned Count() const { return count_; }
  // Parameter i (1-based) into out; empty beyond the last.
  void Get(unsigned i, TString& out) const;
  // Parameters first to min(last, Count()) joined with one blank; empty when fewer than first.
  void JoinParams(unsigned first, unsigned last, TString& out) const;

private:
  static constexpr unsigned MaxParams = 64;
  char text_[128];
  uint8_t start_[MaxParams];
  uint8_t length_[MaxParams];
  unsigned count_;
};

char LowerChar(char c);
void LowerCase(TString& s);
void UpperCase(TString& s);
