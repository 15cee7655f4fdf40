/*
 * Turns one row of a colour, grey or one-bit bitmap into packed three-byte pixels: colour rows are
 * copied as they are, and single channels are spread to all three bytes.
 */
#include "model/picture_io/bgr_rows.h"

#include <cstring>

namespace pictaro {

void BgrRow(const Bitmap& bitmap, int y, std::uint8_t* bgr) {
  const std::uint8_t* row = bitmap.row(y);
  switch (bitmap.format()) {
    case PixelFormat::kColour24:
      std::memcpy(bgr, row, static_cast<std::size_t>(bitmap.width()) * 3);
      return;
    case PixelFormat::kGrey8:
      for (int x = 0; x < bitmap.width(); ++x, bgr += 3) bgr[0] = bgr[1] = bgr[2] = row[x];
      return;
    case PixelFormat::kMono1:
      for (int x = 0; x < bitmap.width(); ++x, bgr += 3) {
        // Bits are read most significant first, so pixel 9 is bit 0x40 of byte 1.
        const bool white = (row[x / 8] & (0x80 >> (x % 8))) != 0;
        bgr[0] = bgr[1] = bgr[2] = white ? 255 : 0;
      }
      return;
  }
}

}  // namespace pictaro
