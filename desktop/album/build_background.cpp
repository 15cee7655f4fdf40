#include "desktop/album/build_background.h"

#include <algorithm>
#include <cstring>

#include "desktop/album/wallpaper_style.h"
#include "model/core/file_io.h"
#include "model/imaging/fill_colour.h"
#include "model/imaging/resample_hermite.h"
#include "model/picture_io/picture_io.h"

namespace pictaro {
namespace {

void DrawCentred(Bitmap& dest, const Bitmap& picture) {
  // A picture larger than the screen is pinned to the top-left instead of being centred.
  const int x = std::max((dest.width() - picture.width()) / 2, 0);
  const int y = std::max((dest.height() - picture.height()) / 2, 0);
  DrawOpaque(dest, picture, x, y);
}

void DrawTiled(Bitmap& dest, const Bitmap& picture) {
  for (int y = 0; y < dest.height(); y += picture.height()) {
    for (int x = 0; x < dest.width(); x += picture.width()) DrawOpaque(dest, picture, x, y);
  }
}

void DrawStretched(Bitmap& dest, Bitmap& picture) {
  ResampleHermite(picture, dest.width(), dest.height());
  DrawOpaque(dest, picture, 0, 0);
}

}  // namespace

void DrawOpaque(Bitmap& dest, const Bitmap& source, int x, int y) {
  const int fromX = std::max(0, -x);
  const int fromY = std::max(0, -y);
  const int toX = std::min(source.width(), dest.width() - x);
  const int toY = std::min(source.height(), dest.height() - y);
  if (fromX >= toX) return;
  const std::size_t bytes = static_cast<std::size_t>(toX - fromX) * 3;
  for (int row = fromY; row < toY; ++row) {
    std::memcpy(dest.row(y + row) + static_cast<std::size_t>(x + fromX) * 3,
                source.row(row) + static_cast<std::size_t>(fromX) * 3, bytes);
  }
}

void BuildBackground(Bitmap& dest, const std::string& picturePath, int styleCode,
                     std::uint32_t colour, int width, int height) {
  dest.allocate(width, height);
  FillColour(dest, colour);
  if (!FileExists(picturePath)) return;
  Bitmap picture;
  if (!LoadPictureByExtension(picturePath, picture) || picture.empty()) return;
  switch (styleCode) {
    case kStyleCentre:
      DrawCentred(dest, picture);
      break;
    case kStyleTile:
      DrawTiled(dest, picture);
      break;
    case kStyleStretch:
      DrawStretched(dest, picture);
      break;
    default:
      break;
  }
}

}  // namespace pictaro
