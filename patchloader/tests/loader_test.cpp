// The loader's flow over the host stand-in: start-up and its errors, every script command, the
// release's table, "%version", and the three-line error reports.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>

#include "../host/hostsys.h"
#include "../loader.h"
#include "../redirect.h"
#include "testfiles.h"

namespace {

// An EXE header (and nothing more) whose load module has size bytes.
std::string MzHeader(int32_t size, uint16_t headerParas = 2) {
  // For a load module of 251712 bytes and 2 header paragraphs the total is 251744: 492 pages, the
  // last holding 352 bytes. A total that is a multiple of 512 gives last = 0.
  int32_t total = size + headerParas * 16;
  uint16_t pages = static_cast<uint16_t>((total + 511) / 512), last = total % 512;
  std::string h(headerParas * 16, '\0');
  // Header words are stored low byte first.
  auto put = [&](int at, uint16_t v) { h[at] = char(v & 0xFF), h[at + 1] = char(v >> 8); };
  h[0] = 'M', h[1] = 'Z';
  put(2, last), put(4, pages), put(8, headerParas);
  return h;
}

// The fixture has the same name as the loader's global object, so inside it that object must be
// written ::Loader.
class Loader : public ::testing::Test {
protected:
  // Some tests switch CurrentBuild and leave it so; setting it here brings the next test back to
  // Build4. The header gives a size that Build4 recognises.
  void SetUp() override {
    hostsys::Reset();
    CurrentBuild = &Build4;
    folder_.Write("KEEN4E.EXE", MzHeader(251712));
  }
  // Runs the loader with the command tail; returns its output.
  std::string Run(const std::string& tail) {
    // Output and the loader object start fresh, but the host is not reset: memory and the Game
    // counters carry over from one Run to the next within a test unless the test calls Reset.
    hostsys::Output.clear();
    ::Loader = TLoader();
    // The loader may end the program from deep inside by throwing TExit; it is caught here so that
    // the test can look at what was left behind.
    try {
      LoaderMain(tail.data(), static_cast<unsigned>(tail.size()));
    } catch (const hostsys::TExit&) {
    }
    return hostsys::Output;
  }
  // The arguments are appended directly to the script name, so they must begin with a blank.
  std::string RunScript(const std::string& script, const std::string& args = "") {
    folder_.Write("T.PAT", script);
    return Run("T.PAT" + args);
  }
  // Returns exactly n raw bytes, zeros included, so that terminators and the untouched byte behind
  // a value can be compared.
  std::string Image(int32_t offset, int n) {
    return std::string(
        reinterpret_cast<char*>(&hostsys::Memory[hostsys::ImageSegment * 16 + offset]), n);
  }
  TTempFolder folder_;
};

TEST_F(Loader, WithoutParametersShowsTheUsage) {
  // A tail of nothing but blanks counts as no parameters, the same as the empty tail below.
  std::string out = Run("   ");
  EXPECT_NE(out.find("\r\n\r\nUsage: PLODER4 {patchfile|patchdir} [game arguments]\r\n"),
            std::string::npos);
  EXPECT_EQ(hostsys::Game.Loads, 0);
  CurrentBuild = &Build6;
  EXPECT_NE(Run("").find("Usage: PLODER6 {"), std::string::npos);
}

TEST_F(Loader, StartUpErrors) {
  // The header cases separate the checks: "ZM" fails the signature, a bare "MZ" passes it but ends
  // too early, and 251713 is one byte off a known size. With a folder named KEEN4E.EXE the search
  // succeeds but the opening fails, and the loader ends silently.
  struct Case {
    const char* what;
    std::function<void(TTempFolder&)> prepare;
    const char* tail;
    const char* output;
  } cases[] = {
      {"no script", [](TTempFolder&) {}, "NONE.PAT", "Error: Can't find script file NONE.PAT\r\n"},
      {"folder without PATCH.PAT", [](TTempFolder& f) { f.MakeFolder("MOD"); }, "MOD",
       "Error: Can't find script file MOD\\PATCH.PAT\r\n"},
      {"no game", [](TTempFolder& f) { remove("KEEN4E.EXE"); f.Write("T.PAT", ""); }, "T.PAT",
       "Error: Game executable matching KEEN4*.EXE not found\r\n"},
      {"not an EXE",
       [](TTempFolder& f) { f.Write("KEEN4E.EXE", "ZM" + std::string(40, '\0')); f.Write("T.PAT", ""); },
       "T.PAT", "Error: KEEN4E.EXE is not a valid EXE file\r\n"},
      {"short header", [](TTempFolder& f) { f.Write("KEEN4E.EXE", "MZ"); f.Write("T.PAT", ""); },
       "T.PAT", "Error: Disk error encountered while loading KEEN4E.EXE\r\n"},
      {"cannot be opened: no message",
       [](TTempFolder& f) { remove("KEEN4E.EXE"); f.MakeFolder("KEEN4E.EXE"); f.Write("T.PAT", ""); },
       "T.PAT", ""},
      {"unknown size", [](TTempFolder& f) { f.Write("KEEN4E.EXE", MzHeader(251713)); f.Write("T.PAT", ""); },
       "T.PAT", "Error: Unrecognised version of KEEN4E.EXE\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder for each case hides the fixture's one, so the plain names used by remove() and by
    // the loader refer to this one until it goes out of scope.
    TTempFolder folder;
    folder.Write("KEEN4E.EXE", MzHeader(251712));
    c.prepare(folder);
    hostsys::Reset();
    EXPECT_EQ(Run(c.tail), c.output);
    EXPECT_EQ(hostsys::Game.Loads, 0);
  }
  struct LoadCase {
    int err;
    const char* output;
  } loads[] = {{EeMemory, "Error: Insufficient memory to load KEEN4E.EXE\r\n"},
               {EeDos, "Error: Unknown error code encountered while loading KEEN4E.EXE\r\n"},
               {EeNotFound, ""}};
  // The script is valid, so nothing but the forced load error can stop the run.
  folder_.Write("T.PAT", "%ext ck4\n%end\n");
  for (const LoadCase& c : loads) {
    hostsys::Reset();
    // Must follow Reset, which puts the host back to loading without an error.
    hostsys::Game.LoadError = c.err;
    EXPECT_EQ(Run("T.PAT"), c.output);
    EXPECT_EQ(hostsys::Game.Runs, 0);
  }
}

TEST_F(Loader, ReleasesAreRecognisedByEitherSize) {
  CurrentBuild = &Build6;
  // Both sections write the name of level 0, and the one for the other release is skipped. The
  // text found therefore tells which release was recognised, and its address tells which table was
  // used.
  folder_.Write("T.PAT", "%ext ck6\n%version 1.0\n%level.name 0 ten\n%version 1.4\n%level.name 0 fourteen\n%end\n");
  struct Case {
    int32_t size;
    int32_t namesBase;
    const char* text;
    uint16_t headerParas;
  } cases[] = {{254768, 121456, "ten", 2}, {104906, 121456, "ten", 2},
               {260432, 126784, "fourteen", 2}, {107687, 126784, "fourteen", 2},
               // header and load module end exactly on a page: the last page counts 512
               {254768, 121456, "ten", 13}, {260432, 126784, "fourteen", 11}};
  for (const Case& c : cases) {
    hostsys::Reset();
    std::string exe = MzHeader(c.size, c.headerParas);
    // Confirms that the chosen header sizes really give a last-page field of 0: 254768 + 13 * 16 =
    // 254976 = 498 * 512, and 260432 + 11 * 16 = 260608 = 509 * 512.
    if (c.headerParas != 2) {
        ASSERT_EQ(exe[2] | exe[3], 0);
    }
    folder_.Write("KEEN6.EXE", exe);
    EXPECT_EQ(Run("T.PAT"), "");
    // One byte more than the text is compared, to include the terminating zero.
    EXPECT_EQ(Image(c.namesBase, strlen(c.text) + 1), c.text + std::string(1, 0));
    EXPECT_EQ(hostsys::Game.Runs, 1);
  }
}

TEST_F(Loader, EveryCommandActsOnTheImage) {
  folder_.MakeFolder("MOD");
  // 122 bytes to be skipped, then 402 bytes of map header data; "tail" behind them must not reach
  // the image.
  std::string obj(122, 'o');
  for (int i = 0; i < 402; ++i) obj += char('A' + i % 26);
  folder_.Write("MOD/MAPHEAD.OBJ", obj + "tail");
  // The place for this file ends at 134632 + 664 = 135296, where EGA.HED goes, so an uncut load
  // would leave an 'a' behind "ega" instead of 0xCC.
  folder_.Write("MOD/AUDIO.HED", std::string(1000, 'a'));  // longer than its 664-byte place
  folder_.Write("MOD/EGA.HED", "ega");
  folder_.Write("MOD/MAP.HED", "map");
  folder_.Write("MOD/AUDIO.DCT", "adc");
  folder_.Write("MOD/EGA.DCT", "edc");
  folder_.Write("MOD/DATA.BIN", "0123456789");
  // The command line names just the folder MOD, which makes the loader look for PATCH.PAT in it.
  // The order of commands matters: %dump writes the image as patched so far, and of two commands
  // for the same place the later one wins.
  folder_.Write("MOD/PATCH.PAT",
                "%ext CK4\n"
                "%patch 0x10 1 2W \"hi\" $10RW\n"
                "%patchfile 100 DATA.BIN\n"
                "%patchfile 200 DATA.BIN 3 4\n"
                "%audiohed AUDIO.HED\n%egahead EGA.HED\n%maphead MAP.HED\n"
                "%audiodct AUDIO.DCT\n%egadict EGA.DCT\n"
                "%ckmhead.obj MAPHEAD.OBJ\n"
                "%level.name 1 The Name\n"
                "%level.entry 18 Keen enters\n   the end\n"
                "%level.hint 7 Hint seven\n"
                "%gamemaps EDITMAPS.CK4\n%egagraph \\KEEN\\EGA.CK4\n"
                "%dump DUMP.BIN 16 4\n"
                "%end\n"
                "%patch 0 9\n");  // after %end: never read
  EXPECT_EQ(Run("MOD -nowait  x"),
            "Writing program image from offset 16, length 4 to file MOD\\DUMP.BIN\r\n");
  // From 0x10 on: 1 as a byte, 2W as 02 00, the two letters, then $10RW, which is 0x10 plus the
  // image segment. Its low byte is still 0x10 because the segment's low byte is 0; the high byte
  // follows at 0x16.
  EXPECT_EQ(Image(0x10, 6), std::string("\x01\x02\x00hi", 5) + '\x10');
  EXPECT_EQ(Image(0x16, 1), std::string(1, char(hostsys::ImageSegment >> 8)));
  EXPECT_EQ(Image(0, 1), "\xCC");
  EXPECT_EQ(Image(100, 11), "0123456789\xCC");
  EXPECT_EQ(Image(200, 5), "3456\xCC");
  EXPECT_EQ(Image(134632, 664), std::string(664, 'a'));
  EXPECT_EQ(Image(135296, 4), "ega\xCC");
  EXPECT_EQ(Image(214262, 4), "adc\xCC");
  EXPECT_EQ(Image(219382, 4), "edc\xCC");
  EXPECT_EQ(Image(149552, 403), obj.substr(122) + '\xCC');  // %ckmhead.obj replaced %maphead
  EXPECT_EQ(Image(127040 + 16, 10), std::string("The Name\0\xCC", 10));
  // Entry texts have slots of different sizes, so level 18 starts after the 18 slots of levels 0
  // to 17: 127472 + 848 = 128320.
  int32_t entry18 = 127472 + 32 + 48 + 32 + 48 + 64 + 48 + 48 + 32 + 48 + 32 + 48 + 48 + 48 + 64 + 64 + 48 + 48 + 48;
  // The line break and the blanks that start the second line are part of the text.
  EXPECT_EQ(Image(entry18, 25), std::string("Keen enters\n   the end\0\xCC", 24) + '\xCC');
  EXPECT_EQ(Image(198988, 12), std::string("Hint seven\0\xCC", 12));
  EXPECT_EQ(folder_.Read("MOD/DUMP.BIN"), std::string("\x01\x02\x00h", 4));
  // A relative name gets the script's folder in front, a rooted one stays as written, and a file
  // the script doesn't name keeps its default.
  EXPECT_EQ(hostsys::Game.RedirectAtRun[0], "MOD\\EDITMAPS.CK4");
  EXPECT_EQ(hostsys::Game.RedirectAtRun[1], "\\KEEN\\EGA.CK4");
  EXPECT_EQ(hostsys::Game.RedirectAtRun[2], "AUDIO.CK4");
  // Everything after the first parameter goes to the game, with runs of blanks reduced to one.
  EXPECT_EQ(hostsys::Game.Tail, "-nowait x");
  EXPECT_TRUE(hostsys::Game.Armed);
  EXPECT_FALSE(hostsys::Game.Hooked);
  EXPECT_EQ(hostsys::Game.VectorSwaps, 0);
}

// With no length given, the dump runs from the start to the end of the image: 251712 - 251000 =
// 712.
TEST_F(Loader, DumpDefaultsToTheWholeImage) {
  EXPECT_EQ(RunScript("%ext ck4\n%dump ALL.BIN\n%dump REST.BIN 251000\n%end"),
            "Writing program image from offset 0, length 251712 to file ALL.BIN\r\n"
            "Writing program image from offset 251000, length 712 to file REST.BIN\r\n");
  EXPECT_EQ(folder_.Read("ALL.BIN").size(), 251712u);
  EXPECT_EQ(folder_.Read("REST.BIN").size(), 712u);
}

// The default length counts from the start, so a start outside the image is refused before
// anything is written, whether the length is given or not.
TEST_F(Loader, DumpRefusesEveryStartOutsideTheImage) {
  // For -2147483648 the default length 251712 - start would not fit in 32 bits, so the start has
  // to be checked first. The position is that of the last token read: looking for a missing length
  // reaches %end at 3:1, while a given length of 0 stands at 2:25.
  struct Case {
    const char* params;
    const char* output;
  } cases[] = {
      {"-2147483648", "Error: T.PAT:3:1: Offset outside the program image\r\n"},
      {"-1", "Error: T.PAT:3:1: Offset outside the program image\r\n"},
      {"251712", "Error: T.PAT:3:1: Offset outside the program image\r\n"},
      {"2147483647", "Error: T.PAT:3:1: Offset outside the program image\r\n"},
      {"-2147483648 0", "Error: T.PAT:2:25: Offset outside the program image\r\n"},
      {"251711", "Writing program image from offset 251711, length 1 to file D.BIN\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    hostsys::Reset();
    // The cases share one folder, so a file left by an earlier case would look like a dump that
    // should have been refused.
    remove("D.BIN");
    std::string out = RunScript(std::string("%ext ck4\n%dump D.BIN ") + c.params + "\n%end\n");
    EXPECT_EQ(out.substr(0, out.find("\r\n") + 2), c.output);
    // Expected outputs that begin with "Error" are the refusals.
    bool refused = c.output[0] == 'E';
    EXPECT_EQ(folder_.Exists("D.BIN"), !refused);
    EXPECT_EQ(hostsys::Game.Runs, refused ? 0 : 1);
  }
  // The file is from the last case, which dumps the image's final byte, untouched and so 0xCC.
  EXPECT_EQ(folder_.Read("D.BIN"), "\xCC");
}

TEST_F(Loader, VersionTurnsCommandsOffAndOn) {
  // The test EXE counts as release 1.4, so the commands under 1.0 do nothing, not even %abort or
  // the load of a missing file. ALL and 1.4 turn them on again, which leaves just offsets 1 and 2
  // patched.
  EXPECT_EQ(RunScript("%ext ck4\n%version 1.0\n%patch 0 1\n%level.name 0 x\n%abort\n"
                      "%gamemaps X.CK4\n%dump D.BIN\n%patchfile 0 NONE.BIN\n"
                      "%version ALL\n%patch 1 2\n%version 1.4\n%patch 2 3\n%end"),
            "");
  EXPECT_EQ(Image(0, 4), "\xCC\x02\x03\xCC");
  EXPECT_EQ(Image(127040, 1), "\xCC");
  EXPECT_EQ(hostsys::Game.RedirectAtRun[0], "GAMEMAPS.CK4");
  EXPECT_FALSE(folder_.Exists("D.BIN"));
  // Parameters are still checked while the commands are off.
  EXPECT_EQ(RunScript("%ext ck4\n%version 1.0\n%patch 0 1x\n%end").substr(0, 40),
            "Error: T.PAT:3:10: Invalid numeric forma");
}

TEST_F(Loader, ScriptErrorsReportPositionLineAndCaret) {
  // The tab puts the 1 in column 8, so the x stuck to the closing quote is in column 15 and the
  // caret follows 14 blanks.
  EXPECT_EQ(RunScript("%ext ck4\n\n%patch\t1 \"abc\"x\n%end\n"),
            "Error: T.PAT:3:15: Whitespace expected here\r\n"
            "%patch\t1 \"abc\"x\r\n"
            "              ^\r\n");
  EXPECT_EQ(hostsys::Game.Runs, 0);
  // The game is already in memory when the script fails, so it has to be freed, and just once.
  EXPECT_EQ(hostsys::Game.Frees, 1);
  struct Case {
    const char* script;
    const char* first;  // the first line of the report
  } cases[] = {
      {"%patch 0 1\n%end", "Error: T.PAT:1:1: First command must be %ext"},
      {"", "Error: T.PAT:1:0: First command must be %ext"},
      {"%ext ck6\n%end", "Error: T.PAT:1:6: Episode not recognised"},
      {"%ext \"\"\n%end", "Error: T.PAT:1:6: Episode not recognised"},
      {"%ext\n%end", "Error: T.PAT:2:1: Missing expected parameter"},
      {"%ext ck4x\n%ext ck4\n%end", "Error: T.PAT:2:1: %ext must only appear once"},
      {"%ext ck4\n%patch 0 1\n", "Error: T.PAT:2:11: Script must terminate with %end"},
      {"%ext ck4\n%poke 0 1\n%end", "Error: T.PAT:2:1: Unrecognised command"},
      {"%ext ck4 %end", "Error: T.PAT:1:10: End of line expected here"},
      {"%ext ck4\nx\n%end", "Error: T.PAT:2:1: Command expected here"},
      {"%ext ck4\n%level.name 19 x\n%end", "Error: T.PAT:2:13: Command not supported for level 19"},
      {"%ext ck4\n%level.entry -1 x\n%end", "Error: T.PAT:2:14: Command not supported for level -1"},
      {"%ext ck4\n%level.name 65535 x\n%end", "Error: T.PAT:2:13: Command not supported for level -1"},
      {"%ext ck4\n%level.hint 6 x\n%end", "Error: T.PAT:2:13: Command not supported for level 6"},
      {"%ext ck4\n%level.name 0 seventeen chars!\n%end", "Error: T.PAT:2:15: Message is too long"},
      {"%ext ck4\n%patchfile 0 NONE.BIN\n%end", "Error: T.PAT:3:1: File not found"},
      {"%ext ck4\n%patch 251711 1 2\n%end", "Error: T.PAT:3:1: Offset outside the program image"},
      {"%ext ck4\n%patch -1 1\n%end", "Error: T.PAT:3:1: Offset outside the program image"},
      {"%ext ck4\n%dump D.BIN 251000 1000\n%end", "Writing program image from offset 251000, length 1000 to file D.BIN"},
      {"%ext ck4\n%patch 0\n%end", "Error: T.PAT:3:1: Missing expected parameter"},
      {"%ext ck4\n%patch 0 1R\n%end", "Error: T.PAT:2:10: Invalid numeric format"},
      {"%ext ck4\n%gamemaps \"x\n%end", "Error: T.PAT:2:13: Terminating double quote missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    hostsys::Reset();
    std::string out = RunScript(c.script);
    // Compares the first line alone. For the %dump case that is the progress message, printed
    // before the range is refused; that the game is not run shows the failure.
    EXPECT_EQ(out.substr(0, out.find("\r\n")), c.first);
    EXPECT_EQ(hostsys::Game.Runs, 0);
  }
  // %abort stops with a report of its own.
  EXPECT_EQ(RunScript("%ext ck4\n  # x\n%abort\n%end"),
            "%abort encountered at T.PAT:3:1\r\nPatching halted at this point.\r\n");
  // The limits depend on the build: here level 16 has no name slot, and %level.hint is not a
  // command.
  CurrentBuild = &Build5;
  folder_.Write("KEEN5.EXE", MzHeader(254832));
  EXPECT_EQ(RunScript("%ext ck5\n%level.name 16 x\n%end").substr(0, 55),
            "Error: T.PAT:2:13: Command not supported for level 16\r\n");
  EXPECT_EQ(RunScript("%ext ck5\n%level.hint 5 x\n%end").substr(0, 42),
            "Error: T.PAT:2:1: Unrecognised command\r\n%l");
}

TEST_F(Loader, NamesInTheScriptAreTakenFromItsFolder) {
  folder_.MakeFolder("MOD");
  // Two files of the same name with different contents show which folder was used.
  folder_.Write("MOD/D.BIN", "mod");
  folder_.Write("D.BIN", "top");
  folder_.Write("MOD/A.PAT", "%ext ck4\n%patchfile 0 D.BIN\n%end");
  EXPECT_EQ(Run("MOD\\A.PAT"), "");
  EXPECT_EQ(Image(0, 3), "mod");
  folder_.Write("A.PAT", "%ext ck4\n%patchfile 0 D.BIN\n%end");
  EXPECT_EQ(Run("A.PAT"), "");
  EXPECT_EQ(Image(0, 3), "top");
}

}  // namespace

namespace {

TEST_F(Loader, ExeImageSizeReadsTheHeader) {
  // Unlike MzHeader, this takes the raw header fields, so that odd combinations can be tried.
  auto header = [](uint16_t last, uint16_t pages, uint16_t paras, const char* magic = "MZ") {
    std::string h(32, '\0');
    h[0] = magic[0], h[1] = magic[1];
    h[2] = char(last & 0xFF), h[3] = char(last >> 8);
    h[4] = char(pages & 0xFF), h[5] = char(pages >> 8);
    h[8] = char(paras & 0xFF), h[9] = char(paras >> 8);
    return h;
  };
  // The size is (pages - 1) * 512 + last - header bytes, taken from the header and not from the
  // file's length. 0x1001 paragraphs are 0x10010 bytes, which leaves 16 in 16 bits. A failure
  // gives size 0, and 22 bytes are too few for a header.
  struct Case {
    std::string file;
    int32_t size;
    uint8_t err;
  } cases[] = {
      {header(100, 300, 32), 299 * 512 + 100 - 32 * 16, EeNone},
      {header(0, 300, 32), 300 * 512 - 32 * 16, EeNone},    // a last page of 0 bytes is full
      {header(100, 10, 0x1001), 9 * 512 + 100 - 16, EeNone},  // the header bytes in 16 bits
      {header(100, 300, 32, "ZM"), 0, EeNotExe},
      {"MZ" + std::string(20, '\0'), 0, EeRead},
  };
  TString name;
  name.Assign("GAME.EXE");
  for (const Case& c : cases) {
    folder_.Write("GAME.EXE", c.file);
    EXPECT_EQ(ExeImageSize(name), c.size);
    EXPECT_EQ(ExeErr, c.err);
  }
  name.Assign("NONE.EXE");
  ExeImageSize(name);
  EXPECT_EQ(ExeErr, EeNotFound);
  // A file that is not there counts as not packed.
  EXPECT_FALSE(IsLzexePacked(name));
  name.Assign("GAME.EXE");
  // The mark sits at offset 28, inside the 32-byte header, and has to match in full: "LZ90" is
  // refused.
  std::string packed = header(100, 300, 2);
  packed.replace(28, 4, "LZ91");
  folder_.Write("GAME.EXE", packed);
  EXPECT_TRUE(IsLzexePacked(name));
  packed.replace(28, 4, "LZ90");
  folder_.Write("GAME.EXE", packed);
  EXPECT_FALSE(IsLzexePacked(name));
}

}  // namespace
