// The folder strings and the zero-terminated string reader of the chunks.
#include "mapglobals.h"

#include "sysutils.h"
#include "testfile.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

}  // namespace

TEST(MapGlobals, FoldersStartEmpty)
{
    EXPECT_EQ(ProgramFolder, "");
    EXPECT_EQ(ProjectFolder, "");
}

TEST(ReadString, AcceptsOneCharacterBeyondTheLimit)
{
    // Exactly one of result and error is set in a row. endsAt is the stream position after the
    // call, whether it returned or raised.
    struct Case { std::string bytes; int limit; const char* result; const char* error; long endsAt; };
    const std::string s17(17, 'a'), s18(18, 'b');
    // With limit 16, 17 characters and their 0 take 18 bytes and pass, while an 18th character
    // raises before its 0 is read, so both rows end at 18. The explicit lengths keep text after an
    // embedded 0, which a plain literal would lose.
    const Case cases[] = {
        {std::string("\0rest", 5), 16, "", nullptr, 1},
        {std::string("name\0next", 9), 255, "name", nullptr, 5},
        {s17 + '\0', 16, s17.c_str(), nullptr, 18},
        {s18 + '\0', 16, nullptr, "Unterminated string!", 18},   // raised on reading the 18th
        {"\xE4\xF6\x01" + std::string(1, '\0'), 16, "\xE4\xF6\x01", nullptr, 4},   // bytes as they are
        {"cut off", 16, nullptr, "Stream read error", 7},   // the file ends before the 0 byte
        {"", 16, nullptr, "Stream read error", 0},
    };
    for (const Case& c : cases) {
        TestFile f(Bytes(c.bytes), "string");
        if (c.error) {
            try {
                ReadString(f.F, c.limit);
                // Without this, a call that returned normally would pass an error row unnoticed.
                ADD_FAILURE() << "no error for " << c.bytes;
            } catch (const EReadError& e) {
                EXPECT_EQ(e.Message, c.error) << c.bytes;
            }
        } else {
            EXPECT_EQ(ReadString(f.F, c.limit), c.result);
        }
        EXPECT_EQ(f.Position(), c.endsAt) << c.bytes;
    }
}
