/*
 * Reads and writes settings through the Windows profile functions, naming the file on each call
 * and caching nothing itself. Integers and booleans travel as text through ReadString and
 * WriteString, so a failed write of either raises the same exception.
 */
#include "inifiles.h"

#include <windows.h>

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& def) const
{
    char buffer[2048];
    // The count excludes the terminator; a value longer than 2047 characters is cut to fit.
    DWORD n = GetPrivateProfileStringA(section.c_str(), ident.c_str(), def.c_str(), buffer,
                                       sizeof buffer, FileName.c_str());
    return std::string(buffer, n);
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& ident, int32_t def) const
{
    std::string text = ReadString(section, ident, "");
    // A missing key and an empty value both give def.
    return text.empty() ? def : StrToIntDef(text, def);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) const
{
    // Any number other than 0 reads as true, not just the 1 that WriteBool stores.
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value)
{
    if (!WritePrivateProfileStringA(section.c_str(), ident.c_str(), value.c_str(), FileName.c_str()))
        throw EIniFileException("Unable to write to " + FileName);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& ident, int32_t value)
{
    WriteString(section, ident, IntToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& ident, bool value)
{
    WriteString(section, ident, value ? "1" : "0");
}
