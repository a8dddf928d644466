// Builds a 1.44 MB FAT12 floppy image whose root folder holds the given host files under
// 8.3 names with the given attributes, for DOSBox's IMGMOUNT. A folder mounted from the host
// shows every file as a plain one, so the loader's search for a hidden or system executable
// can only be tried on such an image.
// Usage: mkfat <image> (<8.3 name> <host file> <attribute byte>)...
// Fails (non-zero) on a bad name, a missing host file, or files that do not fit.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

namespace {

// The standard 1.44 MB layout: one boot sector, two FATs of nine sectors, 224 root entries
// (14 sectors), then clusters of one sector from cluster 2 on.
constexpr unsigned SectorSize = 512, Sectors = 2880, FatSectors = 9, RootEntries = 224;
constexpr unsigned FatStart = 1, RootStart = FatStart + 2 * FatSectors;
constexpr unsigned DataStart = RootStart + RootEntries * 32 / SectorSize;
constexpr unsigned Clusters = Sectors - DataStart;

void Put16(Bytes& b, size_t at, unsigned v) {
  b[at] = static_cast<unsigned char>(v & 0xFF);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}
void Put32(Bytes& b, size_t at, unsigned long v) {
  Put16(b, at, static_cast<unsigned>(v & 0xFFFF));
  Put16(b, at + 2, static_cast<unsigned>(v >> 16));
}

// A FAT12 entry: 12 bits, two entries in three bytes.
void SetFat(Bytes& img, unsigned cluster, unsigned value) {
  for (unsigned copy = 0; copy < 2; ++copy) {
    size_t at = (FatStart + copy * FatSectors) * SectorSize + cluster * 3 / 2;
    if (cluster & 1) {
      img[at] = static_cast<unsigned char>((img[at] & 0x0F) | ((value & 0x0F) << 4));
      img[at + 1] = static_cast<unsigned char>(value >> 4);
    } else {
      img[at] = static_cast<unsigned char>(value & 0xFF);
      img[at + 1] = static_cast<unsigned char>((img[at + 1] & 0xF0) | ((value >> 8) & 0x0F));
    }
  }
}

// The 11-byte directory form of an upper-case 8.3 name; false when it is not one.
bool DirName(const char* name, unsigned char out[11]) {
  memset(out, ' ', 11);
  const char* dot = strchr(name, '.');
  size_t base = dot ? static_cast<size_t>(dot - name) : strlen(name);
  size_t ext = dot ? strlen(dot + 1) : 0;
  if (base == 0 || base > 8 || ext > 3) return false;
  memcpy(out, name, base);
  if (dot) memcpy(out + 8, dot + 1, ext);
  for (int i = 0; i < 11; ++i)
    if (out[i] < ' ' || (out[i] >= 'a' && out[i] <= 'z') || out[i] == '.') return false;
  return true;
}

Bytes ReadFile(const char* name) {
  FILE* f = fopen(name, "rb");
  if (!f) perror(name), exit(1);
  Bytes b;
  int c;
  while ((c = fgetc(f)) != EOF) b.push_back(static_cast<unsigned char>(c));
  fclose(f);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (argc - 2) % 3 != 0) return fprintf(stderr, "usage: see the source\n"), 2;
  Bytes img(size_t(Sectors) * SectorSize, 0);
  // The boot sector's parameter block.
  const unsigned char jump[3] = {0xEB, 0x3C, 0x90};
  memcpy(&img[0], jump, 3);
  memcpy(&img[3], "MSDOS5.0", 8);
  Put16(img, 11, SectorSize);
  img[13] = 1;                 // sectors per cluster
  Put16(img, 14, FatStart);    // reserved sectors
  img[16] = 2;                 // FATs
  Put16(img, 17, RootEntries);
  Put16(img, 19, Sectors);
  img[21] = 0xF0;              // media: 1.44 MB floppy
  Put16(img, 22, FatSectors);
  Put16(img, 24, 18);          // sectors per track
  Put16(img, 26, 2);           // heads
  img[38] = 0x29;
  Put32(img, 39, 0x12345678);
  memcpy(&img[43], "NO NAME    FAT12   ", 19);
  img[510] = 0x55, img[511] = 0xAA;
  SetFat(img, 0, 0xFF0);
  SetFat(img, 1, 0xFFF);

  unsigned next = 2;  // the next free cluster
  for (int i = 2, entry = 0; i < argc; i += 3, ++entry) {
    unsigned char name[11];
    if (!DirName(argv[i], name)) return fprintf(stderr, "mkfat: bad name %s\n", argv[i]), 1;
    if (entry >= static_cast<int>(RootEntries)) return fprintf(stderr, "mkfat: too many files\n"), 1;
    Bytes data = ReadFile(argv[i + 1]);
    unsigned attr = static_cast<unsigned>(strtoul(argv[i + 2], nullptr, 0));
    unsigned count = static_cast<unsigned>((data.size() + SectorSize - 1) / SectorSize);
    if (next + count > Clusters + 2) return fprintf(stderr, "mkfat: files do not fit\n"), 1;
    size_t at = RootStart * SectorSize + size_t(entry) * 32;
    memcpy(&img[at], name, 11);
    img[at + 11] = static_cast<unsigned char>(attr);
    Put16(img, at + 22, 0);                               // time 00:00:00
    Put16(img, at + 24, ((2024 - 1980) << 9) | (1 << 5) | 1);  // date 2024-01-01
    Put16(img, at + 26, count ? next : 0);
    Put32(img, at + 28, data.size());
    for (unsigned k = 0; k < count; ++k) {
      SetFat(img, next + k, k + 1 < count ? next + k + 1 : 0xFFF);
      size_t n = std::min<size_t>(SectorSize, data.size() - size_t(k) * SectorSize);
      memcpy(&img[(DataStart + next + k - 2) * size_t(SectorSize)], &data[size_t(k) * SectorSize], n);
    }
    next += count;
  }
  FILE* f = fopen(argv[1], "wb");
  if (!f || fwrite(img.data(), 1, img.size(), f) != img.size() || fclose(f) != 0)
    return perror(argv[1]), 1;
  return 0;
}
