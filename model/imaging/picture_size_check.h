#pragma once
// Size checks shared by the operations that make a new picture: they refuse a size before
// allocating anything for it, so a hostile size costs nothing.
#include <cstdint>
#include <string>

#include "model/core/bitmap.h"
#include "model/core/error.h"

namespace pictaro {

inline void CheckNewPictureSize(const char* operation, std::int64_t width, std::int64_t height) {
  if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX ||
      width * height > kMaxBitmapPixels) {
    throw Error(std::string(operation) + ": cannot make a picture of " + std::to_string(width) +
                " x " + std::to_string(height) + " pixels");
  }
}

}  // namespace pictaro
