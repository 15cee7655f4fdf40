#include "model/imaging/rotate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/core/turned_size.h"
#include "model/imaging/colour_conversion.h"
#include "model/imaging/picture_size_check.h"

namespace pictaro {
namespace {

// Keys' cubic convolution kernel with a = -0.5, the usual "bicubic".
double Cubic(double t) {
  t = std::fabs(t);
  if (t < 1.0) return (1.5 * t - 2.5) * t * t + 1.0;
  if (t < 2.0) return ((-0.5 * t + 2.5) * t - 4.0) * t + 2.0;
  return 0.0;
}

std::uint8_t ToByte(double v) {
  return static_cast<std::uint8_t>(std::clamp(std::nearbyint(v), 0.0, 255.0));
}

// Quarter turns move pixels without interpolation, so they lose nothing.
void RotateQuarters(Bitmap& bitmap, int quarters) {
  const int w = bitmap.width();
  const int h = bitmap.height();
  const bool swap = quarters % 2 != 0;
  Bitmap out(swap ? h : w, swap ? w : h);
  if (bitmap.hasAlpha()) out.ensureAlpha();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int tx = x, ty = y;
      switch (quarters) {
        case 1: tx = y; ty = w - 1 - x; break;          // counter-clockwise
        case 2: tx = w - 1 - x; ty = h - 1 - y; break;
        case 3: tx = h - 1 - y; ty = x; break;          // clockwise
      }
      const std::uint8_t* s = bitmap.row(y) + 3 * static_cast<std::size_t>(x);
      std::uint8_t* d = out.row(ty) + 3 * static_cast<std::size_t>(tx);
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      if (bitmap.hasAlpha()) out.alphaRow(ty)[tx] = bitmap.alphaRow(y)[x];
    }
  }
  bitmap = std::move(out);
}

// Any other angle: every output pixel centre is turned back into the source and read from its
// 4 x 4 neighbourhood, weighting colours by alpha so that transparent and outside pixels (alpha
// 0) lend no colour to the edges.
void RotateBicubic(Bitmap& bitmap, double radians) {
  const int w = bitmap.width();
  const int h = bitmap.height();
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  const std::int64_t outW = CoveringPixels(std::fabs(w * c) + std::fabs(h * s));
  const std::int64_t outH = CoveringPixels(std::fabs(w * s) + std::fabs(h * c));
  CheckNewPictureSize("Rotate", outW, outH);
  Bitmap out(static_cast<int>(outW), static_cast<int>(outH));
  out.fillAlpha(0);
  for (int Y = 0; Y < out.height(); ++Y) {
    std::uint8_t* d = out.row(Y);
    std::uint8_t* da = out.alphaRow(Y);
    const double dy = Y + 0.5 - outH / 2.0;
    for (int X = 0; X < out.width(); ++X) {
      const double dx = X + 0.5 - outW / 2.0;
      // y grows downwards, so a counter-clockwise turn on screen maps back like this.
      const double fx = dx * c - dy * s + w / 2.0 - 0.5;
      const double fy = dx * s + dy * c + h / 2.0 - 0.5;
      if (fx <= -2.0 || fy <= -2.0 || fx >= w + 1.0 || fy >= h + 1.0) continue;
      const int ix = static_cast<int>(std::floor(fx));
      const int iy = static_cast<int>(std::floor(fy));
      double wx[4], wy[4];
      for (int t = 0; t < 4; ++t) {
        wx[t] = Cubic(fx - (ix - 1 + t));
        wy[t] = Cubic(fy - (iy - 1 + t));
      }
      double sumA = 0, sumB = 0, sumG = 0, sumR = 0;
      for (int j = 0; j < 4; ++j) {
        const int sy = iy - 1 + j;
        if (sy < 0 || sy >= h) continue;
        const std::uint8_t* row = bitmap.row(sy);
        for (int i = 0; i < 4; ++i) {
          const int sx = ix - 1 + i;
          if (sx < 0 || sx >= w) continue;
          const double a = (bitmap.hasAlpha() ? bitmap.alphaRow(sy)[sx] : 255) * wx[i] * wy[j];
          sumA += a;
          sumB += a * row[3 * sx];
          sumG += a * row[3 * sx + 1];
          sumR += a * row[3 * sx + 2];
        }
      }
      const std::uint8_t alpha = ToByte(sumA);
      if (alpha == 0) continue;
      d[3 * X] = ToByte(sumB / sumA);
      d[3 * X + 1] = ToByte(sumG / sumA);
      d[3 * X + 2] = ToByte(sumR / sumA);
      da[X] = alpha;
    }
  }
  bitmap = std::move(out);
}

}  // namespace

void Rotate(Bitmap& bitmap, double degrees) {
  ConvertToColour24(bitmap);
  const double turn = std::fmod(degrees, 360.0);
  const double normal = turn < 0 ? turn + 360.0 : turn;
  if (normal == 0.0 || normal == 90.0 || normal == 180.0 || normal == 270.0) {
    const int quarters = static_cast<int>(normal / 90.0);
    if (quarters != 0) RotateQuarters(bitmap, quarters);
    return;
  }
  RotateBicubic(bitmap, normal * std::numbers::pi / 180.0);
}

}  // namespace pictaro
