/*
 * Checks the drop shadow against ReferenceShadow, a slow restatement of it. The Gaussian weights
 * are quantised to sum to 65536 and trimmed at the last non-zero tap. Alpha, placed on a grown
 * canvas, is blurred in rows and then columns and shifted by the offset. Each pixel is then
 * combined with the original. Fixed cases trace single pixels by hand, and a hostile offset must
 * throw and leave the bitmap alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "image_compare.h"
#include "model/core/error.h"
#include "model/imaging/soft_shadow.h"

namespace pictaro {
namespace {

using testing::SameImage;
using testing::Solid;

TEST(ShadowKernelTest, QuantisedGaussianCutAtItsLastNonZeroTap) {
  // At radius 4 a weight is exp(-d² / 32), since 2r² = 32. It is scaled by 65536 over the sum
  // taken out to ±100 and rounded.
  const std::vector<std::int32_t> k = ShadowKernel(4.0);
  ASSERT_EQ(k.size(), 35u);  // weights are non-zero out to d = 17 at radius 4
  const int n = 17;
  double sum = 0;
  for (int d = -100; d <= 100; ++d) sum += std::exp(-(d * d) / 32.0);
  for (int d = -n; d <= n; ++d) {
    EXPECT_EQ(k[d + n], std::nearbyint(std::exp(-(d * d) / 32.0) * 65536 / sum)) << d;
    EXPECT_EQ(k[d + n], k[n - d]);
  }
  EXPECT_NE(k.front(), 0);
  // The first weight past the trim, d = 18, rounds to 0, which is why the kernel stops at 17.
  EXPECT_EQ(std::nearbyint(std::exp(-(18 * 18) / 32.0) * 65536 / sum), 0);
}

TEST(ShadowKernelTest, ATinyRadiusKeepsOneTapEachSide) {
  // Even a radius far below one pixel keeps the centre tap and one tap on each side.
  EXPECT_EQ(ShadowKernel(0.1).size(), 3u);
}

// The shadow written out plainly: every blurred value computed with explicit clamping,
// the plane moved, and the per-pixel rule applied.
Bitmap ReferenceShadow(const Bitmap& input, double radius, int ox, int oy) {
  // For radius 4 and offset (4, 4) the growth is 2 * 4 + 20 = 28 and the shift is 14, as in
  // GrowsByTwentyEight.
  const int g = std::max(2 * std::max(std::abs(ox), std::abs(oy)) + int(std::trunc(radius * 5)), 1);
  const int w = input.width() + g, h = input.height() + g, shift = g / 2;
  // Alpha of the grown canvas: the input's alpha at the shift, and 0 in the added border.
  std::vector<int> a0(w * h, 0);
  Bitmap out(w, h);
  out.fillAlpha(0);
  for (int y = 0; y < input.height(); ++y) {
    for (int x = 0; x < input.width(); ++x) {
      out.setPixel(x + shift, y + shift, input.pixel(x, y));
      a0[(y + shift) * w + x + shift] = input.alphaAt(x, y);
    }
  }
  const std::vector<std::int32_t> k = ShadowKernel(radius);
  const int n = static_cast<int>(k.size() / 2);
  std::vector<int> rows(w * h), blurred(w * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      long long s = 0;
      // The horizontal pass repeats the edge value past the border. Adding 32768 before dividing
      // by 65536 rounds to nearest.
      for (int d = -n; d <= n; ++d) s += k[d + n] * a0[y * w + std::clamp(x + d, 0, w - 1)];
      rows[y * w + x] = static_cast<int>((s + 32768) / 65536);
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      long long s = 0;
      // The vertical pass runs over the horizontal results, never over a0 directly.
      for (int d = -n; d <= n; ++d) s += k[d + n] * rows[std::clamp(y + d, 0, h - 1) * w + x];
      blurred[y * w + x] = static_cast<int>((s + 32768) / 65536);
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The shadow at (x, y) is the blurred alpha from (x - ox, y - oy); positions off the canvas
      // give 0.
      const int sx = x - ox, sy = y - oy;
      const int s = (sx >= 0 && sx < w && sy >= 0 && sy < h) ? blurred[sy * w + sx] : 0;
      const int a = a0[y * w + x];
      std::uint8_t* c = out.row(y) + 3 * x;
      // Opaque pixels, and clear pixels with no shadow, keep their colour. A clear pixel with
      // shadow turns black with alpha s. A partly clear one is first darkened toward black by u,
      // then blended by v, and its alpha is v + u(1 - v), each step truncated.
      if (a == 255 || (a == 0 && s == 0)) {
        out.alphaRow(y)[x] = static_cast<std::uint8_t>(a);
      } else if (a == 0) {
        c[0] = c[1] = c[2] = 0;
        out.alphaRow(y)[x] = static_cast<std::uint8_t>(s);
      } else {
        const double u = s / 255.0, v = a / 255.0;
        for (int ch = 0; ch < 3; ++ch) {
          const double shade = std::trunc(u * 0 + (1 - u) * c[ch]);
          c[ch] = static_cast<std::uint8_t>(std::trunc(v * c[ch] + (1 - v) * shade));
        }
        out.alphaRow(y)[x] = static_cast<std::uint8_t>(std::trunc((v + u * (1 - v)) * 255));
      }
    }
  }
  return out;
}

struct ShadowCase {
  const char* name;
  Bitmap input;
  double radius;
  int ox, oy;
};

// Alpha rises from 0 at column 0 to 255 at column w - 1, so w must be at least 2.
Bitmap AlphaRamp(int w, int h) {
  Bitmap b(w, h);
  b.ensureAlpha();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      b.setPixel(x, y, static_cast<std::uint32_t>(x * 13 + y * 7) * 0x010305u);
      b.alphaRow(y)[x] = static_cast<std::uint8_t>((x * 255) / (w - 1));
    }
  }
  return b;
}

TEST(SoftShadowTest, MatchesThePlainComputation) {
  ShadowCase cases[] = {
      {"opaque block without alpha plane", Solid(10, 6, 0x3366CC), 4.0, 4, 4},
      {"alpha ramp", AlphaRamp(30, 9), 4.0, 4, 4},
      {"negative offset and another radius", AlphaRamp(12, 12), 2.5, -3, 5},
      {"one pixel", Solid(1, 1, 0xFFFFFF), 4.0, 4, 4},
  };
  for (ShadowCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bitmap expected = ReferenceShadow(c.input, c.radius, c.ox, c.oy);
    Bitmap b = c.input;
    AddSoftShadow(b, c.radius, c.ox, c.oy);
    EXPECT_TRUE(SameImage(expected, b));
  }
}

TEST(SoftShadowTest, HalfTransparentPixelOverHalfShadow) {
  // Deep inside a large alpha-128 picture the blurred alpha is 128 as well.
  Bitmap b = Solid(80, 80, 0x0000C8, 128);  // red 200
  AddSoftShadow(b, 4.0, 4, 4);
  // shade = trunc(0.498 * 200) = 99; c = trunc(0.502 * 200 + 0.498 * 99) = 149;
  // alpha = trunc((0.502 + 0.502 * 0.498) * 255) = 191.
  EXPECT_EQ(b.pixel(54, 54), 0x000095u);
  EXPECT_EQ(b.alphaAt(54, 54), 191);
}

TEST(SoftShadowTest, GrowsByTwentyEightAndLeavesTopLeftClear) {
  Bitmap b = Solid(200, 150, 0x00FF00);
  AddSoftShadow(b, 4.0, 4, 4);
  // 200 + 28 by 150 + 28.
  ASSERT_EQ(b.width(), 228);
  ASSERT_EQ(b.height(), 178);
  // With offset (+4, +4) the first four rows and columns sample the shadow from off the canvas,
  // and their own alpha is 0.
  for (int x = 0; x < 228; ++x) {
    for (int y = 0; y < 4; ++y) ASSERT_EQ(b.alphaAt(x, y), 0) << x << "," << y;
  }
  for (int y = 0; y < 178; ++y) {
    for (int x = 0; x < 4; ++x) ASSERT_EQ(b.alphaAt(x, y), 0) << x << "," << y;
  }
  // The photo's top-left pixel after the 14-pixel shift.
  EXPECT_EQ(b.pixel(14, 14), 0x00FF00u);
  EXPECT_EQ(b.alphaAt(14, 14), 255);
  // The photo covers columns 14..213 and rows 14..163, so (218, 168) lies in the shadow alone.
  EXPECT_EQ(b.pixel(218, 168), 0u);  // the shadow, black
  EXPECT_GT(b.alphaAt(218, 168), 0);
}

TEST(SoftShadowTest, HostileOffsetThrows) {
  Bitmap b = Solid(2, 2, 0);
  // The throw must come before any change, since the bitmap is compared afterwards.
  EXPECT_THROW(AddSoftShadow(b, 4.0, INT32_MAX, 0), Error);
  EXPECT_TRUE(SameImage(Solid(2, 2, 0), b));
}

}  // namespace
}  // namespace pictaro
