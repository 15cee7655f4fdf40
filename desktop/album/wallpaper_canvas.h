#pragma once
// Where the wallpaper picture lies on the desktop and what it shows: a desktop that takes one
// picture for the whole desktop gets a picture of the root's size, every monitor's part drawn
// with the user's wallpaper; a desktop with a picture per monitor gets one of the album
// monitor's size. Either way the album hangs from the album monitor's top-right corner.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/core/device_pixels.h"
#include "model/settings/layout_slot.h"
#include "platform/screen_layout.h"

namespace pictaro {

struct WallpaperCanvas {
  std::int32_t width = 0;  // the picture, in device pixels
  std::int32_t height = 0;
  // The parts each drawn with the user's wallpaper, in the picture's coordinates.
  std::vector<MonitorArea> areas;
  // The album monitor's right edge and top in the picture's coordinates.
  std::int32_t albumRight = 0;
  std::int32_t albumTop = 0;
  // The album monitor's size: the most of the album that can be seen.
  std::int32_t albumWidth = 0;
  std::int32_t albumHeight = 0;
  double scale = 1.0;  // device pixels per layout pixel

  bool operator==(const WallpaperCanvas&) const = default;
};

// `wholeDesktop`: the picture covers the root (GNOME, bare X11), else only the album monitor.
// `wantedMonitor` names the album monitor (see AlbumMonitor).
WallpaperCanvas CanvasOf(const ScreenLayout& layout, const std::string& wantedMonitor,
                         bool wholeDesktop);

// Where the album hangs on the root: the album monitor's top-right corner, and the scale. The
// slot table and the clicks use root coordinates.
struct AlbumAnchor {
  std::int32_t right = 0;
  std::int32_t top = 0;
  double scale = 1.0;
  // The album monitor on the root: only what lies on it is drawn. Nothing: no bound.
  std::optional<ScreenBox> monitor = std::nullopt;
};
AlbumAnchor AlbumAnchorOnRoot(const ScreenLayout& layout, const std::string& wantedMonitor);

// The slot with its lengths (l, t, r, b) in device pixels; its angle and frame as they are.
LayoutSlot InDevicePixels(LayoutSlot slot, double scale);

}  // namespace pictaro
