#pragma once
#include <cstdint>

#include "model/core/bitmap.h"
#include "model/core/pixel_window.h"

namespace pictaro {

// Resizes with the Hermite filter (support 1, weight 2|t|^3 - 3|t|^2 + 1), rows then columns,
// the filter widened by the scale when shrinking. The alpha plane, if any, is filtered the same
// way. Grey and 1-bit bitmaps come out as 24-bit colour. A width or height of 0 keeps that
// dimension. Throws Error for a negative or too large size.
void ResampleHermite(Bitmap& bitmap, std::int32_t width, std::int32_t height);

// The part `window` (within width x height) of what ResampleHermite gives, pixel for pixel,
// filtering only the source rows and output columns that part needs.
Bitmap ResampleHermitePart(const Bitmap& source, std::int32_t width, std::int32_t height,
                           const PixelWindow& window);

// ResampleHermitePart for a picture whose transparent pixels hold colours of no meaning (a frame
// image): colours are weighted by their alpha before neighbours are mixed and divided by it
// after, so no transparent pixel's colour tints a soft edge. Transparent results are grey 128,
// as ResampleNearestPart leaves them. Without an alpha plane it is ResampleHermitePart.
Bitmap ResampleHermiteByAlphaPart(const Bitmap& source, std::int32_t width, std::int32_t height,
                                  const PixelWindow& window);

}  // namespace pictaro
