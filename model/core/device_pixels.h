#pragma once
// Layout lengths are logical pixels; a desktop scaled to 200 % shows each as two device pixels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace pictaro {

// A length of the layout (logical pixels) in device pixels at `scale` (device pixels per layout
// pixel): rounded to the nearest, exact at scale 1 for every 32-bit value, and kept within the
// 32-bit range.
inline std::int32_t ToDevicePixels(std::int32_t logical, double scale) {
  if (scale == 1.0) return logical;
  const double device = std::round(static_cast<double>(logical) * scale);
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(device, kLow, kHigh));
}

}  // namespace pictaro
