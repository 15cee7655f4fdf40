/*
 * Implements Bitmap's storage. allocate sizes one pixel vector from RowBytes times the height,
 * zero-fills it and drops any alpha plane. The alpha plane is a separate vector of one byte per
 * pixel, made only by ensureAlpha or fillAlpha. assign copies every field, and freeImage empties
 * both planes. pixel and setPixel treat a 24-bit pixel as blue, green, red bytes.
 */
#include "model/core/bitmap.h"

#include <algorithm>
#include <string>

#include "model/core/error.h"

namespace pictaro {

std::size_t RowBytes(int width, PixelFormat format) {
  const auto w = static_cast<std::size_t>(width);
  switch (format) {
    case PixelFormat::kColour24: return w * 3;
    case PixelFormat::kGrey8: return w;
    // Partial bytes round up: a width of 10 gives (10 + 7) / 8 = 2 bytes.
    case PixelFormat::kMono1: return (w + 7) / 8;
  }
  // Reached only for a value outside the enum's named members.
  return 0;
}

Bitmap::Bitmap(int width, int height, PixelFormat format) { allocate(width, height, format); }

void Bitmap::allocate(int width, int height, PixelFormat format) {
  // The product is taken in 64 bits, so 100000 x 100000 (10^10) is compared with the limit instead
  // of overflowing int.
  if (width < 0 || height < 0 ||
      static_cast<std::int64_t>(width) * height > kMaxBitmapPixels) {
    throw Error("Cannot create a bitmap of " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels");
  }
  width_ = width;
  height_ = height;
  format_ = format;
  stride_ = RowBytes(width, format);
  pixels_.assign(stride_ * static_cast<std::size_t>(height), 0);
  removeAlpha();
}

void Bitmap::ensureAlpha() {
  if (hasAlpha_) return;
  // The alpha plane has width_ bytes a row whatever the pixel format, so its rows do not follow
  // stride_.
  alpha_.assign(static_cast<std::size_t>(width_) * height_, 255);
  hasAlpha_ = true;
}

void Bitmap::removeAlpha() {
  alpha_.clear();
  alpha_.shrink_to_fit();
  hasAlpha_ = false;
}

void Bitmap::fillAlpha(std::uint8_t value) {
  ensureAlpha();
  std::fill(alpha_.begin(), alpha_.end(), value);
}

void Bitmap::assign(const Bitmap& source) {
  if (&source == this) return;
  width_ = source.width_;
  height_ = source.height_;
  format_ = source.format_;
  stride_ = source.stride_;
  pixels_ = source.pixels_;
  alpha_ = source.alpha_;
  hasAlpha_ = source.hasAlpha_;
}

void Bitmap::freeImage() {
  width_ = height_ = 0;
  stride_ = 0;
  pixels_.clear();
  pixels_.shrink_to_fit();
  removeAlpha();
}

// Blue at p[0] goes to bits 16 to 23: bytes 0x10, 0x20, 0x30 give 0x00102030.
std::uint32_t Bitmap::pixel(int x, int y) const {
  const std::uint8_t* p = row(y) + static_cast<std::size_t>(x) * 3;
  return static_cast<std::uint32_t>(p[2]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[0]) << 16);
}

void Bitmap::setPixel(int x, int y, std::uint32_t colour) {
  std::uint8_t* p = row(y) + static_cast<std::size_t>(x) * 3;
  p[0] = static_cast<std::uint8_t>(colour >> 16);  // blue
  p[1] = static_cast<std::uint8_t>(colour >> 8);   // green
  p[2] = static_cast<std::uint8_t>(colour);        // red
}

}  // namespace pictaro
