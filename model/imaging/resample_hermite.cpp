/*
 * Resizes with a Hermite filter in two separable passes of 14-bit fixed-point weights. Contribute
 * gives each wanted output column or row its clamped source taps and integer weights; FilterPlane
 * applies them along x to only the source rows the wanted rows reach, then along y, once for
 * colour and once for alpha. ResampleHermitePart checks sizes and converts other formats first,
 * ResampleHermite asks it for the whole picture, and ResampleHermiteByAlphaPart wraps it in alpha
 * weighting.
 */
#include "model/imaging/resample_hermite.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/core/error.h"
#include "model/imaging/colour_conversion.h"
#include "model/imaging/picture_size_check.h"

namespace pictaro {
namespace {

constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;

double Hermite(double t) {
  t = std::fabs(t);
  // Example: t 0.5 gives (1 - 3) * 0.25 + 1 = 0.5; the weight falls to 0 at |t| = 1 and is never
  // negative.
  return t < 1.0 ? (2.0 * t - 3.0) * t * t + 1.0 : 0.0;
}

// The source samples and fixed-point weights (summing to exactly kWeightOne) of every output
// position along one axis. Pixel centres line up: output i sits at source (i + 0.5) / scale - 0.5.
struct Contributions {
  std::vector<int> first;     // first source index of output i
  std::vector<int> count;     // number of taps of output i
  std::vector<int> index;     // taps * outputs source indexes, clamped to the picture
  std::vector<int> weight;
  int taps = 0;
};

// The contributions of output positions first .. first + count - 1 of dstSize.
Contributions Contribute(int srcSize, int dstSize, std::int64_t first, std::int64_t count) {
  const double scale = static_cast<double>(dstSize) / srcSize;
  const double stretch = scale < 1.0 ? 1.0 / scale : 1.0;  // widen the filter when shrinking
  const double support = stretch;
  Contributions c;
  // Example: shrinking 1000 to 250 gives scale 0.25, stretch and support 4 and 9 taps; enlarging
  // always gives 3 taps.
  c.taps = static_cast<int>(std::ceil(2.0 * support)) + 1;
  c.index.resize(static_cast<std::size_t>(count) * c.taps);
  c.weight.resize(c.index.size());
  std::vector<double> w(static_cast<std::size_t>(c.taps));
  for (std::int64_t n = 0; n < count; ++n) {
    // Example, 100 to 200: output 0 has centre -0.25 and lo -2; taps -2, -1, 0 lie 1.75, 0.75 and
    // 0.25 away with weights 0, 0.15625 and 0.84375, and all three indexes clamp to source 0.
    const double centre = (static_cast<double>(first + n) + 0.5) / scale - 0.5;
    const int lo = static_cast<int>(std::floor(centre - support));
    double sum = 0;
    for (int t = 0; t < c.taps; ++t) {
      w[t] = Hermite((centre - (lo + t)) / stretch);
      sum += w[t];
    }
    int total = 0;
    int largest = 0;
    for (int t = 0; t < c.taps; ++t) {
      const std::size_t k = static_cast<std::size_t>(n) * c.taps + t;
      c.index[k] = std::clamp(lo + t, 0, srcSize - 1);
      c.weight[k] = static_cast<int>(std::lround(w[t] / sum * kWeightOne));
      total += c.weight[k];
      if (c.weight[k] > c.weight[static_cast<std::size_t>(n) * c.taps + largest]) largest = t;
    }
    // Rounded weights may not add up to kWeightOne; the difference goes to the largest tap (the
    // first of equal ones), so a flat area keeps its exact value.
    c.weight[static_cast<std::size_t>(n) * c.taps + largest] += kWeightOne - total;
  }
  return c;
}

std::uint8_t Settle(std::int64_t acc) {
  // Adding half before the shift rounds to nearest; the clamp keeps the result a byte.
  const std::int64_t v = (acc + kWeightOne / 2) >> kWeightBits;
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 255));
}

// One plane of `channels` interleaved bytes a pixel, filtered along x then y, the part `window`
// of the dstW x dstH result: only the source rows that part reads are filtered along x.
void FilterPlane(const std::uint8_t* src, std::size_t srcStride, int srcW, int srcH, int channels,
                 std::uint8_t* dst, std::size_t dstStride, int dstW, int dstH,
                 const PixelWindow& window) {
  const Contributions cx = Contribute(srcW, dstW, window.x, window.width);
  const Contributions cy = Contribute(srcH, dstH, window.y, window.height);
  const int partW = static_cast<int>(window.width);
  const int partH = static_cast<int>(window.height);
  // The vertical taps of the wanted rows name the only source rows the y pass reads, so only those
  // are filtered along x into mid.
  const auto [lowest, highest] = std::minmax_element(cy.index.begin(), cy.index.end());
  const int firstRow = *lowest;
  const int rows = *highest - firstRow + 1;
  const std::size_t midStride = static_cast<std::size_t>(partW) * channels;
  // mid holds the x-filtered rows as bytes, so each pass rounds to 8 bits on its own.
  std::vector<std::uint8_t> mid(midStride * rows);
  for (int y = 0; y < rows; ++y) {
    const std::uint8_t* in = src + (firstRow + y) * srcStride;
    std::uint8_t* out = mid.data() + y * midStride;
    for (int i = 0; i < partW; ++i) {
      const int* idx = cx.index.data() + static_cast<std::size_t>(i) * cx.taps;
      const int* wt = cx.weight.data() + static_cast<std::size_t>(i) * cx.taps;
      for (int ch = 0; ch < channels; ++ch) {
        std::int64_t acc = 0;
        for (int t = 0; t < cx.taps; ++t) acc += std::int64_t{wt[t]} * in[idx[t] * channels + ch];
        out[i * channels + ch] = Settle(acc);
      }
    }
  }
  std::vector<std::int64_t> acc(midStride);
  for (int j = 0; j < partH; ++j) {
    std::fill(acc.begin(), acc.end(), 0);
    const int* idx = cy.index.data() + static_cast<std::size_t>(j) * cy.taps;
    const int* wt = cy.weight.data() + static_cast<std::size_t>(j) * cy.taps;
    for (int t = 0; t < cy.taps; ++t) {
      // Zero-weight taps, such as those beyond the support when enlarging, add nothing and are
      // skipped.
      if (wt[t] == 0) continue;
      const std::uint8_t* in = mid.data() + (idx[t] - firstRow) * midStride;
      for (std::size_t k = 0; k < midStride; ++k) acc[k] += std::int64_t{wt[t]} * in[k];
    }
    std::uint8_t* out = dst + j * dstStride;
    for (std::size_t k = 0; k < midStride; ++k) out[k] = Settle(acc[k]);
  }
}

}  // namespace

Bitmap ResampleHermitePart(const Bitmap& source, std::int32_t width, std::int32_t height,
                           const PixelWindow& window) {
  if (width == 0) width = source.width();
  if (height == 0) height = source.height();
  CheckNewPictureSize("Hermite resample", width, height);
  // An empty target from an empty source is allowed and gives an empty result.
  if ((source.width() == 0 || source.height() == 0) && width > 0 && height > 0) {
    throw Error("Hermite resample: cannot stretch an empty picture to " + std::to_string(width) +
                " x " + std::to_string(height) + " pixels");
  }
  if (window.x < 0 || window.y < 0 || window.width < 0 || window.height < 0 ||
      window.right() > width || window.bottom() > height) {
    throw Error("Hermite resample: the wanted part lies outside the " + std::to_string(width) +
                " x " + std::to_string(height) + " picture");
  }
  Bitmap converted;
  const bool convert = source.format() != PixelFormat::kColour24;
  if (convert) {
    converted.assign(source);
    ConvertToColour24(converted);
  }
  const Bitmap& in = convert ? converted : source;
  const int partW = static_cast<int>(window.width);
  const int partH = static_cast<int>(window.height);
  Bitmap out(partW, partH);
  // An empty part skips filtering but still gets an alpha plane when the input has one.
  if (partW > 0 && partH > 0) {
    FilterPlane(in.data(), in.stride(), in.width(), in.height(), 3, out.data(), out.stride(), width,
                height, window);
    if (in.hasAlpha()) {
      out.ensureAlpha();
      // The alpha plane is passed as one byte per pixel with rows the picture's width apart, for
      // input and part alike.
      FilterPlane(in.alphaRow(0), static_cast<std::size_t>(in.width()), in.width(), in.height(), 1,
                  out.alphaRow(0), static_cast<std::size_t>(partW), width, height, window);
    }
  } else if (in.hasAlpha()) {
    out.ensureAlpha();
  }
  return out;
}

void ResampleHermite(Bitmap& bitmap, std::int32_t width, std::int32_t height) {
  // Zero sizes are resolved here too, since the whole-picture window must be built from the real
  // size.
  if (width == 0) width = bitmap.width();
  if (height == 0) height = bitmap.height();
  bitmap = ResampleHermitePart(bitmap, width, height, PixelWindow::Whole(width, height));
}

Bitmap ResampleHermiteByAlphaPart(const Bitmap& source, std::int32_t width, std::int32_t height,
                                  const PixelWindow& window) {
  if (!source.hasAlpha()) return ResampleHermitePart(source, width, height, window);
  Bitmap weighted;
  weighted.assign(source);
  if (weighted.format() != PixelFormat::kColour24) ConvertToColour24(weighted);
  for (int y = 0; y < weighted.height(); ++y) {
    std::uint8_t* p = weighted.row(y);
    const std::uint8_t* a = weighted.alphaRow(y);
    for (int x = 0; x < weighted.width(); ++x) {
      // Weighting with rounding: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100.
      for (int c = 0; c < 3; ++c) p[3 * x + c] = static_cast<std::uint8_t>((p[3 * x + c] * a[x] + 127) / 255);
    }
  }
  // Weighted colours and alpha get the same filter weights, so dividing one by the other gives an
  // alpha-weighted mean of the neighbours' colours.
  Bitmap out = ResampleHermitePart(weighted, width, height, window);
  for (int y = 0; y < out.height(); ++y) {
    std::uint8_t* p = out.row(y);
    const std::uint8_t* a = out.alphaRow(y);
    for (int x = 0; x < out.width(); ++x) {
      for (int c = 0; c < 3; ++c) {
        // Division with rounding: 100 at alpha 128 gives (25500 + 64) / 128 = 199; the min keeps
        // the quotient within a byte.
        p[3 * x + c] = a[x] == 0 ? 128
                                 : static_cast<std::uint8_t>(
                                       std::min(255, (p[3 * x + c] * 255 + a[x] / 2) / a[x]));
      }
    }
  }
  return out;
}

}  // namespace pictaro
