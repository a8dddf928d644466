#include "streams.h"

#include "fileio.h"

namespace {

[[noreturn]] void ReadFailed()
{
    throw EReadError("Stream read error");
}

}  // namespace

void ReadBuffer(FILE* f, void* buffer, size_t size)
{
    if (size == 0)
        return;
    if (std::fread(buffer, 1, size, f) != size)
        ReadFailed();
}

void WriteBuffer(FILE* f, const void* buffer, size_t size)
{
    if (size == 0)
        return;
    // Through the file operations, so that a test's failing files see the chunk writers' writes.
    if (!WriteToStream(f, buffer, size))
        throw EWriteError("Stream write error");
}

uint8_t ReadU8(FILE* f)
{
    uint8_t b;
    ReadBuffer(f, &b, 1);
    return b;
}

uint16_t ReadU16(FILE* f)
{
    uint8_t b[2];
    ReadBuffer(f, b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t ReadU32(FILE* f)
{
    uint8_t b[4];
    ReadBuffer(f, b, 4);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

int32_t ReadI32(FILE* f)
{
    return static_cast<int32_t>(ReadU32(f));
}

void WriteU8(FILE* f, uint8_t value)
{
    WriteBuffer(f, &value, 1);
}

void WriteU16(FILE* f, uint16_t value)
{
    uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
    WriteBuffer(f, b, 2);
}

void WriteU32(FILE* f, uint32_t value)
{
    uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    WriteBuffer(f, b, 4);
}

void WriteI32(FILE* f, int32_t value)
{
    WriteU32(f, static_cast<uint32_t>(value));
}

int64_t BytesLeft(FILE* f)
{
    long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0)
        ReadFailed();
    long end = std::ftell(f);
    if (std::fseek(f, here, SEEK_SET) != 0 || end < 0)
        ReadFailed();
    return end > here ? int64_t(end) - here : 0;
}

void CheckCount(FILE* f, uint64_t count, uint64_t recordSize)
{
    uint64_t left = static_cast<uint64_t>(BytesLeft(f));
    // Divide rather than multiply, so that no count can overflow the test.
    if (recordSize != 0 && count > left / recordSize)
        ReadFailed();
}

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
