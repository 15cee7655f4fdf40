/*
 * Draws a blurred black drop shadow under a picture, either for the whole grown canvas or for one
 * window of it. SoftShadowPart copies the needed picture pixels onto a transparent working canvas
 * and blurs a copy of its alpha with the ShadowKernel weights, rows then columns. It moves the
 * blurred alpha by the offset and lays the picture over it as black. SoftShadowGrowth fixes the
 * canvas size, and SoftShadowReach fixes how far around a window must be worked so that the
 * window's pixels match the whole result.
 */
#include "model/imaging/soft_shadow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "model/core/error.h"
#include "model/imaging/colour_conversion.h"
#include "model/imaging/picture_size_check.h"

namespace pictaro {
namespace {

// Half-width of the widest kernel: the Gaussian is sampled and normalised over d = -100..100 only,
// so for large radii any weight beyond 100 pixels is dropped.
constexpr int kKernelReach = 100;

// Sums stay below 2^31: the weights add up to about 65536 and a value is at most 255.
std::uint8_t Settle(std::int32_t sum) {
  // Adding 32768 before dividing by 65536 rounds to the nearest step, e.g. 98304 (1.5 steps) gives
  // 2; the cap at 255 keeps the value in a byte when the rounded weights sum a little over 65536.
  return static_cast<std::uint8_t>(std::min((sum + 32768) / 65536, 255));
}

// The pass along the rows, edges clamped: each row is first padded with copies of its edge
// values so that the inner loop needs no bounds tests.
void BlurRows(Bitmap& bitmap, const std::vector<std::int32_t>& kernel) {
  const int w = bitmap.width();
  const int reach = static_cast<int>(kernel.size() / 2);
  // Holds a copy of one row with reach pixels of padding on each side, so the row itself can be
  // overwritten with the results.
  std::vector<std::uint8_t> line(static_cast<std::size_t>(w) + 2 * reach);
  std::vector<std::int32_t> sum(static_cast<std::size_t>(w));
  for (int y = 0; y < bitmap.height(); ++y) {
    std::uint8_t* row = bitmap.alphaRow(y);
    std::fill_n(line.begin(), reach, row[0]);
    std::copy_n(row, w, line.begin() + reach);
    std::fill_n(line.begin() + reach + w, reach, row[w - 1]);
    std::fill(sum.begin(), sum.end(), 0);
    // Tap by tap over the whole row: contiguous loops the compiler can vectorise.
    for (std::size_t t = 0; t < kernel.size(); ++t) {
      const std::int32_t k = kernel[t];
      const std::uint8_t* src = line.data() + t;
      for (int x = 0; x < w; ++x) sum[x] += k * src[x];
    }
    for (int x = 0; x < w; ++x) row[x] = Settle(sum[x]);
  }
}

// The pass along the columns, done a whole output row at a time for contiguous access.
void BlurColumns(Bitmap& bitmap, const std::vector<std::int32_t>& kernel) {
  const int w = bitmap.width();
  const int h = bitmap.height();
  const int reach = static_cast<int>(kernel.size() / 2);
  // Copies the whole plane because output row y is written while later output rows still read the
  // unblurred rows above them.
  const std::vector<std::uint8_t> in(bitmap.alphaRow(0), bitmap.alphaRow(0) + std::size_t(w) * h);
  std::vector<std::int32_t> sum(static_cast<std::size_t>(w));
  for (int y = 0; y < h; ++y) {
    std::fill(sum.begin(), sum.end(), 0);
    for (int t = -reach; t <= reach; ++t) {
      const std::int32_t k = kernel[t + reach];
      const std::uint8_t* src = in.data() + std::size_t(std::clamp(y + t, 0, h - 1)) * w;
      for (int x = 0; x < w; ++x) sum[x] += k * src[x];
    }
    std::uint8_t* out = bitmap.alphaRow(y);
    for (int x = 0; x < w; ++x) out[x] = Settle(sum[x]);
  }
}

// Gaussian blur of an alpha plane: rows, then columns.
void BlurPlane(Bitmap& bitmap, const std::vector<std::int32_t>& kernel) {
  if (bitmap.width() == 0 || bitmap.height() == 0) return;
  BlurRows(bitmap, kernel);
  BlurColumns(bitmap, kernel);
}

}  // namespace

// Samples exp(-d^2 / (2 radius^2)), scales the weights so they sum to about 65536 and rounds each
// one. Example, radius 1: the tap at d = 4 is about 0.000335 * 65536 / 2.5066, which rounds to 9,
// and the tap at d = 5 rounds to 0, so the kernel has reach 4 and 9 taps.
std::vector<std::int32_t> ShadowKernel(double radius) {
  double weights[2 * kKernelReach + 1];
  double sum = 0;
  for (int d = -kKernelReach; d <= kKernelReach; ++d) {
    weights[d + kKernelReach] = std::exp(-(d * d) / (2.0 * radius * radius));
    sum += weights[d + kKernelReach];
  }
  std::int32_t quantised[2 * kKernelReach + 1];
  for (int i = 0; i <= 2 * kKernelReach; ++i) {
    quantised[i] = static_cast<std::int32_t>(std::nearbyint(weights[i] * 65536.0 / sum));
  }
  // Scans inwards from 100 for the outermost non-zero tap; reach stays 1 when no tap beyond d = 1
  // survives.
  int reach = 1;
  for (int d = kKernelReach; d > 1; --d) {
    if (quantised[kKernelReach - d] != 0 || quantised[kKernelReach + d] != 0) {
      reach = d;
      break;
    }
  }
  return std::vector<std::int32_t>(quantised + kKernelReach - reach,
                                   quantised + kKernelReach + reach + 1);
}

// Example: radius 2 and offset (3, -5) give 2 * 5 + trunc(10) = 20, so the picture sits 10 pixels
// in from the left and top.
std::int64_t SoftShadowGrowth(double radius, std::int32_t offsetX, std::int32_t offsetY) {
  const std::int64_t reach = std::max<std::int64_t>(std::abs(std::int64_t{offsetX}),
                                                    std::abs(std::int64_t{offsetY}));
  return std::max<std::int64_t>(2 * reach + static_cast<std::int64_t>(std::trunc(radius * 5)), 1);
}

// A canvas pixel's shadow depends on picture pixels within the kernel reach plus the larger offset
// component, e.g. 4 + 5 = 9 for radius 1 and offset (3, -5).
std::int64_t SoftShadowReach(double radius, std::int32_t offsetX, std::int32_t offsetY) {
  const std::int64_t blur = static_cast<std::int64_t>(ShadowKernel(radius).size() / 2);
  return blur + std::max<std::int64_t>(std::abs(std::int64_t{offsetX}),
                                       std::abs(std::int64_t{offsetY}));
}

Bitmap SoftShadowPart(const Bitmap& part, const PixelWindow& partArea, std::int64_t pictureWidth,
                      std::int64_t pictureHeight, double radius, std::int32_t offsetX,
                      std::int32_t offsetY, const PixelWindow& window) {
  const std::int64_t grow = SoftShadowGrowth(radius, offsetX, offsetY);
  CheckNewPictureSize("Soft shadow", pictureWidth + grow, pictureHeight + grow);
  const PixelWindow whole = PixelWindow::Whole(pictureWidth + grow, pictureHeight + grow);
  if (window.Intersected(whole) != window) {
    throw Error("Soft shadow: the wanted part lies outside the shadowed picture");
  }
  const std::int64_t shift = grow / 2;
  // The canvas worked on: the window and all that reaches into it, within the whole canvas.
  // Where it ends inside the whole canvas, its edges are farther from the window than the blur
  // and the offset reach, so the window's pixels are those of the whole canvas.
  const PixelWindow area =
      window.Grown(SoftShadowReach(radius, offsetX, offsetY)).Intersected(whole);
  const PixelWindow picture = PixelWindow::Whole(pictureWidth, pictureHeight).Moved(shift, shift);
  const PixelWindow copied = area.Intersected(picture);
  // Taken back to picture coordinates, every copied pixel must lie in partArea; when the area
  // holds no picture pixel, the part is not read at all.
  if (!copied.empty() &&
      copied.Moved(-shift, -shift).Intersected(partArea) != copied.Moved(-shift, -shift)) {
    throw Error("Soft shadow: the given part of the picture does not cover the wanted part");
  }
  Bitmap converted;
  // The copy below reads three colour bytes and one alpha byte per pixel, so a part in another
  // format or without alpha is first converted in a copy.
  const bool convert = part.format() != PixelFormat::kColour24 || !part.hasAlpha();
  if (convert) {
    converted.assign(part);
    ConvertToColour24(converted);
    converted.ensureAlpha();
  }
  const Bitmap& source = convert ? converted : part;
  const int w = static_cast<int>(area.width);
  const int h = static_cast<int>(area.height);

  // The picture on a black, fully transparent canvas; A0 is its alpha.
  Bitmap canvas(w, h);
  canvas.fillAlpha(0);
  // Gives the column in part of the first copied pixel: canvas x less shift is picture x, less
  // partArea.x is the part's column, e.g. 15 - 10 - 3 = 2.
  const int copyX = static_cast<int>(copied.x - shift - partArea.x);
  const std::size_t copyWidth = static_cast<std::size_t>(copied.width);
  for (std::int64_t y = copied.y; y < copied.bottom(); ++y) {
    const int from = static_cast<int>(y - shift - partArea.y);
    const int to = static_cast<int>(y - area.y);
    const std::size_t at = static_cast<std::size_t>(copied.x - area.x);
    std::memcpy(canvas.row(to) + 3 * at, source.row(from) + 3 * static_cast<std::size_t>(copyX),
                copyWidth * 3);
    std::memcpy(canvas.alphaRow(to) + at, source.alphaRow(from) + copyX, copyWidth);
  }

  // S: the blurred alpha moved by the offset, zero where nothing moved in.
  Bitmap blurred;
  blurred.assign(canvas);
  BlurPlane(blurred, ShadowKernel(radius));
  std::vector<std::uint8_t> shadow(static_cast<std::size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y) {
    // Output (x, y) takes the blurred value at (x - offsetX, y - offsetY), so positive offsets
    // move the shadow right and down.
    const std::int64_t sy = std::int64_t{y} - offsetY;
    if (sy < 0 || sy >= h) continue;
    for (int x = 0; x < w; ++x) {
      const std::int64_t sx = std::int64_t{x} - offsetX;
      if (sx >= 0 && sx < w) shadow[static_cast<std::size_t>(y) * w + x] = blurred.alphaRow(sy)[sx];
    }
  }

  for (int y = 0; y < h; ++y) {
    std::uint8_t* p = canvas.row(y);
    std::uint8_t* a = canvas.alphaRow(y);
    const std::uint8_t* sRow = shadow.data() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      const int a0 = a[x];
      const int s = sRow[x];
      if (a0 == 255 || (a0 == 0 && s == 0)) continue;
      std::uint8_t* c = p + 3 * x;
      if (a0 == 0) {
        c[0] = c[1] = c[2] = 0;
        a[x] = static_cast<std::uint8_t>(s);
        continue;
      }
      // Lays the picture, alpha v, over a black shadow, alpha u, e.g. c = 200, a0 = 128, s = 255
      // gives shade 0 and c = trunc(0.502 * 200) = 100.
      const double u = s / 255.0;
      const double v = a0 / 255.0;
      for (int ch = 0; ch < 3; ++ch) {
        const double shade = std::trunc(u * 0 + (1 - u) * c[ch]);  // the shadow colour is black
        c[ch] = static_cast<std::uint8_t>(std::trunc(v * c[ch] + (1 - v) * shade));
      }
      a[x] = static_cast<std::uint8_t>(std::trunc((v + u * (1 - v)) * 255));
    }
  }
  // When the worked area is exactly the window, no crop is needed; otherwise the window is cut out
  // of the larger area.
  if (area == window) return canvas;
  Bitmap out(static_cast<int>(window.width), static_cast<int>(window.height));
  out.ensureAlpha();
  const std::size_t left = static_cast<std::size_t>(window.x - area.x);
  for (int y = 0; y < out.height(); ++y) {
    const int from = static_cast<int>(window.y - area.y) + y;
    std::memcpy(out.row(y), canvas.row(from) + 3 * left, static_cast<std::size_t>(out.width()) * 3);
    std::memcpy(out.alphaRow(y), canvas.alphaRow(from) + left, static_cast<std::size_t>(out.width()));
  }
  return out;
}

void AddSoftShadow(Bitmap& bitmap, double radius, std::int32_t offsetX, std::int32_t offsetY) {
  const std::int64_t grow = SoftShadowGrowth(radius, offsetX, offsetY);
  const PixelWindow whole = PixelWindow::Whole(bitmap.width(), bitmap.height());
  // The whole picture serves as the part and the whole grown canvas as the window, so the area
  // equals the window and the result replaces the bitmap.
  bitmap = SoftShadowPart(bitmap, whole, bitmap.width(), bitmap.height(), radius, offsetX, offsetY,
                          PixelWindow::Whole(bitmap.width() + grow, bitmap.height() + grow));
}

}  // namespace pictaro
