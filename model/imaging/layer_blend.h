#pragma once
// Row-level pieces of layer compositing shared by TQVMLayer::Merge and StackLayers: reading a
// source layer's rows as 24-bit colour with alpha, capping alpha, and the source-over blend.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/core/bitmap.h"

namespace pictaro::layer_blend {

// Reads the rows of one source layer as 24-bit colour and alpha, standing in for what the
// bitmap lacks: a row of 255s without alpha plane, a converted row for grey and 1-bit bitmaps.
class SourceRows {
 public:
  explicit SourceRows(const Bitmap& bitmap) : bitmap_(bitmap) {
    if (!bitmap.hasAlpha()) opaque_.assign(static_cast<std::size_t>(bitmap.width()), 255);
    if (bitmap.format() != PixelFormat::kColour24) {
      converted_.resize(static_cast<std::size_t>(bitmap.width()) * 3);
    }
  }

  const std::uint8_t* alpha(int y) const {
    return bitmap_.hasAlpha() ? bitmap_.alphaRow(y) : opaque_.data();
  }

  const std::uint8_t* colour(int y) {
    const std::uint8_t* row = bitmap_.row(y);
    switch (bitmap_.format()) {
      case PixelFormat::kColour24:
        return row;
      case PixelFormat::kGrey8:
        for (int x = 0; x < bitmap_.width(); ++x) {
          converted_[3 * x] = converted_[3 * x + 1] = converted_[3 * x + 2] = row[x];
        }
        return converted_.data();
      case PixelFormat::kMono1:
        for (int x = 0; x < bitmap_.width(); ++x) {
          const std::uint8_t v = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
          converted_[3 * x] = converted_[3 * x + 1] = converted_[3 * x + 2] = v;
        }
        return converted_.data();
    }
    return row;
  }

 private:
  const Bitmap& bitmap_;
  std::vector<std::uint8_t> opaque_;
  std::vector<std::uint8_t> converted_;
};

// Both layers cover these n pixels: lays upper over lower (lower's alpha capped at c1) into out.
// out may be lower itself: each pixel is read before it is written.
void BlendOverlap(const std::uint8_t* lower, const std::uint8_t* lowerAlpha, int c1,
                  const std::uint8_t* upper, const std::uint8_t* upperAlpha,
                  std::uint8_t* out, std::uint8_t* outAlpha, int n);

void CapAlpha(const std::uint8_t* in, int cap, std::uint8_t* out, int n);
void CapAlphaByMask(const std::uint8_t* in, const std::uint8_t* mask, int cap, std::uint8_t* out,
                    int n);

inline int ClampCap(std::int32_t transparency) {
  return std::clamp<std::int32_t>(transparency, 0, 255);
}

// A row of width pixels of the colour 0x00BBGGRR, in the bitmap's B, G, R byte order.
std::vector<std::uint8_t> ColourRow(std::uint32_t colour, int width);

}  // namespace pictaro::layer_blend
