#pragma once
// The EXIF orientation tag (0x0112) that cameras and phones write instead of turning the pixels:
// 1 upright, 2 mirrored left-right, 3 turned 180 degrees, 4 mirrored top-bottom, 5 mirrored along
// the main diagonal, 6 to be turned 90 degrees clockwise, 7 mirrored along the other diagonal,
// 8 to be turned 90 degrees anticlockwise. Every picture is shown upright.
#include <string_view>

#include "model/core/bitmap.h"

namespace pictaro {

// The orientation stored in an APP1 payload ("Exif\0\0" followed by a TIFF structure), or 1
// when the payload is no EXIF block, has no such tag, is damaged or holds a value outside 1..8.
int ExifOrientationOf(std::string_view app1);

// Orientations 5 to 8 swap width and height.
inline bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// The stored pixel that shows at (x, y) of the upright picture, for a stored picture of
// `width` x `height` pixels.
struct StoredPixel {
  int x;
  int y;
};
StoredPixel StoredPixelOf(int orientation, int x, int y, int width, int height);

// Turns a stored picture (and its alpha plane) upright.
void TurnUpright(Bitmap& bitmap, int orientation);

}  // namespace pictaro
