/*
 * Checks in-place nearest-neighbour resampling. Each destination column or row takes the source
 * index trunc(i * from / to). Alpha follows the colour, and a transparent source pixel comes out
 * as grey 0x808080. Grey and one-bit pixel formats are kept, and a zero size leaves that dimension
 * as it is. Hostile sizes throw before the bitmap changes. On one JPEG the result must match the
 * decoder that samples while it loads.
 */
#include <gtest/gtest.h>

#include <climits>

#include "image_compare.h"
#include "model/core/error.h"
#include "model/imaging/resample_nearest.h"
#include "model/picture_io/jpeg_sampling.h"
#include "model/picture_io/picture_io.h"

namespace pictaro {
namespace {

using testing::SameImage;
using testing::Solid;

// A w x 1 row whose pixel x has red = x * 10.
Bitmap Ramp(int w) {
  Bitmap b(w, 1);
  for (int x = 0; x < w; ++x) b.setPixel(x, 0, static_cast<std::uint32_t>(x * 10));
  return b;
}

// picked[i] is the source column expected at destination column i; Ramp stores picked[i] * 10
// there.
struct IndexCase {
  int from, to;
  std::vector<int> picked;
};

// For 10 -> 4 the ratio is 2.5, so destination 3 reads trunc(7.5) = 7.
TEST(ResampleNearestTest, PicksTruncatedDoubleRatioIndexes) {
  const IndexCase cases[] = {
      {5, 3, {0, 1, 3}},           // ratio 5/3: 0, 1.67, 3.33
      {2, 5, {0, 0, 0, 1, 1}},     // ratio 0.4
      {3, 3, {0, 1, 2}},
      {10, 4, {0, 2, 5, 7}},       // ratio 2.5
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
    Bitmap b = Ramp(c.from);
    ResampleNearest(b, c.to, 1);
    ASSERT_EQ(b.width(), c.to);
    // The pixel value is the source index times 10, so the check shows which source column was
    // copied.
    for (int i = 0; i < c.to; ++i) EXPECT_EQ(b.pixel(i, 0), static_cast<std::uint32_t>(c.picked[i] * 10)) << i;
  }
}

TEST(ResampleNearestTest, RowsFollowTheSameRule) {
  Bitmap b(1, 5);
  for (int y = 0; y < 5; ++y) b.setPixel(0, y, static_cast<std::uint32_t>(y));
  ResampleNearest(b, 1, 3);
  EXPECT_EQ(b.pixel(0, 0), 0u);
  EXPECT_EQ(b.pixel(0, 1), 1u);
  // Five rows shrink to three: row 2 reads trunc(2 * 5 / 3) = trunc(3.33) = 3.
  EXPECT_EQ(b.pixel(0, 2), 3u);
}

TEST(ResampleNearestTest, TransparentPixelsTurnGreyAndAlphaFollows) {
  Bitmap b = Solid(2, 1, 0x0000FF, 255);
  b.alphaRow(0)[1] = 0;
  // Doubling the width sends columns 2 and 3 to source column 1, the transparent one, and both
  // rows repeat the single source row.
  ResampleNearest(b, 4, 2);
  Bitmap expected = Solid(4, 2, 0x0000FF, 255);
  for (int y = 0; y < 2; ++y) {
    for (int x = 2; x < 4; ++x) {
      expected.setPixel(x, y, 0x808080);
      expected.alphaRow(y)[x] = 0;
    }
  }
  EXPECT_TRUE(SameImage(expected, b));
}

TEST(ResampleNearestTest, ANewLayersPixelBecomesTransparentGrey) {
  Bitmap b = Solid(1, 1, 0x000000, 0);
  ResampleNearest(b, 3, 2);
  EXPECT_TRUE(SameImage(Solid(3, 2, 0x808080, 0), b));
}

TEST(ResampleNearestTest, OpaqueBitmapGetsNoAlphaPlane) {
  Bitmap b = Solid(3, 3, 0x112233);
  ResampleNearest(b, 7, 5);
  EXPECT_TRUE(SameImage(Solid(7, 5, 0x112233), b));
}

TEST(ResampleNearestTest, ZeroKeepsThatDimension) {
  Bitmap b = Solid(4, 3, 0x010203);
  ResampleNearest(b, 0, 6);
  EXPECT_EQ(b.width(), 4);
  EXPECT_EQ(b.height(), 6);
  // A zero for both sizes leaves the bitmap at 4 x 6.
  ResampleNearest(b, 0, 0);
  EXPECT_EQ(b.width(), 4);
  EXPECT_EQ(b.height(), 6);
}

TEST(ResampleNearestTest, GreyAndOneBitKeepTheirFormat) {
  Bitmap grey(2, 1, PixelFormat::kGrey8);
  grey.row(0)[0] = 7;
  grey.row(0)[1] = 9;
  ResampleNearest(grey, 4, 1);
  ASSERT_EQ(grey.format(), PixelFormat::kGrey8);
  EXPECT_EQ(grey.row(0)[1], 7);
  EXPECT_EQ(grey.row(0)[2], 9);

  Bitmap mono(2, 1, PixelFormat::kMono1);
  // For 2 -> 10 the ratio is 0.2, so columns 5..9 read source pixel 1. In MSB-first bytes, 5..7
  // give 0x07 and 8..9 give 0xC0.
  mono.row(0)[0] = 0x40;  // pixel 1 set
  ResampleNearest(mono, 10, 1);
  ASSERT_EQ(mono.format(), PixelFormat::kMono1);
  EXPECT_EQ(mono.row(0)[0], 0x07);  // pixels 5..9 set
  EXPECT_EQ(mono.row(0)[1], 0xC0);
}

TEST(ResampleNearestTest, HostileSizesThrowWithoutTouchingTheBitmap) {
  // Sizes with a huge area or a negative side must raise Error and leave the 2 x 2 bitmap equal to
  // its original.
  for (const auto& [w, h] : {std::pair{INT32_MAX, INT32_MAX}, std::pair{-1, 5}, std::pair{5, -1},
                             std::pair{INT32_MAX, 1000}}) {
    Bitmap b = Solid(2, 2, 0x445566);
    EXPECT_THROW(ResampleNearest(b, w, h), Error) << w << " x " << h;
    EXPECT_TRUE(SameImage(Solid(2, 2, 0x445566), b));
  }
}

// The renderer reads JPEG photos through the sampling decoder; it must pick the same pixels.
TEST(ResampleNearestTest, AgreesWithTheJpegSamplingDecoder) {
  testing::TempFolder folder;
  const std::string jpeg = folder.file("photo.jpg");
  // Needs an external convert command to write a deterministic 97 x 61 JPEG into the temporary
  // folder.
  testing::Run("convert -size 97x61 plasma:fractal -seed 3 -quality 90 " + jpeg);
  // Covers shrinking, growing, the unchanged size, a width-only change, and a zero width that
  // keeps 97.
  for (const auto& [w, h] : {std::pair{40, 25}, std::pair{200, 150}, std::pair{97, 61},
                             std::pair{13, 61}, std::pair{0, 30}}) {
    Bitmap full, sampled;
    // Reloaded on each pass because ResampleNearest overwrites full in place.
    LoadJpeg(jpeg, full);
    ResampleNearest(full, w, h);
    LoadJpegNearest(jpeg, w, h, sampled);
    EXPECT_TRUE(SameImage(full, sampled)) << w << " x " << h;
  }
}

}  // namespace
}  // namespace pictaro
