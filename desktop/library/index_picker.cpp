/*
 * Implements the default IndexPicker and its factory.
 */
#include "desktop/library/index_picker.h"

#include <chrono>

namespace pictaro {

std::size_t ClockSeededPicker::Pick(std::size_t count) {
  engine_.seed(static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  // count - 1 would wrap around for a count of 0, which the interface rules out.
  std::uniform_int_distribution<std::size_t> index(0, count - 1);
  return index(engine_);
}

std::unique_ptr<IndexPicker> MakeClockSeededPicker() {
  return std::make_unique<ClockSeededPicker>();
}

}  // namespace pictaro
