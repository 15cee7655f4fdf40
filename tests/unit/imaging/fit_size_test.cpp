/*
 * Tests FitSize, which scales an image's width and height to fit a box with the aspect ratio kept
 * and fractions truncated. A table of boxes and images is run through it and compared on both
 * sides, and a second test checks that each zero divisor throws Error rather than dividing.
 */
#include <gtest/gtest.h>

#include <climits>

#include "model/core/error.h"
#include "model/imaging/framed_photo.h"

namespace pictaro {
namespace {

struct FitCase {
  int boxW, boxH, imageW, imageH;
  FittedSize expected;
};

TEST(FitSizeTest, KeepsTheAspectRatioAndTruncates) {
  // INT32_MAX times 1200 / 1600 is 1610612735.25, truncated to 1610612735, and 300 / 6000 * 4000
  // is exactly 200.
  const FitCase cases[] = {
      {200, 150, 1600, 1200, {200, 150}},  // same ratio: the first branch
      {200, 150, 1200, 1600, {112, 150}},  // 150 / 1600 * 1200 = 112.5, truncated
      {200, 150, 3000, 1000, {200, 66}},   // 200 / 3000 * 1000 = 66.67, truncated
      {0, 150, 1600, 1200, {0, 0}},        // a zero width makes the resample keep the photo
      {640, 640, 1, 1, {640, 640}},
      {300, 225, 6000, 4000, {300, 200}},
      {INT32_MAX, INT32_MAX, 1600, 1200, {INT32_MAX, 1610612735}},
  };
  for (const FitCase& c : cases) {
    // Names any failing case by its box and image sizes.
    SCOPED_TRACE(::testing::Message() << c.boxW << "x" << c.boxH << " for " << c.imageW << "x"
                                      << c.imageH);
    const FittedSize got = FitSize(c.boxW, c.boxH, c.imageW, c.imageH);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
  }
}

TEST(FitSizeTest, AZeroDivisorIsAnError) {
  EXPECT_THROW(FitSize(200, 0, 1600, 1200), Error);
  EXPECT_THROW(FitSize(0, 0, 1600, 1200), Error);
  EXPECT_THROW(FitSize(200, 150, 1600, 0), Error);
  EXPECT_THROW(FitSize(0, 150, 0, 10), Error);  // first branch, 0 / 0
}

}  // namespace
}  // namespace pictaro
