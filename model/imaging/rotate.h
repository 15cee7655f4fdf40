#pragma once
#include <cstdint>

#include "model/core/bitmap.h"
#include "model/core/pixel_window.h"
#include "model/core/turned_size.h"

namespace pictaro {

// Turns the bitmap by degrees, counter-clockwise for positive angles, with bicubic
// interpolation about its centre. The canvas grows to hold the turned image; the corners it
// uncovers are black and fully transparent. Multiples of 90 degrees are exact pixel moves.
// Grey and 1-bit bitmaps come out as 24-bit colour.
void Rotate(Bitmap& bitmap, double degrees);

// The canvas Rotate makes for a width x height picture.
TurnedExtent RotatedSize(std::int64_t width, std::int64_t height, double degrees);
// The part of a width x height picture that the part `window` of the turned canvas reads.
PixelWindow RotateSourceArea(std::int64_t width, std::int64_t height, double degrees,
                             const PixelWindow& window);
// The part `window` of what Rotate makes of a width x height picture, pixel for pixel, from
// `part`: the picture's pixels in `partArea`, which must hold RotateSourceArea of the window.
// Throws Error when the turned canvas would be too large, or for a window or part that does
// not fit.
Bitmap RotatePart(const Bitmap& part, const PixelWindow& partArea, std::int64_t width,
                  std::int64_t height, double degrees, const PixelWindow& window);

}  // namespace pictaro
