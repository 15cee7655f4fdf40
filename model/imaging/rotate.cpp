/*
 * Turns a bitmap by any angle, for the whole picture or for one window of the turned result.
 * Angles are brought into [0, 360); exact multiples of 90 degrees move pixels directly, while any
 * other angle maps each output pixel centre back into the source and mixes a 4 x 4 neighbourhood
 * with a cubic kernel weighted by alpha. RotateSourceArea tells a caller which source pixels a
 * window reads, and RotatePart expects a part of the source covering that area, placed at
 * partArea. RotatedSize gives the canvas size both paths use.
 */
#include "model/imaging/rotate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/core/error.h"
#include "model/core/turned_size.h"
#include "model/imaging/colour_conversion.h"
#include "model/imaging/picture_size_check.h"

namespace pictaro {
namespace {

// Keys' cubic convolution kernel with a = -0.5, the usual "bicubic".
double Cubic(double t) {
  t = std::fabs(t);
  // Example: t 0 gives 1, t 0.5 gives 0.5625, t 1 gives 0 and t 1.5 gives -0.0625; the negative
  // lobe lets sums overshoot, which ToByte clamps.
  if (t < 1.0) return (1.5 * t - 2.5) * t * t + 1.0;
  if (t < 2.0) return ((-0.5 * t + 2.5) * t - 4.0) * t + 2.0;
  return 0.0;
}

std::uint8_t ToByte(double v) {
  // nearbyint rounds by the current rounding mode, to nearest by default.
  return static_cast<std::uint8_t>(std::clamp(std::nearbyint(v), 0.0, 255.0));
}

// The source pixel that output pixel (tx, ty) of a quarter turn takes.
void QuarterSource(int quarters, std::int64_t w, std::int64_t h, std::int64_t tx, std::int64_t ty,
                   std::int64_t& x, std::int64_t& y) {
  switch (quarters) {
    // Example, 4 x 3 source, one quarter: output (0, 0) reads source (3, 0), so the top right
    // corner comes to the top left.
    case 1: x = w - 1 - ty; y = tx; break;  // counter-clockwise
    case 2: x = w - 1 - tx; y = h - 1 - ty; break;
    case 3: x = ty; y = h - 1 - tx; break;  // clockwise
    default: x = tx; y = ty; break;
  }
}

// Quarter turns move pixels without interpolation, so they lose nothing.
Bitmap RotateQuarters(const Bitmap& part, const PixelWindow& partArea, std::int64_t w,
                      std::int64_t h, int quarters, const PixelWindow& window) {
  Bitmap out(static_cast<int>(window.width), static_cast<int>(window.height));
  if (part.hasAlpha()) out.ensureAlpha();
  for (int Y = 0; Y < out.height(); ++Y) {
    std::uint8_t* d = out.row(Y);
    for (int X = 0; X < out.width(); ++X) {
      std::int64_t x = 0, y = 0;
      QuarterSource(quarters, w, h, window.x + X, window.y + Y, x, y);
      // part holds only the source pixels from partArea's corner on, so source coordinates are
      // shifted into it.
      const int px = static_cast<int>(x - partArea.x);
      const int py = static_cast<int>(y - partArea.y);
      const std::uint8_t* s = part.row(py) + 3 * static_cast<std::size_t>(px);
      d[3 * X] = s[0];
      d[3 * X + 1] = s[1];
      d[3 * X + 2] = s[2];
      if (part.hasAlpha()) out.alphaRow(Y)[X] = part.alphaRow(py)[px];
    }
  }
  return out;
}

// The geometry of a turn by an angle that is no multiple of 90 degrees.
struct Turn {
  double c = 1;
  double s = 0;
  std::int64_t w = 0, h = 0;        // the source
  std::int64_t outW = 0, outH = 0;  // the canvas that holds the turned source

  Turn(std::int64_t width, std::int64_t height, double radians)
      : c(std::cos(radians)), s(std::sin(radians)), w(width), h(height) {
    // The axis-aligned box around the turned source. Example: 100 x 50 at 30 degrees spans 86.6 +
    // 25 = 111.6 pixels across before CoveringPixels.
    outW = CoveringPixels(std::fabs(w * c) + std::fabs(h * s));
    outH = CoveringPixels(std::fabs(w * s) + std::fabs(h * c));
  }
  // Where output pixel (X, Y)'s centre lies in the source. y grows downwards, so a
  // counter-clockwise turn on screen maps back like this.
  void Source(std::int64_t X, std::int64_t Y, double& fx, double& fy) const {
    // Offsets from the canvas centre are turned back about the source centre; the canvas centre
    // maps to w / 2 - 0.5, the middle in pixel-index terms.
    const double dx = X + 0.5 - outW / 2.0;
    const double dy = Y + 0.5 - outH / 2.0;
    fx = dx * c - dy * s + w / 2.0 - 0.5;
    fy = dx * s + dy * c + h / 2.0 - 0.5;
  }
};

// Any other angle: every output pixel centre is turned back into the source and read from its
// 4 x 4 neighbourhood, weighting colours by alpha so that transparent and outside pixels (alpha
// 0) lend no colour to the edges.
Bitmap RotateBicubic(const Bitmap& part, const PixelWindow& partArea, const Turn& turn,
                     const PixelWindow& window) {
  const std::int64_t w = turn.w;
  const std::int64_t h = turn.h;
  Bitmap out(static_cast<int>(window.width), static_cast<int>(window.height));
  // Pixels skipped below keep alpha 0.
  out.fillAlpha(0);
  for (int Y = 0; Y < out.height(); ++Y) {
    std::uint8_t* d = out.row(Y);
    std::uint8_t* da = out.alphaRow(Y);
    for (int X = 0; X < out.width(); ++X) {
      double fx = 0, fy = 0;
      turn.Source(window.x + X, window.y + Y, fx, fy);
      // Here the neighbourhood from ix - 1 to ix + 2 lies outside the source or has only taps of
      // weight 0.
      if (fx <= -2.0 || fy <= -2.0 || fx >= w + 1.0 || fy >= h + 1.0) continue;
      const std::int64_t ix = static_cast<std::int64_t>(std::floor(fx));
      const std::int64_t iy = static_cast<std::int64_t>(std::floor(fy));
      double wx[4], wy[4];
      for (int t = 0; t < 4; ++t) {
        wx[t] = Cubic(fx - static_cast<double>(ix - 1 + t));
        wy[t] = Cubic(fy - static_cast<double>(iy - 1 + t));
      }
      double sumA = 0, sumB = 0, sumG = 0, sumR = 0;
      for (int j = 0; j < 4; ++j) {
        const std::int64_t sy = iy - 1 + j;
        // Rows and columns beyond the source count as alpha 0 and add nothing.
        if (sy < 0 || sy >= h) continue;
        const int py = static_cast<int>(sy - partArea.y);
        const std::uint8_t* row = part.row(py);
        for (int i = 0; i < 4; ++i) {
          const std::int64_t sx = ix - 1 + i;
          if (sx < 0 || sx >= w) continue;
          const int px = static_cast<int>(sx - partArea.x);
          const double a = (part.hasAlpha() ? part.alphaRow(py)[px] : 255) * wx[i] * wy[j];
          sumA += a;
          sumB += a * row[3 * px];
          sumG += a * row[3 * px + 1];
          sumR += a * row[3 * px + 2];
        }
      }
      const std::uint8_t alpha = ToByte(sumA);
      // A pixel whose alpha sum rounds to 0, or went negative, stays transparent; this also avoids
      // dividing by a sum near zero.
      if (alpha == 0) continue;
      // Dividing the alpha-weighted colour sums by their total alpha gives the colour.
      d[3 * X] = ToByte(sumB / sumA);
      d[3 * X + 1] = ToByte(sumG / sumA);
      d[3 * X + 2] = ToByte(sumR / sumA);
      da[X] = alpha;
    }
  }
  return out;
}

// The angle in [0, 360), and the quarter turns it is when it is a multiple of 90 degrees.
double Normal(double degrees) {
  const double turn = std::fmod(degrees, 360.0);
  // fmod keeps the dividend's sign, so -90 gives -90 and then 270; 720 gives 0.
  return turn < 0 ? turn + 360.0 : turn;
}
int QuarterTurns(double normal) {
  // Only exact multiples count: 90.0001 takes the bicubic path.
  if (normal == 0.0 || normal == 90.0 || normal == 180.0 || normal == 270.0) {
    return static_cast<int>(normal / 90.0);
  }
  return -1;
}
double Radians(double normal) { return normal * std::numbers::pi / 180.0; }

}  // namespace

TurnedExtent RotatedSize(std::int64_t width, std::int64_t height, double degrees) {
  const double normal = Normal(degrees);
  const int quarters = QuarterTurns(normal);
  // An odd number of quarters swaps width and height.
  if (quarters >= 0) return quarters % 2 != 0 ? TurnedExtent{height, width} : TurnedExtent{width, height};
  const Turn turn(width, height, Radians(normal));
  return {turn.outW, turn.outH};
}

PixelWindow RotateSourceArea(std::int64_t width, std::int64_t height, double degrees,
                             const PixelWindow& window) {
  const PixelWindow whole = PixelWindow::Whole(width, height);
  if (window.empty()) return {0, 0, 0, 0};
  const double normal = Normal(degrees);
  const int quarters = QuarterTurns(normal);
  std::int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
  // A quarter turn maps the window's corner pixels onto the corners of the source block it reads,
  // so four corners bound the area.
  const std::int64_t xs[2] = {window.x, window.right() - 1};
  const std::int64_t ys[2] = {window.y, window.bottom() - 1};
  if (quarters >= 0) {
    for (const std::int64_t X : xs) {
      for (const std::int64_t Y : ys) {
        std::int64_t x = 0, y = 0;
        QuarterSource(quarters, width, height, X, Y, x, y);
        left = std::min(left, x);
        right = std::max(right, x + 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
    }
    return PixelWindow{left, top, right - left, bottom - top}.Intersected(whole);
  }
  // The turn is affine, so the window's corner pixels bound what it reads: each reads from one
  // pixel before to two after its centre; one more each way forgives rounding.
  const Turn turn(width, height, Radians(normal));
  for (const std::int64_t X : xs) {
    for (const std::int64_t Y : ys) {
      double fx = 0, fy = 0;
      turn.Source(X, Y, fx, fy);
      left = std::min(left, static_cast<std::int64_t>(std::floor(fx)) - 2);
      right = std::max(right, static_cast<std::int64_t>(std::floor(fx)) + 4);
      top = std::min(top, static_cast<std::int64_t>(std::floor(fy)) - 2);
      bottom = std::max(bottom, static_cast<std::int64_t>(std::floor(fy)) + 4);
    }
  }
  // Clipping to the source may leave an empty area when the window reads only from outside it.
  return PixelWindow{left, top, right - left, bottom - top}.Intersected(whole);
}

Bitmap RotatePart(const Bitmap& part, const PixelWindow& partArea, std::int64_t width,
                  std::int64_t height, double degrees, const PixelWindow& window) {
  const TurnedExtent size = RotatedSize(width, height, degrees);
  CheckNewPictureSize("Rotate", size.width, size.height);
  if (window.Intersected(PixelWindow::Whole(size.width, size.height)) != window) {
    throw Error("Rotate: the wanted part lies outside the turned picture");
  }
  const PixelWindow needed = RotateSourceArea(width, height, degrees, window);
  // part must hold every source pixel the window reads; an empty needed area reads no pixel and
  // needs no part.
  if (!needed.empty() && needed.Intersected(partArea) != needed) {
    throw Error("Rotate: the given part of the picture does not cover the wanted part");
  }
  Bitmap converted;
  // Both paths read three colour bytes per pixel, so other formats are turned into a 24-bit copy
  // first.
  const bool convert = part.format() != PixelFormat::kColour24;
  if (convert) {
    converted.assign(part);
    ConvertToColour24(converted);
  }
  const Bitmap& source = convert ? converted : part;
  const double normal = Normal(degrees);
  const int quarters = QuarterTurns(normal);
  if (quarters >= 0) return RotateQuarters(source, partArea, width, height, quarters, window);
  return RotateBicubic(source, partArea, Turn(width, height, Radians(normal)), window);
}

void Rotate(Bitmap& bitmap, double degrees) {
  // Conversion comes first, so even a turn of 0 degrees leaves the bitmap 24-bit colour.
  ConvertToColour24(bitmap);
  if (QuarterTurns(Normal(degrees)) == 0) return;
  const TurnedExtent size = RotatedSize(bitmap.width(), bitmap.height(), degrees);
  CheckNewPictureSize("Rotate", size.width, size.height);
  // The whole source is the part and the whole canvas the window; bitmap is replaced only after
  // the result has been made from it.
  bitmap = RotatePart(bitmap, PixelWindow::Whole(bitmap.width(), bitmap.height()), bitmap.width(),
                      bitmap.height(), degrees, PixelWindow::Whole(size.width, size.height));
}

}  // namespace pictaro
