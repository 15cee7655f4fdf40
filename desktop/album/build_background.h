#pragma once
// The screen-sized background under the album: the desktop's colour (or gradient) with the
// wallpaper picture drawn over it the way the desktop places it.
#include <cstdint>
#include <string>

#include "model/core/bitmap.h"
#include "model/imaging/wallpaper_placement.h"

namespace pictaro {

// Makes `dest` width x height, opaque, painted with `fill`, and draws the colour pixels of
// `picturePath` over it by `styleCode` (wallpaper_placement.h): centre (top-left part of a
// picture larger than the screen), tile from the top-left corner and stretch with the Hermite
// filter keep their classic arithmetic; the other codes place the picture as the desktops do.
// The decoder is chosen by the file's bytes, whatever its extension (LoadPictureByContent). A
// missing file, or one that neither its bytes nor its extension name as a picture, leaves the
// plain fill. A file that exists but cannot be decoded throws the reader's FileError (dest then
// holds the fill).
void BuildBackground(Bitmap& dest, const std::string& picturePath, int styleCode,
                     const DesktopFill& fill, int width, int height);

// The same over one plain colour (0x00BBGGRR).
void BuildBackground(Bitmap& dest, const std::string& picturePath, int styleCode,
                     std::uint32_t colour, int width, int height);

}  // namespace pictaro
