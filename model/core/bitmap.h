#pragma once
// An image in memory: rows of pixels in one of three formats, plus an optional separate alpha
// plane. 24-bit colour is stored blue, green, red. A bitmap without alpha plane counts as opaque.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pictaro {

enum class PixelFormat {
  kColour24,  // 3 bytes a pixel: blue, green, red
  kGrey8,     // 1 byte a pixel
  kMono1,     // 8 pixels a byte, most significant bit first; a set bit is white
};

// The largest picture Pictaro agrees to hold in memory. Decoders refuse bigger files before they
// allocate anything, and Bitmap refuses to allocate one.
inline constexpr std::int64_t kMaxBitmapPixels = 250'000'000;

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, PixelFormat format = PixelFormat::kColour24);

  int width() const { return width_; }
  int height() const { return height_; }
  PixelFormat format() const { return format_; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  // Bytes of one row of pixels; rows are packed without padding.
  std::size_t stride() const { return stride_; }
  std::uint8_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }
  const std::uint8_t* row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * stride_;
  }
  std::uint8_t* data() { return pixels_.data(); }
  const std::uint8_t* data() const { return pixels_.data(); }

  // Resizes to width x height in `format`, dropping the content: pixels become 0 and the alpha
  // plane is removed. Throws Error for a negative size or one above kMaxBitmapPixels.
  void allocate(int width, int height, PixelFormat format = PixelFormat::kColour24);

  bool hasAlpha() const { return hasAlpha_; }
  // Creates the alpha plane filled with 255 when there is none.
  void ensureAlpha();
  void removeAlpha();
  // Row y of the alpha plane; the plane must exist (see ensureAlpha).
  std::uint8_t* alphaRow(int y) { return alpha_.data() + static_cast<std::size_t>(y) * width_; }
  const std::uint8_t* alphaRow(int y) const {
    return alpha_.data() + static_cast<std::size_t>(y) * width_;
  }
  // Sets every alpha value, creating the plane when needed.
  void fillAlpha(std::uint8_t value);

  // Copies size, format, pixels and alpha plane; removes this bitmap's alpha plane when the
  // source has none.
  void assign(const Bitmap& source);
  // Empties the bitmap, alpha plane included.
  void freeImage();

  // Convenience for 24-bit bitmaps and tests: colour 0x00BBGGRR at (x, y).
  std::uint32_t pixel(int x, int y) const;
  void setPixel(int x, int y, std::uint32_t colour);
  std::uint8_t alphaAt(int x, int y) const { return hasAlpha_ ? alphaRow(y)[x] : 255; }

 private:
  int width_ = 0;
  int height_ = 0;
  PixelFormat format_ = PixelFormat::kColour24;
  std::size_t stride_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::vector<std::uint8_t> alpha_;
  bool hasAlpha_ = false;
};

// Bytes of one row of `width` pixels in `format`.
std::size_t RowBytes(int width, PixelFormat format);

}  // namespace pictaro
