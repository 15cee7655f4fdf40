#pragma once
#include "model/core/bitmap.h"

namespace pictaro {

// Turns the bitmap by degrees, counter-clockwise for positive angles, with bicubic
// interpolation about its centre. The canvas grows to hold the turned image; the corners it
// uncovers are black and fully transparent. Multiples of 90 degrees are exact pixel moves.
// Grey and 1-bit bitmaps come out as 24-bit colour.
void Rotate(Bitmap& bitmap, double degrees);

}  // namespace pictaro
