/*
 * Turns what a display reports into a ScreenLayout and answers questions about it. ScreenLayoutOf
 * cleans the input: it fixes the scale, drops empty monitors and uses Holds and HoldsAnother to
 * drop monitors that enclose others. It always leaves at least one monitor, which AlbumMonitor
 * relies on; the other functions only read a finished layout.
 */
#include "platform/screen_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace pictaro {
namespace {

// Edges are inclusive, so a rectangle holds itself and any rectangle that shares its edges.
bool Holds(const MonitorArea& outer, const MonitorArea& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && inner.right() <= outer.right() &&
         inner.y + inner.height <= outer.y + outer.height;
}

bool HoldsAnother(const MonitorArea& monitor, const std::vector<MonitorArea>& all) {
  return std::any_of(all.begin(), all.end(), [&](const MonitorArea& other) {
    // Comparing addresses skips the monitor itself. Requiring that the other does not hold it back
    // keeps two monitors with the same rectangle, since each holds the other. A span 2560x1024+0+0
    // over A 1280x1024+0+0 and B 1280x1024+1280+0 is dropped; A and B stay.
    return &other != &monitor && Holds(monitor, other) && !(Holds(other, monitor));
  });
}

}  // namespace

ScreenLayout ScreenLayoutOf(std::int32_t rootWidth, std::int32_t rootHeight,
                            std::vector<MonitorArea> monitors, double scale) {
  ScreenLayout layout;
  layout.rootWidth = rootWidth;
  layout.rootHeight = rootHeight;
  layout.scale = std::isfinite(scale) && scale > 0 ? scale : 1.0;
  // Done before the containment test, so a zero-size entry inside a real monitor cannot make that
  // monitor count as a span and vanish.
  std::erase_if(monitors, [](const MonitorArea& m) { return m.width <= 0 || m.height <= 0; });
  for (const MonitorArea& monitor : monitors) {
    if (!HoldsAnother(monitor, monitors)) layout.monitors.push_back(monitor);
  }
  if (layout.monitors.empty()) {
    layout.monitors.push_back({"default", 0, 0, rootWidth, rootHeight, true});
  }
  return layout;
}

const MonitorArea& AlbumMonitor(const ScreenLayout& layout, const std::string& wanted) {
  const auto& monitors = layout.monitors;
  auto found = monitors.end();
  if (!wanted.empty()) {
    found = std::find_if(monitors.begin(), monitors.end(),
                         [&](const MonitorArea& m) { return m.name == wanted; });
  }
  if (found == monitors.end()) {
    found = std::find_if(monitors.begin(), monitors.end(),
                         [](const MonitorArea& m) { return m.primary; });
  }
  return found != monitors.end() ? *found : monitors.front();
}

std::vector<MonitorArea> MonitorsPrimaryFirst(const ScreenLayout& layout) {
  std::vector<MonitorArea> monitors = layout.monitors;
  std::stable_partition(monitors.begin(), monitors.end(),
                        [](const MonitorArea& m) { return m.primary; });
  return monitors;
}

double ScaleOfXftDpi(const std::string& resources) {
  std::istringstream lines(resources);
  std::string line;
  while (std::getline(lines, line)) {
    constexpr std::string_view kName = "Xft.dpi:";
    // Only a line that starts exactly with the name counts, and the first such line decides: a
    // malformed value gives 1 without looking further.
    if (line.compare(0, kName.size(), kName) != 0) continue;
    const std::string value = line.substr(kName.size());
    char* end = nullptr;
    const double dpi = std::strtod(value.c_str(), &end);
    const char* rest = end;
    // strtod skips the leading tab, and only spaces, tabs or a CR may follow the number. "\t192"
    // gives 2.0, "144\r" gives 1.5 and "96dpi" gives 1.
    const bool whole = rest != value.c_str() &&
                       std::all_of(rest, value.c_str() + value.size(),
                                   [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
    if (whole && std::isfinite(dpi) && dpi > 0) return dpi / 96.0;
    return 1.0;
  }
  return 1.0;
}

std::string DescribeScreenLayout(const ScreenLayout& layout) {
  std::ostringstream text;
  text << layout.rootWidth << 'x' << layout.rootHeight << " at scale " << layout.scale << ':';
  const char* separator = " ";
  for (const MonitorArea& m : layout.monitors) {
    text << separator << (m.primary ? "*" : "") << m.name << ' ' << m.width << 'x' << m.height
         << '+' << m.x << '+' << m.y;
    separator = ", ";
  }
  return text.str();
}

}  // namespace pictaro
