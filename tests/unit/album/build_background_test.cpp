/*
 * Tests BuildBackground, which paints a picture file onto a screen-sized bitmap over a background
 * fill according to a style code, and WallpaperStyleCode, which turns a style and tile pair into
 * such a code. Pictures are written into a scratch folder. Most tests check every pixel of dest
 * against the picture shifted to where it should land, with the colour everywhere else. Missing,
 * empty or non-picture paths leave the plain colour, while damaged PNG content throws Error.
 */
#include "desktop/album/build_background.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "album_world.h"
#include "model/imaging/wallpaper_placement.h"
#include "model/core/error.h"
#include "model/core/file_io.h"
#include "model/picture_io/picture_io.h"

namespace pictaro {
namespace {

using testing::PatternBitmap;
using testing::ScratchFolder;
using testing::SolidBitmap;

// The background colour expected wherever no picture pixel lands.
constexpr std::uint32_t kColour = 0x405060;

class BuildBackgroundTest : public ::testing::Test {
 protected:
  std::string Picture(const std::string& name, const Bitmap& bitmap) {
    const std::string path = folder.path() + name;
    SavePng(path, bitmap);
    return path;
  }
  ScratchFolder folder;
  // dest is reused across calls in one test, so each call must size and fill it anew.
  Bitmap dest;
};

// Every pixel of dest is the picture's pixel at (x - left, y - top) where that lies inside the
// picture, else the colour.
void ExpectPictureAt(const Bitmap& dest, const Bitmap& picture, int left, int top) {
  for (int y = 0; y < dest.height(); ++y) {
    for (int x = 0; x < dest.width(); ++x) {
      // An empty Bitmap() has no pixel inside, so with it every dest pixel must be the colour.
      const int px = x - left, py = y - top;
      const bool inside = px >= 0 && py >= 0 && px < picture.width() && py < picture.height();
      const std::uint32_t expected = inside ? picture.pixel(px, py) : kColour;
      // ASSERT_EQ in this void helper returns at the first wrong pixel, so a failure reports one
      // position rather than thousands.
      ASSERT_EQ(dest.pixel(x, y), expected) << "at (" << x << ", " << y << ")";
    }
  }
  // dest must come out without an alpha plane.
  EXPECT_FALSE(dest.hasAlpha());
}

TEST_F(BuildBackgroundTest, CentresASmallPictureOverTheColour) {
  const Bitmap picture = PatternBitmap(800, 600);
  BuildBackground(dest, Picture("small.png", picture), kStyleCentre, kColour, 1024, 768);
  // Worked: (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84.
  ExpectPictureAt(dest, picture, 112, 84);
}

TEST_F(BuildBackgroundTest, CentredPictureLargerThanTheScreenShowsItsTopLeft) {
  const Bitmap picture = PatternBitmap(2000, 1500);
  BuildBackground(dest, Picture("large.png", picture), kStyleCentre, kColour, 1024, 768);
  // A picture larger than the screen is not centred to a negative offset: its top-left corner sits
  // at (0, 0) and the rest is cut.
  ExpectPictureAt(dest, picture, 0, 0);
}

TEST_F(BuildBackgroundTest, TilesFromTheTopLeftCuttingTheLastRowAndColumn) {
  const Bitmap picture = PatternBitmap(30, 20);
  // Style 0 with a tile flag selects tiling. Tiles start at 0, 30, 60 and 90 across and 0, 20 and
  // 40 down, so the last column is 10 wide and the last row 10 high.
  BuildBackground(dest, Picture("tile.png", picture), WallpaperStyleCode(0, 1), kColour, 100, 50);
  ASSERT_EQ(dest.width(), 100);
  ASSERT_EQ(dest.height(), 50);
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 100; ++x) ASSERT_EQ(dest.pixel(x, y), picture.pixel(x % 30, y % 20));
  }
}

TEST_F(BuildBackgroundTest, StretchesOverTheWholeScreen) {
  BuildBackground(dest, Picture("one.png", SolidBitmap(7, 3, 0x0000FF)), kStyleStretch, kColour,
                  64, 48);
  // The picture is one colour, so stretching 7 x 3 to 64 x 48 gives that colour everywhere,
  // whatever the scaling method.
  ExpectPictureAt(dest, SolidBitmap(64, 48, 0x0000FF), 0, 0);
}

TEST_F(BuildBackgroundTest, DrawsColourPixelsIgnoringTheirAlpha) {
  const Bitmap clear = SolidBitmap(10, 10, 0x00FF00, 0);
  // The picture's alpha is 0 everywhere, yet its green must replace the colour.
  BuildBackground(dest, Picture("clear.png", clear), kStyleCentre, kColour, 10, 10);
  ExpectPictureAt(dest, SolidBitmap(10, 10, 0x00FF00), 0, 0);
}

struct PlainColourCase {
  const char* name;
  int style;
  int tile;
  bool fileExists;
  const char* fileName;
};

class PlainColourTest : public BuildBackgroundTest,
                        public ::testing::WithParamInterface<PlainColourCase> {};

TEST_P(PlainColourTest, LeavesThePlainColour) {
  const PlainColourCase& c = GetParam();
  // An empty fileName leaves the folder path itself.
  std::string path = folder.path() + c.fileName;
  if (c.fileExists) {
    // Existing files named .png get a real picture and others get text; all three cases here
    // expect only the colour.
    if (path.ends_with(".png")) {
      SavePng(path, PatternBitmap(8, 8));
    } else {
      WriteFileAtomically(path, "not a picture");
    }
  }
  BuildBackground(dest, path, WallpaperStyleCode(c.style, c.tile), kColour, 40, 30);
  ExpectPictureAt(dest, Bitmap(), 0, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainColourTest,
    ::testing::Values(PlainColourCase{"MissingFile", 0, 0, false, "gone.png"},
                      PlainColourCase{"EmptyPath", 0, 0, false, ""},
                      PlainColourCase{"NotAPictureExtension", 0, 0, true, "notes.txt"}),
    [](const ::testing::TestParamInfo<PlainColourCase>& info) { return std::string(info.param.name); });

// GNOME's default: zoom over its blue. A portrait picture letterboxed by fit shows the desktop's
// gradient on both sides.
TEST_F(BuildBackgroundTest, DesktopPlacementsDrawThePictureOverTheDesktopsColours) {
  const std::string path = Picture("portrait.png", SolidBitmap(30, 90, 0x0000FF));
  // Zooming 30 x 90 to fill 100 x 60 covers the whole screen, so 0x883C02 shows nowhere.
  BuildBackground(dest, path, WallpaperStyleCode(10, 0), 0x883C02, 100, 60);
  ExpectPictureAt(dest, SolidBitmap(100, 60, 0x0000FF), 0, 0);
  // Fit scales 30 x 90 by 60 / 90 to 20 x 60, centred at (100 - 20) / 2 = 40, leaving the
  // black-to-white shading visible on both sides.
  BuildBackground(dest, path, kStyleFit, DesktopFill{0x000000, 0xFFFFFF, Shading::kHorizontal}, 100, 60);
  EXPECT_EQ(dest.pixel(0, 30), 0x000000u);
  EXPECT_EQ(dest.pixel(99, 30), 0xFFFFFFu);
  EXPECT_EQ(dest.pixel(50, 30), 0x0000FFu);
  // Equal values at rows 0 and 30 in one column show that the shading changes across, not down.
  EXPECT_EQ(dest.pixel(39, 30), dest.pixel(39, 0));  // the picture spans x 40..59
  EXPECT_NE(dest.pixel(39, 30), 0x0000FFu);
}

// A drawing zoomed to the screen is drawn at that size, as sharp as rsvg-convert draws it there,
// not its small rendering blown up.
TEST_F(BuildBackgroundTest, DrawingsAreDrawnAtTheSizeTheyAreShown) {
  const std::string svg = folder.path() + "shapes.svg";
  WriteFileAtomically(svg,
                      "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'>"
                      "<rect width='40' height='30' fill='#2040c0'/>"
                      "<circle cx='20' cy='15' r='9' fill='#e0a020'/></svg>");
  const std::string reference = folder.path() + "reference.png";
  // rsvg-convert must be on the PATH; otherwise system returns non-zero and the test stops here.
  // The reference is drawn directly at 400 x 300.
  ASSERT_EQ(std::system(("rsvg-convert -w 400 -h 300 -o '" + reference + "' '" + svg + "'").c_str()), 0);
  Bitmap expected;
  ASSERT_TRUE(LoadPictureByExtension(reference, expected));
  BuildBackground(dest, svg, kStyleFill, kColour, 400, 300);
  int worst = 0;
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) {
      // Shifts 0, 8 and 16 pick the three colour bytes; alpha is not compared.
      for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>(dest.pixel(x, y) >> shift & 0xFF);
        const int b = static_cast<int>(expected.pixel(x, y) >> shift & 0xFF);
        worst = std::max(worst, std::abs(a - b));
      }
    }
  }
  // A limit of 2 per channel allows for small rounding differences between the two renderers.
  EXPECT_LE(worst, 2);
}

TEST_F(BuildBackgroundTest, DamagedPictureIsAnError) {
  const std::string path = folder.path() + "damaged.png";
  // The file starts like a PNG but holds none, so BuildBackground throws Error rather than leaving
  // the plain colour.
  WriteFileAtomically(path, "\x89PNG not really");
  EXPECT_THROW(BuildBackground(dest, path, kStyleCentre, kColour, 40, 30), Error);
}

TEST(WallpaperStyleCode, TakesTheStyleUnlessItIsZero) {
  // Style 0 chooses by the tile flag: zero gives centre, and any non-zero value, 5 included, gives
  // tile.
  EXPECT_EQ(WallpaperStyleCode(0, 0), kStyleCentre);
  EXPECT_EQ(WallpaperStyleCode(0, 1), kStyleTile);
  EXPECT_EQ(WallpaperStyleCode(0, 5), kStyleTile);
  // A non-zero style wins over the tile flag.
  EXPECT_EQ(WallpaperStyleCode(2, 0), kStyleStretch);
  EXPECT_EQ(WallpaperStyleCode(2, 1), kStyleStretch);
  EXPECT_EQ(WallpaperStyleCode(6, 0), kStyleFit);
  EXPECT_EQ(WallpaperStyleCode(1, 0), kStyleTile);
}

}  // namespace
}  // namespace pictaro
