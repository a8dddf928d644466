// The image-file layer: reads image files into arrays of 4-byte R, G, B, A pixels and writes
// such arrays as PNG files. Rows are bottom-up: the first row in memory is the bottom row of the
// picture, as textures and canvases take them. Reads PNG, JPEG, BMP, TGA and GIF (the first
// frame) and PCX (1, 2, 4 and 8 bits per pixel in 1 to 4 planes, and 24- and 32-bit colour).
// Portable: C stdio only.
//
// Every function returns 0 on success and another value on failure; nothing is written to
// *pixels, *width or *height on failure. Pictures wider or higher than BMGMaxSide pixels or of
// more than BMGMaxPixels pixels are refused before anything is allocated (a damaged header
// must not make the program allocate gigabytes). So is a file too short for the size and kind its
// header states, and a PNG chunk longer than the rest of the file (see imagecheck.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int BMGMaxSide = 16384;
constexpr int64_t BMGMaxPixels = int64_t(1) << 26;   // 64 Mi pixels, 256 MiB of RGBA

// Results other than 0.
enum : uint8_t {
    BMGErrorOpen = 1,      // the file cannot be opened or created
    BMGErrorFormat = 2,    // not an image of a known format, or damaged
    BMGErrorSize = 3,      // a size of 0, or above the bounds
    BMGErrorMemory = 4,    // the pixel array cannot be allocated
    BMGErrorWrite = 5,     // the file could not be written completely
    BMGErrorArguments = 6  // a null pointer or a pixel size other than 4
};

// Reads fileName into a new array of width x height pixels (free it with _FreeBMGMemory).
// The last argument is unused and should be 0.
uint8_t _GetUnpackedArray(const char* fileName, int* width, int* height, void** pixels, int unused);

// The same for an image file held in memory, size bytes at bytes (an image-list chunk's picture,
// which then needs no file on the disk). Reads the formats stb reads (PNG, JPEG, BMP, TGA, GIF);
// PCX only from a file.
uint8_t _GetUnpackedArrayFromMemory(const void* bytes, size_t size, int* width, int* height, void** pixels,
                                    int unused);

// Writes width x height pixels of bytesPerPixel (must be 4) bytes as a PNG file, whatever the
// extension of fileName says. A file that could not be written completely is removed again.
uint8_t _SaveUnpackedArray(const char* fileName, int bytesPerPixel, int width, int height,
                           const void* pixels, int unused);

// Encodes width x height pixels of bytesPerPixel (must be 4) bytes as a PNG picture into png,
// byte for byte what _SaveUnpackedArray writes to a file. png is left empty on failure
// (BMGErrorMemory when the encoder could not allocate).
uint8_t _SaveUnpackedArrayToMemory(int bytesPerPixel, int width, int height, const void* pixels,
                                   std::vector<uint8_t>& png);

// Frees an array returned by _GetUnpackedArray; null is ignored.
void _FreeBMGMemory(void* pixels);
