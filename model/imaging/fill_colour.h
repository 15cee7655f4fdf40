#pragma once
#include <cstdint>

#include "model/core/bitmap.h"

namespace pictaro {

// Paints every pixel in colour (0x00BBGGRR); the alpha plane is left as it is (Bitmap::fillAlpha
// sets that). Grey and 1-bit bitmaps become 24-bit colour first.
void FillColour(Bitmap& bitmap, std::uint32_t colour);

}  // namespace pictaro
