#pragma once
#include <cstdint>

#include "model/core/bitmap.h"

namespace pictaro {

// Resizes by nearest-pixel sampling: destination pixel (i, j) takes source pixel
// (trunc(i * rx), trunc(j * ry)) with rx = source width / width and ry = source height / height
// held as doubles. With an alpha plane, pixels of alpha 0 are first recoloured grey 128 and the
// plane is resized by the same rule. A width or height of 0 keeps that dimension. Grey and
// 1-bit bitmaps keep their format unless they have an alpha plane (the grey recolouring then
// makes them 24-bit colour). Throws Error for a negative or too large size, or for stretching
// an empty picture.
void ResampleNearest(Bitmap& bitmap, std::int32_t width, std::int32_t height);

}  // namespace pictaro
