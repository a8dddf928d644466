// The INI file over the Win32 profile API: value forms, defaults and a refused write.
#include "inifiles.h"

#include <windows.h>

#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

namespace {

// A full path in the test's folder: a bare name would mean the Windows folder.
std::string FullPath(const char* name)
{
    char buffer[MAX_PATH];
    // On success the return value is the length without the terminating null, so it can size the
    // string directly; the file itself need not exist.
    DWORD n = GetFullPathNameA(name, MAX_PATH, buffer, nullptr);
    return std::string(buffer, n);
}

}  // namespace

TEST(IniFile, WritesOneAndZeroAndReadsThemBack)
{
    const std::string name = FullPath("settings-write.ini");
    // A file left by an earlier run would let the text search below find old lines.
    std::remove(name.c_str());
    {
        TIniFile ini(name);
        ini.WriteBool("Global", "Fade layers", false);
        ini.WriteBool("Global", "Map cursor", true);
        ini.WriteInteger("Window", "Tilelist size", -157);
    }
    std::ifstream in(name);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Fade layers=0"), std::string::npos) << text;
    EXPECT_NE(text.find("Map cursor=1"), std::string::npos) << text;
    EXPECT_NE(text.find("[Window]"), std::string::npos) << text;
    EXPECT_NE(text.find("Tilelist size=-157"), std::string::npos) << text;

    TIniFile ini(name);
    // Each default differs from the stored value, so a read that fell back to its default would
    // fail here.
    EXPECT_FALSE(ini.ReadBool("Global", "Fade layers", true));
    EXPECT_TRUE(ini.ReadBool("Global", "Map cursor", false));
    EXPECT_EQ(ini.ReadInteger("Window", "Tilelist size", 157), -157);
    std::remove(name.c_str());
}

TEST(IniFile, MissingFileKeyOrNumberGivesTheDefault)
{
    const std::string name = FullPath("settings-read.ini");
    {
        std::ofstream out(name);
        out << "[Global]\r\nTwo=2\r\nNeg=-1\r\nWord=yes\r\nEmpty=\r\n[Window]\r\nHex=$10\r\n";
    }
    TIniFile ini(name);
    struct Case { const char* key; bool def; bool expected; };
    // A nonzero number counts as true, -1 included. Text that is no number and an empty value give
    // the default; Word is tried with both defaults, so neither result can be a fixed one.
    for (const Case& c : {Case{"Two", false, true}, Case{"Neg", false, true}, Case{"Word", true, true},
                          Case{"Word", false, false}, Case{"Empty", true, true}, Case{"Missing", true, true},
                          Case{"Missing", false, false}})
        EXPECT_EQ(ini.ReadBool("Global", c.key, c.def), c.expected) << c.key << " " << c.def;
    // The $ prefix marks hexadecimal, so $10 reads as 16.
    EXPECT_EQ(ini.ReadInteger("Window", "Hex", 0), 16);
    EXPECT_EQ(ini.ReadInteger("Window", "Two", 157), 157);   // another section's key
    EXPECT_EQ(ini.ReadInteger("Global", "Word", 157), 157);
    std::remove(name.c_str());

    TIniFile none(FullPath("no-such-folder\\tesmar.ini"));
    // Reading from a file in a folder that does not exist raises nothing and gives the defaults,
    // unlike the write in the next test.
    EXPECT_TRUE(none.ReadBool("Global", "Fade layers", true));
    EXPECT_EQ(none.ReadInteger("Window", "Tilelist size", 157), 157);
}

TEST(IniFile, RefusedWriteRaises)
{
    TIniFile ini(FullPath("no-such-folder\\tesmar.ini"));
    try {
        ini.WriteBool("Global", "Fade layers", true);
        // FAIL returns from the test, so the catch below sees only what the write raised.
        FAIL() << "no error";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message, "Unable to write to " + ini.FileName);
    }
}
