#pragma once
// The background of a wallpaper that may cover several monitors: each monitor's part drawn with
// the user's wallpaper the way that monitor's desktop draws it.
#include <string>

#include "desktop/album/wallpaper_canvas.h"
#include "model/core/bitmap.h"
#include "model/imaging/wallpaper_placement.h"

namespace pictaro {

// Makes `dest` the canvas's size, painted with `fill`, and draws `picturePath` by `styleCode`
// into every area of the canvas as BuildBackground draws it on a screen of the area's size;
// span (kStyleSpan) lays the picture once over the whole canvas, as it lies across all
// monitors. A canvas of one area that covers it all gives exactly what BuildBackground gives.
// Errors as BuildBackground's.
void BuildCanvasBackground(Bitmap& dest, const std::string& picturePath, int styleCode,
                           const DesktopFill& fill, const WallpaperCanvas& canvas);

}  // namespace pictaro
