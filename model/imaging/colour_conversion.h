#pragma once
#include "model/core/bitmap.h"

namespace pictaro {

// Grey level of a colour pixel as the mask rule takes it: (R*21 + G*71 + B*8) div 100.
inline std::uint8_t MaskGrey(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<std::uint8_t>((red * 21 + green * 71 + blue * 8) / 100);
}

// Turns a grey or 1-bit bitmap into 24-bit colour in place (a set bit is white); a colour
// bitmap is left alone. The alpha plane is kept.
void ConvertToColour24(Bitmap& bitmap);

// Turns a colour or 1-bit bitmap into 8-bit grey in place by MaskGrey (a set bit is 255); a
// grey bitmap is left alone. The alpha plane is kept.
void ConvertToGrey8(Bitmap& bitmap);

}  // namespace pictaro
