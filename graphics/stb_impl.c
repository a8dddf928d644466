// The one translation unit that holds the stb image reader and writer. Nothing here uses stb's
// own file functions for writing: the layer writes through its own FILE* to check every write.
// stb gets a generous bound on sides, so that it reports a damaged header's size and the layer
// refuses it with its own, tighter bound.
#define STBI_MAX_DIMENSIONS (1 << 24)
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_GIF
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
