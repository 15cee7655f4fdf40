#pragma once
// A rectangle of pixels: the part of a picture that is wanted, in that picture's coordinates.
// Pictures far larger than the screen are drawn only in the window that can be seen, so the
// numbers are 64-bit: positions and sums of sizes taken from layout files never wrap.
#include <algorithm>
#include <cstdint>

namespace pictaro {

struct PixelWindow {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;

  static PixelWindow Whole(std::int64_t width, std::int64_t height) { return {0, 0, width, height}; }

  std::int64_t right() const { return x + width; }
  std::int64_t bottom() const { return y + height; }
  bool empty() const { return width <= 0 || height <= 0; }

  // The common part; an empty window (size 0) when there is none.
  PixelWindow Intersected(const PixelWindow& other) const {
    const std::int64_t left = std::max(x, other.x);
    const std::int64_t top = std::max(y, other.y);
    const std::int64_t r = std::min(right(), other.right());
    const std::int64_t b = std::min(bottom(), other.bottom());
    if (r <= left || b <= top) return {left, top, 0, 0};
    return {left, top, r - left, b - top};
  }
  PixelWindow Moved(std::int64_t dx, std::int64_t dy) const { return {x + dx, y + dy, width, height}; }
  PixelWindow Grown(std::int64_t by) const { return {x - by, y - by, width + 2 * by, height + 2 * by}; }

  friend bool operator==(const PixelWindow&, const PixelWindow&) = default;
};

}  // namespace pictaro
