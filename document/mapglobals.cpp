#include "mapglobals.h"

#include "sysutils.h"

std::string ProgramFolder;
std::string ProjectFolder;

std::string ReadString(FILE* f, int maxLength)
{
    std::string result;
    for (;;) {
        int c = std::fgetc(f);
        // A string cut off by the end of the file means a truncated or damaged file: refuse
        // it rather than hand back part of a name as if it were whole.
        if (c == EOF)
            throw EReadError("Stream read error");
        if (c == 0)
            return result;
        if (result.size() > static_cast<size_t>(maxLength < 0 ? 0 : maxLength))
            throw EReadError("Unterminated string!");
        result.push_back(static_cast<char>(c));
    }
}
