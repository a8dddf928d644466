// Length-prefixed strings of up to 255 characters, the form in which the loader keeps its
// names, tokens and texts. The text is always followed by a zero byte, so that a name can be
// handed to DOS as it stands. No operation ever writes past the capacity: appending to a full
// string fails and leaves it unchanged.
#pragma once
#include <stdint.h>

struct TString {
  static constexpr unsigned Capacity = 255;
  uint8_t len;
  char s[Capacity + 1];

  void Clear() { len = 0; s[0] = 0; }
  // Appends one character; false (string unchanged) when it is full.
  bool Add(char c);
  // Appends as much of the text as fits.
  void Cat(const char* text);
  void Cat(const TString& t);
  void Assign(const char* text) { Clear(); Cat(text); }
  void Assign(const TString& t) { Clear(); Cat(t); }
  // Keeps the first n characters.
  void Cut(unsigned n);
  bool Equals(const char* text) const;
  const char* c_str() const { return s; }
};

unsigned StrLen(const char* s);
// Writes the decimal form of v into buf (at least 12 bytes) and returns buf.
char* IntToStr(int32_t v, char* buf);

// Byte copies without a C library (the DOS build provides memcpy and memset itself).
#define MemCopy __builtin_memcpy
#define MemFill __builtin_memset
