// Length-prefixed strings; see pstring.h.
#include "pstring.h"

bool TString::Add(char c) {
  if (len >= Capacity) return false;
  s[len++] = c;
  s[len] = 0;
  return true;
}

void TString::Cat(const char* text) {
  while (*text && Add(*text)) ++text;
}

void TString::Cat(const TString& t) {
  for (unsigned i = 0; i < t.len && Add(t.s[i]); ++i) {
  }
}

void TString::Cut(unsigned n) {
  if (n < len) {
    len = static_cast<uint8_t>(n);
    s[len] = 0;
  }
}

bool TString::Equals(const char* text) const {
  // The string may hold zero bytes (an escape in quotes); text is never read past its own.
  for (unsigned i = 0; i < len; ++i)
    if (text[i] == 0 || text[i] != s[i]) return false;
  return text[len] == 0;
}

unsigned StrLen(const char* s) {
  unsigned n = 0;
  while (s[n]) ++n;
  return n;
}

char* IntToStr(int32_t v, char* buf) {
  char tmp[12];
  unsigned n = 0;
  // Work on the magnitude as unsigned so that the most negative value prints too.
  uint32_t m = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  do {
    tmp[n++] = static_cast<char>('0' + m % 10);
    m /= 10;
  } while (m);
  unsigned k = 0;
  if (v < 0) buf[k++] = '-';
  while (n) buf[k++] = tmp[--n];
  buf[k] = 0;
  return buf;
}
