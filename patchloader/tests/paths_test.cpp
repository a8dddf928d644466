// Path and string helpers, the command-line split and the redirect rule.
#include <gtest/gtest.h>

#include <string>

#include "../paths.h"
#include "../redirect.h"
#include "testfiles.h"

namespace {

TString Str(const std::string& s) {
  TString t;
  t.Assign(s.c_str());
  return t;
}

// A drive letter or a leading backslash makes a path not relative, even "C:MAP.CK4", which has no
// root. The empty path counts as relative.
TEST(Paths, IsRelative) {
  struct Case {
    const char* path;
    bool relative;
  } cases[] = {{"", true},           {"MAP.CK4", true},       {"PATCH\\MAP.CK4", true},
               {"C:MAP.CK4", false}, {"C:\\KEEN\\MAP.CK4", false}, {"\\KEEN\\MAP.CK4", false}};
  for (const Case& c : cases) EXPECT_EQ(IsRelative(Str(c.path)), c.relative) << c.path;
}

TEST(Paths, FoldersAndNames) {
  // The second path wins whenever it is not relative; otherwise it is appended as it is, so the
  // first must already end in a backslash or be empty.
  struct Case {
    const char* a;
    const char* b;
    const char* combined;
  } cases[] = {{"C:\\PATCHES\\", "LEVEL.CK4", "C:\\PATCHES\\LEVEL.CK4"},
               {"C:\\PATCHES\\", "C:\\LEVEL.CK4", "C:\\LEVEL.CK4"},
               {"", "LEVEL.CK4", "LEVEL.CK4"},
               {"P\\", "\\LEVEL.CK4", "\\LEVEL.CK4"}};
  for (const Case& c : cases) {
    TString out;
    CombinePath(Str(c.a), Str(c.b), out);
    EXPECT_STREQ(out.c_str(), c.combined);
    // The output may be the same object as the second path, so CombinePath must not overwrite it
    // before it has been read.
    TString same = Str(c.b);
    CombinePath(Str(c.a), same, same);
    EXPECT_STREQ(same.c_str(), c.combined);
  }
  // AddBackslash leaves an empty path empty, since a lone backslash would mean the root.
  // ExtractDir keeps everything up to the last backslash or colon, so "C:PATCH.PAT" gives "C:".
  struct Dir {
    const char* path;
    const char* added;
    const char* dir;
  } dirs[] = {{"C:\\PATCHES", "C:\\PATCHES\\", "C:\\"},
              {"C:\\PATCHES\\", "C:\\PATCHES\\", "C:\\PATCHES\\"},
              {"", "", ""},
              {"PATCH.PAT", "PATCH.PAT\\", ""},
              {"MOD\\SUB\\PATCH.PAT", "MOD\\SUB\\PATCH.PAT\\", "MOD\\SUB\\"},
              {"C:PATCH.PAT", "C:PATCH.PAT\\", "C:"}};
  for (const Dir& d : dirs) {
    TString p = Str(d.path), out;
    AddBackslash(p);
    EXPECT_STREQ(p.c_str(), d.added);
    ExtractDir(Str(d.path), out);
    EXPECT_STREQ(out.c_str(), d.dir);
  }
}

TEST(Paths, PathKind) {
  TTempFolder folder;
  folder.Write("FILE.PAT", "x");
  folder.MakeFolder("MOD");
  EXPECT_EQ(PathKind(Str("FILE.PAT")), PathFile);
  EXPECT_EQ(PathKind(Str("MOD")), PathFolder);
  EXPECT_EQ(PathKind(Str("NONE.PAT")), PathNone);
}

TEST(Paths, ParametersAreSplitAndJoined) {
  TParams p;
  std::string tail = "  mod.pat\t-nowait   /x  ";
  p.Parse(tail.data(), static_cast<unsigned>(tail.size()));
  // Parameters are numbered from 1; blanks and tabs both separate them.
  ASSERT_EQ(p.Count(), 3u);
  TString s;
  p.Get(1, s);
  EXPECT_STREQ(s.c_str(), "mod.pat");
  p.JoinParams(2, p.Count(), s);
  EXPECT_STREQ(s.c_str(), "-nowait /x");
  // A range or number past the last parameter must empty the string, which still holds the earlier
  // result here.
  p.JoinParams(4, 9, s);
  EXPECT_STREQ(s.c_str(), "");
  p.Get(4, s);
  EXPECT_STREQ(s.c_str(), "");
  p.Parse("", 0);
  EXPECT_EQ(p.Count(), 0u);
}

TEST(Paths, CaseConversionsTouchOnlyLetters) {
  // The characters @ [ ` { stand directly before and after the letter ranges, so a limit that is
  // off by one would change one of them.
  TString s = Str("Ab-Z[@`z{1");
  LowerCase(s);
  EXPECT_STREQ(s.c_str(), "ab-z[@`z{1");
  UpperCase(s);
  EXPECT_STREQ(s.c_str(), "AB-Z[@`Z{1");
}

// A token may hold a zero byte (an escape in quotes): it must neither match a shorter word
// nor make the comparison read past that word.
TEST(Paths, StringsEqualOnlyTheSameText) {
  struct Case {
    std::string s;
    const char* text;
    bool equal;
  } cases[] = {{"all", "all", true},  {"al", "all", false},
               {"alll", "all", false}, {std::string("all\0", 4), "all", false},
               {std::string("al\0", 3), "all", false}, {"", "", true},
               {std::string(1, '\0'), "", false}};
  for (const Case& c : cases) {
    TString t;
    t.Clear();
    // Added one by one because Assign takes a C string and would stop at the zero byte.
    for (char ch : c.s) t.Add(ch);
    EXPECT_EQ(t.Equals(c.text), c.equal) << c.s.size() << " " << c.text;
  }
}

TEST(Paths, RedirectIndexMatchesPrefixesInAnyCase) {
  // The prefix must stand complete at the very start: "GAMEMAP" is one letter short, and a drive
  // or backslash in front prevents a match. Names such as "audiohed.ck4" match through "AUDIO".
  struct Case {
    const char* name;
    int index;
  } cases[] = {{"GAMEMAPS.CK4", 0}, {"gamemaps.ck4", 0}, {"GameMapsX", 0}, {"EGAGRAPH.CK6", 1},
               {"AUDIO.CK5", 2},    {"audiohed.ck4", 2}, {"GAMEMAP", -1},  {"C:GAMEMAPS.CK4", -1},
               {"\\GAMEMAPS.CK4", -1}, {"EGAHEAD.CK4", -1}, {"", -1}};
  for (const Case& c : cases) EXPECT_EQ(RedirectIndex(c.name), c.index) << c.name;
}

TEST(Paths, RedirectNamesNeverOverflowTheirBuffer) {
  const char* defaults[3] = {"GAMEMAPS.CK4", "EGAGRAPH.CK4", "AUDIO.CK4"};
  ResetRedirectNames(defaults);
  EXPECT_STREQ(RedirectNames[2], "AUDIO.CK4");
  std::string longName(200, 'n');
  // A mark in the next entry: it would be lost if the 200 letters ran past their own buffer, which
  // takes 79 and the terminating zero.
  RedirectNames[2][0] = 'Q';
  SetRedirectName(1, longName.c_str());
  EXPECT_EQ(std::string(RedirectNames[1]), longName.substr(0, 79));
  EXPECT_EQ(RedirectNames[2][0], 'Q');
}

}  // namespace
