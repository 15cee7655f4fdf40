/*
 * Tests TQVMLayer::Merge, which draws an upper layer over the lower one into a separate
 * destination bitmap, optionally through a mask layer. Table cases cover placement, cropping,
 * masks, empty layers and one-bit and grey upper layers. Further tests check that the mask is
 * turned into grey in place and gives the same result on reuse, that both layers keep their
 * bitmaps and positions, and that extreme positions either merge or throw without touching the
 * destination. The last tests check every alpha pair against a floating-point reference formula.
 * Layer and Paint build the inputs and the expected pictures.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "image_compare.h"
#include "model/core/error.h"
#include "model/imaging/layer.h"

namespace pictaro {
namespace {

using testing::SameImage;
using testing::Solid;

// Colours are 0x00BBGGRR, so red is the low byte and blue the high one.
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0xFF0000;

// Transparency caps the layer's alpha in the merge, as CompareWithReference models with min; 255
// leaves the alpha unchanged.
TQVMLayer Layer(Bitmap bitmap, int left = 0, int top = 0, int transparency = 255) {
  TQVMLayer layer;
  layer.Bitmap = std::move(bitmap);
  layer.Left = left;
  layer.Top = top;
  layer.Transparency = transparency;
  return layer;
}

// Paints the w x h rectangle at (x, y) of `b` with colour and alpha (alpha plane created).
void Paint(Bitmap& b, int x, int y, int w, int h, std::uint32_t colour, int alpha) {
  // The alpha plane must exist before alphaRow is written.
  b.ensureAlpha();
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) {
      b.setPixel(i, j, colour);
      b.alphaRow(j)[i] = static_cast<std::uint8_t>(alpha);
    }
  }
}

// crop chooses whether the result box is just the layers' union or also reaches back to the
// origin; mask is absent for a plain merge.
struct MergeCase {
  std::string name;
  TQVMLayer lower;
  TQVMLayer upper;
  std::optional<TQVMLayer> mask;
  bool crop;
  Bitmap expected;
};

std::vector<MergeCase> Cases() {
  std::vector<MergeCase> cases;

  // With the lower opaque and the upper capped at 127, blue gets 255 * 127/255 = 127 (0x7F) and
  // red keeps 255 * 128/255 = 128 (0x80); the output alpha is 255, so no alpha plane is expected.
  cases.push_back({"BlueAt127OverRedIsPurpleWithoutAlphaPlane", Layer(Solid(4, 3, kRed)),
                   Layer(Solid(4, 3, kBlue), 0, 0, 127), std::nullopt, true,
                   Solid(4, 3, 0x7F0080)});

  {
    // The layers cover x 0 to 10 and 20 to 30, and the gap between them gets alpha 0 and the
    // background colour kBlue that Merge is given.
    Bitmap e = Solid(30, 10, kRed, 255);
    Paint(e, 10, 0, 10, 10, kBlue, 0);
    Paint(e, 20, 0, 10, 10, kGreen, 255);
    cases.push_back({"DisjointLayersKeepBackgroundGapTransparent", Layer(Solid(10, 10, kRed)),
                     Layer(Solid(10, 10, kGreen), 20, 0), std::nullopt, true, std::move(e)});
  }
  {
    // Without crop the box runs from (0, 0) to the far corner (35, 15), so the strip above and
    // left of the layers is transparent background.
    Bitmap e = Solid(35, 15, kBlue, 0);
    Paint(e, 5, 5, 10, 10, kRed, 255);
    Paint(e, 25, 5, 10, 10, kGreen, 255);
    cases.push_back({"WithoutCropTheResultStartsAtTheOrigin", Layer(Solid(10, 10, kRed), 5, 5),
                     Layer(Solid(10, 10, kGreen), 25, 5), std::nullopt, false, std::move(e)});
  }
  {
    // The lower at -4 starts the box at x = -4, so it fills result columns 0 to 9 and the upper
    // fills 4 to 13, covering the lower's right part.
    Bitmap e = Solid(14, 10, kGreen);
    Paint(e, 0, 0, 4, 10, kRed, 255);
    e.removeAlpha();
    cases.push_back({"NegativeLowerPositionShiftsBothLayers", Layer(Solid(10, 10, kRed), -4, 0),
                     Layer(Solid(10, 10, kGreen), 0, 0), std::nullopt, true, std::move(e)});
  }
  {
    // The upper at y = -5 with height 5 fills rows 0 to 4 and the lower fills rows 5 to 11; both
    // are opaque, so no alpha plane remains.
    Bitmap e = Solid(6, 12, kGreen);
    Paint(e, 0, 5, 6, 7, kRed, 255);
    e.removeAlpha();
    cases.push_back({"NegativeUpperPositionShiftsBothLayers", Layer(Solid(6, 7, kRed), 0, 0),
                     Layer(Solid(6, 5, kGreen), 0, -5), std::nullopt, true, std::move(e)});
  }
  // Mask grey 128 gives the upper alpha 128; over a fully transparent lower, the reference gives
  // the upper colour unchanged with alpha 128.
  cases.push_back({"MaskGrey128HalvesTheUpperOverATransparentLower",
                   Layer(Solid(5, 5, kRed, 0)), Layer(Solid(5, 5, kGreen)),
                   Layer(Solid(5, 5, 0x808080)), true, Solid(5, 5, kGreen, 128)});
  // With output alpha 0 the reference keeps the upper colour rather than dividing by zero.
  cases.push_back({"MaskZeroHidesTheUpperButKeepsItsColour", Layer(Solid(5, 5, kRed, 0)),
                   Layer(Solid(5, 5, kGreen)), Layer(Solid(5, 5, 0x000000)), true,
                   Solid(5, 5, kGreen, 0)});
  {
    // (R 200, G 100, B 50): (200*21 + 100*71 + 50*8) div 100 = 117.
    cases.push_back({"ColourMaskIsReadByItsGreyLevel", Layer(Solid(3, 2, kRed, 0)),
                     Layer(Solid(3, 2, kGreen)), Layer(Solid(3, 2, 0x3264C8)), true,
                     Solid(3, 2, kGreen, 117)});
  }
  {
    // Where the mask does not reach, a2 is 0 and the opaque lower shows: no alpha plane left.
    Bitmap e = Solid(4, 4, kRed);
    // Columns 0 and 1 are inside the 2-wide white mask, so the upper's green shows there.
    for (int y = 0; y < 4; ++y) {
      e.setPixel(0, y, kGreen);
      e.setPixel(1, y, kGreen);
    }
    cases.push_back({"UpperOutsideTheMaskIsHidden", Layer(Solid(4, 4, kRed)),
                     Layer(Solid(4, 4, kGreen)), Layer(Solid(2, 4, 0xFFFFFF)), true,
                     std::move(e)});
  }
  {
    // The empty lower at (0, 0) still makes the box start at the origin, so the 2 x 2 upper at (3,
    // 3) yields a 5 x 5 result, transparent except its corner.
    Bitmap e = Solid(5, 5, kBlue, 0);
    Paint(e, 3, 3, 2, 2, kGreen, 255);
    cases.push_back({"EmptyLayerStillPullsTheBox", Layer(Bitmap(0, 0)),
                     Layer(Solid(2, 2, kGreen), 3, 3), std::nullopt, true, std::move(e)});
  }
  {
    // The lower's Transparency of 100 caps its alpha, and the empty upper at x = 3 widens the box
    // to 3, leaving pixel 2 as transparent background.
    Bitmap e = Solid(3, 1, kRed, 100);
    Paint(e, 2, 0, 1, 1, kBlue, 0);
    cases.push_back({"LowerAloneIsCappedByItsTransparency", Layer(Solid(2, 1, kRed), 0, 0, 100),
                     Layer(Bitmap(0, 0), 3, 0), std::nullopt, true, std::move(e)});
  }
  {
    Bitmap mono(9, 1, PixelFormat::kMono1);
    mono.row(0)[0] = 0xA0;  // pixels 0 and 2 set
    mono.row(0)[1] = 0x80;  // pixel 8 set
    // The opaque upper covers the red lower completely, so clear bits come out black and set bits
    // white.
    Bitmap e = Solid(9, 1, 0x000000);
    e.setPixel(0, 0, 0xFFFFFF);
    e.setPixel(2, 0, 0xFFFFFF);
    e.setPixel(8, 0, 0xFFFFFF);
    cases.push_back({"OneBitUpperReadsSetBitsAsWhite", Layer(Solid(9, 1, kRed)),
                     Layer(std::move(mono)), std::nullopt, true, std::move(e)});
  }
  {
    Bitmap grey(2, 1, PixelFormat::kGrey8);
    grey.row(0)[0] = 10;
    grey.row(0)[1] = 200;
    // Grey levels 10 and 200 become the colours 0x0A0A0A and 0xC8C8C8, opaque.
    Bitmap e = Solid(2, 1, 0x0A0A0A);
    e.setPixel(1, 0, 0xC8C8C8);
    cases.push_back({"GreyUpperReadsItsGreyLevels", Layer(Solid(2, 1, kRed)),
                     Layer(std::move(grey)), std::nullopt, true, std::move(e)});
  }
  return cases;
}

TEST(MergeTest, EdgeCases) {
  for (MergeCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // A 7 x 7 destination with alpha 9 makes any leftover size, pixel or alpha plane fail the
    // comparison.
    Bitmap dest = Solid(7, 7, 0x123456, 9);  // stale content that must not survive
    // &*c.mask points at the layer inside the optional; nullptr merges without a mask.
    c.lower.Merge(c.upper, c.mask ? &*c.mask : nullptr, dest, kBlue, c.crop);
    EXPECT_TRUE(SameImage(c.expected, dest));
  }
}

TEST(MergeTest, MaskIsConvertedToGreyOnceAndKept) {
  TQVMLayer lower = Layer(Solid(3, 2, kRed, 0));
  TQVMLayer upper = Layer(Solid(3, 2, kGreen));
  TQVMLayer mask = Layer(Solid(3, 2, 0x3264C8));
  Bitmap first, second;
  // first and second start empty; Merge gives them their size.
  lower.Merge(upper, &mask, first, kBlue, true);
  ASSERT_EQ(mask.Bitmap.format(), PixelFormat::kGrey8);
  EXPECT_EQ(mask.Bitmap.row(1)[2], 117);
  // The mask is now grey already; merging again must read it as it is and give the same picture.
  lower.Merge(upper, &mask, second, kBlue, true);
  EXPECT_EQ(mask.Bitmap.row(1)[2], 117);
  EXPECT_TRUE(SameImage(first, second));
}

TEST(MergeTest, LayersAndTheirPositionsAreLeftAlone) {
  TQVMLayer lower = Layer(Solid(3, 3, kRed), -2, -1, 30);
  TQVMLayer upper = Layer(Solid(2, 2, kGreen, 77), 5, -3, 40);
  // Copies made before the merge to prove afterwards that neither layer bitmap changed.
  const Bitmap lowerBefore = lower.Bitmap;
  const Bitmap upperBefore = upper.Bitmap;
  Bitmap dest;
  lower.Merge(upper, nullptr, dest, kBlue, true);
  EXPECT_EQ(lower.Left, -2);
  EXPECT_EQ(lower.Top, -1);
  EXPECT_EQ(upper.Left, 5);
  EXPECT_EQ(upper.Top, -3);
  EXPECT_TRUE(SameImage(lowerBefore, lower.Bitmap));
  EXPECT_TRUE(SameImage(upperBefore, upper.Bitmap));
  // The box spans x from -2 to 7 (upper at 5, width 2), 9 wide, and y from -3 to 2 (lower at -1,
  // height 3), 5 high.
  EXPECT_EQ(dest.width(), 9);
  EXPECT_EQ(dest.height(), 5);
}

TEST(MergeTest, ANewLayerIsOneTransparentPixel) {
  const TQVMLayer layer;
  EXPECT_EQ(layer.Width(), 1);
  EXPECT_EQ(layer.Height(), 1);
  EXPECT_EQ(layer.Left, 0);
  EXPECT_EQ(layer.Top, 0);
  EXPECT_EQ(layer.Transparency, 255);
  EXPECT_TRUE(layer.Bitmap.hasAlpha());
  EXPECT_EQ(layer.Bitmap.alphaAt(0, 0), 0);
}

TEST(MergeTest, FarAwayLayersTogetherMakeASmallResult) {
  // Both at the largest position: a 32-bit right edge would overflow here.
  TQVMLayer lower = Layer(Solid(2, 2, kRed), INT32_MAX, INT32_MAX);
  TQVMLayer upper = Layer(Solid(2, 2, kGreen), INT32_MAX, INT32_MAX);
  Bitmap dest;
  lower.Merge(upper, nullptr, dest, kBlue, true);
  // Both layers sit at the same place, so the opaque green upper covers the red lower fully and no
  // alpha plane is left.
  EXPECT_TRUE(SameImage(Solid(2, 2, kGreen), dest));
}

TEST(MergeTest, ResultTooLargeToHoldThrowsAndLeavesDestAlone) {
  struct Hostile {
    const char* name;
    int lowerLeft, upperLeft;
    bool crop;
  };
  // In each case the result box would be over two billion pixels wide: between the two positions,
  // or from the origin when crop is off.
  for (const Hostile& h : {Hostile{"largest position", INT32_MAX, 0, true},
                           Hostile{"smallest position", INT32_MIN, 0, true},
                           Hostile{"far from the origin without crop", 0, INT32_MAX - 1, false},
                           Hostile{"both ends", INT32_MIN, INT32_MAX, true}}) {
    SCOPED_TRACE(h.name);
    TQVMLayer lower = Layer(Solid(1, 1, kRed), h.lowerLeft, 0);
    TQVMLayer upper = Layer(Solid(1, 1, kGreen), h.upperLeft, 0);
    Bitmap dest = Solid(3, 3, 0x010203);
    EXPECT_THROW(lower.Merge(upper, nullptr, dest, kBlue, h.crop), Error);
    // The destination must still be the 3 x 3 picture it was before the throw.
    EXPECT_TRUE(SameImage(Solid(3, 3, 0x010203), dest));
  }
}

TEST(MergeTest, DestMustNotBeALayerBitmap) {
  TQVMLayer lower = Layer(Solid(2, 2, kRed));
  TQVMLayer upper = Layer(Solid(2, 2, kGreen));
  // Passing the upper layer's own bitmap as the destination must throw Error.
  EXPECT_THROW(lower.Merge(upper, nullptr, upper.Bitmap, kBlue, true), Error);
}

// The pixel rule written out as stated: f1, f2, k and ao as doubles, halves to even.
struct Blend {
  int colour;
  int alpha;
};
// a1 and a2 are the lower and upper alphas; f2 is the upper's weight, k the part of the lower that
// shows through it, and ao the output alpha. For a1 = 255, a2 = 127: k = 128/255 and ao = 1, so
// colour = upper * 127/255 + lower * 128/255. nearbyint rounds halves to even in the default
// rounding mode.
Blend Reference(int upper, int lower, int a1, int a2) {
  const double f1 = a1 / 255.0;
  const double f2 = a2 / 255.0;
  const double k = (1 - f2) * f1;
  const double ao = f2 + k;
  const auto clamp = [](double v) { return static_cast<int>(std::fmin(std::fmax(v, 0), 255)); };
  const int alpha = clamp(std::nearbyint(ao * 255));
  // Nothing shows when ao is 0, so the colour is the upper's, as in the mask-zero case.
  if (ao == 0) return {upper, alpha};
  return {clamp(std::nearbyint((upper * f2 + lower * k) / ao)), alpha};
}

// Empty when every pixel of dest is what the formula gives, else the first mismatch.
std::string CompareWithReference(const Bitmap& lower, const Bitmap& upper, int cap1, int cap2,
                                 const Bitmap& dest, int channels = 3) {
  for (int y = 0; y < dest.height(); ++y) {
    for (int x = 0; x < dest.width(); ++x) {
      // Each layer's alpha is capped by its Transparency, passed here as cap1 and cap2.
      const int a1 = std::min<int>(lower.alphaAt(x, y), cap1);
      const int a2 = std::min<int>(upper.alphaAt(x, y), cap2);
      for (int ch = 0; ch < channels; ++ch) {
        // Channel bytes are read straight from the 24-bit rows of both inputs and compared with
        // the same byte of dest.
        const Blend want = Reference(upper.row(y)[3 * x + ch], lower.row(y)[3 * x + ch], a1, a2);
        if (dest.row(y)[3 * x + ch] != want.colour || dest.alphaAt(x, y) != want.alpha) {
          return "a1=" + std::to_string(a1) + " a2=" + std::to_string(a2) + " at (" +
                 std::to_string(x) + ", " + std::to_string(y) + ") channel " +
                 std::to_string(ch) + ": " + testing::DescribePixel(dest, x, y) +
                 ", expected channel " + std::to_string(want.colour) + " alpha " +
                 std::to_string(want.alpha);
        }
      }
    }
  }
  return "";
}

// Every (a1, a2) pair once, with varied colours: lower alpha = column, upper alpha = row.
TEST(MergeTest, EveryAlphaPairFollowsTheDoubleFormula) {
  // 256 x 256 pixels give each of the 65536 (a1, a2) pairs exactly once.
  Bitmap lower(256, 256), upper(256, 256);
  lower.ensureAlpha();
  upper.ensureAlpha();
  std::uint32_t seed = 12345;
  // A linear congruential generator with a fixed seed gives the same colours on every run;
  // shifting right by 8 keeps 24 bits of colour.
  const auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      lower.setPixel(x, y, next() >> 8);
      upper.setPixel(x, y, next() >> 8);
      lower.alphaRow(y)[x] = static_cast<std::uint8_t>(x);
      upper.alphaRow(y)[x] = static_cast<std::uint8_t>(y);
    }
  }
  TQVMLayer l = Layer(lower), u = Layer(upper);
  Bitmap dest;
  l.Merge(u, nullptr, dest, kBlue, true);
  EXPECT_EQ(CompareWithReference(lower, upper, 255, 255, dest), "");
}

// The shortcuts taken when an alpha is 0 or 255 (and the division skipped over an opaque lower),
// checked against the formula for every pair of channel values: channel 0 of pixel (x, y)
// blends upper y over lower x.
TEST(MergeTest, ShortcutAlphasGiveTheFormulaForEveryColourPair) {
  Bitmap lower(256, 256), upper(256, 256);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      lower.setPixel(x, y, static_cast<std::uint32_t>(x) << 16 | (y << 8) | (x ^ y));
      upper.setPixel(x, y, static_cast<std::uint32_t>(y) << 16 | (x << 8) | (255 - x));
    }
  }
  std::vector<std::pair<int, int>> pairs;
  // Each alpha from 0 to 255 is paired with 0 and with 255 on the other side, in both orders: 1024
  // pairs, a few of them repeated.
  for (int a = 0; a < 256; ++a) {
    pairs.push_back({a, 0});
    pairs.push_back({a, 255});
    pairs.push_back({0, a});
    pairs.push_back({255, a});
  }
  for (const auto& [a1, a2] : pairs) {
    // The caps make the alphas: both layers are opaque, capped to a1 and a2.
    TQVMLayer l = Layer(lower, 0, 0, a1), u = Layer(upper, 0, 0, a2);
    Bitmap dest;
    l.Merge(u, nullptr, dest, kBlue, true);
    // Only channel 0 is checked, since it already holds every pair of colour values; ASSERT stops
    // at the first pair that differs.
    const std::string mismatch = CompareWithReference(lower, upper, a1, a2, dest, 1);
    ASSERT_EQ(mismatch, "");
  }
}

}  // namespace
}  // namespace pictaro
