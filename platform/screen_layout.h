#pragma once
// The monitors of the desktop as the album sees them: the root (the whole desktop, in device
// pixels) and each monitor's rectangle in it, with its connector name and whether it is primary.
#include <cstdint>
#include <string>
#include <vector>

namespace pictaro {

struct MonitorArea {
  std::string name;  // the connector (RandR output or monitor) name, such as "HDMI-1"
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool primary = false;

  std::int32_t right() const { return x + width; }
  bool operator==(const MonitorArea&) const = default;
};

struct ScreenLayout {
  std::int32_t rootWidth = 0;
  std::int32_t rootHeight = 0;
  // Device pixels per layout pixel: 2 on a desktop scaled to 200 %. One value for the whole
  // desktop, as X11 desktops have (Xft.dpi, GNOME's scaling factor).
  double scale = 1.0;
  // Never empty once made by ScreenLayoutOf: a root without monitors counts as one monitor.
  std::vector<MonitorArea> monitors;

  bool operator==(const ScreenLayout&) const = default;
};

// A layout made from what the display reports: monitors without area are dropped, and so is a
// monitor that wholly holds another one (a span set up over several screens, or the automatic
// monitor of an output that other monitors divide); with none left the root is one monitor
// called "default". A scale that is not a positive number reads as 1.
ScreenLayout ScreenLayoutOf(std::int32_t rootWidth, std::int32_t rootHeight,
                            std::vector<MonitorArea> monitors, double scale);

// The monitor that shows the album: the one whose name is `wanted` (an empty name wants the
// primary one), else the primary one, else the first. `layout` must have a monitor.
const MonitorArea& AlbumMonitor(const ScreenLayout& layout, const std::string& wanted);

// The monitors with the primary one first, the others in the layout's order: how desktops
// number their screens (Plasma's screen 0 is the primary one).
std::vector<MonitorArea> MonitorsPrimaryFirst(const ScreenLayout& layout);

// Xft.dpi from the text of an X resource database ("Xft.dpi:\t192") as a scale (dpi / 96);
// 1 when it is missing or no positive number.
double ScaleOfXftDpi(const std::string& resources);

// One line for the debug log: "2000x900 at scale 1: A 1280x800+0+0, *B 720x600+1280+0".
std::string DescribeScreenLayout(const ScreenLayout& layout);

}  // namespace pictaro
