#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "image_compare.h"
#include "model/imaging/framed_photo.h"
#include "model/imaging/resample_nearest.h"
#include "model/picture_io/picture_io.h"

namespace pictaro {
namespace {

using testing::SameImage;
using testing::Solid;
using testing::WriteText;

constexpr std::uint32_t kRed = 0x0000FF;

// A program folder with photos, a frame with a transparent window and its JPEG mask.
//   frame.png: 40 x 30, a 5-pixel opaque red border around a transparent window, and a
//              transparent 3 x 3 notch in its top-left corner.
//   mask.jpg:  80 x 60 black with a white rectangle (16..63, 16..47), edges on JPEG block
//              borders so the decoded levels are exactly 0 and 255. Sampled to 40 x 30 it is
//              white over (8..31, 8..23).
// The pictures are made once for the suite; every test starts without definition files.
class FramedPhotoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new testing::TempFolder;
    testing::Run("convert -size 1600x1200 gradient:red-blue -quality 90 " + Big());
    testing::Run("convert -size 80x60 plasma:fractal -seed 5 -quality 90 " + Small());
    testing::Run("convert -size 80x60 xc:black -fill white -draw 'rectangle 16,16 63,47' "
                 "-quality 100 " + dir->file("mask.jpg"));
    Bitmap frame = Solid(40, 30, kRed, 255);
    for (int y = 5; y < 25; ++y) {
      for (int x = 5; x < 35; ++x) frame.alphaRow(y)[x] = 0;
    }
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 3; ++x) frame.alphaRow(y)[x] = 0;
    }
    SavePng(FrameFile(), frame);
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  void SetUp() override {
    std::remove(dir->file("frame.ini").c_str());
    std::remove(dir->file("default.ini").c_str());
  }

  static std::string Big() { return dir->file("big.jpg"); }
  static std::string Small() { return dir->file("small.jpg"); }
  static std::string FrameFile() { return dir->file("frame.png"); }
  void Definition(const std::string& text, const std::string& name = "frame.ini") {
    WriteText(dir->file(name), "[frame]\r\n" + text);
  }

  // The small photo as the renderer must see it: decoded and sampled to 40 x 30.
  Bitmap SmallFitted() const {
    Bitmap b;
    LoadJpeg(Small(), b);
    ResampleNearest(b, 40, 30);
    return b;
  }

  static bool MaskWhite(int x, int y) { return x >= 8 && x <= 31 && y >= 8 && y <= 23; }
  static bool FrameOpaque(int x, int y) {
    const bool border = x < 5 || x >= 35 || y < 5 || y >= 25;
    return border && !(x < 3 && y < 3);
  }

  static testing::TempFolder* dir;
};

testing::TempFolder* FramedPhotoTest::dir = nullptr;

TEST_F(FramedPhotoTest, PlainPhotoWithShadowInAnEmptySlot) {
  Bitmap dest;
  RenderFramedPhoto(Big(), dir->path(), 200, 150, dest, true);
  ASSERT_EQ(dest.width(), 228);
  ASSERT_EQ(dest.height(), 178);
  Bitmap photo;
  LoadJpeg(Big(), photo);
  ResampleNearest(photo, 200, 150);
  for (int y = 0; y < 178; ++y) {
    for (int x = 0; x < 228; ++x) {
      const bool inPhoto = x >= 14 && x <= 213 && y >= 14 && y <= 163;
      if (inPhoto) {
        ASSERT_EQ(dest.alphaAt(x, y), 255) << x << "," << y;
        ASSERT_EQ(dest.pixel(x, y), photo.pixel(x - 14, y - 14)) << x << "," << y;
      } else if (x < 4 || y < 4) {
        ASSERT_EQ(dest.alphaAt(x, y), 0) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(dest.pixel(218, 168), 0u);  // the shadow below and right is black
  EXPECT_GT(dest.alphaAt(218, 168), 0);
  EXPECT_LT(dest.alphaAt(218, 168), 255);
}

// A phone's portrait shot: stored 8 x 6 with EXIF orientation 6. It is fitted upright, so it
// fills a portrait slot instead of lying sideways in it.
TEST_F(FramedPhotoTest, PortraitPhoneShotFillsAPortraitSlot) {
  const std::string phone = PICTARO_SOURCE_DIR "/tests/fuzz/corpus/jpeg_load/exif_orientation6.jpg";
  Bitmap dest;
  RenderFramedPhoto(phone, dir->path(), 60, 80, dest, false);
  Bitmap upright;
  LoadJpeg(phone, upright);
  ASSERT_EQ(upright.width(), 6);
  ResampleNearest(upright, 60, 80);
  EXPECT_TRUE(SameImage(upright, dest));
}

TEST_F(FramedPhotoTest, PlainPhotoWithoutShadowIsTheFittedPhoto) {
  Bitmap dest;
  RenderFramedPhoto(Big(), dir->path(), 200, 150, dest, false);
  Bitmap photo;
  LoadJpeg(Big(), photo);
  ResampleNearest(photo, 200, 150);
  EXPECT_TRUE(SameImage(photo, dest));
}

TEST_F(FramedPhotoTest, TypeZeroCutsByTheMaskAndLaysTheFrameOver) {
  Definition("ftype=0\r\nmark=mask.jpg\r\n");
  Bitmap dest;
  RenderFramedPhoto(Small(), FrameFile(), 40, 30, dest, false);
  const Bitmap photo = SmallFitted();
  Bitmap expected(40, 30);
  expected.ensureAlpha();
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      if (FrameOpaque(x, y)) {
        expected.setPixel(x, y, kRed);
        expected.alphaRow(y)[x] = 255;
      } else if (MaskWhite(x, y)) {
        expected.setPixel(x, y, photo.pixel(x, y));
        expected.alphaRow(y)[x] = 255;
      } else {
        // Both transparent: the colour is the frame's, turned grey by the resample.
        expected.setPixel(x, y, 0x808080);
        expected.alphaRow(y)[x] = 0;
      }
    }
  }
  EXPECT_TRUE(SameImage(expected, dest));

  Bitmap shadowed;
  RenderFramedPhoto(Small(), FrameFile(), 40, 30, shadowed, true);
  ASSERT_EQ(shadowed.width(), 68);
  ASSERT_EQ(shadowed.height(), 58);
  EXPECT_EQ(shadowed.pixel(14 + 20, 14 + 15), photo.pixel(20, 15));
  EXPECT_EQ(shadowed.pixel(14 + 1, 14 + 15), kRed);
}

// On a screen of scale 2 the box comes twice as large; the shadow must look the same, twice as
// large (radius and offset doubled), and the frame and mask must be stretched smoothly rather
// than in blocks of nearest pixels.
TEST_F(FramedPhotoTest, AtScaleTwoTheShadowDoublesAndFramesStretchSmoothly) {
  Definition("ftype=0\r\nmark=mask.jpg\r\nshowshadow=1\r\n");
  Bitmap one, two;
  RenderFramedPhoto(Small(), FrameFile(), 40, 30, one, true, 1.0);
  RenderFramedPhoto(Small(), FrameFile(), 80, 60, two, true, 2.0);
  ASSERT_EQ(one.width(), 40 + 28);
  ASSERT_EQ(two.width(), 80 + 56);  // 2 x offset 8 + trunc(5 x radius 8)
  ASSERT_EQ(two.height(), 60 + 56);
  // Below the middle of the picture's bottom edge the shadow fades the same way, at twice the
  // distance.
  for (int d = 0; d < 14; ++d) {  // to the canvas's bottom edge
    const int atOne = one.alphaAt(14 + 20, 14 + 30 + d);
    const int atTwo = two.alphaAt(28 + 40, 28 + 60 + 2 * d);
    EXPECT_NEAR(atOne, atTwo, 12) << "distance " << d;
  }

  // A hard-edged frame and mask stretched 2.5 times: nearest pixels keep only the levels 0 and
  // 255, the Hermite filter gives the edges steps in between.
  const auto levelsBetween = [](const Bitmap& b) {
    int between = 0;
    for (int y = 0; y < b.height(); ++y) {
      for (int x = 0; x < b.width(); ++x) between += b.alphaAt(x, y) != 0 && b.alphaAt(x, y) != 255;
    }
    return between;
  };
  Bitmap nearest, smooth;
  RenderFramedPhoto(Small(), FrameFile(), 100, 75, nearest, false, 1.0);
  RenderFramedPhoto(Small(), FrameFile(), 100, 75, smooth, false, 2.0);
  ASSERT_EQ(smooth.width(), 100);
  EXPECT_EQ(levelsBetween(nearest), 0);
  EXPECT_GT(levelsBetween(smooth), 100);
}

TEST_F(FramedPhotoTest, OtherTypesCutByTheMaskWithoutFrameOrShadow) {
  for (const char* type : {"1", "2", "7"}) {
    SCOPED_TRACE(type);
    Definition(std::string("ftype=") + type + "\r\nmark=mask.jpg\r\n");
    Bitmap dest;
    RenderFramedPhoto(Small(), FrameFile(), 40, 30, dest, true);
    Bitmap expected = SmallFitted();
    expected.ensureAlpha();
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) expected.alphaRow(y)[x] = MaskWhite(x, y) ? 255 : 0;
    }
    EXPECT_TRUE(SameImage(expected, dest));
  }
}

TEST_F(FramedPhotoTest, MissingMaskMakesThePhotoHalfTransparent) {
  Definition("ftype=2\r\nmark=nothere.jpg\r\n");
  Bitmap dest;
  RenderFramedPhoto(Small(), FrameFile(), 40, 30, dest, true);
  Bitmap expected = SmallFitted();
  expected.fillAlpha(128);
  EXPECT_TRUE(SameImage(expected, dest));
}

TEST_F(FramedPhotoTest, OwnDefinitionWinsOverDefaultIni) {
  Definition("ftype=2\r\nmark=mask.jpg\r\n", "default.ini");
  Definition("ftype=-1\r\nshowshadow=0\r\n");
  Bitmap dest;
  RenderFramedPhoto(Small(), FrameFile(), 40, 30, dest, true);
  EXPECT_TRUE(SameImage(SmallFitted(), dest));  // plain, and no shadow

  std::remove(dir->file("frame.ini").c_str());
  RenderFramedPhoto(Small(), FrameFile(), 40, 30, dest, true);
  ASSERT_EQ(dest.width(), 40);
  EXPECT_EQ(dest.alphaAt(2, 2), 0);  // cut by default.ini's mask
  EXPECT_EQ(dest.alphaAt(20, 15), 255);
}

TEST_F(FramedPhotoTest, PhotoOfAnotherFormatTakesTheGeneralPath) {
  Bitmap png;
  LoadJpeg(Small(), png);
  SavePng(dir->file("photo.png"), png);
  Bitmap dest;
  RenderFramedPhoto(dir->file("photo.png"), dir->path(), 40, 30, dest, false);
  EXPECT_TRUE(SameImage(SmallFitted(), dest));
}

TEST_F(FramedPhotoTest, UnknownPhotoExtensionLeavesOnlyTheFrame) {
  WriteText(dir->file("notes.xyz"), "not a picture");
  Definition("ftype=0\r\nmark=mask.jpg\r\n");
  Bitmap dest;
  RenderFramedPhoto(dir->file("notes.xyz"), FrameFile(), 40, 30, dest, false);
  ASSERT_EQ(dest.width(), 30);  // the smaller side of the box, square
  ASSERT_EQ(dest.height(), 30);
  EXPECT_EQ(dest.pixel(1, 15), kRed);
  EXPECT_EQ(dest.alphaAt(1, 15), 255);
  EXPECT_EQ(dest.alphaAt(15, 15), 0);
}

TEST_F(FramedPhotoTest, ZeroWidthBoxKeepsThePhotoAtFullSize) {
  Bitmap dest;
  RenderFramedPhoto(Small(), dir->path(), 0, 150, dest, false);
  Bitmap photo;
  LoadJpeg(Small(), photo);
  EXPECT_TRUE(SameImage(photo, dest));
}

TEST_F(FramedPhotoTest, FailuresLeaveDestAsItWas) {
  struct Failing {
    const char* name;
    std::string photo;
    int w, h;
  };
  WriteText(dir->file("broken.jpg"), "garbage");
  const Failing cases[] = {
      {"missing JPEG photo", dir->file("gone.jpg"), 200, 150},
      {"missing PNG photo", dir->file("gone.png"), 200, 150},
      {"undecodable photo", dir->file("broken.jpg"), 200, 150},
      {"height 0", Small(), 200, 0},
      {"width and height 0", Small(), 0, 0},
      {"absurd box, JPEG", Small(), INT32_MAX, INT32_MAX},
      {"absurd box, PNG", "", INT32_MAX, INT32_MAX},
      {"negative width", Small(), -200, 150},
  };
  Bitmap png;
  LoadJpeg(Small(), png);
  SavePng(dir->file("photo.png"), png);
  for (const Failing& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string photo = c.photo.empty() ? dir->file("photo.png") : c.photo;
    Bitmap dest = Solid(3, 2, 0x010203, 44);
    RenderFramedPhoto(photo, dir->path(), c.w, c.h, dest, true);
    EXPECT_TRUE(SameImage(Solid(3, 2, 0x010203, 44), dest));
  }
}

}  // namespace
}  // namespace pictaro
