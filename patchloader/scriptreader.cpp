// The patch script reader; see scriptreader.h. One character at a time through a small
// buffer; a state machine of nine states decides what each character means.
#include "scriptreader.h"
#include "paths.h"
#include "sysio.h"

uint8_t ScriptErr;

namespace {

enum : uint8_t {
  StIdle = 0,
  StExpectCommand = 1,
  StCommand = 2,
  StExpectParam = 3,
  StWord = 4,
  StQuoted = 5,
  StExpectText = 6,
  StText = 7,
  StFailed = 8,
};

constexpr char LineEnd = 10;
constexpr char EndMark = 26;  // returned at the end of the script; also DOS's end-of-file mark

struct TReader {
  bool open;  // handle is an open script
  int handle;
  uint8_t buf[128];
  int bufLen, bufPos;
  bool atEnd;  // the file is exhausted
  int16_t line, column, tokenLine, tokenColumn;
  uint16_t nonBlank;
  char prev, cur;
  uint16_t tabBlanks;
  bool lineEnded;
  uint8_t state;
  uint16_t textBlanks, textLineEnds;
  char held;
  bool hasHeld;
  uint16_t relocSegment;
};

TReader R;

// The following byte of the file without taking it; -1 at the end of the file.
int PeekByte() {
  if (R.bufPos >= R.bufLen) {
    if (R.atEnd || !R.open) return -1;
    R.bufLen = SysRead(R.handle, R.buf, sizeof R.buf);
    R.bufPos = 0;
    if (R.bufLen <= 0) {
      R.bufLen = 0;
      R.atEnd = true;
      return -1;
    }
  }
  return R.buf[R.bufPos];
}

// A character of the file; EndMark at its end or at a DOS end-of-file mark.
char FileChar() {
  int b = PeekByte();
  if (b < 0 || b == EndMark) return EndMark;
  ++R.bufPos;
  return static_cast<char>(b);
}

char ReadChar() {
  R.prev = R.cur;
  int next = PeekByte();
  if (next < 0 || next == EndMark) {
    R.cur = EndMark;
  } else if (R.tabBlanks > 0) {
    --R.tabBlanks;
    R.cur = ' ';
    ++R.column;
  } else {
    if (R.lineEnded) {
      R.lineEnded = false;
      R.column = 1;
      ++R.line;
      R.nonBlank = 0;
    } else {
      ++R.column;
    }
    char c = FileChar();
    if (c == '\n' && R.prev == '\r') c = FileChar();  // a CR LF pair is one line end
    if (c == '\r' || c == '\n') {
      R.lineEnded = true;
    } else if (c == '\t') {
      R.tabBlanks = static_cast<uint16_t>(8 - (R.column % 8) - 1);
      c = ' ';
    } else if (c != ' ' && c != EndMark) {
      ++R.nonBlank;
    }
    R.cur = c;
  }
  return R.cur == '\r' ? LineEnd : R.cur;
}

void SkipComment() {
  char c;
  do c = ReadChar();
  while (c != LineEnd && c != EndMark);
}

char EscapeChar(char c) {
  switch (c) {
    case '0': return 0;
    case 'a': return 7;
    case 'b': return 8;
    case 't': return 9;
    case 'n': return 10;
    case 'r': return 13;
    default: return c;
  }
}

void MarkTokenPos() {
  R.tokenLine = R.line;
  R.tokenColumn = R.column;
}

bool First() { return R.nonBlank == 1; }

void Fail(uint8_t err) {
  R.state = StFailed;
  ScriptErr = err;
}

char ScanQuoted();

// One character of a command word or a bare word: the word ends at a blank, a line end, a
// comment or the end of the script.
char ScanWordChar() {
  char c = ReadChar();
  if (c == '#') {
    SkipComment();
    R.state = StIdle;
    ScriptErr = SeNone;
  } else if (c == LineEnd || c == EndMark || c == ' ') {
    R.state = StIdle;
    ScriptErr = SeNone;
  }
  return c;
}

char ScanText() {
  if (!R.hasHeld && R.textBlanks == 0 && R.textLineEnds == 0) {
    for (;;) {
      char c = ReadChar();
      if (c == ' ') {
        ++R.textBlanks;
      } else if (c == LineEnd || c == '#') {
        if (c == '#') SkipComment();
        R.textBlanks = 0;
        ++R.textLineEnds;
      } else if (c == EndMark || (c == '%' && First())) {
        R.state = c == EndMark ? StIdle : StCommand;
        R.textBlanks = R.textLineEnds = 0;
        ScriptErr = SeNone;
        return c;
      } else {
        R.held = c == '\\' ? EscapeChar(ReadChar()) : c;
        R.hasHeld = true;
        break;
      }
    }
  }
  ScriptErr = SeNone;
  if (R.textLineEnds > 0) {
    --R.textLineEnds;
    return LineEnd;
  }
  if (R.textBlanks > 0) {
    --R.textBlanks;
    return ' ';
  }
  R.hasHeld = false;
  return R.held;
}

// The first character of the following token: blanks, line ends and comments are skipped,
// and the token's position is that character's.
char TokenStart() {
  for (;;) {
    char c = ReadChar();
    if (c == LineEnd || c == ' ') continue;
    if (c == '#') {
      SkipComment();
      continue;
    }
    MarkTokenPos();
    return c;
  }
}

char ScanChar() {
  switch (R.state) {
    case StExpectCommand: {
      char c = TokenStart();
      if (c == '%' && First()) {
        R.state = StCommand;
        ScriptErr = SeNone;
      } else if (c == EndMark) {
        Fail(SeEnd);
      } else {
        Fail(c != '%' && First() ? SeNotCommand : SeEndOfLine);
      }
      return c;
    }
    case StCommand:
    case StWord:
      return ScanWordChar();
    case StExpectParam: {
      char c = TokenStart();
      if (c == EndMark) {
        Fail(SeEnd);
      } else if (c == '"') {
        R.state = StQuoted;
        ScriptErr = SeNone;
        return ScanQuoted();
      } else if (c == '%' && First()) {
        R.state = StCommand;
        ScriptErr = SeCommand;
      } else {
        R.state = StWord;
        ScriptErr = SeNone;
      }
      return c;
    }
    case StQuoted:
      return ScanQuoted();
    case StExpectText: {
      char c = TokenStart();
      ScriptErr = SeNone;
      if (c == '%' && First()) {
        R.state = StCommand;
      } else if (c == EndMark) {
        R.state = StIdle;
      } else {
        R.state = StText;
        if (c == '\\') c = EscapeChar(ReadChar());
      }
      return c;
    }
    case StText:
      return ScanText();
    default:
      return 0;
  }
}

char ScanQuoted() {
  char c = ReadChar();
  if (c == '"') {
    char d = ReadChar();
    if (d == LineEnd || d == EndMark || d == ' ') {
      R.state = StIdle;
      ScriptErr = SeNone;
    } else if (d == '#') {
      SkipComment();
      R.state = StIdle;
      ScriptErr = SeNone;
    } else {
      Fail(SeWhitespace);
      MarkTokenPos();
    }
    return d;
  }
  if (c == '\\') {
    ScriptErr = SeNone;
    return EscapeChar(ReadChar());
  }
  if (c == LineEnd || c == EndMark) {
    Fail(SeQuote);
    MarkTokenPos();
    return c;
  }
  ScriptErr = SeNone;
  return c;
}

// Appends c to out; a full token fails with "Parameter is too long".
bool Collect(TString& out, char c) {
  if (out.Add(c)) return true;
  Fail(SeTooLong);
  return false;
}

// Converts the digits of s from position i in the given base into v; false when there are
// none, a character is not a digit, or the magnitude exceeds limit.
bool Digits(const TString& s, unsigned i, unsigned base, uint32_t limit, uint32_t& v) {
  if (i >= s.len) return false;
  v = 0;
  for (; i < s.len; ++i) {
    char c = s.s[i];
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
    else return false;
    if (v > (limit - d) / base) return false;
    v = v * base + d;
  }
  return true;
}

// The conversion of a number in the "$" form: 32-bit two's complement for hexadecimal (so
// $FFFFFFFF is -1), the signed 32-bit range for decimal.
bool Convert(const TString& s, int32_t& value) {
  unsigned i = 0;
  bool negative = false;
  if (i < s.len && (s.s[i] == '+' || s.s[i] == '-')) negative = s.s[i++] == '-';
  uint32_t v;
  if (i < s.len && s.s[i] == '$') {
    if (!Digits(s, i + 1, 16, 0xFFFFFFFFu, v)) return false;
  } else {
    if (!Digits(s, i, 10, negative ? 0x80000000u : 0x7FFFFFFFu, v)) return false;
  }
  value = static_cast<int32_t>(negative ? 0u - v : v);
  return true;
}

// s with a leading "0x" or "0X" replaced by "$".
void HexPrefix(const TString& s, TString& out) {
  if (s.len >= 2 && s.s[0] == '0' && (s.s[1] == 'x' || s.s[1] == 'X')) {
    out.Assign("$");
    for (unsigned i = 2; i < s.len; ++i) out.Add(s.s[i]);
  } else {
    out.Assign(s);
  }
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

TString Token;  // the token of ReadNumber and ReadPatchData
TString Work;   // the number being converted

}  // namespace

const char* ScriptErrorText(uint8_t err) {
  static const char* const texts[] = {
      "No error",
      "Error opening file",
      "Missing expected parameter",
      "Invalid numeric format",
      "Missing expected parameter",
      "Parameter is too long",
      "Command expected here",
      "Terminating double quote missing",
      "End of line expected here",
      "Whitespace expected here",
  };
  return err < sizeof texts / sizeof texts[0] ? texts[err] : "Unknown error";
}

void OpenScript(const TString& name) {
  if (R.open) SysClose(R.handle);
  uint16_t reloc = R.relocSegment;
  R = TReader();
  R.relocSegment = reloc;
  R.handle = SysOpenRead(name.c_str());
  R.open = R.handle >= 0;
  if (!R.open) {
    ScriptErr = SeOpen;
    return;
  }
  R.line = 1;
  R.tokenLine = 1;
  ScriptErr = SeNone;
}

void CloseScript() {
  if (R.open) SysClose(R.handle);
  R.open = false;
  ScriptErr = SeNone;
}

int16_t TokenLine() { return R.tokenLine; }
int16_t TokenColumn() { return R.tokenColumn; }
void SetRelocSegment(uint16_t seg) { R.relocSegment = seg; }

void ReadCommand(TString& out) {
  out.Clear();
  char c;
  if (R.state == StCommand) {
    c = '%';
    MarkTokenPos();
    ScriptErr = SeNone;
  } else {
    R.state = StExpectCommand;
    c = ScanChar();
  }
  while (R.state == StCommand) {
    if (!Collect(out, c)) break;
    c = LowerChar(ScanChar());
  }
  if (ScriptErr != SeNone) out.Clear();
}

void ReadParam(TString& out) {
  out.Clear();
  if (R.state == StCommand) {
    ScriptErr = SeCommand;
    return;
  }
  R.state = StExpectParam;
  char c = ScanChar();
  while (R.state == StWord || R.state == StQuoted) {
    if (!Collect(out, c)) break;
    c = ScanChar();
  }
  if (ScriptErr != SeNone) out.Clear();
}

int32_t ReadNumber() {
  ReadParam(Token);
  if (ScriptErr != SeNone) return 0;
  return ParseNumber(Token);
}

void ReadText(TString& out) {
  out.Clear();
  if (R.state == StCommand) return;
  R.state = StExpectText;
  char c = ScanChar();
  while (R.state == StText) {
    if (!Collect(out, c)) break;
    c = ScanChar();
  }
  if (ScriptErr != SeNone) out.Clear();
}

void ReadPatchData(uint16_t& count, uint8_t* buffer) {
  count = 0;
  ScriptErr = R.state == StCommand ? SeCommand : SeNone;
  while (ScriptErr == SeNone) {
    R.state = StExpectParam;
    char c = ScanChar();
    if (R.state == StWord) {
      Token.Clear();
      while (R.state == StWord) {
        if (!Collect(Token, c)) break;
        c = ScanChar();
      }
      if (ScriptErr != SeNone) break;
      uint8_t size;
      int32_t value;
      ParseSizedNumber(Token, size, value);
      if (ScriptErr != SeNone) break;
      if (count + size > 256) {
        ScriptErr = SeTooLong;
        break;
      }
      for (uint8_t k = 0; k < size; ++k) {
        buffer[count++] = static_cast<uint8_t>(value & 0xFF);
        value /= 256;
      }
    } else if (R.state == StQuoted) {
      while (R.state == StQuoted) {
        if (count >= 256) {
          Fail(SeTooLong);
          break;
        }
        buffer[count++] = static_cast<uint8_t>(c);
        c = ScanChar();
      }
    }
    // An empty quoted string leaves the reader idle without error: on to the next item.
  }
  if ((ScriptErr == SeEnd || ScriptErr == SeCommand) && count > 0) ScriptErr = SeNone;
}

int32_t ParseNumber(const TString& s) {
  HexPrefix(s, Work);
  int32_t v;
  if (!Convert(Work, v)) {
    ScriptErr = SeNumber;
    return 0;
  }
  ScriptErr = SeNone;
  return v;
}

void ParseSizedNumber(const TString& s, uint8_t& size, int32_t& value) {
  HexPrefix(s, Work);
  size = 1;
  value = 0;
  if (Work.len > 0) {
    char last = Upper(Work.s[Work.len - 1]);
    if (last == 'W' || last == 'L') {
      size = last == 'W' ? 2 : 4;
      Work.Cut(Work.len - 1u);
    }
  }
  bool relocate = false;
  if (Work.len > 0 && Upper(Work.s[Work.len - 1]) == 'R') {
    relocate = true;
    Work.Cut(Work.len - 1u);
  }
  int32_t v;
  if (!Convert(Work, v)) {
    ScriptErr = SeNumber;
    return;
  }
  if (relocate) {
    if (size == 1) {
      ScriptErr = SeNumber;
      return;
    }
    v = static_cast<int32_t>(static_cast<uint32_t>(v) +
                             (size == 2 ? R.relocSegment : uint32_t(R.relocSegment) * 16u));
  }
  if ((size == 2 && v > 65535) || (size == 1 && v > 255)) {
    ScriptErr = SeNumber;
    return;
  }
  value = v;
  ScriptErr = SeNone;
}
