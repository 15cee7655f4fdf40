// PNG and BMP files written by Pictaro: read back exactly by the loader and accepted by
// ImageMagick's own tools.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/core/error.h"
#include "model/picture_io/picture_io.h"
#include "picture_fixtures.h"

namespace pictaro {
namespace {

using test::TempFolder;

// Every pixel different, so that swapped channels, flipped rows or a shifted row all show.
Bitmap Gradient(int width, int height) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Low byte red, then green, then blue; values wrap, so x = 37 gives red 259 & 0xFF = 3.
      bitmap.setPixel(x, y, static_cast<std::uint32_t>((x * 7) & 0xFF) |
                                (static_cast<std::uint32_t>((y * 13) & 0xFF) << 8) |
                                (static_cast<std::uint32_t>((x + y * 3) & 0xFF) << 16));
    }
  }
  return bitmap;
}

// ASSERT failures here return from this helper only, so callers keep running after a mismatch.
void ExpectSamePixels(const Bitmap& expected, const Bitmap& actual) {
  ASSERT_EQ(actual.width(), expected.width());
  ASSERT_EQ(actual.height(), expected.height());
  ASSERT_EQ(actual.hasAlpha(), expected.hasAlpha());
  for (int y = 0; y < expected.height(); ++y) {
    // Comparing raw row bytes checks the in-memory channel order, not just what pixel() reports.
    ASSERT_EQ(std::memcmp(actual.row(y), expected.row(y), expected.stride()), 0) << "row " << y;
    // The alpha plane has one byte per pixel, so width bytes make up a row.
    if (expected.hasAlpha()) {
      ASSERT_EQ(std::memcmp(actual.alphaRow(y), expected.alphaRow(y), expected.width()), 0)
          << "alpha row " << y;
    }
  }
}

TEST(SavePngTest, AlphaPlaneRoundTripsAsRgba) {
  TempFolder folder;
  const std::string path = folder.file("mark.png");
  Bitmap bitmap = Gradient(37, 21);
  bitmap.ensureAlpha();
  for (int y = 0; y < bitmap.height(); ++y) {
    // The cast wraps: at x = 36, y = 20 the value is 272, which is stored as 16.
    for (int x = 0; x < bitmap.width(); ++x) bitmap.alphaRow(y)[x] = static_cast<std::uint8_t>(x * 7 + y);
  }
  SavePng(path, bitmap);
  Bitmap loaded;
  ASSERT_TRUE(LoadPictureByExtension(path, loaded));
  ExpectSamePixels(bitmap, loaded);
  // ImageMagick's identify sees four channels, so the alpha plane was written into the file.
  EXPECT_EQ(test::Output("identify -format '%w %h %[channels]' '" + path + "'"), "37 21 srgba");
}

TEST(SavePngTest, WithoutAlphaPlaneWritesRgb) {
  TempFolder folder;
  const std::string path = folder.file("photo.png");
  const Bitmap bitmap = Gradient(40, 30);
  SavePng(path, bitmap);
  Bitmap loaded;
  ASSERT_TRUE(LoadPictureByExtension(path, loaded));
  ExpectSamePixels(bitmap, loaded);
  // Byte 25 follows the 8-byte signature, IHDR length and type, width, height and bit depth; value
  // 2 means RGB.
  EXPECT_EQ(test::ReadBytes(path)[25], 2) << "IHDR colour type RGB";
}

TEST(SavePngTest, GreyBitmapIsWrittenAsColour) {
  TempFolder folder;
  const std::string path = folder.file("grey.png");
  Bitmap grey(4, 2, PixelFormat::kGrey8);
  grey.row(1)[3] = 200;
  SavePng(path, grey);
  Bitmap loaded;
  ASSERT_TRUE(LoadPictureByExtension(path, loaded));
  // Grey 200 is 0xC8, copied into each of the three channels.
  EXPECT_EQ(loaded.pixel(3, 1), 0xC8C8C8u);
  EXPECT_EQ(loaded.pixel(0, 0), 0u);
}

TEST(SaveBmp24Test, RoundTripsWithRowPaddingAndBottomUpRows) {
  TempFolder folder;
  // Widths 1 to 4 give 3, 6, 9 and 12 row bytes, which need 1, 2, 3 and 0 bytes of padding; 5 and
  // 37 add longer rows.
  for (const int width : {1, 2, 3, 4, 5, 37}) {
    const std::string path = folder.file("Pictaro" + std::to_string(width) + ".bmp");
    const Bitmap bitmap = Gradient(width, 9);
    SaveBmp24(path, bitmap);
    Bitmap loaded;
    ASSERT_TRUE(LoadPictureByExtension(path, loaded));
    ExpectSamePixels(bitmap, loaded);
    const std::string bytes = test::ReadBytes(path);
    // Rounds up to a multiple of four: width 5 gives 15 bytes, padded to 16.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    // 54 is the 14-byte file header plus the 40-byte info header, so nothing else sits between or
    // after the rows.
    EXPECT_EQ(bytes.size(), 54 + rowBytes * 9);
  }
}

TEST(SaveBmp24Test, HeaderIsAPlainBottomUpBitmapInfoHeader) {
  TempFolder folder;
  const std::string path = folder.file("Pictaro.bmp");
  Bitmap bitmap = Gradient(5, 3);
  bitmap.fillAlpha(0);  // the alpha plane is not part of a 24-bit BMP
  SaveBmp24(path, bitmap);
  const std::string bytes = test::ReadBytes(path);
  auto u32 = [&](std::size_t at) {
    std::uint32_t value = 0;
    // Reads four bytes little-endian, most significant last.
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
  };
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  // Offsets 2, 10, 14, 18 and 22 hold file size, pixel data offset, info header size, width and
  // height.
  EXPECT_EQ(u32(2), bytes.size());
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(18), 5u);
  EXPECT_EQ(u32(22), 3u);  // positive height: bottom-up
  EXPECT_EQ(bytes[28], 24);
  EXPECT_EQ(u32(30), 0u);  // BI_RGB
  // First stored row is the bottom row: pixel (0, 2).
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[54 + 2]), (bitmap.pixel(0, 2) >> 0) & 0xFF);
  // BMP stores blue, green, red, so the first byte is blue (bits 16 to 23) and the third is red
  // (the low byte).
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[54 + 0]), (bitmap.pixel(0, 2) >> 16) & 0xFF);
  EXPECT_EQ(test::Output("identify -format '%w %h %[channels] %m' '" + path + "'"), "5 3 srgb BMP3");
  // ImageMagick's own reader sees the same pixel at (1, 0), as raw red, green, blue bytes.
  const std::string rgb = test::Output("convert '" + path + "' -crop 1x1+1+0 -depth 8 rgb:-");
  // Cropping at +1+0 takes the top row, which is the last row stored, so ImageMagick confirms the
  // orientation on its own.
  ASSERT_EQ(rgb.size(), 3u);
  const std::uint32_t c = bitmap.pixel(1, 0);
  EXPECT_EQ(static_cast<std::uint8_t>(rgb[0]), c & 0xFF);
  EXPECT_EQ(static_cast<std::uint8_t>(rgb[1]), (c >> 8) & 0xFF);
  EXPECT_EQ(static_cast<std::uint8_t>(rgb[2]), (c >> 16) & 0xFF);
}

TEST(SavePictureTest, ReplacesAnExistingFileAndRefusesEmptyBitmaps) {
  TempFolder folder;
  const std::string png = folder.file("mark.png");
  const std::string bmp = folder.file("Pictaro.bmp");
  SavePng(png, Gradient(10, 10));
  SaveBmp24(bmp, Gradient(10, 10));
  // The smaller second save shows the old file was replaced, once with ordinary durability and
  // once with kDurable.
  SavePng(png, Gradient(3, 4));
  SaveBmp24(bmp, Gradient(3, 4), Durability::kDurable);
  Bitmap loaded;
  ASSERT_TRUE(LoadPictureByExtension(png, loaded));
  EXPECT_EQ(loaded.width(), 3);
  ASSERT_TRUE(LoadPictureByExtension(bmp, loaded));
  EXPECT_EQ(loaded.height(), 4);
  // An empty bitmap throws before the old file is touched, as the reload below checks.
  EXPECT_THROW(SavePng(png, Bitmap()), Error);
  EXPECT_THROW(SaveBmp24(bmp, Bitmap()), Error);
  ASSERT_TRUE(LoadPictureByExtension(png, loaded));
  EXPECT_EQ(loaded.width(), 3) << "a refused save leaves the old file";
}

// A folder under the root that does not exist makes the open fail, and the error must carry the
// full path.
TEST(SavePictureTest, MissingFolderIsAFileErrorNamingThePath) {
  const std::string path = "/nonexistent-folder/mark.png";
  try {
    SavePng(path, Gradient(2, 2));
    ADD_FAILURE();
  } catch (const FileError& error) {
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
  }
  EXPECT_THROW(SaveBmp24("/nonexistent-folder/Pictaro.bmp", Gradient(2, 2)), FileError);
}

}  // namespace
}  // namespace pictaro
