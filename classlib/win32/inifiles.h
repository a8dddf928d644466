// Settings files in the platform's INI format, read and written through the Win32 profile API
// (GetPrivateProfileStringA / WritePrivateProfileStringA). Booleans are stored as "1" and "0",
// integers as decimal text; on reading, any non-zero number is true.
// Reads never fail: a missing file, section or key, or a value that is no number, gives the
// default. A write the system refuses raises EIniFileException "Unable to write to <file>".
// As with the API, a name without a folder means a file in the Windows folder: pass a full path.
#pragma once

#include <cstdint>
#include <string>

#include "sysutils.h"

class EIniFileException : public Exception { public: using Exception::Exception; };

class TIniFile {
public:
    explicit TIniFile(std::string fileName) : FileName(std::move(fileName)) {}

    // The value's text; def when the key is missing.
    std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) const;
    // Decimal (or "$"/"0x" hexadecimal) text; def when missing or not a number.
    int32_t ReadInteger(const std::string& section, const std::string& ident, int32_t def) const;
    // ReadInteger(section, ident, def ? 1 : 0) != 0.
    bool ReadBool(const std::string& section, const std::string& ident, bool def) const;

    void WriteString(const std::string& section, const std::string& ident, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& ident, int32_t value);
    void WriteBool(const std::string& section, const std::string& ident, bool value);

    const std::string FileName;
};
