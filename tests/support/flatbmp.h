// A large picture for tests of what the editor refuses: an 8-bit BMP of one colour, written row
// by row, which is far quicker than encoding a PNG of that size (both builds).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Writes name as a w x h BMP whose every pixel is grey 200; false when it cannot be written.
inline bool WriteFlatBmp(const std::string& name, int w, int h)
{
    const uint32_t line = (uint32_t(w) + 3) / 4 * 4, offset = 14 + 40 + 4;
    std::vector<uint8_t> header(offset, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    header[0] = 'B', header[1] = 'M';
    put32(2, offset + line * uint32_t(h));
    put32(10, offset);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    header[26] = 1;    // planes
    header[28] = 8;    // bits per pixel
    put32(46, 1);      // colours used
    header[54] = header[55] = header[56] = 200;   // the one colour
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size();
    const std::vector<uint8_t> row(line, 0);
    for (int y = 0; ok && y < h; ++y)
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    return std::fclose(f) == 0 && ok;
}
