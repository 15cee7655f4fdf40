#pragma once
// What every decoder promises about the bitmap it delivers, checked by reading all of it (so that
// AddressSanitizer sees a bitmap smaller than its size claims).
#include <cstdint>

#include "fuzz_support.h"
#include "model/core/bitmap.h"

namespace pictaro::fuzz {

// Where the pixel sums go, so that the reads are not optimised away.
inline volatile unsigned gPixelSum = 0;

inline void CheckDecodedBitmap(const Bitmap& bitmap) {
  if (bitmap.width() <= 0 || bitmap.height() <= 0) Violated("a decoded picture is empty");
  if (static_cast<std::int64_t>(bitmap.width()) * bitmap.height() > kMaxBitmapPixels)
    Violated("a decoded picture is larger than the limit");
  if (bitmap.format() != PixelFormat::kColour24) Violated("a decoded picture is not 24-bit");
  unsigned sum = 0;
  for (int y = 0; y < bitmap.height(); ++y) {
    const std::uint8_t* row = bitmap.row(y);
    for (std::size_t i = 0; i < bitmap.stride(); ++i) sum += row[i];
    if (bitmap.hasAlpha()) {
      const std::uint8_t* alpha = bitmap.alphaRow(y);
      for (int x = 0; x < bitmap.width(); ++x) sum += alpha[x];
    }
  }
  gPixelSum = sum;
}

// A refused picture must leave the caller's bitmap as it was.
inline void CheckUntouched(const Bitmap& bitmap, int width, int height) {
  if (bitmap.width() != width || bitmap.height() != height)
    Violated("a refused picture changed the caller's bitmap");
}

}  // namespace pictaro::fuzz
