#pragma once
#include <cstdint>

#include "model/core/bitmap.h"

namespace pictaro {

// Makes the bitmap width x height with its content kept at the top-left; the new area gets
// colour (0x00BBGGRR) and alpha. An alpha plane is created when alpha is not 255 or the bitmap
// had one. Grey and 1-bit bitmaps come out as 24-bit colour. Throws Error for a negative or too
// large size.
void ResizeCanvas(Bitmap& bitmap, std::int32_t width, std::int32_t height, std::uint32_t colour,
                  std::uint8_t alpha);

}  // namespace pictaro
