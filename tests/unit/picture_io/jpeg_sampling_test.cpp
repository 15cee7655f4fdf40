// LoadJpegNearest must give the very bytes of LoadJpeg followed by the nearest-neighbour rule,
// for every kind of JPEG and every shape of target.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/core/error.h"
#include "model/picture_io/jpeg_sampling.h"
#include "model/picture_io/nearest_index.h"
#include "model/picture_io/picture_io.h"
#include "picture_fixtures.h"

namespace pictaro {
namespace {

using test::TempFolder;

// Each kind is the same plasma picture written by convert with different options; the name becomes
// the test's suffix through the lambda in the instantiation.
struct JpegKind {
  const char* name;
  const char* options;  // convert's options for the JPEG
};

// 517 x 389: odd, not a multiple of any block size, so partial blocks at the right and bottom.
const JpegKind kKinds[] = {
    {"baseline_420", "-quality 90"},
    {"baseline_444", "-quality 90 -sampling-factor 1x1"},
    {"baseline_422", "-quality 90 -sampling-factor 2x1"},
    {"baseline_440", "-quality 90 -sampling-factor 1x2"},
    {"progressive", "-quality 85 -interlace JPEG"},
    {"greyscale", "-colorspace Gray -quality 90"},
    {"cmyk", "-colorspace CMYK -quality 90"},
    {"restart_markers", "-quality 90 -define jpeg:restart-interval=3"},
};

struct Target {
  int width;
  int height;
};

// Targets mix zero widths and heights, one-pixel rows and columns, one less and one more than 517
// x 389, exactly double (1034 x 778), about half (258 x 194) and very uneven stretches such as 700
// x 3, so both shrinking and enlarging are compared.
const Target kTargets[] = {
    {300, 200}, {0, 0},    {0, 50},  {40, 0},   {1, 389}, {517, 1}, {1, 1},    {13, 7},
    {258, 194}, {516, 388}, {518, 390}, {1034, 778}, {700, 3}, {3, 1000}, {97, 61},
};

// Equal bytes need equal sizes and no alpha on either side; the byte count is stride times height
// of a alone, so padding at row ends is compared too.
bool SameBytes(const Bitmap& a, const Bitmap& b) {
  return a.width() == b.width() && a.height() == b.height() && !a.hasAlpha() && !b.hasAlpha() &&
         std::memcmp(a.data(), b.data(), a.stride() * static_cast<std::size_t>(a.height())) == 0;
}

class JpegSamplingTest : public ::testing::TestWithParam<JpegKind> {
 protected:
  void SetUp() override {
    // The fixed seed makes the plasma identical on every run; SetUp writes the file again before
    // each test of the kind.
    test::RunTool("convert -size 517x389 -seed 7 plasma:fractal " + std::string(GetParam().options) +
                  " '" + path_ + "'");
  }
  // Declared before path_ so it is built first: members initialise in declaration order, and path_
  // asks folder_ for its name.
  TempFolder folder_;
  std::string path_ = folder_.file("photo.jpg");
};

TEST_P(JpegSamplingTest, EqualsFullDecodeThenNearestResample) {
  Bitmap full;
  // The full decode is the reference; the size asserts stop the test before the loop if it is
  // wrong.
  LoadJpeg(path_, full);
  ASSERT_EQ(full.width(), 517);
  ASSERT_EQ(full.height(), 389);
  for (const Target& target : kTargets) {
    // A fresh bitmap per target, so pixels left from the previous target cannot hide a difference.
    Bitmap sampled;
    LoadJpegNearest(path_, target.width, target.height, sampled);
    EXPECT_TRUE(SameBytes(sampled, test::NearestReference(full, target.width, target.height)))
        << target.width << " x " << target.height;
  }
}

TEST_P(JpegSamplingTest, SizeFromTheHeader) {
  // The size must agree with the full decode's for every kind, progressive and CMYK included.
  const PictureSize size = ReadJpegSize(path_);
  EXPECT_EQ(size.width, 517);
  EXPECT_EQ(size.height, 389);
}

INSTANTIATE_TEST_SUITE_P(Kinds, JpegSamplingTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// Grey and CMYK files become 24-bit colour with the colours they show.
TEST(JpegColourSpaceTest, GreyAndCmykBecomeColour) {
  TempFolder folder;
  const std::string grey = folder.file("grey.jpg");
  const std::string cmyk = folder.file("cmyk.jpg");
  test::RunTool("convert -size 32x32 xc:gray40 -colorspace Gray -quality 100 '" + grey + "'");
  // Pixel words hold red in the low byte and blue in the high byte: rgb(200,40,90) is 0x5A28C8,
  // and gray40 is 0x66 = 102 on each channel.
  test::RunTool("convert -size 32x32 xc:'rgb(200,40,90)' -colorspace CMYK -quality 100 '" + cmyk + "'");
  Bitmap bitmap;
  LoadJpeg(grey, bitmap);
  EXPECT_EQ(bitmap.format(), PixelFormat::kColour24);
  EXPECT_PRED3(test::ColoursNear, bitmap.pixel(5, 5), 0x666666u, 1) << std::hex << bitmap.pixel(5, 5);
  // Loading into the same bitmap also checks that the grey result is replaced; the CMYK round trip
  // gets a wider tolerance of 3.
  LoadJpeg(cmyk, bitmap);
  EXPECT_PRED3(test::ColoursNear, bitmap.pixel(5, 5), 0x5A28C8u, 3) << std::hex << bitmap.pixel(5, 5);
}

TEST(JpegSamplingTest, NegativeSizeIsRefused) {
  TempFolder folder;
  const std::string path = folder.file("photo.jpg");
  test::RunTool("convert -size 16x16 xc:red '" + path + "'");
  Bitmap bitmap;
  // A negative width throws FileError and leaves the bitmap empty.
  EXPECT_THROW(LoadJpegNearest(path, -1, 10, bitmap), FileError);
  EXPECT_TRUE(bitmap.empty());
}

TEST(JpegExtensionTest, KnowsTheJpegExtensionsInAnyCase) {
  // Only the last dot of the final path part counts, in any case: the dot in "/x.y" is ignored,
  // and "/x.jpg/photo", a bare "jpg" and the prefix "jfi" are refused.
  for (const char* name :
       {"a.jpg", "a.JPG", "a.jpeg", "b.JpEg", "c.jpe", "/x.y/c.JPE", "a.jfif", "a.JFIF"}) {
    EXPECT_TRUE(IsJpegExtension(name)) << name;
  }
  for (const char* name : {"a.png", "a.jp", "a.jpgx", "jpg", "/x.jpg/photo", "a.jfi", ""}) {
    EXPECT_FALSE(IsJpegExtension(name)) << name;
  }
}

// The rule itself: the ratio as a double first, then multiplied and truncated.
TEST(NearestSourceIndexTest, TakesTheRatioFirst) {
  // The arguments are target index, source size, target size: 2 * (10 / 3.0) = 6.67 gives 6, and 4
  // * (2 / 5.0) = 1.6 gives 1.
  EXPECT_EQ(NearestSourceIndex(0, 10, 3), 0);
  EXPECT_EQ(NearestSourceIndex(2, 10, 3), 6);
  EXPECT_EQ(NearestSourceIndex(4, 2, 5), 1);
  // 7 * (122 / 14.0) is 60.99999999999999 in doubles: 60, where 7 * 122 / 14 would give 61.
  EXPECT_EQ(NearestSourceIndex(7, 122, 14), 60);
  // The last target index must land inside the source for every pair, from enlarging 1 to 6001
  // down to shrinking 6000 to 1.
  for (int dst : {1, 3, 7, 300, 4000, 6001}) {
    for (int src : {1, 2, 5, 517, 6000}) {
      EXPECT_LT(NearestSourceIndex(dst - 1, src, dst), src) << src << " -> " << dst;
    }
  }
}

}  // namespace
}  // namespace pictaro
