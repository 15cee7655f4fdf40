// Hermite resample and rotation.
#include <gtest/gtest.h>

#include <climits>

#include "image_compare.h"
#include "model/core/error.h"
#include "model/imaging/resample_hermite.h"
#include "model/imaging/rotate.h"

namespace pictaro {
namespace {

using testing::SameImage;
using testing::Solid;

// Multiplying the level by 0x010101 copies it into all three colour bytes, so 40 becomes 0x282828,
// a grey pixel.
Bitmap GreyRow(std::vector<int> values) {
  Bitmap b(static_cast<int>(values.size()), 1);
  for (std::size_t i = 0; i < values.size(); ++i) b.setPixel(int(i), 0, values[i] * 0x010101u);
  return b;
}

struct HermiteCase {
  const char* name;
  std::vector<int> in;
  std::vector<int> out;
};

// Each case stretches a one-row grey picture to the expected length, keeping height 1, and
// compares every output pixel.
TEST(ResampleHermiteTest, CubicWeightsAtPixelCentres) {
  const HermiteCase cases[] = {
      // Output centres at -0.25, 0.25, 0.75, 1.25: weights 0.84375 and 0.15625.
      {"double", {0, 255}, {0, 40, 215, 255}},
      // Shrinking widens the filter to two pixels each way.
      {"halve", {0, 0, 255, 255}, {20, 235}},
      {"same size", {3, 100, 250}, {3, 100, 250}},
  };
  // SCOPED_TRACE adds the case name to any failure reported inside this loop pass.
  for (const HermiteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap b = GreyRow(c.in);
    ResampleHermite(b, static_cast<int>(c.out.size()), 1);
    EXPECT_TRUE(SameImage(GreyRow(c.out), b));
  }
}

TEST(ResampleHermiteTest, FlatPicturesStayFlatAtAnySize) {
  // The target sizes enlarge (1920 x 1080 from 128 x 80), shrink (7 x 3) and collapse to one
  // pixel; colour and alpha 90 must come out unchanged in each.
  for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{7, 3}, std::pair{1, 1}}) {
    Bitmap b = Solid(128, 80, 0x4080C0, 90);
    ResampleHermite(b, w, h);
    EXPECT_TRUE(SameImage(Solid(w, h, 0x4080C0, 90), b)) << w << " x " << h;
  }
}

TEST(ResampleHermiteTest, ZeroKeepsThatDimensionAndHostileSizesThrow) {
  Bitmap b = Solid(4, 3, 0x010203);
  // A zero height keeps the present height of 3 while the width goes from 4 to 8.
  ResampleHermite(b, 8, 0);
  EXPECT_TRUE(SameImage(Solid(8, 3, 0x010203), b));
  // The checks after both throws confirm that a refused size leaves the bitmap as the earlier call
  // made it, 8 x 3.
  EXPECT_THROW(ResampleHermite(b, INT32_MAX, INT32_MAX), Error);
  EXPECT_THROW(ResampleHermite(b, -2, 3), Error);
  EXPECT_TRUE(SameImage(Solid(8, 3, 0x010203), b));
}

// w x h, pixel (x, y) coloured x + 16 * y.
Bitmap Numbered(int w, int h) {
  // Each pixel holds x + 16 * y, so every pixel of a picture up to 16 wide has its own value: (2,
  // 1) holds 18.
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b.setPixel(x, y, static_cast<std::uint32_t>(x + 16 * y));
  }
  return b;
}

// Maps each source pixel of a 3 x 2 picture to where the turn puts it; swaps says whether width
// and height trade places.
struct QuarterCase {
  double degrees;
  // Where source pixel (x, y) of a 3 x 2 picture lands.
  int (*tx)(int x, int y);
  int (*ty)(int x, int y);
  bool swaps;
};

TEST(RotateTest, QuarterTurnsMovePixelsExactly) {
  // 90, -270 and 450 are the same turn and share one mapping, as do 270 and -90. At 90, source (0,
  // 0) lands at (0, 2), the bottom left of the 2 x 3 result: the top left corner moves down, a
  // counter-clockwise turn.
  const QuarterCase cases[] = {
      {90, [](int, int y) { return y; }, [](int x, int) { return 2 - x; }, true},
      {-270, [](int, int y) { return y; }, [](int x, int) { return 2 - x; }, true},
      {450, [](int, int y) { return y; }, [](int x, int) { return 2 - x; }, true},
      {270, [](int, int y) { return 1 - y; }, [](int x, int) { return x; }, true},
      {-90, [](int, int y) { return 1 - y; }, [](int x, int) { return x; }, true},
      {180, [](int x, int) { return 2 - x; }, [](int, int y) { return 1 - y; }, false},
      {360, [](int x, int) { return x; }, [](int, int y) { return y; }, false},
  };
  for (const QuarterCase& c : cases) {
    SCOPED_TRACE(c.degrees);
    Bitmap b = Numbered(3, 2);
    Rotate(b, c.degrees);
    // Bitmap(w, h) has no alpha plane, and SameImage compares alpha-plane presence, so a quarter
    // turn must not add one.
    Bitmap expected(c.swaps ? 2 : 3, c.swaps ? 3 : 2);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        expected.setPixel(c.tx(x, y), c.ty(x, y), static_cast<std::uint32_t>(x + 16 * y));
      }
    }
    EXPECT_TRUE(SameImage(expected, b));
  }
}

TEST(RotateTest, FortyFiveDegreesGrowsTheCanvasAndClearsTheCorners) {
  Bitmap b = Solid(10, 10, 0x2080F0);
  Rotate(b, 45);
  // The turned extent is rounded up, 14.14 to 15, so the whole turned square fits.
  ASSERT_EQ(b.width(), 15);  // 10 * sqrt(2) = 14.14
  ASSERT_EQ(b.height(), 15);
  ASSERT_TRUE(b.hasAlpha());
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{14, 0}, std::pair{0, 14}, std::pair{14, 14}}) {
    // The four corners lie outside the turned square and must be fully transparent, while the
    // centre is fully covered.
    EXPECT_EQ(b.alphaAt(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(b.alphaAt(7, 7), 255);
  // A flat colour stays that colour wherever anything shows.
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 15; ++x) {
      // Only pixels with some coverage are checked, because the colour of a fully transparent
      // pixel is not part of the rule.
      if (b.alphaAt(x, y) > 0) {
        ASSERT_EQ(b.pixel(x, y), 0x2080F0u) << x << "," << y;
      }
    }
  }
}

// At 30 degrees the bar's right end is near the top (row 1) and its left end near the bottom (row
// 10), which only a counter-clockwise turn gives.
TEST(RotateTest, PositiveAnglesTurnCounterClockwise) {
  Bitmap bar = Solid(20, 2, 0xFFFFFF);
  Rotate(bar, 30);
  ASSERT_EQ(bar.width(), 19);  // 20 cos 30 + 2 sin 30 = 18.3
  ASSERT_EQ(bar.height(), 12); // 20 sin 30 + 2 cos 30 = 11.7
  // The right end rises, the left end sinks.
  EXPECT_GT(bar.alphaAt(17, 1), 128);
  EXPECT_EQ(bar.alphaAt(17, 10), 0);
  EXPECT_GT(bar.alphaAt(1, 10), 128);
  EXPECT_EQ(bar.alphaAt(1, 1), 0);
}

}  // namespace
}  // namespace pictaro
