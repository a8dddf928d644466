// Wraps the loader's flat binary in an MZ header: no relocations, CS:IP 0:0, SS:SP at the
// top of its stack, and exactly 0D2h paragraphs of memory beyond the image as both minimum
// and maximum allocation, so that DOS leaves the rest of memory to the game.
// Usage: mkmz <flat binary> <output exe>. Fails (non-zero) when the image does not fit.
#include <stdio.h>

#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) return fprintf(stderr, "usage: mkmz <binary> <exe>\n"), 2;
  FILE* in = fopen(argv[1], "rb");
  if (!in) return perror(argv[1]), 1;
  std::vector<unsigned char> image;
  int c;
  while ((c = fgetc(in)) != EOF) image.push_back(static_cast<unsigned char>(c));
  fclose(in);
  while (image.size() % 16) image.push_back(0);
  const unsigned extraParas = 0xD2, stackBytes = 2304;
  if (image.size() + extraParas * 16 > 0xFFF0) return fprintf(stderr, "mkmz: image too big\n"), 1;
  const unsigned headerBytes = 32;
  unsigned total = static_cast<unsigned>(image.size()) + headerBytes;
  unsigned short h[16] = {};
  h[0] = 0x5A4D;
  h[1] = total % 512;
  h[2] = static_cast<unsigned short>((total + 511) / 512);
  h[3] = 0;                   // relocations
  h[4] = headerBytes / 16;    // header paragraphs
  h[5] = extraParas;          // minimum allocation
  h[6] = extraParas;          // maximum allocation
  h[7] = 0;                   // SS
  h[8] = static_cast<unsigned short>(image.size() + stackBytes);  // SP
  h[10] = 0;                  // IP
  h[11] = 0;                  // CS
  h[12] = 0x1C;               // relocation table offset
  FILE* out = fopen(argv[2], "wb");
  if (!out) return perror(argv[2]), 1;
  for (unsigned short w : h) fputc(w & 0xFF, out), fputc(w >> 8, out);
  fwrite(image.data(), 1, image.size(), out);
  return fclose(out) == 0 ? 0 : 1;
}
