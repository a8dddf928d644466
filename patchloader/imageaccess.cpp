// Image access; see imageaccess.h.
#include "imageaccess.h"

uint8_t ImageErr;

namespace {
TFarPtr Base;
// Stays 0 until SetImageSize is called, and until then Inside refuses every range of one byte or
// more.
int32_t Size;

// True when the count bytes from offset lie inside the image.
bool Inside(int32_t offset, int32_t count) {
  // Compares by subtraction because offset + count could overflow 32 bits. With Size 1000 and
  // offset 990, a count of 10 passes and 11 fails.
  return offset >= 0 && count >= 0 && offset <= Size && count <= Size - offset;
}

// Moves length bytes between the file and the image from offset, in blocks that one
// normalised far pointer reaches; false as soon as a block moves fewer bytes than asked.
bool MoveBlocks(int h, int32_t offset, int32_t length, int (*move)(int, TFarPtr, uint16_t)) {
  while (length > 0) {
    // A normalised offset is at most 15, and 15 + 65520 = 65535 stays within the segment. A length
    // of 100000 moves as 65520 and then 34480 bytes; a length of 0 or less moves nothing and
    // succeeds.
    uint16_t block = length < ImageBlockSize ? static_cast<uint16_t>(length) : ImageBlockSize;
    if (move(h, ImageAddress(offset), block) != block) return false;
    offset += block;
    length -= block;
  }
  return true;
}
}  // namespace

const char* ImageErrorText(uint8_t err) {
  static const char* const texts[] = {
      "No error",
      "File not found",
      "File creation error",
      "Disk error while reading file",
      "Out of disk space",
      "Message is too long",
      "Unknown error",
      "Offset outside the program image",
  };
  return err < sizeof texts / sizeof texts[0] ? texts[err] : texts[IeUnknown];
}

void SetImageBase(TFarPtr base) { Base = base; }
void SetImageSize(int32_t size) { Size = size; }

TFarPtr ImageAddress(int32_t offset) {
  // With the base at 2000:0000, offset 12345h gives linear 32345h and so the pointer 3234:0005.
  uint32_t linear = (uint32_t(Base.seg) * 16u + Base.off + static_cast<uint32_t>(offset)) &
                    0xFFFFFu;
  return TFarPtr{static_cast<uint16_t>(linear & 15u), static_cast<uint16_t>(linear >> 4)};
}

void CopyIntoImage(int32_t offset, uint16_t count, const uint8_t* bytes) {
  if (!Inside(offset, count)) {
    ImageErr = IeOutside;
    return;
  }
  SysPutFar(ImageAddress(offset), bytes, count);
  ImageErr = IeNone;
}

void WriteText(int32_t offset, uint16_t size, const TString& text) {
  // A slot of 0 bytes has no room even for the closing zero.
  if (size == 0 || !Inside(offset, size)) {
    ImageErr = IeOutside;
    return;
  }
  uint16_t n = text.len;
  uint8_t err = IeNone;
  // For size 5 and the text "Hello", n drops from 5 to 4: "Hell" is written and the zero byte
  // lands at offset + 4. After a shorter text, the rest of the slot keeps its old bytes.
  if (n > size - 1) {
    n = static_cast<uint16_t>(size - 1);
    err = IeTooLong;
  }
  SysPutFar(ImageAddress(offset), text.s, n);
  const uint8_t zero = 0;
  SysPutFar(ImageAddress(offset + n), &zero, 1);
  ImageErr = err;
}

void LoadFileIntoImage(int32_t offset, int32_t start, int32_t length, const TString& file) {
  ImageErr = IeNone;
  int h = SysOpenRead(file.c_str());
  if (h < 0) {
    ImageErr = IeNotFound;
    return;
  }
  int32_t size = SysFileSize(h);
  if (size < 0 || start < 0 || SysSeek(h, start) != 0) {
    ImageErr = IeRead;
  } else {
    // Cut before the range check, so only bytes that the file really has must fit: size 100, start
    // 40 and length 1000 leave 60. A start beyond the end makes length negative, which copies
    // nothing and reports no error.
    if (size - start < length) length = size - start;
    if (length > 0 && !Inside(offset, length)) ImageErr = IeOutside;
    else if (!MoveBlocks(h, offset, length, SysReadFar)) ImageErr = IeRead;
  }
  SysClose(h);
}

void SaveImageToFile(int32_t offset, int32_t length, const TString& file) {
  // Checked before SysCreate, because creating the file would already empty an existing one of
  // that name.
  if (length > 0 && !Inside(offset, length)) {
    ImageErr = IeOutside;
    return;
  }
  ImageErr = IeNone;
  int h = SysCreate(file.c_str());
  if (h < 0) {
    ImageErr = IeCreate;
    return;
  }
  if (!MoveBlocks(h, offset, length, SysWriteFar)) ImageErr = IeDiskFull;
  SysClose(h);
}
