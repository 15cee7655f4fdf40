/*
 * Converts model bitmaps to Qt images for drawing, and Qt colours to the packed 0x00BBGGRR value.
 */
#include "editor/bitmap_image.h"

#include <QColor>

#include "model/imaging/colour_conversion.h"

namespace pictaro {

QImage ToQImage(const Bitmap& source) {
  if (source.empty()) return {};
  Bitmap colour;
  const Bitmap* bitmap = &source;
  // Other formats are converted in a local copy, so the source bitmap is never changed.
  if (source.format() != PixelFormat::kColour24) {
    colour.assign(source);
    ConvertToColour24(colour);
    bitmap = &colour;
  }
  const bool alpha = bitmap->hasAlpha();
  QImage image(bitmap->width(), bitmap->height(),
               alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < bitmap->height(); ++y) {
    const std::uint8_t* in = bitmap->row(y);
    const std::uint8_t* a = alpha ? bitmap->alphaRow(y) : nullptr;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap->width(); ++x) {
      // Each pixel's three bytes are read blue first, so byte 2 becomes red; without alpha every
      // pixel is opaque.
      out[x] = qRgba(in[3 * x + 2], in[3 * x + 1], in[3 * x], a != nullptr ? a[x] : 255);
    }
  }
  return image;
}

std::uint32_t ColourOf(const QColor& colour) {
  // Pure red (255, 0, 0) packs to 0x000000FF, and pure blue packs to 0x00FF0000.
  return static_cast<std::uint32_t>(colour.blue()) << 16 |
         static_cast<std::uint32_t>(colour.green()) << 8 | static_cast<std::uint32_t>(colour.red());
}

}  // namespace pictaro
