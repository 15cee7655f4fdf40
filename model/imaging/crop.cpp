/*
 * Cuts a bitmap to an inclusive rectangle. The corners are ordered and clamped to the bitmap in
 * 64-bit arithmetic. Each kept row is then copied into a new bitmap of the same format: byte-wise
 * for colour and grey, bit by bit for 1-bit, with the alpha row alongside.
 */
#include "model/imaging/crop.h"

#include <algorithm>
#include <cstring>

namespace pictaro {
namespace {

// Copies n bits starting at bit `from` and realigns them to bit 0 of the output. The row is zeroed
// first because bits are only ever set.
void CopyBits(const std::uint8_t* in, int from, std::uint8_t* out, int n) {
  std::memset(out, 0, RowBytes(n, PixelFormat::kMono1));
  for (int i = 0; i < n; ++i) {
    const int x = from + i;
    if ((in[x >> 3] >> (7 - (x & 7))) & 1) out[i >> 3] |= 0x80 >> (i & 7);
  }
}

}  // namespace

void Crop(Bitmap& bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // 64 bits: x2 + 1 must not overflow for a corner at the largest 32-bit value.
  const std::int64_t left = std::max<std::int64_t>(std::min(x1, x2), 0);
  const std::int64_t top = std::max<std::int64_t>(std::min(y1, y2), 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{std::max(x1, x2)} + 1, bitmap.width());
  const std::int64_t bottom =
      std::min<std::int64_t>(std::int64_t{std::max(y1, y2)} + 1, bitmap.height());
  const int w = static_cast<int>(std::max<std::int64_t>(right - left, 0));
  const int h = static_cast<int>(std::max<std::int64_t>(bottom - top, 0));
  // For example, corners at x 500 on a 100-wide bitmap give left 500, right 100 and w 0, so l
  // falls back to 0 instead of pointing past the row.
  const int l = static_cast<int>(w > 0 ? left : 0);
  const int t = static_cast<int>(h > 0 ? top : 0);

  Bitmap out(w, h, bitmap.format());
  if (bitmap.hasAlpha()) out.ensureAlpha();
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* in = bitmap.row(t + y);
    switch (bitmap.format()) {
      case PixelFormat::kColour24:
        std::memcpy(out.row(y), in + static_cast<std::size_t>(l) * 3, static_cast<std::size_t>(w) * 3);
        break;
      case PixelFormat::kGrey8:
        std::memcpy(out.row(y), in + l, static_cast<std::size_t>(w));
        break;
      case PixelFormat::kMono1:
        CopyBits(in, l, out.row(y), w);
        break;
    }
    if (bitmap.hasAlpha()) std::memcpy(out.alphaRow(y), bitmap.alphaRow(t + y) + l, w);
  }
  bitmap = std::move(out);
}

}  // namespace pictaro
