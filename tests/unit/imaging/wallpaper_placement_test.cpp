/*
 * Checks where each wallpaper style puts a picture on a 100 x 60 screen and how the screen is
 * painted. PlacePicture returns a box of x, y, width and height. Drawn paints a solid fill and
 * then DrawWallpaperPicture, and every pixel must be the fill outside the box, or its tiles, and
 * picture inside. Other tests check that scaling filters rather than samples, and how gradient and
 * solid fills are painted.
 */
#include "model/imaging/wallpaper_placement.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "image_compare.h"

namespace pictaro {
namespace {

// Its top byte 0x20 differs from the 0xC8 that every Pattern pixel carries.
constexpr std::uint32_t kFill = 0x203040;
constexpr int kScreenWidth = 100;
constexpr int kScreenHeight = 60;

// A picture whose every pixel differs from its neighbours and from the fill.
Bitmap Pattern(int width, int height) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The low byte is x and the next byte is y, so pixels are distinct up to 256 in each
      // direction. The 0xC8 top byte survives any averaging.
      picture.setPixel(x, y, static_cast<std::uint32_t>(x & 0xFF) | (y & 0xFF) << 8 | 0xC80000u);
    }
  }
  return picture;
}

Bitmap Drawn(const Bitmap& picture, int code) {
  Bitmap screen;
  PaintDesktopFill(screen, {kFill, kFill, Shading::kSolid}, kScreenWidth, kScreenHeight);
  Bitmap copy;
  copy.assign(picture);
  // The copy is moved in, so picture stays intact for the comparisons.
  DrawWallpaperPicture(screen, std::move(copy), code);
  return screen;
}

// Gives a result in 0..b-1 even for negative a: Modulo(-5, 30) = 25, so tiles left of or above the
// box wrap correctly.
int Modulo(int a, int b) { return ((a % b) + b) % b; }

// Boxes worked out by hand on a 100 x 60 screen (5:3): a wide, a tall, a small, a large and an
// odd-sized picture for every placement.
struct BoxCase {
  const char* name;
  int code;
  int width, height;
  PictureBox box;
};

// Worked cases: FitWide scales 200 x 100 to 100 x 50, with y = (60 - 50) / 2 = 5. FillPortrait
// scales 30 x 90 to 100 x 300, with y = -120. CentreMiddle on 151 x 81 gives (100 - 151) / 2 = -25
// and (60 - 81) / 2 = -10, the same as C++ integer division, which truncates toward zero.
const BoxCase kBoxes[] = {
    {"CentreSmallOdd", kStyleCentre, 31, 21, {34, 19, 31, 21}},  // 69 div 2, 39 div 2
    {"CentreLargePinnedTopLeft", kStyleCentre, 151, 81, {0, 0, 151, 81}},
    {"TileFromCorner", kStyleTile, 30, 20, {0, 0, 30, 20}},
    {"StretchAnyShape", kStyleStretch, 30, 90, {0, 0, 100, 60}},
    {"FitWide", kStyleFit, 200, 100, {0, 5, 100, 50}},
    {"FitPortrait", kStyleFit, 30, 90, {40, 0, 20, 60}},
    {"FitSmallSquareGrows", kStyleFit, 10, 10, {20, 0, 60, 60}},
    {"FitOdd", kStyleFit, 33, 21, {3, 0, 94, 60}},  // 33 * 60 / 21 = 94.29
    {"FillWide", kStyleFill, 200, 100, {-10, 0, 120, 60}},
    {"FillPortrait", kStyleFill, 30, 90, {0, -120, 100, 300}},
    {"FillOdd", kStyleFill, 33, 21, {0, -2, 100, 64}},  // 21 * 100 / 33 = 63.6
    {"FillSmallGrows", kStyleFill, 5, 5, {0, -20, 100, 100}},
    {"SpanCoversLikeFill", kStyleSpan, 200, 100, {-10, 0, 120, 60}},
    {"CentreMiddleSmall", kStyleCentreMiddle, 31, 21, {34, 19, 31, 21}},
    {"CentreMiddleLargeShowsTheMiddle", kStyleCentreMiddle, 151, 81, {-25, -10, 151, 81}},
    {"TileCentred", kStyleTileCentred, 30, 20, {35, 20, 30, 20}},
    {"TileVertically", kStyleTileVertically, 30, 20, {0, 20, 100, 20}},
    {"TileHorizontally", kStyleTileHorizontally, 30, 20, {35, 0, 30, 60}},
    {"UnknownCodeIsCentred", 7, 31, 21, {34, 19, 31, 21}},
};

class PlacementTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(PlacementTest, BoxMatchesTheHandComputedOne) {
  const BoxCase& c = GetParam();
  EXPECT_EQ(PlacePicture(c.code, c.width, c.height, kScreenWidth, kScreenHeight), c.box);
}

// Every screen pixel is the fill outside the picture's box (and its tiles) and the picture
// inside; unscaled placements show the picture's exact pixels there.
TEST_P(PlacementTest, PixelsFollowTheBox) {
  const BoxCase& c = GetParam();
  const Bitmap picture = Pattern(c.width, c.height);
  const Bitmap screen = Drawn(picture, c.code);
  const PictureBox& b = c.box;
  const bool tiles = c.code == kStyleTile || c.code == kStyleTileCentred ||
                     c.code == kStyleTileVertically || c.code == kStyleTileHorizontally;
  // Only an unscaled box is compared pixel by pixel. Scaled pixels are only required to keep 0xC8
  // in the top byte and not to be the fill.
  const bool unscaled = b.width == c.width && b.height == c.height;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      int px = x - b.x;
      int py = y - b.y;
      if (tiles) {
        px = Modulo(px, b.width);
        py = Modulo(py, b.height);
      }
      const bool inside = px >= 0 && py >= 0 && px < b.width && py < b.height;
      const std::uint32_t pixel = screen.pixel(x, y);
      if (!inside) {
        ASSERT_EQ(pixel, kFill) << "(" << x << ", " << y << ")";
      } else if (unscaled) {
        ASSERT_EQ(pixel, picture.pixel(px, py)) << "(" << x << ", " << y << ")";
      } else {
        ASSERT_NE(pixel, kFill) << "(" << x << ", " << y << ")";
        ASSERT_EQ(pixel >> 16, 0xC8u) << "(" << x << ", " << y << ")";  // the picture's blue
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PlacementTest, ::testing::ValuesIn(kBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

// Scaled pictures are filtered, not sampled: black and white columns shrunk to half give grey.
TEST(WallpaperPlacement, ScalingAveragesInsteadOfPickingPixels) {
  // 200 x 120 has the screen's 5:3 shape, so fit, fill and vertical tiling all halve the width to
  // 100, and neighbouring columns average near 128.
  Bitmap stripes(200, 120);
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 200; ++x) stripes.setPixel(x, y, x % 2 == 0 ? 0x000000 : 0xFFFFFF);
  }
  for (int code : {kStyleFit, kStyleFill, kStyleTileVertically}) {
    const Bitmap screen = Drawn(stripes, code);
    const std::uint32_t red = screen.pixel(50, 30) & 0xFF;
    EXPECT_NEAR(static_cast<int>(red), 128, 16) << "code " << code;
  }
}

TEST(WallpaperPlacement, GradientsRunFromTheFirstColourToTheSecond) {
  const DesktopFill vertical{0x000000, 0xFF8040, Shading::kVertical};
  Bitmap screen;
  // A vertical gradient 3 wide and 5 tall: row y is the first colour plus (second - first) * y /
  // 4, the same across each row.
  PaintDesktopFill(screen, vertical, 3, 5);
  EXPECT_FALSE(screen.hasAlpha());
  EXPECT_EQ(screen.pixel(2, 0), 0x000000u);
  EXPECT_EQ(screen.pixel(0, 2), 0x804020u);  // halfway, rounded: 64/2 = 32, 128/2 = 64, 255/2
  EXPECT_EQ(screen.pixel(1, 4), 0xFF8040u);
  EXPECT_EQ(screen.pixel(0, 1), screen.pixel(2, 1));

  PaintDesktopFill(screen, {0x000000, 0xFF8040, Shading::kHorizontal}, 5, 2);
  EXPECT_EQ(screen.pixel(0, 1), 0x000000u);
  EXPECT_EQ(screen.pixel(4, 0), 0xFF8040u);
  EXPECT_EQ(screen.pixel(1, 0), screen.pixel(1, 1));

  // With kSolid the second colour is ignored.
  PaintDesktopFill(screen, {0x123456, 0xFFFFFF, Shading::kSolid}, 4, 4);
  EXPECT_TRUE(testing::SameImage(testing::Solid(4, 4, 0x123456), screen));
  // One row or column of a gradient is the first colour.
  PaintDesktopFill(screen, vertical, 2, 1);
  EXPECT_EQ(screen.pixel(1, 0), 0x000000u);
}

}  // namespace
}  // namespace pictaro
