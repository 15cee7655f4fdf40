#pragma once
// What the bare X11 desktop shows: the picture drawn over the desktop colour the way the
// wallpaper values say, by the same rules Corvana composes its background with.
#include "model/core/bitmap.h"
#include "model/imaging/wallpaper_placement.h"

namespace pictaro {

// A width x height 24-bit bitmap painted with `fill` and `picture`'s colour pixels drawn by
// `styleCode` (DrawWallpaperPicture). No picture is drawn when `picture` is empty.
Bitmap PaintDesktop(const Bitmap& picture, int styleCode, const DesktopFill& fill, int width,
                    int height);

}  // namespace pictaro
