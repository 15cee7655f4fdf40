#pragma once
// Layout numbers are any 32-bit integers a hand-edited layout file holds. Screen positions made
// from them are worked out in 32-bit arithmetic that wraps around, as the layout's own integer
// type does, instead of overflowing (undefined behaviour) near the ends of the range: callers
// compute in 64 bits and wrap the result.
#include <cstdint>

namespace pictaro {

inline std::int32_t WrapToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace pictaro
