/*
 * Composes the bare X11 desktop: a bitmap filled with the desktop fill, then a copy of the picture
 * drawn over it by the style code.
 */
#include "platform/desktop_backend_x11_paint.h"

#include <utility>

namespace pictaro {

Bitmap PaintDesktop(const Bitmap& picture, int styleCode, const DesktopFill& fill, int width,
                    int height) {
  Bitmap desktop;
  PaintDesktopFill(desktop, fill, width, height);
  if (!picture.empty()) {
    Bitmap copy;
    copy.assign(picture);
    DrawWallpaperPicture(desktop, std::move(copy), styleCode);
  }
  return desktop;
}

}  // namespace pictaro
