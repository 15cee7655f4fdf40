// The smooth stretch of frame images: the colour a transparent pixel happens to hold must not
// show at the frame's soft edges.
#include <gtest/gtest.h>

#include <cstdint>

#include "image_compare.h"
#include "model/imaging/crop.h"
#include "model/imaging/resample_hermite.h"

namespace pictaro {
namespace {

// Red and opaque at the left, green but wholly transparent at the right, as a frame image drawn
// over a leftover picture is.
Bitmap RedBesideTransparentGreen(int width, int height) {
  Bitmap picture(width, height);
  picture.ensureAlpha();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool red = x < width / 2;
      picture.setPixel(x, y, red ? 0x0000FFu : 0x00FF00u);
      picture.alphaRow(y)[x] = red ? 255 : 0;
    }
  }
  return picture;
}

int GreenestSeenPixel(const Bitmap& picture) {
  int greenest = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.alphaRow(y)[x] != 0) greenest = std::max(greenest, int{picture.row(y)[3 * x + 1]});
    }
  }
  return greenest;
}

TEST(ResampleHermiteByAlpha, TransparentColoursDoNotTintTheSoftEdge) {
  const Bitmap source = RedBesideTransparentGreen(16, 4);
  const PixelWindow whole = PixelWindow::Whole(40, 10);
  const Bitmap plain = ResampleHermitePart(source, 40, 10, whole);
  ASSERT_GT(GreenestSeenPixel(plain), 20);  // what the plain stretch does at the edge
  const Bitmap weighted = ResampleHermiteByAlphaPart(source, 40, 10, whole);
  EXPECT_EQ(GreenestSeenPixel(weighted), 0);
  for (int y = 0; y < weighted.height(); ++y) {
    for (int x = 0; x < weighted.width(); ++x) {
      SCOPED_TRACE(::testing::Message() << "(" << x << "," << y << ")");
      EXPECT_EQ(weighted.alphaRow(y)[x], plain.alphaRow(y)[x]);  // alpha filtered as before
      if (weighted.alphaRow(y)[x] != 0) EXPECT_EQ(weighted.row(y)[3 * x + 2], 255);  // red
      else EXPECT_EQ(weighted.pixel(x, y), 0x808080u);
    }
  }
}

TEST(ResampleHermiteByAlpha, OpaquePicturesAndPartsAreAsThePlainStretch) {
  Bitmap opaque(13, 7);
  opaque.ensureAlpha();
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 13; ++x) {
      opaque.setPixel(x, y, static_cast<std::uint32_t>(x * 19 + y * 0x0F0B05));
      opaque.alphaRow(y)[x] = 255;
    }
  }
  const PixelWindow whole = PixelWindow::Whole(30, 17);
  EXPECT_TRUE(testing::SameImage(ResampleHermitePart(opaque, 30, 17, whole),
                                 ResampleHermiteByAlphaPart(opaque, 30, 17, whole)));

  const Bitmap edged = RedBesideTransparentGreen(16, 4);
  const Bitmap all = ResampleHermiteByAlphaPart(edged, 40, 10, PixelWindow::Whole(40, 10));
  const PixelWindow part{15, 2, 10, 5};
  Bitmap cut;
  cut.assign(all);
  Crop(cut, 15, 2, 24, 6);
  EXPECT_TRUE(testing::SameImage(cut, ResampleHermiteByAlphaPart(edged, 40, 10, part)));
}

}  // namespace
}  // namespace pictaro
