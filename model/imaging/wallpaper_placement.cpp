/*
 * Places a wallpaper picture on a screen-sized bitmap. PlacePicture turns a style code and the two
 * sizes into a box. DrawWallpaperPicture flattens the picture to opaque 24-bit colour and
 * resamples it to that box when the size differs. It then either repeats it in a grid through the
 * box's corner or copies it once, clipped, with DrawOpaque. PaintDesktopFill paints the colour or
 * gradient the picture is drawn over.
 */
#include "model/imaging/wallpaper_placement.h"

#include <algorithm>
#include <cstring>

#include "model/imaging/colour_conversion.h"
#include "model/imaging/resample_hermite.h"

namespace pictaro {
namespace {

// side * numerator / denominator rounded to the nearest whole pixel, at least 1.
int ScaledSide(int side, int numerator, int denominator) {
  // (2 s n + d) / 2d equals floor(s n / d + 1/2); e.g. 1200 * 1920 / 1600 gives (4608000 + 1600) /
  // 3200 = 1440.
  const std::int64_t scaled =
      (2 * std::int64_t{side} * numerator + denominator) / (2 * std::int64_t{denominator});
  return static_cast<int>(std::max<std::int64_t>(scaled, 1));
}

PictureBox Centred(int width, int height, int screenWidth, int screenHeight) {
  // Integer division truncates towards zero, so a larger picture gets a negative offset and shows
  // its middle, e.g. (1080 - 1440) / 2 = -180.
  return {(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
}

// Scaled by one factor so that it fits inside the screen (`cover` false) or covers it.
PictureBox Scaled(int width, int height, int screenWidth, int screenHeight, bool cover) {
  // The picture is relatively taller than the screen exactly when W * h > H * w.
  const std::int64_t widthRatio = std::int64_t{screenWidth} * height;
  const std::int64_t heightRatio = std::int64_t{screenHeight} * width;
  // Equal aspect ratios match the width in both modes. Example, 1600 x 1200 on 1920 x 1080: fit
  // matches the height, giving 1440 x 1080 at (240, 0); cover matches the width, giving 1920 x
  // 1440 at (0, -180).
  const bool matchWidth = cover ? widthRatio >= heightRatio : widthRatio <= heightRatio;
  if (matchWidth) {
    return Centred(screenWidth, ScaledSide(height, screenWidth, width), screenWidth, screenHeight);
  }
  return Centred(ScaledSide(width, screenHeight, height), screenHeight, screenWidth, screenHeight);
}

// The first position at or before 0 of a pattern of `step` that has a tile at `origin`.
int PatternStart(int origin, int step) {
  // C++ % keeps the dividend's sign, so start lies in (-step, 0]: origin 250 with step 100 gives
  // -50, and origin -180 stays -180.
  int start = origin % step;
  if (start > 0) start -= step;
  return start;
}

void Tile(Bitmap& dest, const Bitmap& tile, int originX, int originY) {
  for (int y = PatternStart(originY, tile.height()); y < dest.height(); y += tile.height()) {
    for (int x = PatternStart(originX, tile.width()); x < dest.width(); x += tile.width()) {
      DrawOpaque(dest, tile, x, y);
    }
  }
}

void Resample(Bitmap& picture, int width, int height) {
  if (picture.width() != width || picture.height() != height) {
    ResampleHermite(picture, width, height);
  }
}

std::uint8_t Channel(std::uint32_t colour, int shift) {
  return static_cast<std::uint8_t>(colour >> shift);
}

// Colour i of a gradient of n steps, as blue, green, red bytes.
void GradientStep(const DesktopFill& fill, int i, int n, std::uint8_t bgr[3]) {
  // last is at least 1, so a one-step gradient never divides by zero; adding last / 2 rounds, e.g.
  // 0 to 255 over 3 steps gives 128 in the middle.
  const int last = std::max(n - 1, 1);
  for (int c = 0; c < 3; ++c) {
    // Shifts 16, 8 and 0 take the blue, green and red bytes of 0x00BBGGRR, in that order.
    const int shift = 16 - 8 * c;
    const int from = Channel(fill.primary, shift);
    const int to = Channel(fill.secondary, shift);
    bgr[c] = static_cast<std::uint8_t>((from * (last - i) + to * i + last / 2) / last);
  }
}

}  // namespace

PictureBox PlacePicture(int styleCode, int pictureWidth, int pictureHeight, int screenWidth,
                        int screenHeight) {
  switch (styleCode) {
    case kStyleCentre:
      // Code 0 clamps a negative offset to 0, pinning a larger picture top-left; code 40 goes to
      // the default and keeps the negative offset.
      return {std::max((screenWidth - pictureWidth) / 2, 0),
              std::max((screenHeight - pictureHeight) / 2, 0), pictureWidth, pictureHeight};
    case kStyleTile:
      return {0, 0, pictureWidth, pictureHeight};
    case kStyleStretch:
      return {0, 0, screenWidth, screenHeight};
    case kStyleFit:
      return Scaled(pictureWidth, pictureHeight, screenWidth, screenHeight, false);
    case kStyleFill:
    case kStyleSpan:
      return Scaled(pictureWidth, pictureHeight, screenWidth, screenHeight, true);
    case kStyleTileVertically:
      return {0, (screenHeight - pictureHeight) / 2, screenWidth, pictureHeight};
    case kStyleTileHorizontally:
      return {(screenWidth - pictureWidth) / 2, 0, pictureWidth, screenHeight};
    default:  // centred in the middle, centred tiles, and codes without a placement of their own
      return Centred(pictureWidth, pictureHeight, screenWidth, screenHeight);
  }
}

void PaintDesktopFill(Bitmap& dest, const DesktopFill& fill, int width, int height) {
  dest.allocate(width, height);
  std::uint8_t bgr[3];
  // Step 0 of a one-step gradient of primary is primary itself; a solid fill keeps it, and the
  // gradients replace it per row or per pixel.
  GradientStep({fill.primary, fill.primary, Shading::kSolid}, 0, 1, bgr);
  for (int y = 0; y < height; ++y) {
    if (fill.shading == Shading::kVertical) GradientStep(fill, y, height, bgr);
    std::uint8_t* row = dest.row(y);
    for (int x = 0; x < width; ++x) {
      if (fill.shading == Shading::kHorizontal) GradientStep(fill, x, width, bgr);
      std::memcpy(row + 3 * static_cast<std::size_t>(x), bgr, 3);
    }
  }
}

void DrawWallpaperPicture(Bitmap& dest, Bitmap picture, int styleCode) {
  if (picture.empty() || dest.empty()) return;
  // Alpha is dropped and the picture made 24-bit because DrawOpaque copies three colour bytes per
  // pixel.
  picture.removeAlpha();
  ConvertToColour24(picture);
  const PictureBox box =
      PlacePicture(styleCode, picture.width(), picture.height(), dest.width(), dest.height());
  switch (styleCode) {
    case kStyleTile:
    case kStyleTileCentred:
    case kStyleTileVertically:
    case kStyleTileHorizontally:
      Resample(picture, box.width, box.height);
      Tile(dest, picture, box.x, box.y);
      return;
    default:
      Resample(picture, box.width, box.height);
      DrawOpaque(dest, picture, box.x, box.y);
      return;
  }
}

void DrawOpaque(Bitmap& dest, const Bitmap& source, int x, int y) {
  const int fromX = std::max(0, -x);
  const int fromY = std::max(0, -y);
  const int toX = std::min(source.width(), dest.width() - x);
  const int toY = std::min(source.height(), dest.height() - y);
  // Nothing is drawn when no column overlaps; with no row overlap the loop simply does not run.
  if (fromX >= toX) return;
  const std::size_t bytes = static_cast<std::size_t>(toX - fromX) * 3;
  for (int row = fromY; row < toY; ++row) {
    std::memcpy(dest.row(y + row) + static_cast<std::size_t>(x + fromX) * 3,
                source.row(row) + static_cast<std::size_t>(fromX) * 3, bytes);
  }
}

}  // namespace pictaro
