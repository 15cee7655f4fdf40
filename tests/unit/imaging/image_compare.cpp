/*
 * Implements the picture helpers that the imaging tests share. Solid builds flat bitmaps.
 * SameImage checks size, format and alpha-plane presence, then every pixel in row order, and
 * reports the first mismatch through DescribePixel. WriteText and Run write files and run shell
 * commands, and fail the current test when either fails.
 */
#include "image_compare.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pictaro::testing {

Bitmap Solid(int w, int h, std::uint32_t colour, int alpha) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b.setPixel(x, y, colour);
  }
  // A negative alpha, the default, leaves the bitmap without an alpha plane.
  if (alpha >= 0) b.fillAlpha(static_cast<std::uint8_t>(alpha));
  return b;
}

std::string DescribePixel(const Bitmap& bitmap, int x, int y) {
  std::ostringstream s;
  if (bitmap.format() == PixelFormat::kColour24) {
    const std::uint32_t c = bitmap.pixel(x, y);
    // Colours are held as 0x00BBGGRR, so red is the low byte: 0x3264C8 prints rgb(200,100,50).
    s << "rgb(" << (c & 0xFF) << "," << ((c >> 8) & 0xFF) << "," << (c >> 16) << ")";
  } else if (bitmap.format() == PixelFormat::kGrey8) {
    s << "grey(" << int{bitmap.row(y)[x]} << ")";
  } else {
    // One-bit rows pack eight pixels per byte with the most significant bit first, so pixel 2 is
    // bit 5 of byte 0.
    s << "bit(" << ((bitmap.row(y)[x >> 3] >> (7 - (x & 7))) & 1) << ")";
  }
  s << " a=" << int{bitmap.alphaAt(x, y)};
  return s.str();
}

namespace {

bool SamePixel(const Bitmap& a, const Bitmap& b, int x, int y) {
  if (a.alphaAt(x, y) != b.alphaAt(x, y)) return false;
  switch (a.format()) {
    case PixelFormat::kColour24: return a.pixel(x, y) == b.pixel(x, y);
    case PixelFormat::kGrey8: return a.row(y)[x] == b.row(y)[x];
    case PixelFormat::kMono1:
      // The XOR leaves a 1 only where the two bytes differ; shifting the pixel's own bit to the
      // bottom tests that pixel alone and ignores its seven neighbours in the byte.
      return ((a.row(y)[x >> 3] ^ b.row(y)[x >> 3]) >> (7 - (x & 7)) & 1) == 0;
  }
  return false;
}

}  // namespace

::testing::AssertionResult SameImage(const Bitmap& expected, const Bitmap& actual) {
  if (expected.width() != actual.width() || expected.height() != actual.height()) {
    return ::testing::AssertionFailure()
           << "size " << actual.width() << " x " << actual.height() << ", expected "
           << expected.width() << " x " << expected.height();
  }
  // The format must match before the pixel loop, because SamePixel reads both bitmaps in the
  // expected one's format.
  if (expected.format() != actual.format()) {
    return ::testing::AssertionFailure() << "pixel format differs";
  }
  if (expected.hasAlpha() != actual.hasAlpha()) {
    return ::testing::AssertionFailure()
           << (actual.hasAlpha() ? "has an alpha plane, expected none"
                                 : "has no alpha plane, expected one");
  }
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      if (!SamePixel(expected, actual, x, y)) {
        return ::testing::AssertionFailure()
               << "first difference at (" << x << ", " << y << "): "
               << DescribePixel(actual, x, y) << ", expected " << DescribePixel(expected, x, y);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // As with any gtest ASSERT in a void function, a failure returns only from this helper and the
  // calling test continues.
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

void Run(const std::string& command) {
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace pictaro::testing
