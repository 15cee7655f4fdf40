/*
 * Shared refusals for every decoder: each throws a FileError worded as "Cannot decode <path>:
 * <reason>", either before any pixels are allocated (size) or before a decoder's buffers are taken
 * (memory).
 */
#include "model/picture_io/picture_limits.h"

#include <limits>

#include "model/core/bitmap.h"

namespace pictaro {

FileError DecodeError(const std::string& path, const std::string& reason) {
  return FileError("Cannot decode " + path + ": " + reason);
}

void CheckPictureSize(const std::string& path, std::int64_t width, std::int64_t height) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  // Zero, negative or header-garbage sizes are refused here before any product is formed.
  if (width <= 0 || height <= 0) throw DecodeError(path, "the picture claims a size of " + size);
  // Bitmap keeps its sides in int; the pixel test alone would let a 1-pixel-high strip through.
  const bool too_wide = width > std::numeric_limits<int>::max() ||
                        height > std::numeric_limits<int>::max();
  // The product is only formed once both sides fit in int, so it stays below 2^62 and cannot
  // overflow int64.
  if (too_wide || width * height > kMaxBitmapPixels) {
    throw DecodeError(path, "the picture claims " + size + " pixels, more than the " +
                                std::to_string(kMaxBitmapPixels / 1'000'000) +
                                " megapixels Pictaro accepts");
  }
}

void CheckDecodeMemory(const std::string& path, std::int64_t bytes) {
  if (bytes <= kMaxDecodeBytes) return;
  // The shift rounds down to whole megabytes, so a claim one byte over 224 MB reads "224 MB of
  // memory, more than the 224 MB".
  throw DecodeError(path, "decoding it would take " + std::to_string(bytes >> 20) +
                              " MB of memory, more than the " +
                              std::to_string(kMaxDecodeBytes >> 20) +
                              " MB Pictaro allows for one picture");
}

}  // namespace pictaro
