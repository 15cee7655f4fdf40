#pragma once
// Rows of any bitmap format as 24-bit blue, green, red, for the encoders.
#include <cstdint>

#include "model/core/bitmap.h"

namespace pictaro {

// Writes row y of `bitmap` into `bgr` (width * 3 bytes): grey levels and mono bits are spread
// to three equal channels.
void BgrRow(const Bitmap& bitmap, int y, std::uint8_t* bgr);

}  // namespace pictaro
