#pragma once
// The random source of the libraries' draws, replaceable so that tests can script the draws.
#include <cstddef>
#include <memory>
#include <random>

namespace pictaro {

class IndexPicker {
 public:
  virtual ~IndexPicker() = default;
  // An index in [0, count - 1]; count is never 0.
  virtual std::size_t Pick(std::size_t count) = 0;
};

// Uniform over the pool: a 64-bit Mersenne twister reseeded from the high-resolution clock at
// every draw, read through std::uniform_int_distribution.
class ClockSeededPicker final : public IndexPicker {
 public:
  std::size_t Pick(std::size_t count) override;

 private:
  std::mt19937_64 engine_;
};

std::unique_ptr<IndexPicker> MakeClockSeededPicker();

}  // namespace pictaro
