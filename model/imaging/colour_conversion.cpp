/*
 * Converts bitmaps between 1-bit, 8-bit grey and 24-bit colour. Each conversion builds a new
 * bitmap of the target format that takes over the source's alpha plane, fills it pixel by pixel
 * from the source rows, then moves it into the caller's bitmap. A bitmap already in the target
 * format returns untouched.
 */
#include "model/imaging/colour_conversion.h"

#include <algorithm>
#include <utility>

namespace pictaro {
namespace {

// Bits are packed most significant first: for x = 10 it reads byte 1 and shifts right by 5.
std::uint8_t MonoBit(const std::uint8_t* row, int x) {
  return (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
}

// A new pixel buffer of the given format, taking over the alpha plane of `from`.
Bitmap WithAlphaOf(const Bitmap& from, PixelFormat format) {
  Bitmap to(from.width(), from.height(), format);
  if (from.hasAlpha()) {
    to.ensureAlpha();
    for (int y = 0; y < from.height(); ++y) {
      std::copy_n(from.alphaRow(y), from.width(), to.alphaRow(y));
    }
  }
  return to;
}

}  // namespace

void ConvertToColour24(Bitmap& bitmap) {
  if (bitmap.format() == PixelFormat::kColour24) return;
  Bitmap colour = WithAlphaOf(bitmap, PixelFormat::kColour24);
  const bool mono = bitmap.format() == PixelFormat::kMono1;
  for (int y = 0; y < bitmap.height(); ++y) {
    const std::uint8_t* in = bitmap.row(y);
    std::uint8_t* out = colour.row(y);
    for (int x = 0; x < bitmap.width(); ++x) {
      const std::uint8_t v = mono ? MonoBit(in, x) : in[x];
      out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = v;
    }
  }
  bitmap = std::move(colour);
}

void ConvertToGrey8(Bitmap& bitmap) {
  if (bitmap.format() == PixelFormat::kGrey8) return;
  Bitmap grey = WithAlphaOf(bitmap, PixelFormat::kGrey8);
  const bool mono = bitmap.format() == PixelFormat::kMono1;
  for (int y = 0; y < bitmap.height(); ++y) {
    const std::uint8_t* in = bitmap.row(y);
    std::uint8_t* out = grey.row(y);
    for (int x = 0; x < bitmap.width(); ++x) {
      // Colour pixels are stored blue, green, red, so byte 2 is passed as red.
      out[x] = mono ? MonoBit(in, x) : MaskGrey(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
    }
  }
  bitmap = std::move(grey);
}

}  // namespace pictaro
