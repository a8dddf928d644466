// A scratch file in the test's working folder, opened for update in binary mode and removed
// again, for tests of readers and writers on real C stdio streams (both builds).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

class TestFile {
public:
    explicit TestFile(const std::string& tag = "scratch")
    {
        static int serial = 0;
        Name = tag + "-" + std::to_string(++serial) + ".tmp";
        F = std::fopen(Name.c_str(), "w+b");
        if (!F)
            ADD_FAILURE() << "cannot create " << Name;
    }
    // A file holding exactly bytes, positioned at its start.
    explicit TestFile(const std::vector<uint8_t>& bytes, const std::string& tag = "scratch") : TestFile(tag)
    {
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), F);
        Rewind();
    }
    ~TestFile()
    {
        if (F)
            std::fclose(F);
        std::remove(Name.c_str());
    }
    TestFile(const TestFile&) = delete;
    TestFile& operator=(const TestFile&) = delete;

    void Rewind() { std::fflush(F); std::fseek(F, 0, SEEK_SET); }
    // The whole file's contents; the position is left at the start.
    std::vector<uint8_t> Bytes()
    {
        std::fflush(F);
        std::fseek(F, 0, SEEK_END);
        long n = std::ftell(F);
        std::vector<uint8_t> out(static_cast<size_t>(n));
        std::fseek(F, 0, SEEK_SET);
        if (n > 0 && std::fread(out.data(), 1, out.size(), F) != out.size())
            ADD_FAILURE() << "cannot read back " << Name;
        std::fseek(F, 0, SEEK_SET);
        return out;
    }
    long Position() const { return std::ftell(F); }

    std::string Name;
    FILE* F = nullptr;
};

// Little-endian field builders for fixtures.
inline void Put8(std::vector<uint8_t>& v, uint32_t x) { v.push_back(uint8_t(x)); }
inline void Put16(std::vector<uint8_t>& v, uint32_t x) { Put8(v, x); Put8(v, x >> 8); }
inline void Put32(std::vector<uint8_t>& v, uint32_t x) { Put16(v, x); Put16(v, x >> 16); }
