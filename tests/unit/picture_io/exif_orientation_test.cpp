// Photos whose EXIF orientation tag says how to turn them are shown upright, by the full decoder,
// by the JPEG sampler (still the very bytes of a full decode followed by the nearest rule), by
// the size query the fit uses, and through ImageMagick for TIFF.
#include "model/picture_io/exif_orientation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/picture_io/jpeg_sampling.h"
#include "model/picture_io/picture_io.h"
#include "picture_fixtures.h"

namespace pictaro {
namespace {

using test::RunTool;
using test::TempFolder;

constexpr std::uint32_t kRed = 0x0000FF;  // 0x00BBGGRR
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kYellow = 0x00FFFF;

// An APP1 block holding only the orientation tag, in either byte order, as cameras write it.
std::string ExifBlock(int orientation, bool bigEndian) {
  const auto u16 = [bigEndian](int v) {
    return bigEndian ? std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}
                     : std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  };
  const auto u32 = [&](int v) { return bigEndian ? u16(0) + u16(v) : u16(v) + u16(0); };
  std::string tiff = std::string(bigEndian ? "MM" : "II") + u16(42) + u32(8);
  tiff += u16(1) + u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0) + u32(0);
  const std::string payload = std::string("Exif\0\0", 6) + tiff;
  const int length = static_cast<int>(payload.size()) + 2;
  return std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) +
         static_cast<char>(length & 0xFF) + payload;
}

// Copies the JPEG `from` to `to` with the orientation block right after its start marker.
void TagJpeg(const std::string& from, const std::string& to, int orientation) {
  const std::string bytes = test::ReadBytes(from);
  test::WriteBytes(to, bytes.substr(0, 2) + ExifBlock(orientation, orientation % 2 == 1) +
                           bytes.substr(2));
}

// Stored: red top-left, green top-right, blue bottom-left, yellow bottom-right, 40 x 24.
const std::string kQuadrants =
    "-size 20x12 xc:red -size 20x12 xc:lime +append "
    "\\( -size 20x12 xc:blue -size 20x12 xc:yellow +append \\) -append";

// The upright picture's size and corners, worked out by hand from the tag's meaning.
struct Upright {
  int orientation;
  const char* imageMagickName;
  int width, height;
  std::uint32_t topLeft, topRight, bottomLeft, bottomRight;
};

const Upright kUpright[] = {
    {1, "TopLeft", 40, 24, kRed, kGreen, kBlue, kYellow},
    {2, "TopRight", 40, 24, kGreen, kRed, kYellow, kBlue},
    {3, "BottomRight", 40, 24, kYellow, kBlue, kGreen, kRed},
    {4, "BottomLeft", 40, 24, kBlue, kYellow, kRed, kGreen},
    {5, "LeftTop", 24, 40, kRed, kBlue, kGreen, kYellow},
    {6, "RightTop", 24, 40, kBlue, kRed, kYellow, kGreen},
    {7, "RightBottom", 24, 40, kYellow, kGreen, kBlue, kRed},
    {8, "LeftBottom", 24, 40, kGreen, kYellow, kRed, kBlue},
};

void ExpectUpright(const Bitmap& bitmap, const Upright& u) {
  ASSERT_EQ(bitmap.width(), u.width);
  ASSERT_EQ(bitmap.height(), u.height);
  const int r = u.width - 3, b = u.height - 3;
  EXPECT_PRED3(test::ColoursNear, bitmap.pixel(2, 2), u.topLeft, 24);
  EXPECT_PRED3(test::ColoursNear, bitmap.pixel(r, 2), u.topRight, 24);
  EXPECT_PRED3(test::ColoursNear, bitmap.pixel(2, b), u.bottomLeft, 24);
  EXPECT_PRED3(test::ColoursNear, bitmap.pixel(r, b), u.bottomRight, 24);
}

TEST(ExifOrientation, EveryTagShowsThePhotoUpright) {
  TempFolder folder;
  const std::string plain = folder.file("plain.jpg");
  RunTool("convert " + kQuadrants + " -quality 95 '" + plain + "'");
  const std::string tiffSource = folder.file("plain.png");
  RunTool("convert " + kQuadrants + " '" + tiffSource + "'");
  for (const Upright& u : kUpright) {
    SCOPED_TRACE(u.orientation);
    const std::string jpeg = folder.file("tagged" + std::to_string(u.orientation) + ".jpeg");
    TagJpeg(plain, jpeg, u.orientation);
    Bitmap full;
    ASSERT_TRUE(LoadPictureByExtension(jpeg, full));
    ExpectUpright(full, u);
    const PictureSize size = ReadJpegSize(jpeg);
    EXPECT_EQ(size.width, u.width);
    EXPECT_EQ(size.height, u.height);
    Bitmap sampled;
    LoadJpegNearest(jpeg, 0, 0, sampled);
    ExpectUpright(sampled, u);

    // cjxl keeps a JPEG's orientation when it recompresses it losslessly.
    const std::string jxl = folder.file("tagged" + std::to_string(u.orientation) + ".jxl");
    RunTool("cjxl '" + jpeg + "' '" + jxl + "'");
    Bitmap fromJxl;
    ASSERT_TRUE(LoadPictureByExtension(jxl, fromJxl));
    ExpectUpright(fromJxl, u);

    // A PNG with an eXIf chunk (the TIFF part of the block) put in after its header chunk.
    const std::string png = folder.file("tagged" + std::to_string(u.orientation) + ".png");
    const std::string data = ExifBlock(u.orientation, u.orientation % 2 == 0).substr(10);
    const std::string type = "eXIf" + data;
    const std::uint32_t crc = test::Crc32(type);
    const auto be32 = [](std::uint32_t v) {
      return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                         static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    const std::string plainPng = test::ReadBytes(tiffSource);
    test::WriteBytes(png, plainPng.substr(0, 33) + be32(static_cast<std::uint32_t>(data.size())) +
                              type + be32(crc) + plainPng.substr(33));
    Bitmap fromPng;
    ASSERT_TRUE(LoadPictureByExtension(png, fromPng));
    ExpectUpright(fromPng, u);

    const std::string tiff = folder.file("tagged" + std::to_string(u.orientation) + ".tif");
    RunTool("convert '" + tiffSource + "' -orient " + u.imageMagickName + " '" + tiff + "'");
    Bitmap fromTiff;
    ASSERT_TRUE(LoadPictureByExtension(tiff, fromTiff));
    ExpectUpright(fromTiff, u);
  }
}

bool SameBytes(const Bitmap& a, const Bitmap& b) {
  return a.width() == b.width() && a.height() == b.height() && !a.hasAlpha() && !b.hasAlpha() &&
         std::memcmp(a.data(), b.data(), a.stride() * static_cast<std::size_t>(a.height())) == 0;
}

TEST(ExifOrientation, SamplingEqualsTheTurnedFullDecodeThenNearest) {
  TempFolder folder;
  const std::string plain = folder.file("plain.jpg");
  RunTool("convert -size 157x93 -seed 7 plasma:fractal -quality 90 '" + plain + "'");
  const struct {
    int width, height;
  } targets[] = {{0, 0}, {60, 40}, {40, 60}, {13, 7}, {1, 1}, {300, 5}, {3, 200}, {0, 31}, {94, 158}};
  for (int orientation = 1; orientation <= 8; ++orientation) {
    const std::string path = folder.file("tagged" + std::to_string(orientation) + ".jpg");
    TagJpeg(plain, path, orientation);
    Bitmap full;
    LoadJpeg(path, full);
    for (const auto& target : targets) {
      Bitmap sampled;
      LoadJpegNearest(path, target.width, target.height, sampled);
      EXPECT_TRUE(SameBytes(sampled, test::NearestReference(full, target.width, target.height)))
          << "orientation " << orientation << ", " << target.width << " x " << target.height;
    }
  }
}

// A sample far larger than the screen is read only in the part that is seen: each part must
// be that part of the whole sample, whichever way the photo is turned.
TEST(ExifOrientation, PartOfASampleIsThatPartOfTheWholeSample) {
  TempFolder folder;
  const std::string plain = folder.file("plain.jpg");
  RunTool("convert -size 157x93 -seed 7 plasma:fractal -quality 90 '" + plain + "'");
  const int width = 411, height = 250;  // stretched, so neighbouring pixels repeat
  const PixelWindow parts[] = {{0, 0, width, height}, {100, 37, 200, 120}, {0, 249, 411, 1},
                               {410, 0, 1, 250},      {7, 3, 1, 1},        {300, 200, 0, 50}};
  for (int orientation = 1; orientation <= 8; ++orientation) {
    const std::string path = folder.file("tagged" + std::to_string(orientation) + ".jpg");
    TagJpeg(plain, path, orientation);
    Bitmap whole;
    LoadJpegNearest(path, width, height, whole);
    for (const PixelWindow& w : parts) {
      Bitmap part;
      LoadJpegNearestPart(path, width, height, w, part);
      ASSERT_EQ(part.width(), w.width);
      ASSERT_EQ(part.height(), w.height);
      bool same = true;
      for (int y = 0; y < part.height() && part.width() > 0; ++y) {
        same = same && std::memcmp(part.row(y), whole.row(static_cast<int>(w.y) + y) + 3 * w.x,
                                   static_cast<std::size_t>(part.width()) * 3) == 0;
      }
      EXPECT_TRUE(same) << "orientation " << orientation << ", part " << w.x << "," << w.y << " "
                        << w.width << "x" << w.height;
    }
  }
}

TEST(ExifOrientation, DamagedOrForeignBlocksReadAsUpright) {
  const std::string good = ExifBlock(6, true).substr(4);
  EXPECT_EQ(ExifOrientationOf(good), 6);
  EXPECT_EQ(ExifOrientationOf(ExifBlock(8, false).substr(4)), 8);
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    EXPECT_EQ(ExifOrientationOf(good.substr(0, cut)), cut >= good.size() - 4 ? 6 : 1) << cut;
  }
  EXPECT_EQ(ExifOrientationOf(ExifBlock(9, true).substr(4)), 1);
  EXPECT_EQ(ExifOrientationOf(ExifBlock(0, true).substr(4)), 1);
  EXPECT_EQ(ExifOrientationOf("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>"), 1);
  std::string farOffset = good;
  farOffset[13] = '\x7F';  // the first directory "lies" far beyond the block
  EXPECT_EQ(ExifOrientationOf(farOffset), 1);
}

}  // namespace
}  // namespace pictaro
