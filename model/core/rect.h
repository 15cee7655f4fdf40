#pragma once
// Four 32-bit signed integers in the order left, top, right, bottom. A layout slot is read into
// one as l, t, r, b, where right and bottom hold the slot's width and height, not coordinates.
#include <cstdint>

namespace pictaro {

struct TRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  friend bool operator==(const TRect&, const TRect&) = default;
};

}  // namespace pictaro
