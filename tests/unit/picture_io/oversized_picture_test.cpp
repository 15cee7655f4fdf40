// Headers that claim more than kMaxBitmapPixels: refused before any pixel memory is taken, so the
// process stays small even though the files claim gigabytes of pixels.
#include <gtest/gtest.h>

#include <string>

#include "model/core/error.h"
#include "model/picture_io/jpeg_sampling.h"
#include "model/picture_io/picture_io.h"
#include "picture_fixtures.h"

namespace pictaro {
namespace {

using test::TempFolder;

constexpr long kSmallProcessMegabytes = 100;

std::string BigEndian32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string PngChunk(const std::string& type, const std::string& data) {
  return BigEndian32(static_cast<std::uint32_t>(data.size())) + type + data +
         BigEndian32(test::Crc32(type + data));
}

// A valid PNG header for width x height RGB pixels, followed by a scrap of image data.
std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
  const std::string ihdr = BigEndian32(width) + BigEndian32(height) + std::string("\x08\x02\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) +
         PngChunk("IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) +
         PngChunk("IEND", "");
}

// A real small JPEG whose frame header is rewritten to claim width x height.
std::string JpegClaiming(const TempFolder& folder, int width, int height) {
  const std::string path = folder.file("small.jpg");
  test::RunTool("convert -size 16x16 xc:gray '" + path + "'");
  std::string bytes = test::ReadBytes(path);
  const auto frame = bytes.find("\xFF\xC0");
  if (frame == std::string::npos) throw std::runtime_error("no baseline frame header");
  bytes[frame + 5] = static_cast<char>(height >> 8);
  bytes[frame + 6] = static_cast<char>(height & 0xFF);
  bytes[frame + 7] = static_cast<char>(width >> 8);
  bytes[frame + 8] = static_cast<char>(width & 0xFF);
  return bytes;
}

std::string Little(std::uint32_t value, int size) {
  std::string bytes;
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return bytes;
}

// An uncompressed 8-bit grey TIFF claiming width x height, with a few bytes of strip data.
std::string TiffClaiming(std::uint32_t width, std::uint32_t height) {
  struct Tag { int id; int type; std::uint32_t value; };  // type 3 SHORT, 4 LONG
  const Tag tags[] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},      {259, 3, 1},
                      {262, 3, 1},     {273, 4, 0},      {277, 3, 1},      {278, 4, height},
                      {279, 4, 0xFFFFFFF0u}};
  const std::uint32_t dataOffset = 8 + 2 + 9 * 12 + 4;
  std::string bytes = "II*" + std::string(1, '\0') + Little(8, 4) + Little(9, 2);
  for (const Tag& tag : tags) {
    const std::uint32_t value = tag.id == 273 ? dataOffset : tag.value;
    bytes += Little(tag.id, 2) + Little(tag.type, 2) + Little(1, 4) +
             (tag.type == 3 ? Little(value, 2) + Little(0, 2) : Little(value, 4));
  }
  return bytes + Little(0, 4) + std::string(64, '\x7f');
}

int LoadExpectingRefusal(const std::string& path) {
  Bitmap bitmap;
  try {
    LoadPictureByExtension(path, bitmap);
    return 2;
  } catch (const FileError&) {
    return 0;
  } catch (...) {
    return 3;
  }
}

struct Bomb {
  const char* name;
  const char* file;
  std::string (*bytes)(const TempFolder&);
};

// Found by the JPEG fuzzer: under the pixel limit (59 135 x 4 139), but four separate scans make
// libjpeg keep every coefficient of the picture, about 2 GB, for 153 bytes of file.
std::string MultiScanJpegBomb(const TempFolder&) {
  static const char bytes[] =
    "\xff\xd8\xff\xe0\x00\x10\x00\x01\x00\x00\x00\x00\x00\x00\x09\x09\x0d\x11\x0d\x0e\x0f\x10\xff\xdb"
    "\x00\x43\x01\x03\x03\x03\x04\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x20\x00\x00\x00\x00\x10\x29\x10\x10\x9e\x10\x10\x10\x10"
    "\x10\x10\x10\x10\x10\x10\x10\xca\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\x10\xff"
    "\xc0\x00\x14\x08\xe6\xff\x10\x2b\x04\x01\x11\x00\x02\x11\x01\x03\x11\x01\x04\x11\x00\x00\x11\x04"
    "\x06\x4f\x20\xd1\xc5\xaa\xd1\xf1\xff\xda\x00\x08\x01\x03\x01\x01\x3f\x10\x7d\x33\xa6\x0e\xdc\xc7"
    "\x44\x44\x31\xfc\xbf\xfb\xc7\xff\xd9";
  return std::string(bytes, sizeof bytes - 1);
}

const Bomb kBombs[] = {
    {"png_50000_x_50000", "bomb.png", [](const TempFolder&) { return PngClaiming(50000, 50000); }},
    {"png_20000_x_12501", "bomb.png", [](const TempFolder&) { return PngClaiming(20000, 12501); }},
    {"jpeg_65000_x_65000", "bomb.jpg",
     [](const TempFolder& folder) { return JpegClaiming(folder, 65000, 65000); }},
    {"tiff_60000_x_60000", "bomb.tif", [](const TempFolder&) { return TiffClaiming(60000, 60000); }},
    {"jpeg_multi_scan_under_the_pixel_limit", "scans.jpg", MultiScanJpegBomb},
};

class OversizedPictureTest : public ::testing::TestWithParam<Bomb> {};

TEST_P(OversizedPictureTest, IsRefusedWithoutGrowingTheProcess) {
  TempFolder folder;
  const std::string path = folder.file(GetParam().file);
  test::WriteBytes(path, GetParam().bytes(folder));
  int status = -1;
  const long peak = test::ChildPeakMegabytes(LoadExpectingRefusal, path, &status);
  EXPECT_EQ(status, 0) << "0 = FileError, 2 = loaded, 3 = another exception";
  EXPECT_LT(peak, kSmallProcessMegabytes);
}

INSTANTIATE_TEST_SUITE_P(Headers, OversizedPictureTest, ::testing::ValuesIn(kBombs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OversizedPictureTest, MessageNamesPathAndLimit) {
  TempFolder folder;
  const std::string png = folder.file("bomb.png");
  const std::string jpeg = folder.file("bomb.jpg");
  test::WriteBytes(png, PngClaiming(50000, 50000));
  test::WriteBytes(jpeg, JpegClaiming(folder, 65000, 65000));
  Bitmap bitmap;
  for (const std::string& path : {png, jpeg}) {
    try {
      LoadPictureByExtension(path, bitmap);
      ADD_FAILURE() << path << " was loaded";
    } catch (const FileError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(path), std::string::npos) << message;
      EXPECT_NE(message.find("250 megapixels"), std::string::npos) << message;
    }
  }
  EXPECT_THROW(LoadJpeg(jpeg, bitmap), FileError);
  EXPECT_THROW(LoadJpegNearest(jpeg, 300, 200, bitmap), FileError);
  EXPECT_TRUE(bitmap.empty());
  // The size alone is still readable: it costs nothing.
  EXPECT_EQ(ReadJpegSize(jpeg).width, 65000);
}

}  // namespace
}  // namespace pictaro
