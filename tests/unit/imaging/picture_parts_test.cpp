// Pictures drawn in parts: every part must be, pixel for pixel, that part of the whole picture,
// given no more of the source than the operation says it reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image_compare.h"
#include "model/imaging/crop.h"
#include "model/imaging/resample_hermite.h"
#include "model/imaging/resample_nearest.h"
#include "model/imaging/rotate.h"
#include "model/imaging/soft_shadow.h"

namespace pictaro {
namespace {

using testing::SameImage;

// Colours and alpha that change from pixel to pixel, with fully transparent holes and
// half-transparent bands, so that every filter and the shadow see edges everywhere.
Bitmap Busy(int width, int height) {
  Bitmap b(width, height);
  b.ensureAlpha();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = b.row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(x * 7 + y);
      p[1] = static_cast<std::uint8_t>(y * 5 + x * 3);
      p[2] = static_cast<std::uint8_t>((x * y) ^ 0x5A);
      // Holes are cells 9 wide and 7 high where the column cell plus the row cell is a multiple of
      // 4; the cell at x 0 to 8, y 0 to 6 is one.
      const bool hole = (x / 9 + y / 7) % 4 == 0;
      // Outside the holes, every eleventh column (x = 0, 11, 22, ...) is half transparent.
      b.alphaRow(y)[x] = hole ? 0 : static_cast<std::uint8_t>(x % 11 == 0 ? 128 : 255);
    }
  }
  return b;
}

Bitmap Cut(const Bitmap& whole, const PixelWindow& w) {
  Bitmap part;
  // assign copies the whole picture so that cropping leaves the original alone.
  part.assign(whole);
  // Crop takes inclusive right and bottom coordinates, hence one less than the window's right()
  // and bottom().
  Crop(part, static_cast<int>(w.x), static_cast<int>(w.y), static_cast<int>(w.right() - 1),
       static_cast<int>(w.bottom() - 1));
  return part;
}

// Windows of a width x height picture: whole, inside, along each edge, a corner pixel, strips.
std::vector<PixelWindow> WindowsOf(std::int64_t width, std::int64_t height) {
  // The windows follow the size: for 100 x 61 the inside window is at (25, 20) and 50 x 20, and
  // the corner window is the single pixel (99, 60).
  return {PixelWindow::Whole(width, height),
          {width / 4, height / 3, width / 2, height / 3},
          {0, 0, width / 3, height},
          {width - width / 3, 0, width / 3, height / 2},
          {0, height - 5, width, 5},
          {width - 1, height - 1, 1, 1},
          {width / 2, 0, 1, height}};
}

TEST(PictureParts, StretchesAreTheirWholeStretchCutOut) {
  const Bitmap source = Busy(37, 23);
  struct Size {
    int width, height;
  };
  // The sizes enlarge both ways, shrink both ways, and keep the width while tripling the height.
  for (const Size size : {Size{100, 61}, Size{15, 9}, Size{37, 80}}) {
    Bitmap nearest, hermite;
    nearest.assign(source);
    hermite.assign(source);
    ResampleNearest(nearest, size.width, size.height);
    ResampleHermite(hermite, size.width, size.height);
    for (const PixelWindow& w : WindowsOf(size.width, size.height)) {
      SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height << " part " << w.x
                                      << "," << w.y << " " << w.width << "x" << w.height);
      // A part made from the full source must equal that window cut out of the full stretch, for
      // both filters.
      EXPECT_TRUE(SameImage(Cut(nearest, w), ResampleNearestPart(source, size.width, size.height, w)));
      EXPECT_TRUE(SameImage(Cut(hermite, w), ResampleHermitePart(source, size.width, size.height, w)));
    }
  }
}

TEST(PictureParts, ShadowPartNeedsOnlyThePictureWithinItsReach) {
  const Bitmap picture = Busy(90, 70);
  struct Shadow {
    double radius;
    int offset;
  };
  for (const Shadow s : {Shadow{4.0, 4}, Shadow{8.0, 8}, Shadow{3.0, -5}}) {
    Bitmap whole;
    whole.assign(picture);
    AddSoftShadow(whole, s.radius, s.offset, s.offset);
    // Half of SoftShadowGrowth is used as the picture's offset inside the shadowed result, so the
    // window is moved back by it into picture coordinates.
    const std::int64_t shift = SoftShadowGrowth(s.radius, s.offset, s.offset) / 2;
    for (const PixelWindow& w : WindowsOf(whole.width(), whole.height())) {
      SCOPED_TRACE(::testing::Message() << "radius " << s.radius << " part " << w.x << "," << w.y
                                      << " " << w.width << "x" << w.height);
      // Growing by the shadow's reach and clipping to the 90 x 70 picture gives the only source
      // area the part receives.
      const PixelWindow needed = w.Moved(-shift, -shift)
                                     .Grown(SoftShadowReach(s.radius, s.offset, s.offset))
                                     .Intersected(PixelWindow::Whole(90, 70));
      // A window that reaches no picture pixel gets an empty bitmap instead of a crop.
      const Bitmap part = needed.empty() ? Bitmap() : Cut(picture, needed);
      EXPECT_TRUE(SameImage(Cut(whole, w), SoftShadowPart(part, needed, 90, 70, s.radius, s.offset,
                                                         s.offset, w)));
    }
  }
}

TEST(PictureParts, TurnPartNeedsOnlyTheSourceAreaItNames) {
  const Bitmap picture = Busy(61, 43);
  // The angles include one that is not a quarter turn, a negative one and the three quarter turns.
  for (const double degrees : {30.0, -117.5, 90.0, 180.0, 270.0}) {
    Bitmap whole;
    whole.assign(picture);
    Rotate(whole, degrees);
    const TurnedExtent size = RotatedSize(61, 43, degrees);
    // RotatedSize must predict Rotate's canvas exactly, since the windows are built from it.
    ASSERT_EQ(whole.width(), size.width);
    ASSERT_EQ(whole.height(), size.height);
    for (const PixelWindow& w : WindowsOf(size.width, size.height)) {
      SCOPED_TRACE(::testing::Message() << degrees << " degrees, part " << w.x << "," << w.y << " "
                                      << w.width << "x" << w.height);
      // RotateSourceArea names the source rectangle a window needs; RotatePart gets only that cut,
      // plus the full source size and the angle.
      const PixelWindow needed = RotateSourceArea(61, 43, degrees, w);
      const Bitmap part = needed.empty() ? Bitmap() : Cut(picture, needed);
      EXPECT_TRUE(SameImage(Cut(whole, w), RotatePart(part, needed, 61, 43, degrees, w)));
    }
  }
}

}  // namespace
}  // namespace pictaro
