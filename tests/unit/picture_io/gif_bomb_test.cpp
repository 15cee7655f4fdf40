// GIF files that claim more pixels than Pictaro accepts, a few dozen bytes each: refused with a
// FileError that names the path, in a child process whose peak memory stays small. (ImageMagick's
// own resource limits stop these already while the size is read, so the message is
// ImageMagick's, not the size check's.)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "model/core/error.h"
#include "model/picture_io/picture_io.h"
#include "picture_fixtures.h"

namespace pictaro {
namespace {

using test::TempFolder;

constexpr long kSmallProcessMegabytes = 100;

std::string Little16(unsigned value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// A two-colour GIF whose logical screen and only image claim width x height, with an image data
// block that holds a handful of codes: the rest of the picture would have to be invented.
std::string GifClaiming(unsigned width, unsigned height) {
  std::string bytes = "GIF89a" + Little16(width) + Little16(height);
  bytes += std::string("\x80\x00\x00", 3);                 // global colour table of 2 entries
  bytes += std::string("\x00\x00\x00\xff\xff\xff", 6);     // black, white
  bytes += "\x2c" + Little16(0) + Little16(0) + Little16(width) + Little16(height);
  bytes += std::string("\x00", 1);                         // no local table, not interlaced
  bytes += std::string("\x02\x02\x44\x01\x00", 5);         // LZW size 2: clear, 0, end
  bytes += "\x3b";
  return bytes;
}

int LoadExpectingRefusal(const std::string& path) {
  Bitmap bitmap;
  try {
    LoadPictureByExtension(path, bitmap);
    return 2;
  } catch (const FileError& error) {
    const std::string message = error.what();
    std::fprintf(stderr, "[ message  ] %s\n", message.c_str());
    return message.rfind("Cannot decode " + path + ": ", 0) == 0 && bitmap.empty() ? 0 : 4;
  } catch (...) {
    return 3;
  }
}

struct GifBomb {
  const char* name;
  unsigned width;
  unsigned height;
};

void PrintTo(const GifBomb& bomb, std::ostream* out) { *out << bomb.name; }

class GifBombTest : public ::testing::TestWithParam<GifBomb> {};

TEST_P(GifBombTest, IsRefusedWithoutGrowingTheProcess) {
  TempFolder folder;
  const std::string path = folder.file("bomb.gif");
  test::WriteBytes(path, GifClaiming(GetParam().width, GetParam().height));
  int status = -1;
  const long peak = test::ChildPeakMegabytes(LoadExpectingRefusal, path, &status);
  EXPECT_EQ(status, 0) << "0 = refused naming the path, 2 = loaded, 3 = another exception, "
                          "4 = a message without the path";
  EXPECT_LT(peak, kSmallProcessMegabytes);
  std::printf("[ figures  ] %s: peak %ld MB\n", GetParam().name, peak);
}

INSTANTIATE_TEST_SUITE_P(Headers, GifBombTest,
                         ::testing::Values(GifBomb{"gif_65535_x_65535", 65535, 65535},
                                           GifBomb{"gif_20000_x_12501", 20000, 12501}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pictaro
