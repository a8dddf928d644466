// Builds the stand-in game executables of one release: the stand-in's code followed by filler
// up to the release's unpacked load-module size, as an unpacked EXE, as an EXE packed with
// our run-length stub (LZEXE 0.91 header convention, "LZ91" at byte 28) padded to the
// release's packed load-module size, and the pristine image for the tests to compare with.
// Usage: mkstandin <game.bin> <stub.bin> <unpacked size> <packed size>
//                  <unpacked.exe> <packed.exe> <image.bin>
// Fails (non-zero) when the code or the packed data do not fit the sizes.
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

static Bytes ReadFile(const char* name) {
  FILE* f = fopen(name, "rb");
  if (!f) perror(name), exit(1);
  Bytes b;
  int c;
  while ((c = fgetc(f)) != EOF) b.push_back(static_cast<unsigned char>(c));
  fclose(f);
  return b;
}

static void WriteFile(const char* name, const Bytes& b) {
  FILE* f = fopen(name, "wb");
  if (!f || fwrite(b.data(), 1, b.size(), f) != b.size() || fclose(f) != 0) perror(name), exit(1);
}

static void Put16(Bytes& b, size_t at, unsigned v) {
  b[at] = static_cast<unsigned char>(v & 0xFF);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}

// An MZ header of two paragraphs for a load module of size bytes.
static Bytes Header(size_t size, unsigned minAlloc, unsigned ss, unsigned sp, unsigned ip,
                    unsigned cs) {
  Bytes h(32, 0);
  size_t total = size + h.size();
  h[0] = 'M', h[1] = 'Z';
  Put16(h, 2, total % 512);
  Put16(h, 4, static_cast<unsigned>((total + 511) / 512));
  Put16(h, 8, 2);
  Put16(h, 10, minAlloc);
  Put16(h, 12, 0xFFFF);  // like the game: all the memory there is
  Put16(h, 14, ss);
  Put16(h, 16, sp);
  Put16(h, 20, ip);
  Put16(h, 22, cs);
  Put16(h, 24, 0x1C);
  return h;
}

static Bytes Pack(const Bytes& image) {
  Bytes out;
  size_t i = 0;
  while (i < image.size()) {
    size_t run = 1;
    while (i + run < image.size() && run < 129 && image[i + run] == image[i]) ++run;
    if (run >= 3) {
      out.push_back(static_cast<unsigned char>(run + 126));
      out.push_back(image[i]);
      i += run;
      continue;
    }
    size_t start = i, n = 0;
    while (i < image.size() && n < 127) {
      if (i + 2 < image.size() && image[i] == image[i + 1] && image[i] == image[i + 2]) break;
      ++i, ++n;
    }
    out.push_back(static_cast<unsigned char>(n));
    out.insert(out.end(), image.begin() + static_cast<long>(start), image.begin() + static_cast<long>(i));
  }
  out.push_back(0);
  return out;
}

int main(int argc, char** argv) {
  if (argc != 8) return fprintf(stderr, "usage: see the source\n"), 2;
  Bytes code = ReadFile(argv[1]), stub = ReadFile(argv[2]);
  size_t unpacked = std::stoul(argv[3]), packed = std::stoul(argv[4]);
  if (code.size() > 4096) return fprintf(stderr, "mkstandin: code too big\n"), 1;

  // Filler: 0xCC, and at each 4 KiB boundary its offset as a 32-bit marker, so that a
  // misplaced or short image shows.
  Bytes image(unpacked, 0xCC);
  std::copy(code.begin(), code.end(), image.begin());
  for (size_t at = 4096; at + 4 <= unpacked; at += 4096)
    for (int k = 0; k < 4; ++k) image[at + k] = static_cast<unsigned char>(at >> (8 * k));
  WriteFile(argv[7], image);

  const unsigned imageParas = static_cast<unsigned>((unpacked + 15) / 16);
  const unsigned stackParas = 0x100, sp = 0x0FFE;  // the game's stack lies beyond its image
  Bytes exe = Header(unpacked, stackParas, imageParas, sp, 0, 0);
  exe.insert(exe.end(), image.begin(), image.end());
  WriteFile(argv[5], exe);

  Bytes data = Pack(image);
  while (data.size() % 16) data.push_back(0);
  unsigned dataParas = static_cast<unsigned>(data.size() / 16);
  while (stub.size() % 16) stub.push_back(0);
  unsigned stubParas = static_cast<unsigned>(stub.size() / 16);
  unsigned copyParas = dataParas + stubParas;
  if (copyParas > imageParas || data.size() + stub.size() > packed)
    return fprintf(stderr, "mkstandin: packed data too big\n"), 1;
  Put16(stub, 0, 0);              // IP
  Put16(stub, 2, 0);              // CS
  Put16(stub, 4, sp);             // SP
  Put16(stub, 6, imageParas);     // SS
  Put16(stub, 8, copyParas);
  Put16(stub, 10, imageParas);    // the copy goes above the unpacked image
  Put16(stub, 12, dataParas);
  Bytes module = data;
  module.insert(module.end(), stub.begin(), stub.end());
  module.resize(packed, 0);
  unsigned moduleParas = static_cast<unsigned>((packed + 15) / 16);
  unsigned needParas = std::max(imageParas + copyParas, imageParas + stackParas) + 1;
  Bytes lz = Header(packed, needParas - moduleParas, dataParas,
                    static_cast<unsigned>(stub.size()), 0x10, dataParas);
  lz[28] = 'L', lz[29] = 'Z', lz[30] = '9', lz[31] = '1';
  lz.insert(lz.end(), module.begin(), module.end());
  WriteFile(argv[6], lz);
  return 0;
}
