/*
 * Converts the bitmap to 24-bit colour, then writes the colour's three bytes into every pixel.
 */
#include "model/imaging/fill_colour.h"

#include "model/imaging/colour_conversion.h"

namespace pictaro {

void FillColour(Bitmap& bitmap, std::uint32_t colour) {
  ConvertToColour24(bitmap);
  // 0x00BBGGRR unpacks to blue, green, red, the order pixels are stored in.
  const std::uint8_t bgr[3] = {static_cast<std::uint8_t>(colour >> 16),
                               static_cast<std::uint8_t>(colour >> 8),
                               static_cast<std::uint8_t>(colour)};
  for (int y = 0; y < bitmap.height(); ++y) {
    std::uint8_t* p = bitmap.row(y);
    for (int x = 0; x < bitmap.width(); ++x) {
      p[3 * x] = bgr[0];
      p[3 * x + 1] = bgr[1];
      p[3 * x + 2] = bgr[2];
    }
  }
}

}  // namespace pictaro
