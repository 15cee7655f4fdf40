/*
 * Builds a background across all monitors in one of two ways: one BuildBackground over the whole
 * canvas, or a solid primary-colour fill with each monitor's part built at that monitor's size and
 * copied opaque to its corner.
 */
#include "desktop/album/canvas_background.h"

#include "desktop/album/build_background.h"

namespace pictaro {
namespace {

bool CoversAll(const MonitorArea& area, const WallpaperCanvas& canvas) {
  return area.x == 0 && area.y == 0 && area.width == canvas.width && area.height == canvas.height;
}

}  // namespace

void BuildCanvasBackground(Bitmap& dest, const std::string& picturePath, int styleCode,
                           const DesktopFill& fill, const WallpaperCanvas& canvas) {
  // Span, and a single area covering the whole canvas, take the one-screen path, which keeps a
  // one-monitor canvas identical to BuildBackground.
  if (styleCode == kStyleSpan ||
      (canvas.areas.size() == 1 && CoversAll(canvas.areas.front(), canvas))) {
    BuildBackground(dest, picturePath, styleCode, fill, canvas.width, canvas.height);
    return;
  }
  // Between monitors of different sizes lies root that no monitor shows.
  PaintDesktopFill(dest, DesktopFill{fill.primary, fill.primary, Shading::kSolid}, canvas.width,
                   canvas.height);
  for (const MonitorArea& area : canvas.areas) {
    Bitmap part;
    // Each part is built at its own area's size, so placement styles work per monitor as that
    // monitor's desktop would.
    BuildBackground(part, picturePath, styleCode, fill, area.width, area.height);
    DrawOpaque(dest, part, area.x, area.y);
  }
}

}  // namespace pictaro
