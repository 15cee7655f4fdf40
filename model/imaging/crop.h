#pragma once
#include <cstdint>

#include "model/core/bitmap.h"

namespace pictaro {

// Cuts the bitmap to the rectangle between the corners (x1, y1) and (x2, y2), both inclusive,
// in either order. Parts of the rectangle outside the bitmap are dropped, so the result may be
// smaller than asked, or empty. Keeps the format and the alpha plane.
void Crop(Bitmap& bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

}  // namespace pictaro
