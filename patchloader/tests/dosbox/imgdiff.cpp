// Lists where two images differ, one run of changed bytes a line: the offset (decimal) and the
// new bytes in hexadecimal. Used by the DOSBox tests to compare a dumped image with the
// pristine one. Usage: imgdiff <pristine> <dumped>; fails when the sizes differ.
#include <stdio.h>

#include <vector>

static std::vector<unsigned char> Read(const char* name) {
  std::vector<unsigned char> b;
  FILE* f = fopen(name, "rb");
  if (!f) return b;
  int c;
  while ((c = fgetc(f)) != EOF) b.push_back(static_cast<unsigned char>(c));
  fclose(f);
  return b;
}

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  auto a = Read(argv[1]), b = Read(argv[2]);
  if (a.size() != b.size())
    return printf("sizes differ: %zu and %zu\n", a.size(), b.size()), 1;
  for (size_t i = 0; i < a.size();) {
    if (a[i] == b[i]) {
      ++i;
      continue;
    }
    printf("%zu", i);
    while (i < a.size() && a[i] != b[i]) printf(" %02x", b[i++]);
    printf("\n");
  }
  return 0;
}
