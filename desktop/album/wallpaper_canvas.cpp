/*
 * Builds the geometry the wallpaper is composed on, and the album's anchor on the root, from the
 * monitor that AlbumMonitor picks out of the screen layout. CanvasOf keeps root coordinates for a
 * whole-desktop picture and moves the album monitor to the origin otherwise. AlbumAnchorOnRoot
 * always gives root coordinates. InDevicePixels converts a slot's lengths by the layout's scale.
 */
#include "desktop/album/wallpaper_canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pictaro {

WallpaperCanvas CanvasOf(const ScreenLayout& layout, const std::string& wantedMonitor,
                         bool wholeDesktop) {
  const MonitorArea& album = AlbumMonitor(layout, wantedMonitor);
  WallpaperCanvas canvas;
  canvas.scale = layout.scale;
  canvas.albumWidth = album.width;
  canvas.albumHeight = album.height;
  if (wholeDesktop) {
    canvas.width = layout.rootWidth;
    canvas.height = layout.rootHeight;
    canvas.areas = layout.monitors;
    canvas.albumRight = album.right();
    canvas.albumTop = album.y;
  } else {
    canvas.width = album.width;
    canvas.height = album.height;
    // For a per-monitor picture the album monitor is the only area, moved to the origin. For
    // example, a 1920x1080 monitor at (1920, 0) becomes the area (0, 0, 1920, 1080), with
    // albumRight 1920 and albumTop 0.
    MonitorArea whole = album;
    whole.x = 0;
    whole.y = 0;
    canvas.areas = {whole};
    canvas.albumRight = album.width;
    canvas.albumTop = 0;
  }
  return canvas;
}

AlbumAnchor AlbumAnchorOnRoot(const ScreenLayout& layout, const std::string& wantedMonitor) {
  const MonitorArea& album = AlbumMonitor(layout, wantedMonitor);
  return {album.right(), album.y, layout.scale,
          ScreenBox{album.x, album.y, album.width, album.height}};
}

LayoutSlot InDevicePixels(LayoutSlot slot, double scale) {
  slot.l = ToDevicePixels(slot.l, scale);
  slot.t = ToDevicePixels(slot.t, scale);
  slot.r = ToDevicePixels(slot.r, scale);
  slot.b = ToDevicePixels(slot.b, scale);
  return slot;
}

}  // namespace pictaro
