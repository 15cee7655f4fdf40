/*
 * Checks how BlendAlbumOverBackground lays an album bitmap onto a wallpaper background. The result
 * keeps the background's size and has no alpha. The album sits at the top-right corner, moved in
 * by its offsets, and any part beyond a screen edge is cut. Each album pixel's alpha is capped by
 * the placement's transparency before a straight source-over mix. Blend computes the expected
 * colour on its own, so every case can compare exact pixel values.
 */
#include "desktop/album/wallpaper_image.h"

#include <gtest/gtest.h>

#include <cmath>

#include "album_world.h"

namespace pictaro {
namespace {

using testing::PatternBitmap;
using testing::SolidBitmap;

// Takes the byte at `shift`; with shifts 0, 8 and 16 these are the three colour channels, and the
// top byte is never read.
std::uint32_t Channel(std::uint32_t colour, int shift) { return (colour >> shift) & 0xFF; }

// Straight-alpha source-over of an album pixel (alpha capped) over an opaque background pixel.
std::uint32_t Blend(std::uint32_t album, int alpha, std::uint32_t background) {
  std::uint32_t out = 0;
  // Only the three colour bytes are mixed, so the top byte of the result stays zero, matching the
  // opaque output the tests expect.
  for (int shift : {0, 8, 16}) {
    // Weights the album channel by alpha and the background by the rest: 200 over 10 at alpha 63
    // gives (12600 + 1920) / 255 = 56.94.
    const double value = (Channel(album, shift) * alpha + Channel(background, shift) * (255.0 - alpha)) / 255;
    // Rounds to nearest, so 56.94 becomes 57; truncating would come out one lower and the exact
    // EXPECT_EQ would fail.
    out |= static_cast<std::uint32_t>(std::nearbyint(value)) << shift;
  }
  return out;
}

// One row of the table: the placement's transparency, the album's own alpha, and the alpha the
// blend should use, which in every listed case is the smaller of the two.
struct TransparencyCase {
  int transparency;
  int albumAlpha;
  int effectiveAlpha;
};

class TransparencyTest : public ::testing::TestWithParam<TransparencyCase> {};

TEST_P(TransparencyTest, CapsTheAlbumAlphaAtTheTransparency) {
  const TransparencyCase& c = GetParam();
  const std::uint32_t back = 0x1E140A, front = 0x3264C8;
  AlbumPlacement placement;
  placement.transparency = c.transparency;
  // A 20 x 10 background under an 8 x 4 album: with default offsets the album covers columns 12 to
  // 19 and rows 0 to 3.
  const Bitmap out = BlendAlbumOverBackground(SolidBitmap(20, 10, back),
                                              SolidBitmap(8, 4, front, c.albumAlpha), placement);
  ASSERT_EQ(out.width(), 20);
  ASSERT_EQ(out.height(), 10);
  EXPECT_FALSE(out.hasAlpha());
  // These four checks take the album's top-left and bottom-right pixels, then the pixels just left
  // of it and just below it, which must stay pure background.
  EXPECT_EQ(out.pixel(12, 0), Blend(front, c.effectiveAlpha, back));
  EXPECT_EQ(out.pixel(19, 3), Blend(front, c.effectiveAlpha, back));
  EXPECT_EQ(out.pixel(11, 0), back);
  EXPECT_EQ(out.pixel(12, 4), back);
}

INSTANTIATE_TEST_SUITE_P(Cases, TransparencyTest,
                         ::testing::Values(TransparencyCase{255, 255, 255},
                                           TransparencyCase{63, 255, 63},
                                           TransparencyCase{127, 40, 40},
                                           TransparencyCase{0, 255, 0}));

TEST(BlendAlbumOverBackground, OpaqueAlbumAtFullTransparencyReplacesTheBackground) {
  AlbumPlacement placement;
  const Bitmap out = BlendAlbumOverBackground(SolidBitmap(4, 4, 0x010203),
                                              SolidBitmap(2, 2, 0xC86432), placement);
  // On a 4-wide screen a 2-wide album starts at column 2, so this is its top-left pixel, shown
  // unmixed.
  EXPECT_EQ(out.pixel(2, 0), 0xC86432u);
  // 63: opaque photo pixels are mixed 63/255 photo, 192/255 background.
  placement.transparency = 63;
  const Bitmap mixed = BlendAlbumOverBackground(SolidBitmap(4, 4, 0x1E140A),
                                                SolidBitmap(2, 2, 0x3264C8), placement);
  EXPECT_EQ(mixed.pixel(2, 0), 0x232839u);  // (57, 40, 35) as 0x00BBGGRR
}

TEST(BlendAlbumOverBackground, PlacesTheAlbumByItsOffsetsFromTheTopRight) {
  AlbumPlacement placement;
  placement.offsetX = 5;
  placement.offsetY = 3;
  const Bitmap out = BlendAlbumOverBackground(SolidBitmap(30, 20, 0), SolidBitmap(4, 2, 0xFFFFFF),
                                              placement);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) {
      // The right edge at 30 - 5 = 25 and a width of 4 put the album on columns 21 to 24, and
      // offsetY 3 puts it on rows 3 and 4.
      const bool album = x >= 21 && x < 25 && y >= 3 && y < 5;
      ASSERT_EQ(out.pixel(x, y), album ? 0xFFFFFFu : 0u) << x << "," << y;
    }
  }
}

TEST(BlendAlbumOverBackground, AlbumSpillingLeftOfTheScreenIsCutTheBackgroundStays) {
  // A 140-wide album on a 100-wide screen: Left = -40.
  const Bitmap background = PatternBitmap(100, 50);
  Bitmap album(140, 10);
  for (int y = 0; y < 10; ++y) {
    // Each album column stores its own x in the top colour byte, so the output shows which column
    // landed where.
    for (int x = 0; x < 140; ++x) album.setPixel(x, y, static_cast<std::uint32_t>(x) << 16);
  }
  const Bitmap out = BlendAlbumOverBackground(background, album, AlbumPlacement{});
  ASSERT_EQ(out.width(), 100);
  ASSERT_EQ(out.height(), 50);
  for (int x = 0; x < 100; ++x) {
    // Screen column x shows album column x + 40, so album columns 0 to 39 were cut.
    ASSERT_EQ(out.pixel(x, 0), static_cast<std::uint32_t>(x + 40) << 16) << x;
    // The album is 10 rows high, so rows 10 and 49 hold background only.
    ASSERT_EQ(out.pixel(x, 10), background.pixel(x, 10)) << x;
    ASSERT_EQ(out.pixel(x, 49), background.pixel(x, 49)) << x;
  }
}

TEST(BlendAlbumOverBackground, AlbumAboveAndRightOfTheScreenIsCutToo) {
  AlbumPlacement placement;
  placement.offsetX = -3;  // right edge 3 pixels beyond the screen's
  placement.offsetY = -2;
  Bitmap album(6, 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) album.setPixel(x, y, static_cast<std::uint32_t>(10 * x + y + 1));
  }
  const Bitmap out = BlendAlbumOverBackground(SolidBitmap(10, 8, 0), album, placement);
  ASSERT_EQ(out.width(), 10);
  ASSERT_EQ(out.height(), 8);
  // Album Left = 10 - 6 + 3 = 7, Top = -2: screen (7..9, 0..3) shows album (0..2, 2..5).
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      // The values 10 * column + row + 1 are never zero, so an album pixel can't pass for the
      // black background; screen (9, 3) must hold album (2, 5), which is 26.
      const bool album = x >= 7 && y < 4;
      ASSERT_EQ(out.pixel(x, y), album ? static_cast<std::uint32_t>(10 * (x - 7) + (y + 2) + 1) : 0u)
          << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace pictaro
