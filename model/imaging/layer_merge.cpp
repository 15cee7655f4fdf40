// Merge: straight-alpha source-over of two capped layers, one pass over the result.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/core/error.h"
#include "model/imaging/colour_conversion.h"
#include "model/imaging/layer.h"

namespace pictaro {
namespace {

// A layer's rectangle in the shifted (non-negative) space. 64 bits: positions come from layout
// files and may be anything a 32-bit integer holds, and the shift adds up to 2^31 more.
struct Rect {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t w = 0;
  std::int64_t h = 0;
};

// Reads the rows of one source layer as 24-bit colour and alpha, standing in for what the
// bitmap lacks: a row of 255s without alpha plane, a converted row for grey and 1-bit bitmaps.
class SourceRows {
 public:
  explicit SourceRows(const Bitmap& bitmap) : bitmap_(bitmap) {
    if (!bitmap.hasAlpha()) opaque_.assign(static_cast<std::size_t>(bitmap.width()), 255);
    if (bitmap.format() != PixelFormat::kColour24) {
      converted_.resize(static_cast<std::size_t>(bitmap.width()) * 3);
    }
  }

  const std::uint8_t* alpha(int y) const {
    return bitmap_.hasAlpha() ? bitmap_.alphaRow(y) : opaque_.data();
  }

  const std::uint8_t* colour(int y) {
    const std::uint8_t* row = bitmap_.row(y);
    switch (bitmap_.format()) {
      case PixelFormat::kColour24:
        return row;
      case PixelFormat::kGrey8:
        for (int x = 0; x < bitmap_.width(); ++x) {
          converted_[3 * x] = converted_[3 * x + 1] = converted_[3 * x + 2] = row[x];
        }
        return converted_.data();
      case PixelFormat::kMono1:
        for (int x = 0; x < bitmap_.width(); ++x) {
          const std::uint8_t v = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
          converted_[3 * x] = converted_[3 * x + 1] = converted_[3 * x + 2] = v;
        }
        return converted_.data();
    }
    return row;
  }

 private:
  const Bitmap& bitmap_;
  std::vector<std::uint8_t> opaque_;
  std::vector<std::uint8_t> converted_;
};

// a / 255 for every alpha value, the same doubles the division gives.
const std::array<double, 256>& UnitTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int a = 0; a < 256; ++a) t[a] = a / 255.0;
    return t;
  }();
  return table;
}

// Round half to even, as std::nearbyint under the default rounding mode, without the library
// call: adding and removing 2^52 leaves no fraction bits, so the addition rounds. Exact for
// 0 <= v < 2^51; the values here are colour and alpha levels.
double RoundHalfEven(double v) {
  constexpr double kTwo52 = 4503599627370496.0;
  return (v + kTwo52) - kTwo52;
}

std::uint8_t RoundToByte(double v) {
  if (!(v >= 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<std::uint8_t>(RoundHalfEven(v));
}

void Copy3(std::uint8_t* d, const std::uint8_t* s) {
  d[0] = s[0];
  d[1] = s[1];
  d[2] = s[2];
}

// Both layers cover these n pixels. The shortcuts (a2 of 0 or 255, a1 of 0) give exactly what
// the double formula gives for them; the exhaustive test over a1, a2 holds them to that.
void BlendOverlap(const std::uint8_t* lower, const std::uint8_t* lowerAlpha, int c1,
                  const std::uint8_t* upper, const std::uint8_t* upperAlpha,
                  std::uint8_t* out, std::uint8_t* outAlpha, int n) {
  const std::array<double, 256>& unit = UnitTable();
  for (int i = 0; i < n; ++i) {
    const int a1 = std::min<int>(lowerAlpha[i], c1);
    const int a2 = upperAlpha[i];
    const std::uint8_t* u = upper + 3 * i;
    const std::uint8_t* l = lower + 3 * i;
    std::uint8_t* d = out + 3 * i;
    if (a2 == 255) {
      Copy3(d, u);
      outAlpha[i] = 255;
    } else if (a2 == 0 && a1 == 0) {
      Copy3(d, u);
      outAlpha[i] = 0;
    } else if (a2 == 0) {
      Copy3(d, l);
      outAlpha[i] = static_cast<std::uint8_t>(a1);
    } else if (a1 == 0) {
      Copy3(d, u);
      outAlpha[i] = static_cast<std::uint8_t>(a2);
    } else {
      const double f1 = unit[a1];
      const double f2 = unit[a2];
      const double k = (1.0 - f2) * f1;
      const double ao = f2 + k;
      if (ao == 1.0) {  // an opaque lower: dividing by exactly 1 changes nothing
        d[0] = RoundToByte(u[0] * f2 + l[0] * k);
        d[1] = RoundToByte(u[1] * f2 + l[1] * k);
        d[2] = RoundToByte(u[2] * f2 + l[2] * k);
        outAlpha[i] = 255;
      } else {
        d[0] = RoundToByte((u[0] * f2 + l[0] * k) / ao);
        d[1] = RoundToByte((u[1] * f2 + l[1] * k) / ao);
        d[2] = RoundToByte((u[2] * f2 + l[2] * k) / ao);
        outAlpha[i] = RoundToByte(ao * 255);
      }
    }
  }
}

void CapAlpha(const std::uint8_t* in, int cap, std::uint8_t* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(std::min<int>(in[i], cap));
}

void CapAlphaByMask(const std::uint8_t* in, const std::uint8_t* mask, int cap, std::uint8_t* out,
                    int n) {
  for (int i = 0; i < n; ++i) {
    out[i] = static_cast<std::uint8_t>(std::min<int>(std::min(in[i], mask[i]), cap));
  }
}

int ClampCap(std::int32_t transparency) { return std::clamp<std::int32_t>(transparency, 0, 255); }

// Moves both layers (and the mask) right and down until no position is negative.
void ShiftNonNegative(Rect& lower, Rect& upper, Rect& mask) {
  if (lower.x < 0) { upper.x -= lower.x; mask.x -= lower.x; lower.x = 0; }
  if (lower.y < 0) { upper.y -= lower.y; mask.y -= lower.y; lower.y = 0; }
  if (upper.x < 0) { lower.x -= upper.x; mask.x -= upper.x; upper.x = 0; }
  if (upper.y < 0) { lower.y -= upper.y; mask.y -= upper.y; upper.y = 0; }
}

// The span [begin, end) of a layer's columns, in result columns, clipped to [0, width).
std::pair<int, int> ColumnSpan(const Rect& r, std::int64_t left, int width) {
  const std::int64_t b = std::clamp<std::int64_t>(r.x - left, 0, width);
  const std::int64_t e = std::clamp<std::int64_t>(r.x + r.w - left, 0, width);
  return {static_cast<int>(b), static_cast<int>(e)};
}

}  // namespace

void TQVMLayer::Merge(const TQVMLayer& Upper, TQVMLayer* Mask, pictaro::Bitmap& Dest,
                      std::uint32_t Background, bool Crop) const {
  if (&Dest == &Bitmap || &Dest == &Upper.Bitmap || (Mask && &Dest == &Mask->Bitmap)) {
    throw Error("Merge cannot write its result into one of the layers it reads");
  }
  Rect lower{Left, Top, Width(), Height()};
  Rect upper{Upper.Left, Upper.Top, Upper.Width(), Upper.Height()};
  Rect mask;
  if (Mask) {
    ConvertToGrey8(Mask->Bitmap);
    mask = Rect{Mask->Left, Mask->Top, Mask->Width(), Mask->Height()};
  }
  ShiftNonNegative(lower, upper, mask);

  const std::int64_t right = std::max(lower.x + lower.w, upper.x + upper.w);
  const std::int64_t bottom = std::max(lower.y + lower.h, upper.y + upper.h);
  const std::int64_t left = Crop ? std::min(lower.x, upper.x) : 0;
  const std::int64_t top = Crop ? std::min(lower.y, upper.y) : 0;
  const std::int64_t w64 = right - left;
  const std::int64_t h64 = bottom - top;
  if (w64 > INT32_MAX || h64 > INT32_MAX || w64 * h64 > kMaxBitmapPixels) {
    throw Error("The merged picture would be " + std::to_string(w64) + " x " +
                std::to_string(h64) + " pixels, too large to hold");
  }
  const int width = static_cast<int>(w64);
  const int height = static_cast<int>(h64);

  if (Dest.width() != width || Dest.height() != height ||
      Dest.format() != PixelFormat::kColour24) {
    Dest.allocate(width, height, PixelFormat::kColour24);
  }
  Dest.ensureAlpha();

  const int c1 = ClampCap(Transparency);
  const int c2 = ClampCap(Upper.Transparency);
  SourceRows lowerRows(Bitmap);
  SourceRows upperRows(Upper.Bitmap);
  std::vector<std::uint8_t> background(static_cast<std::size_t>(width) * 3);
  for (int i = 0; i < width; ++i) {
    background[3 * i] = static_cast<std::uint8_t>(Background >> 16);
    background[3 * i + 1] = static_cast<std::uint8_t>(Background >> 8);
    background[3 * i + 2] = static_cast<std::uint8_t>(Background);
  }
  std::vector<std::uint8_t> upperAlpha(static_cast<std::size_t>(width));

  const auto [lowerBegin, lowerEnd] = ColumnSpan(lower, left, width);
  const auto [upperBegin, upperEnd] = ColumnSpan(upper, left, width);
  const auto [maskBegin, maskEnd] = ColumnSpan(mask, left, width);
  std::array<int, 8> cuts{0, width, lowerBegin, lowerEnd, upperBegin, upperEnd, maskBegin, maskEnd};
  std::sort(cuts.begin(), cuts.end());

  std::uint8_t alphaAnd = 255;
  for (int j = 0; j < height; ++j) {
    const std::int64_t y = top + j;
    const bool lowerRow = y >= lower.y && y < lower.y + lower.h;
    const bool upperRow = y >= upper.y && y < upper.y + upper.h;
    const bool maskRow = Mask && y >= mask.y && y < mask.y + mask.h;
    const std::uint8_t* lc = lowerRow ? lowerRows.colour(static_cast<int>(y - lower.y)) : nullptr;
    const std::uint8_t* la = lowerRow ? lowerRows.alpha(static_cast<int>(y - lower.y)) : nullptr;
    const std::uint8_t* uc = upperRow ? upperRows.colour(static_cast<int>(y - upper.y)) : nullptr;
    const std::uint8_t* ua = upperRow ? upperRows.alpha(static_cast<int>(y - upper.y)) : nullptr;
    const std::uint8_t* mg = maskRow ? Mask->Bitmap.row(static_cast<int>(y - mask.y)) : nullptr;
    std::uint8_t* out = Dest.row(j);
    std::uint8_t* outAlpha = Dest.alphaRow(j);

    for (std::size_t s = 0; s + 1 < cuts.size(); ++s) {
      const int b = cuts[s];
      const int n = cuts[s + 1] - b;
      if (n <= 0) continue;
      const bool inLower = lowerRow && b >= lowerBegin && b < lowerEnd;
      const bool inUpper = upperRow && b >= upperBegin && b < upperEnd;
      const bool inMask = maskRow && b >= maskBegin && b < maskEnd;
      // Result column b lies at layer column b + left - layer x.
      const int lx = inLower ? static_cast<int>(b + left - lower.x) : 0;
      const int ux = inUpper ? static_cast<int>(b + left - upper.x) : 0;
      std::uint8_t* a2 = upperAlpha.data() + b;
      if (inUpper) {
        if (!Mask) {
          CapAlpha(ua + ux, c2, a2, n);
        } else if (inMask) {
          CapAlphaByMask(ua + ux, mg + (b + left - mask.x), c2, a2, n);
        } else {
          std::memset(a2, 0, static_cast<std::size_t>(n));
        }
      }
      if (inLower && inUpper) {
        BlendOverlap(lc + 3 * lx, la + lx, c1, uc + 3 * ux, a2, out + 3 * b, outAlpha + b, n);
      } else if (inLower) {
        std::memcpy(out + 3 * b, lc + 3 * lx, static_cast<std::size_t>(n) * 3);
        CapAlpha(la + lx, c1, outAlpha + b, n);
      } else if (inUpper) {
        std::memcpy(out + 3 * b, uc + 3 * ux, static_cast<std::size_t>(n) * 3);
        std::memcpy(outAlpha + b, a2, static_cast<std::size_t>(n));
      } else {
        std::memcpy(out + 3 * b, background.data() + 3 * b, static_cast<std::size_t>(n) * 3);
        std::memset(outAlpha + b, 0, static_cast<std::size_t>(n));
      }
    }
    for (int i = 0; i < width; ++i) alphaAnd &= outAlpha[i];
  }
  if (alphaAnd == 255) Dest.removeAlpha();
}

}  // namespace pictaro
