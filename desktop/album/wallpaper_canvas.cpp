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
  slot.l = ToDevice(slot.l, scale);
  slot.t = ToDevice(slot.t, scale);
  slot.r = ToDevice(slot.r, scale);
  slot.b = ToDevice(slot.b, scale);
  return slot;
}

std::int32_t ToDevice(std::int32_t logical, double scale) {
  if (scale == 1.0) return logical;
  const double device = std::round(static_cast<double>(logical) * scale);
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(device, kLow, kHigh));
}

}  // namespace pictaro
