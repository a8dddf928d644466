// Access to the loaded game image by 32-bit offsets from its first byte: byte buffers, file
// contents and zero-terminated texts copied into it, parts of it written to files, in blocks
// that real-mode far pointers reach. Nothing is ever read or written outside the image's
// UnpackedSize bytes: such an operation is refused before it touches anything. Every
// operation leaves its outcome in ImageErr.
#pragma once
#include "pstring.h"
#include "sysio.h"

enum TImageErr : uint8_t {
  IeNone = 0,
  IeNotFound = 1,      // LoadFileIntoImage: the file cannot be opened
  IeCreate = 2,        // SaveImageToFile: the file cannot be created
  IeRead = 3,          // LoadFileIntoImage: a read fails
  IeDiskFull = 4,      // SaveImageToFile: a write fails
  IeTooLong = 5,       // WriteText: the text did not fit its slot
  IeUnknown = 6,
  IeOutside = 7,       // the bytes named lie (partly) outside the image
};

extern uint8_t ImageErr;
const char* ImageErrorText(uint8_t err);

// The image's first byte and its size in bytes.
void SetImageBase(TFarPtr base);
void SetImageSize(int32_t size);
// The normalised far pointer (offset 0 to 15) of an image offset, modulo 1 MiB.
TFarPtr ImageAddress(int32_t offset);

void CopyIntoImage(int32_t offset, uint16_t count, const uint8_t* bytes);
// Writes text and a zero byte into a slot of size bytes; a text of size characters or more
// is cut to size - 1 characters (the slot is still filled) and reports IeTooLong.
void WriteText(int32_t offset, uint16_t size, const TString& text);
// Copies length bytes from position start of the file to offset (length cut at the end of
// the file); IeNotFound, IeRead or IeOutside.
void LoadFileIntoImage(int32_t offset, int32_t start, int32_t length, const TString& file);
// Writes length bytes from offset to a new file (an empty one for length 0 or less);
// IeOutside (no file made), IeCreate or IeDiskFull.
void SaveImageToFile(int32_t offset, int32_t length, const TString& file);

// The largest block a normalised far pointer reaches within one segment.
constexpr uint16_t ImageBlockSize = 65520;
