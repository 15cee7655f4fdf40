#pragma once
// The size of the canvas that holds a w x h picture turned by an angle: the smallest whole
// number of pixels covering the turned rectangle (a hair of rounding error is forgiven, so that
// a turn by a multiple of 90 degrees keeps exact sides).
#include <cmath>
#include <cstdint>
#include <numbers>

namespace pictaro {

struct TurnedExtent {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

inline std::int64_t CoveringPixels(double extent) {
  return static_cast<std::int64_t>(std::ceil(extent - 1e-7));
}

inline TurnedExtent TurnedSize(double width, double height, double degrees) {
  const double quarters = degrees / 90.0;
  if (quarters == std::trunc(quarters)) {  // exact, whatever the size
    const bool across = std::fmod(std::fabs(quarters), 2.0) == 1.0;
    return {CoveringPixels(across ? height : width), CoveringPixels(across ? width : height)};
  }
  const double radians = degrees * std::numbers::pi / 180.0;
  const double c = std::fabs(std::cos(radians));
  const double s = std::fabs(std::sin(radians));
  return {CoveringPixels(width * c + height * s), CoveringPixels(width * s + height * c)};
}

}  // namespace pictaro
