/*
 * Builds a fresh width x height canvas filled with the colour and alpha, copies the overlapping
 * top-left block of old rows into it, then moves it over the caller's bitmap.
 */
#include "model/imaging/canvas_resize.h"

#include <algorithm>
#include <cstring>

#include "model/imaging/colour_conversion.h"
#include "model/imaging/fill_colour.h"
#include "model/imaging/picture_size_check.h"

namespace pictaro {

void ResizeCanvas(Bitmap& bitmap, std::int32_t width, std::int32_t height, std::uint32_t colour,
                  std::uint8_t alpha) {
  CheckNewPictureSize("Canvas resize", width, height);
  // The old pixels must be 24-bit so each kept row copies byte for byte, three bytes per pixel.
  ConvertToColour24(bitmap);
  Bitmap out(width, height);
  FillColour(out, colour);
  const bool withAlpha = bitmap.hasAlpha() || alpha != 255;
  if (withAlpha) out.fillAlpha(alpha);
  const int keepW = std::min(width, bitmap.width());
  const int keepH = std::min(height, bitmap.height());
  for (int y = 0; y < keepH; ++y) {
    std::memcpy(out.row(y), bitmap.row(y), static_cast<std::size_t>(keepW) * 3);
    if (!withAlpha) continue;
    if (bitmap.hasAlpha()) {
      std::memcpy(out.alphaRow(y), bitmap.alphaRow(y), static_cast<std::size_t>(keepW));
    } else {
      // The old bitmap had no alpha, so its kept pixels become fully opaque; only the new area
      // takes `alpha`.
      std::memset(out.alphaRow(y), 255, static_cast<std::size_t>(keepW));
    }
  }
  bitmap = std::move(out);
}

}  // namespace pictaro
