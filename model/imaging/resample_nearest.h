#pragma once
#include <cstdint>

#include "model/core/bitmap.h"
#include "model/core/pixel_window.h"

namespace pictaro {

// Resizes by nearest-pixel sampling: destination pixel (i, j) takes source pixel
// (trunc(i * rx), trunc(j * ry)) with rx = source width / width and ry = source height / height
// held as doubles. With an alpha plane, pixels of alpha 0 are first recoloured grey 128 and the
// plane is resized by the same rule. A width or height of 0 keeps that dimension. Grey and
// 1-bit bitmaps keep their format unless they have an alpha plane (the grey recolouring then
// makes them 24-bit colour). Throws Error for a negative or too large size, or for stretching
// an empty picture.
void ResampleNearest(Bitmap& bitmap, std::int32_t width, std::int32_t height);

// The part `window` (within width x height) of what ResampleNearest gives, pixel for pixel,
// without making the rest: a picture stretched far beyond the screen costs only what is seen.
Bitmap ResampleNearestPart(const Bitmap& source, std::int32_t width, std::int32_t height,
                           const PixelWindow& window);

}  // namespace pictaro
