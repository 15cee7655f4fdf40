// Real PSD and TIFF pictures made by ImageMagick's convert, well under the pixel limit but too
// large to decode in 256 MB (24 megapixels: ImageMagick's pixel cache alone takes 192 MB), are
// refused before their pixels are decoded; the same formats at 6 megapixels still load. The
// peak memory of each decoding is measured in a child process.
#include <gtest/gtest.h>

#include <string>

#include "model/core/error.h"
#include "model/picture_io/picture_io.h"
#include "picture_fixtures.h"

namespace pictaro {
namespace {

using test::TempFolder;

constexpr long kMaxPictureMegabytes = 256;

constexpr int kRefused = 0;
constexpr int kLoaded = 1;

struct Giant {
  const char* name;
  const char* file;
  const char* size;
  const char* options;
  int expected;
};

const Giant kGiants[] = {
    {"psd_24_megapixels", "giant.psd", "6000x4000", "-compress RLE", kRefused},
    {"tiff_24_megapixels", "giant.tif", "6000x4000", "-compress zip", kRefused},
    {"psd_6_megapixels", "large.psd", "3000x2000", "-compress RLE", kLoaded},
    {"tiff_6_megapixels", "large.tif", "3000x2000", "-compress zip", kLoaded},
};

void PrintTo(const Giant& giant, std::ostream* out) { *out << giant.name; }

int Load(const std::string& path) {
  Bitmap bitmap;
  try {
    LoadPictureByExtension(path, bitmap);
    return bitmap.empty() ? 3 : kLoaded;
  } catch (const FileError& error) {
    return std::string(error.what()).find("224 MB") != std::string::npos ? kRefused : 4;
  } catch (...) {
    return 5;
  }
}

class GiantPictureTest : public ::testing::TestWithParam<Giant> {};

TEST_P(GiantPictureTest, IsRefusedOrLoadedWithin256Megabytes) {
  const Giant& giant = GetParam();
  TempFolder folder;
  const std::string path = folder.file(giant.file);
  // A gradient, so that the file is not one run of a single colour.
  test::RunTool(std::string("convert -size ") + giant.size + " gradient:red-blue " + giant.options +
                " '" + path + "'");
  int status = -1;
  const long peak = test::ChildPeakMegabytes(Load, path, &status);
  std::printf("[ figures  ] %s: %s, peak %ld MB\n", giant.name,
              status == kLoaded ? "loaded" : status == kRefused ? "refused" : "failed", peak);
  EXPECT_EQ(status, giant.expected) << "0 refused for its memory, 1 loaded, other: failed";
  EXPECT_LT(peak, kMaxPictureMegabytes);
}

INSTANTIATE_TEST_SUITE_P(Formats, GiantPictureTest, ::testing::ValuesIn(kGiants),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pictaro
