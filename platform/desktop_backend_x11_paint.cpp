#include "platform/desktop_backend_x11_paint.h"

#include <algorithm>
#include <cstring>

#include "model/imaging/resample_hermite.h"

namespace pictaro {
namespace {

void Fill(Bitmap& bitmap, std::uint32_t colour) {
  for (int y = 0; y < bitmap.height(); ++y) {
    std::uint8_t* row = bitmap.row(y);
    for (int x = 0; x < bitmap.width(); ++x) {
      row[3 * x] = static_cast<std::uint8_t>(colour >> 16);
      row[3 * x + 1] = static_cast<std::uint8_t>(colour >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(colour);
    }
  }
}

// Copies `source` with its top-left corner at (left, top) (both >= 0), cut at dest's edges.
void Draw(Bitmap& dest, const Bitmap& source, int left, int top) {
  const int width = std::min(source.width(), dest.width() - left);
  for (int y = 0; y < source.height() && top + y < dest.height(); ++y) {
    std::memcpy(dest.row(top + y) + 3 * left, source.row(y), 3 * static_cast<std::size_t>(width));
  }
}

}  // namespace

int WallpaperStyleCode(int style, int tile) {
  if (style != 0) return style;
  return tile != 0 ? 1 : 0;
}

Bitmap PaintDesktop(const Bitmap& picture, int styleCode, std::uint32_t colour, int width,
                    int height) {
  Bitmap desktop(width, height);
  Fill(desktop, colour);
  if (picture.empty() || picture.format() != PixelFormat::kColour24 ||
      (styleCode != 0 && styleCode != 1 && styleCode != 2)) {
    return desktop;
  }
  if (styleCode == 0) {
    Draw(desktop, picture, std::max(0, (width - picture.width()) / 2),
         std::max(0, (height - picture.height()) / 2));
  } else if (styleCode == 1) {
    for (int y = 0; y < height; y += picture.height()) {
      for (int x = 0; x < width; x += picture.width()) Draw(desktop, picture, x, y);
    }
  } else {
    Bitmap stretched;
    stretched.assign(picture);
    stretched.removeAlpha();
    ResampleHermite(stretched, width, height);
    Draw(desktop, stretched, 0, 0);
  }
  return desktop;
}

}  // namespace pictaro
