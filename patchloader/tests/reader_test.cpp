// The script reader: line and column counting, tabs, comments, quotes, escapes, free texts,
// numbers with their suffixes, patch data, and every error with its token position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../scriptreader.h"
#include "testfiles.h"

namespace {

TString Str(const std::string& s) {
  TString t;
  t.Assign(s.c_str());
  return t;
}

// Opens a script of the given text in a temporary folder.
class ScriptReader : public ::testing::Test {
protected:
  // The assertion leaves just this helper, not the calling test. Tests call Open repeatedly
  // without closing, so OpenScript must cope with a script that is still open.
  void Open(const std::string& text) {
    folder_.Write("T.PAT", text);
    OpenScript(Str("T.PAT"));
    ASSERT_EQ(ScriptErr, SeNone);
  }
  void TearDown() override { CloseScript(); }
  std::string Command() {
    ReadCommand(buf_);
    return buf_.c_str();
  }
  // Built from the buffer and its length, because a quoted parameter may contain zero bytes.
  std::string Param() {
    ReadParam(buf_);
    return std::string(buf_.s, buf_.len);
  }
  std::string Text() {
    ReadText(buf_);
    return std::string(buf_.s, buf_.len);
  }
  std::pair<int, int> Pos() { return {TokenLine(), TokenColumn()}; }
  TTempFolder folder_;
  TString buf_;
};

TEST_F(ScriptReader, LineEndsAndTabsMoveThePosition) {
  // CR LF is one line end, but LF CR is two. A tab moves to the next multiple of 8 beyond its own
  // column: from column 3 to 8, but from column 8, after "%a" and five blanks, to 16.
  struct Case {
    const char* text;
    bool secondIsCommand;
    int line, column;  // of the second token
  } cases[] = {
      {"%a\r\n%b", true, 2, 1},     {"%a\r%b", true, 2, 1},       {"%a\n%b", true, 2, 1},
      {"%a\n\r%b", true, 3, 1},     {"%a\r\n\r\n %b", true, 3, 2}, {"\t%a\n%b", true, 2, 1},
      {"%a\tb", false, 1, 8},       {"%a\t\tb", false, 1, 16},    {"%a  \tb", false, 1, 8},
      {"%a     \tb", false, 1, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Open(c.text);
    EXPECT_EQ(Command(), "%a");
    if (c.secondIsCommand)
      EXPECT_EQ(Command(), "%b");
    else
      EXPECT_EQ(Param(), "b");
    EXPECT_EQ(Pos(), std::make_pair(c.line, c.column));
  }
}

TEST_F(ScriptReader, TabInFirstColumnPutsTheCommandInColumnEight) {
  Open("\t%ext");
  EXPECT_EQ(Command(), "%ext");
  EXPECT_EQ(Pos(), std::make_pair(1, 8));
}

TEST_F(ScriptReader, CommandsAreLowerCasedAndCommentsSkipped) {
  Open("# heading\n%EXT ck4 # the episode\n  # more\n%PaTcH \"16\" 1\n%end");
  EXPECT_EQ(Command(), "%ext");
  EXPECT_EQ(Param(), "ck4");
  EXPECT_EQ(Command(), "%patch");
  EXPECT_EQ(ReadNumber(), 16);  // a quoted parameter is a number too
  EXPECT_EQ(ScriptErr, SeNone);
  uint8_t data[256];
  uint16_t n;
  // Reads up to %end and leaves that command for the next Command().
  ReadPatchData(n, data);
  ASSERT_EQ(ScriptErr, SeNone);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(Command(), "%end");
  EXPECT_EQ(Pos(), std::make_pair(5, 1));
}

TEST_F(ScriptReader, QuotedParametersTakeEscapes) {
  Open("%a \"x\\ty\\\"z\\0\\q\" \"\" \"a b\"#c\n\"s\"");
  Command();
  // \t, \" and \0 become a tab, a quote and a zero byte; an unknown escape such as \q gives the
  // letter itself. That makes seven characters.
  EXPECT_EQ(Param(), std::string("x\ty\"z\0q", 7));
  // An empty pair of quotes is a real parameter, not a missing one.
  EXPECT_EQ(Param(), "");
  EXPECT_EQ(ScriptErr, SeNone);
  EXPECT_EQ(Param(), "a b");
  EXPECT_EQ(Param(), "s");
  EXPECT_EQ(Pos(), std::make_pair(2, 1));
}

TEST_F(ScriptReader, ErrorsCarryTheirTokenPosition) {
  // A bad token is reported at its start, the opening quote if it has one: 3:3 for "$1G". Text
  // behind a closing quote is reported where it begins, and a missing quote at the line break, or
  // at the last character if the script ends there. An empty script gives column 0.
  struct Case {
    const char* text;
    const char* reads;  // c command, p parameter, n number, t text
    uint8_t err;
    int line, column;
  } cases[] = {
      {"", "c", SeEnd, 1, 0},
      {"   x\n", "c", SeNotCommand, 1, 4},
      {"%a %b", "cc", SeEndOfLine, 1, 4},
      {"%a b", "cc", SeEndOfLine, 1, 4},
      {"%a\n  b %c", "cpc", SeEndOfLine, 2, 5},
      {"%a \"abc\"d", "cp", SeWhitespace, 1, 9},
      {"%a \"abc\ndef\"", "cp", SeQuote, 1, 8},
      {"%a \"abc", "cp", SeQuote, 1, 7},
      {"%a", "cp", SeEnd, 1, 2},
      {"%a\n %b", "cp", SeCommand, 2, 2},
      {"%a 12x", "cn", SeNumber, 1, 4},
      {"%a\n\n  \"$1G\"", "cn", SeNumber, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Open(c.text);
    // One read for each letter; the error and position are checked after the last one.
    for (const char* r = c.reads; *r; ++r) {
      if (*r == 'c') Command();
      if (*r == 'p') Param();
      if (*r == 'n') ReadNumber();
      if (*r == 't') Text();
    }
    EXPECT_EQ(ScriptErr, c.err);
    EXPECT_EQ(Pos(), std::make_pair(c.line, c.column));
  }
}

TEST_F(ScriptReader, AKeptCommandComesBackToReadCommand) {
  Open("%a\n%b x");
  Command();
  // ReadParam meets %b, reports SeCommand and keeps the command. Further calls give the same error
  // until ReadCommand takes it and clears the error.
  Param();
  EXPECT_EQ(ScriptErr, SeCommand);
  Param();  // still pending
  EXPECT_EQ(ScriptErr, SeCommand);
  EXPECT_EQ(Command(), "%b");
  EXPECT_EQ(ScriptErr, SeNone);
  EXPECT_EQ(Param(), "x");
}

TEST_F(ScriptReader, TokensAreAtMost255Characters) {
  // The limit applies to the characters inside the quotes; the quotes themselves don't count.
  std::string ok(255, 'w'), too(256, 'w');
  Open("%a " + ok + " \"" + ok + "\"");
  Command();
  EXPECT_EQ(Param(), ok);
  EXPECT_EQ(Param(), ok);
  for (std::string text : {"%a " + too, "%a \"" + too + "\"", "%" + std::string(299, 'c')}) {
    Open(text);
    // The two scripts with a long parameter have 259 and 261 characters, the one with a long
    // command 300, so the size tells which read must fail.
    if (text.size() < 299) Command(), Param();
    else Command();
    EXPECT_EQ(ScriptErr, SeTooLong) << text;
  }
  EXPECT_STREQ(ScriptErrorText(ScriptErr), "Parameter is too long");
}

TEST_F(ScriptReader, TextsKeepInnerBreaksAndDropOuterBlanks) {
  Open("%t   one  \n\n  two # c\n# full\nthree \\n  \n%e\n%u\n%v \"q\" #x\n\n");
  Command();
  // Blanks at line ends go, while those that start an inner line stay. A full-line comment leaves
  // an empty line, and the escape \n adds a break whose preceding blank is kept.
  EXPECT_EQ(Text(), "one\n\n  two\n\nthree \n");
  EXPECT_EQ(Command(), "%e");
  EXPECT_EQ(Text(), "");  // a command right away: empty text
  EXPECT_EQ(Command(), "%u");
  EXPECT_EQ(Command(), "%v");
  // In a free text, quotes are ordinary characters.
  EXPECT_EQ(Text(), "\"q\"");
  EXPECT_EQ(ScriptErr, SeNone);
  // Unlike ReadParam, ReadText treats the end of the script as an empty text and not as an error.
  EXPECT_EQ(Text(), "");  // the end of the script
  EXPECT_EQ(ScriptErr, SeNone);
}

// Only a "%" that is the first non-blank of its line starts a command; inside a text it is
// one more character, and the command after the text is read as usual.
TEST_F(ScriptReader, APercentInsideATextIsText) {
  struct Case {
    const char* script;
    const char* text;
  } cases[] = {
      {"%t 50% more\n%n", "50% more"},
      {"%t 100%\n%n", "100%"},
      {"%t one\n  two 50%%\n  %n", "one\n  two 50%%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Open(c.script);
    EXPECT_EQ(Command(), "%t");
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(ScriptErr, SeNone);
    EXPECT_EQ(Command(), "%n");
    EXPECT_EQ(ScriptErr, SeNone);
  }
}

TEST_F(ScriptReader, TextsOver255CharactersFail) {
  // The limit is for the whole text: 200 letters, the line break and 60 more make 261, though
  // neither line is too long.
  Open("%t " + std::string(200, 'a') + "\n" + std::string(60, 'b'));
  Command();
  Text();
  EXPECT_EQ(ScriptErr, SeTooLong);
}

TEST_F(ScriptReader, PlainNumbers) {
  // Decimal numbers must fit a signed 32-bit value, while hex may use all 32 bits, so $FFFFFFFF is
  // -1. A failure returns 0.
  struct Case {
    const char* s;
    bool ok;
    int32_t v;
  } cases[] = {
      {"10", true, 10},        {"-5", true, -5},           {"+7", true, 7},
      {"$1F", true, 31},       {"0x1f", true, 31},         {"0X10", true, 16},
      {"$FFFFFFFF", true, -1}, {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},                   {"2147483648", false, 0},
      {"$100000000", false, 0}, {"", false, 0},            {"$", false, 0},
      {"-", false, 0},         {"1a", false, 0},           {"0x", false, 0},
      {" 1", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    EXPECT_EQ(ParseNumber(Str(c.s)), c.v);
    EXPECT_EQ(ScriptErr, c.ok ? SeNone : SeNumber);
  }
}

TEST_F(ScriptReader, SizedAndRelocatedItems) {
  SetRelocSegment(0x1000);
  // R adds the segment 0x1000 to a word, and segment * 16 to a long: 0x4A0 + 0x10000 = 0x104A0. It
  // must stand before the size letter and needs one, as a byte cannot be relocated. $F000RW fails
  // because the sum 0x10000 exceeds a word.
  struct Case {
    const char* s;
    bool ok;
    uint8_t size;
    int32_t v;
  } cases[] = {
      {"0x1234RW", true, 2, 0x2234}, {"1234rw", true, 2, 1234 + 0x1000},
      {"$4A0RL", true, 4, 0x104A0},  {"12R", false, 1, 0},
      {"1234WR", false, 2, 0},       {"256", false, 1, 0},
      {"255", true, 1, 255},         {"256W", true, 2, 256},
      {"65535w", true, 2, 65535},    {"65536W", false, 2, 0},
      {"$F000RW", false, 2, 0},      {"70000L", true, 4, 70000},
      {"-1W", true, 2, -1},          {"-300", true, 1, -300},
      {"W", false, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    uint8_t size = 0;
    // The starting value 99 shows that a failed parse sets the result to 0.
    int32_t v = 99;
    ParseSizedNumber(Str(c.s), size, v);
    EXPECT_EQ(ScriptErr, c.ok ? SeNone : SeNumber);
    EXPECT_EQ(v, c.v);
    if (c.ok) {
      EXPECT_EQ(size, c.size);
    }
  }
}

TEST_F(ScriptReader, PatchDataRunsToTheFollowingCommand) {
  SetRelocSegment(0x1000);
  Open("%patch 10 20\n %end\n%patch 0x1234RW -1W $10203040L \"ab\" \"\"\n 7\n%end\n%patch");
  uint8_t data[256];
  uint16_t n = 0;
  Command();
  ReadPatchData(n, data);
  ASSERT_EQ(ScriptErr, SeNone);
  EXPECT_EQ(std::vector<uint8_t>(data, data + n), (std::vector<uint8_t>{10, 20}));
  EXPECT_EQ(Command(), "%end");
  Command();
  ReadPatchData(n, data);
  ASSERT_EQ(ScriptErr, SeNone);
  // Words and longs are stored low byte first, so 0x2234 becomes 34 22. The empty quotes add no
  // byte, and the data goes on over the line end to the 7.
  EXPECT_EQ(std::vector<uint8_t>(data, data + n),
            (std::vector<uint8_t>{0x34, 0x22, 255, 0, 0x40, 0x30, 0x20, 0x10, 'a', 'b', 7}));
  EXPECT_EQ(Command(), "%end");
  Command();
  ReadPatchData(n, data);  // nothing before the end of the script
  EXPECT_EQ(ScriptErr, SeEnd);
  EXPECT_EQ(n, 0);
}

TEST_F(ScriptReader, PatchDataHoldsAtMost256Bytes) {
  std::string exact = "%p", over = "%p";
  // 128 words fill the 256 bytes exactly; 255 single bytes and one word make 257, so the last item
  // crosses the limit.
  for (int i = 0; i < 128; ++i) exact += " 1W";
  for (int i = 0; i < 255; ++i) over += " 1";
  Open(exact + "\n" + over + " 1W\n%p \"" + std::string(257, 'x') + "\"\n%p 12 1x");
  uint8_t data[256];
  uint16_t n;
  Command();
  ReadPatchData(n, data);
  EXPECT_EQ(ScriptErr, SeNone);
  EXPECT_EQ(n, 256);
  Command();
  ReadPatchData(n, data);
  EXPECT_EQ(ScriptErr, SeTooLong);
  Open("%p \"" + std::string(257, 'x') + "\"\n%p 1x");
  Command();
  ReadPatchData(n, data);
  EXPECT_EQ(ScriptErr, SeTooLong);
  Open("%p 12 1x");
  Command();
  ReadPatchData(n, data);
  EXPECT_EQ(ScriptErr, SeNumber);
  EXPECT_EQ(Pos(), std::make_pair(1, 7));
}

TEST_F(ScriptReader, AnEndOfFileMarkEndsTheScript) {
  Open("%a b\x1a%c");
  Command();
  // The mark also ends a token that stands directly before it.
  EXPECT_EQ(Param(), "b");
  Command();
  EXPECT_EQ(ScriptErr, SeEnd);
}

TEST_F(ScriptReader, AMissingScriptFailsToOpen) {
  // Called directly because Open asserts success. TearDown then calls CloseScript although no
  // script was opened.
  OpenScript(Str("NONE.PAT"));
  EXPECT_EQ(ScriptErr, SeOpen);
  EXPECT_STREQ(ScriptErrorText(SeOpen), "Error opening file");
}

}  // namespace
