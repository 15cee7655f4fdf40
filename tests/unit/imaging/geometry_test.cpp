// Canvas resize, fill and crop.
#include <gtest/gtest.h>

#include <climits>

#include "image_compare.h"
#include "model/core/error.h"
#include "model/imaging/canvas_resize.h"
#include "model/imaging/crop.h"
#include "model/imaging/fill_colour.h"

namespace pictaro {
namespace {

using testing::SameImage;
using testing::Solid;

// w x h, pixel (x, y) coloured x + 16 * y, so any misplaced copy shows.
Bitmap Numbered(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    // With x + 16 * y every pixel of the 6 x 5 pictures below gets its own colour, so pixel (4, 3)
    // is 52.
    for (int x = 0; x < w; ++x) b.setPixel(x, y, static_cast<std::uint32_t>(x + 16 * y));
  }
  return b;
}

TEST(CanvasResizeTest, GrowingKeepsContentTopLeftAndPaintsTheNewArea) {
  Bitmap b = Numbered(2, 2);
  // From 2 x 2 to 3 x 4 the four old pixels stay at top left, and the added column and rows are
  // painted green and fully opaque.
  ResizeCanvas(b, 3, 4, 0x00FF00, 255);
  Bitmap expected = Solid(3, 4, 0x00FF00);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) expected.setPixel(x, y, static_cast<std::uint32_t>(x + 16 * y));
  }
  EXPECT_TRUE(SameImage(expected, b));
}

TEST(CanvasResizeTest, TransparentNewAreaAddsAnAlphaPlane) {
  Bitmap b = Solid(1, 1, 0x0000FF);
  // An alpha of 0 for the new area needs an alpha plane, so the old pixel is expected to get alpha
  // 255 in it.
  ResizeCanvas(b, 2, 1, 0x000000, 0);
  Bitmap expected = Solid(2, 1, 0x000000, 0);
  expected.setPixel(0, 0, 0x0000FF);
  expected.alphaRow(0)[0] = 255;
  EXPECT_TRUE(SameImage(expected, b));
}

TEST(CanvasResizeTest, ShrinkingCutsRightAndBottom) {
  Bitmap b = Numbered(4, 4);
  b.fillAlpha(77);
  // Only the left 2 columns and top 3 rows remain, with their alpha of 77, and the fill colour
  // goes unused.
  ResizeCanvas(b, 2, 3, 0, 255);
  Bitmap expected = Numbered(2, 3);
  expected.fillAlpha(77);
  EXPECT_TRUE(SameImage(expected, b));
}

TEST(CanvasResizeTest, HostileSizeThrows) {
  Bitmap b = Solid(1, 1, 0);
  // The square of INT32_MAX overflows, and a negative width is no size at all, so both must throw
  // Error.
  EXPECT_THROW(ResizeCanvas(b, INT32_MAX, INT32_MAX, 0, 255), Error);
  EXPECT_THROW(ResizeCanvas(b, -1, 1, 0, 255), Error);
}

TEST(FillColourTest, PaintsEveryPixelAndKeepsAlpha) {
  Bitmap b = Numbered(3, 2);
  b.fillAlpha(5);
  // Only the colour changes, and the alpha of 5 stays on every pixel.
  FillColour(b, 0xABCDEF);
  EXPECT_TRUE(SameImage(Solid(3, 2, 0xABCDEF, 5), b));
}

TEST(FillColourTest, GreyBecomesColour) {
  Bitmap b(2, 2, PixelFormat::kGrey8);
  // A grey picture is expected to come out as a colour one, equal to a solid picture of that
  // colour.
  FillColour(b, 0x010203);
  EXPECT_TRUE(SameImage(Solid(2, 2, 0x010203), b));
}

struct CropCase {
  const char* name;
  int x1, y1, x2, y2;
  int left, top, width, height;
};

TEST(CropTest, CornersAreInclusive) {
  const CropCase cases[] = {
      {"inside", 1, 2, 3, 3, 1, 2, 3, 2},
      {"corners swapped", 3, 3, 1, 2, 1, 2, 3, 2},
      {"one pixel", 2, 2, 2, 2, 2, 2, 1, 1},
      {"whole", 0, 0, 5, 4, 0, 0, 6, 5},
      {"reaching outside", -3, -1, 99, 2, 0, 0, 6, 3},
      {"largest corners", 4, 3, INT32_MAX, INT32_MAX, 4, 3, 2, 2},
      {"entirely outside", 10, 10, 20, 20, 0, 0, 0, 0},
  };
  for (const CropCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap b = Numbered(6, 5);
    b.fillAlpha(200);
    // One pixel with its own alpha shows whether alpha moves along with its colour.
    b.alphaRow(3)[4] = 9;
    Crop(b, c.x1, c.y1, c.x2, c.y2);
    Bitmap expected(c.width, c.height);
    expected.ensureAlpha();
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const int sx = c.left + x, sy = c.top + y;
        expected.setPixel(x, y, static_cast<std::uint32_t>(sx + 16 * sy));
        expected.alphaRow(y)[x] = (sx == 4 && sy == 3) ? 9 : 200;
      }
    }
    EXPECT_TRUE(SameImage(expected, b));
  }
}

TEST(CropTest, OneBitRowsAreCutAtAnyBit) {
  Bitmap b(12, 1, PixelFormat::kMono1);
  b.row(0)[0] = 0b00110000;  // pixels 2, 3
  b.row(0)[1] = 0b10000000;  // pixel 8
  // Cutting from bit 3 through bit 9 gives 7 pixels, so every kept bit has to shift left by three,
  // across the byte border.
  Crop(b, 3, 0, 9, 0);
  ASSERT_EQ(b.width(), 7);
  EXPECT_EQ(b.row(0)[0], 0b10000100);  // pixels 0 (was 3) and 5 (was 8)
}

}  // namespace
}  // namespace pictaro
