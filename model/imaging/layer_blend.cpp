#include "model/imaging/layer_blend.h"

#include <array>

namespace pictaro::layer_blend {
namespace {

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

}  // namespace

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


std::vector<std::uint8_t> ColourRow(std::uint32_t colour, int width) {
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  for (int i = 0; i < width; ++i) {
    row[3 * i] = static_cast<std::uint8_t>(colour >> 16);
    row[3 * i + 1] = static_cast<std::uint8_t>(colour >> 8);
    row[3 * i + 2] = static_cast<std::uint8_t>(colour);
  }
  return row;
}

}  // namespace pictaro::layer_blend
