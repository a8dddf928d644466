/*
 * Converts between text and numbers, compares text without regard to case and takes file names
 * apart. Integer parsing happens in ParseInt: StrToInt turns its refusal into an exception,
 * StrToIntDef into the caller's default. Both case functions go through ShiftCase, and the
 * comparisons work on lowered copies. The path functions cut where NameStart finds the last
 * separator, so path plus name gives back the whole input.
 */
#include "sysutils.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

char CharAt(const std::string& s, int index)
{
    // The test for index < 1 comes first, so the cast to size_t never sees a negative number.
    if (index < 1 || static_cast<size_t>(index) > s.size())
        throw ERangeError("Range check error");
    return s[static_cast<size_t>(index) - 1];
}

std::string IntToStr(int64_t value)
{
    return std::to_string(value);
}

// Leaves out untouched when it returns false, so callers may use it only after true.
static bool ParseInt(const std::string& text, int32_t& out)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Refuses an empty text as well as a sign or hexadecimal prefix with no digit after it.
    if (i >= text.size())
        return false;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        // The ctype functions need a non-negative value, hence the cast for bytes above 127.
        int c = static_cast<unsigned char>(text[i]);
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && std::isxdigit(c))
            digit = std::tolower(c) - 'a' + 10;
        else
            return false;
        value = value * base + digit;
        // Testing after each digit keeps value far from the 64-bit limit, however long the text
        // is. The decimal limit is one above INT32_MAX so that "-2147483648" gets through; without
        // its sign that number is refused further down.
        if (value > (base == 16 ? int64_t(UINT32_MAX) : int64_t(INT32_MAX) + 1))
            return false;
    }
    // Unsigned hexadecimal fills all 32 bits: "$FFFFFFFF" becomes -1.
    if (base == 16 && !negative) {
        out = static_cast<int32_t>(static_cast<uint32_t>(value));
        return true;
    }
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

int32_t StrToInt(const std::string& text)
{
    int32_t value;
    if (!ParseInt(text, value))
        throw EConvertError("'" + text + "' is not a valid integer value");
    return value;
}

int32_t StrToIntDef(const std::string& text, int32_t def)
{
    int32_t value;
    return ParseInt(text, value) ? value : def;
}

std::string Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // Each vsnprintf pass uses up its argument list, so the measuring pass runs on a copy.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        // One byte more than the text, for the 0 that vsnprintf writes; it is cut off again below.
        // "%d" with 42 gives n = 2, a buffer of 3 and a result of 2 characters.
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(&out[0], out.size(), fmt, args);
        out.resize(static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}

// Moves the ASCII letters first..last to the case that begins at target; other bytes stay.
static std::string ShiftCase(const std::string& s, char first, char last, char target)
{
    std::string r = s;
    for (char& c : r)
        if (c >= first && c <= last)
            c = static_cast<char>(c - first + target);
    return r;
}

std::string UpperCase(const std::string& s)
{
    return ShiftCase(s, 'a', 'z', 'A');
}

std::string LowerCase(const std::string& s)
{
    return ShiftCase(s, 'A', 'Z', 'a');
}

int CompareText(const std::string& a, const std::string& b)
{
    std::string la = LowerCase(a), lb = LowerCase(b);
    return la.compare(lb);
}

bool SameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CompareText(a, b) == 0;
}

int Pos(const std::string& sub, const std::string& s)
{
    // find would report an empty sub at offset 0, which would come out as position 1.
    if (sub.empty())
        return 0;
    size_t p = s.find(sub);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

static bool IsSeparator(char c)
{
    return c == '\\' || c == ':' || c == '/';
}

// Index of the first character after the last separator: 0 without a separator, name.size() when
// the name ends in one.
static size_t NameStart(const std::string& name)
{
    size_t i = name.size();
    while (i > 0 && !IsSeparator(name[i - 1]))
        --i;
    return i;
}

std::string ExtractFilePath(const std::string& name)
{
    return name.substr(0, NameStart(name));
}

std::string ExtractFileName(const std::string& name)
{
    return name.substr(NameStart(name));
}

std::string ExtractFileExt(const std::string& name)
{
    size_t start = NameStart(name);
    size_t dot = name.rfind('.');
    // A dot before the name belongs to a folder: in "C:\my.dir\file" the dot is at 5 and the name
    // starts at 10, so there is no extension.
    if (dot == std::string::npos || dot < start)
        return std::string();
    return name.substr(dot);
}

std::string ChangeFileExt(const std::string& name, const std::string& ext)
{
    size_t start = NameStart(name);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot < start)
        return name + ext;
    // Only the last extension is replaced, and ext brings its own dot: "a.b.txt" with ".bak" gives
    // "a.b.bak".
    return name.substr(0, dot) + ext;
}

bool FileExists(const std::string& name)
{
    struct stat st;
    // A folder of that name does not count, only a regular file.
    return !name.empty() && stat(name.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == S_IFREG;
}
