#pragma once
// What the bare X11 desktop shows: the picture drawn over the desktop colour the way the
// wallpaper values say, by the same rules Corvana composes its background with.
#include <cstdint>

#include "model/core/bitmap.h"

namespace pictaro {

// "WallpaperStyle" when it is not 0, else 1 (tile) when "TileWallpaper" is not 0, else 0
// (centre); 2 is stretch, anything else shows no picture.
int WallpaperStyleCode(int style, int tile);

// A width x height 24-bit bitmap of `colour` (0x00BBGGRR) with `picture`'s colour pixels drawn
// by `styleCode`: 0 at ((W - w) div 2, (H - h) div 2), each at least 0, so a larger picture
// shows its top-left part; 1 tiled from the top-left corner; 2 resampled to the whole size with
// the Hermite filter. No picture is drawn for other codes, or when `picture` is empty or not
// 24-bit colour (the picture decoders always give 24-bit colour).
Bitmap PaintDesktop(const Bitmap& picture, int styleCode, std::uint32_t colour, int width,
                    int height);

}  // namespace pictaro
