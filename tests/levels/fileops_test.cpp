// File copy and rename with the Win32 semantics, on real files of the test's folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "fileops.h"
#include "sysutils.h"

namespace {

void WriteFile(const std::string& name, const std::string& contents)
{
    FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(contents.data(), 1, contents.size(), f);
    std::fclose(f);
}

std::string ReadFile(const std::string& name)
{
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f)
        return "<missing>";
    std::string s;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        s.append(buffer, n);
    std::fclose(f);
    return s;
}

}  // namespace

TEST(FileOps, CopyReplacesAndKeepsTheSource)
{
    WriteFile("fo-a.tmp", std::string(100000, 'a') + "end");
    WriteFile("fo-b.tmp", "older and longer than nothing");
    EXPECT_TRUE(CopyFileReplacing("fo-a.tmp", "fo-b.tmp"));
    EXPECT_EQ(ReadFile("fo-b.tmp"), std::string(100000, 'a') + "end");
    EXPECT_EQ(ReadFile("fo-a.tmp"), std::string(100000, 'a') + "end");

    // A missing source fails and leaves the destination alone; a copy onto itself fails
    // without truncating the file.
    EXPECT_FALSE(CopyFileReplacing("fo-missing.tmp", "fo-b.tmp"));
    EXPECT_EQ(ReadFile("fo-b.tmp").size(), 100003u);
    EXPECT_FALSE(CopyFileReplacing("fo-a.tmp", "fo-a.tmp"));
    EXPECT_EQ(ReadFile("fo-a.tmp").size(), 100003u);
    std::remove("fo-a.tmp");
    std::remove("fo-b.tmp");
}

TEST(FileOps, MoveReplaces)
{
    WriteFile("fo-c.tmp", "new");
    WriteFile("fo-d.tmp", "old");
    EXPECT_TRUE(MoveFileReplacing("fo-c.tmp", "fo-d.tmp"));
    EXPECT_FALSE(FileExists("fo-c.tmp"));
    EXPECT_EQ(ReadFile("fo-d.tmp"), "new");
    EXPECT_FALSE(MoveFileReplacing("fo-c.tmp", "fo-d.tmp"));
    EXPECT_EQ(ReadFile("fo-d.tmp"), "new");
    std::remove("fo-d.tmp");
}
