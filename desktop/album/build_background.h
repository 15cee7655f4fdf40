#pragma once
// The screen-sized background under the album: the desktop colour with a picture drawn over it
// centred, tiled or stretched.
#include <cstdint>
#include <string>

#include "model/core/bitmap.h"

namespace pictaro {

// Makes `dest` width x height, opaque, filled with `colour` (0x00BBGGRR), and draws the colour
// pixels of `picturePath` over it by `styleCode` (wallpaper_style.h): centre (top-left part of a
// picture larger than the screen), tile from the top-left corner, stretch with the Hermite
// filter; any other code draws nothing. A missing file, or one whose extension names no picture
// format, leaves the plain colour. A file that exists but cannot be decoded throws the reader's
// FileError (dest then holds the plain colour).
void BuildBackground(Bitmap& dest, const std::string& picturePath, int styleCode,
                     std::uint32_t colour, int width, int height);

// Copies the colour pixels of `source` into `dest` with its top-left corner at (x, y), clipped
// to `dest`. Both must be 24-bit colour; alpha planes are ignored and left as they are.
void DrawOpaque(Bitmap& dest, const Bitmap& source, int x, int y);

}  // namespace pictaro
