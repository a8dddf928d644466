// Image access: texts in slots, files into and out of the image in blocks, and the refusal of
// anything outside the image.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../host/hostsys.h"
#include "../imageaccess.h"
#include "testfiles.h"

namespace {

// The text passes through c_str(), so it ends at the first zero byte.
TString Str(const std::string& s) {
  TString t;
  t.Assign(s.c_str());
  return t;
}

constexpr int32_t Size = 200000;

class ImageAccess : public ::testing::Test {
protected:
  // Base and size outlive a test, and the first test moves the base, so both are set again here.
  // The checks also rely on Reset leaving memory filled with 0xCC, which marks a byte nobody
  // wrote.
  void SetUp() override {
    hostsys::Reset();
    SetImageBase(TFarPtr{0, hostsys::ImageSegment});
    SetImageSize(Size);
  }
  // Works out segment * 16 + offset by itself rather than through ImageAddress, so a wrong address
  // there shows up as a mismatch.
  uint8_t At(int32_t offset) { return hostsys::Memory[hostsys::ImageSegment * 16 + offset]; }
  std::string Bytes(int32_t offset, int n) {
    return std::string(reinterpret_cast<char*>(&hostsys::Memory[hostsys::ImageSegment * 16 + offset]), n);
  }
  TTempFolder folder_;
};

// TFarPtr takes the offset first. 0x1000:0x0023 is linear 0x10023; adding 0x12345 gives 0x22368,
// or 0x2236:0x0008. From 0xFFFF:0 the sum 0xFFFF0 + 0x20 = 0x100010 drops its top bit and leaves
// 0x10, or 0x0001:0x0000.
TEST_F(ImageAccess, AddressesAreNormalisedAndWrapAtOneMegabyte) {
  SetImageBase(TFarPtr{0x23, 0x1000});
  TFarPtr p = ImageAddress(0x12345);
  EXPECT_EQ(p.seg, 0x2236);
  EXPECT_EQ(p.off, 0x8);
  SetImageBase(TFarPtr{0, 0xFFFF});
  p = ImageAddress(0x20);
  EXPECT_EQ(p.seg, 0x0001);
  EXPECT_EQ(p.off, 0x0);
}

TEST_F(ImageAccess, TextsFillTheirSlot) {
  WriteText(100, 16, Str(std::string(15, 'a')));
  EXPECT_EQ(ImageErr, IeNone);
  EXPECT_EQ(Bytes(100, 17), std::string(15, 'a') + '\0' + '\xCC');
  // Sixteen letters leave no room for the zero in a 16-byte slot: the first 15 are still written
  // and terminated, and the error is reported as well.
  WriteText(200, 16, Str(std::string(16, 'b')));
  EXPECT_EQ(ImageErr, IeTooLong);
  EXPECT_STREQ(ImageErrorText(ImageErr), "Message is too long");
  EXPECT_EQ(Bytes(200, 17), std::string(15, 'b') + '\0' + '\xCC');
  WriteText(300, 16, Str(""));
  EXPECT_EQ(Bytes(300, 2), std::string("\0\xCC", 2));
}

TEST_F(ImageAccess, FilesAreLoadedInBlocksOf65520Bytes) {
  std::string data;
  for (int i = 0; i < 70000; ++i) data += static_cast<char>(i * 7 + i / 251);
  folder_.Write("BIG.BIN", data);
  LoadFileIntoImage(1000, 0, 2147483647, Str("BIG.BIN"));
  EXPECT_EQ(ImageErr, IeNone);
  // 70000 bytes split into one full block of 65520 and a rest of 4480.
  EXPECT_EQ(hostsys::Transfers, (std::vector<unsigned>{65520, 4480}));
  EXPECT_EQ(Bytes(1000, 70000), data);
  EXPECT_EQ(At(71000), 0xCC);

  hostsys::Transfers.clear();
  LoadFileIntoImage(5, 69990, 5, Str("BIG.BIN"));  // start and length
  EXPECT_EQ(Bytes(5, 6), data.substr(69990, 5) + '\xCC');
  LoadFileIntoImage(5, 70000, 2147483647, Str("BIG.BIN"));  // start at the end: nothing
  LoadFileIntoImage(5, 80000, 10, Str("BIG.BIN"));          // beyond the end: nothing
  EXPECT_EQ(ImageErr, IeNone);
  // The list was cleared after the big load, so the one transfer left is that of the five bytes;
  // the two later loads read nothing and are no error.
  EXPECT_EQ(hostsys::Transfers.size(), 1u);
}

TEST_F(ImageAccess, NothingOutsideTheImageIsTouched) {
  folder_.Write("TEN.BIN", "0123456789");
  const uint8_t bytes[4] = {1, 2, 3, 4};
  // The ranges miss by as little as one byte: Size - 3 + 4 is Size + 1. A text is judged by its
  // whole slot, so "x" with 16 bytes at Size - 10 is refused although it needs two.
  struct Case {
    const char* what;
    std::function<void()> op;
  } cases[] = {
      {"copy below", [&] { CopyIntoImage(-1, 4, bytes); }},
      {"copy across the end", [&] { CopyIntoImage(Size - 3, 4, bytes); }},
      {"copy far beyond", [&] { CopyIntoImage(0x7FFFFFF0, 4, bytes); }},
      {"text across the end", [&] { WriteText(Size - 10, 16, Str("x")); }},
      {"file across the end", [&] { LoadFileIntoImage(Size - 9, 0, 100, Str("TEN.BIN")); }},
      {"file below", [&] { LoadFileIntoImage(-5, 0, 100, Str("TEN.BIN")); }},
      {"dump across the end", [&] { SaveImageToFile(Size - 9, 10, Str("OUT.BIN")); }},
      {"dump below", [&] { SaveImageToFile(-1, 10, Str("OUT.BIN")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.op();
    EXPECT_EQ(ImageErr, IeOutside);
    EXPECT_FALSE(folder_.Exists("OUT.BIN"));
  }
  // Checked over the whole memory, so a write that was cut short or landed outside the image would
  // be seen too.
  for (uint8_t b : hostsys::Memory) ASSERT_EQ(b, 0xCC);
  CopyIntoImage(Size - 4, 4, bytes);  // the last four bytes are inside
  EXPECT_EQ(ImageErr, IeNone);
  // The length of 100 is an upper limit; what counts is the ten bytes the file has, which end
  // exactly at Size.
  LoadFileIntoImage(Size - 10, 0, 100, Str("TEN.BIN"));
  EXPECT_EQ(ImageErr, IeNone);
  EXPECT_EQ(Bytes(Size - 10, 10), "0123456789");
}

TEST_F(ImageAccess, FileErrors) {
  LoadFileIntoImage(0, 0, 10, Str("NONE.BIN"));
  EXPECT_EQ(ImageErr, IeNotFound);
  SaveImageToFile(0, 10, Str("NOFOLDER/OUT.BIN"));
  EXPECT_EQ(ImageErr, IeCreate);
  EXPECT_STREQ(ImageErrorText(IeCreate), "File creation error");
}

TEST_F(ImageAccess, PartsOfTheImageAreWrittenToFiles) {
  const uint8_t bytes[3] = {'x', 'y', 'z'};
  CopyIntoImage(70000, 3, bytes);
  SaveImageToFile(70000, 3, Str("OUT.BIN"));
  EXPECT_EQ(ImageErr, IeNone);
  EXPECT_EQ(folder_.Read("OUT.BIN"), "xyz");
  SaveImageToFile(0, Size, Str("ALL.BIN"));
  EXPECT_EQ(folder_.Read("ALL.BIN").size(), size_t(Size));
  // A length of 0 is valid and still creates the file.
  SaveImageToFile(0, 0, Str("EMPTY.BIN"));
  EXPECT_EQ(ImageErr, IeNone);
  EXPECT_TRUE(folder_.Exists("EMPTY.BIN"));
  EXPECT_EQ(folder_.Read("EMPTY.BIN"), "");
}

}  // namespace
