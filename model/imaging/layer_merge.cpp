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
#include "model/imaging/layer_blend.h"

namespace pictaro {
namespace {

using namespace layer_blend;

// A layer's rectangle in the shifted (non-negative) space. 64 bits: positions come from layout
// files and may be anything a 32-bit integer holds, and the shift adds up to 2^31 more.
struct Rect {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t w = 0;
  std::int64_t h = 0;
};

// Moves both layers (and the mask) right and down until no position is negative.
void ShiftNonNegative(Rect& lower, Rect& upper, Rect& mask) {
  // Each step moves all three rectangles by the same amount, so their distances stay. Example:
  // lower.x -5 and upper.x -10 give lower 0 and upper -5 after the first step, then lower 5 and
  // upper 0. The mask's own position is never tested; it only follows the layers.
  if (lower.x < 0) { upper.x -= lower.x; mask.x -= lower.x; lower.x = 0; }
  if (lower.y < 0) { upper.y -= lower.y; mask.y -= lower.y; lower.y = 0; }
  if (upper.x < 0) { lower.x -= upper.x; mask.x -= upper.x; upper.x = 0; }
  if (upper.y < 0) { lower.y -= upper.y; mask.y -= upper.y; upper.y = 0; }
}

// The span [begin, end) of a layer's columns, in result columns, clipped to [0, width).
std::pair<int, int> ColumnSpan(const Rect& r, std::int64_t left, int width) {
  // Example: r.x 10, r.w 20, left 4, width 100 gives [6, 26). A rectangle wholly outside, or of
  // width 0, gives an empty span with begin equal to end.
  const std::int64_t b = std::clamp<std::int64_t>(r.x - left, 0, width);
  const std::int64_t e = std::clamp<std::int64_t>(r.x + r.w - left, 0, width);
  return {static_cast<int>(b), static_cast<int>(e)};
}

}  // namespace

void TQVMLayer::Merge(const TQVMLayer& Upper, TQVMLayer* Mask, pictaro::Bitmap& Dest,
                      std::uint32_t Background, bool Crop) const {
  // Dest may be reallocated and is written row by row while the layers' rows are still being read,
  // so it must not share a bitmap with any of them.
  if (&Dest == &Bitmap || &Dest == &Upper.Bitmap || (Mask && &Dest == &Mask->Bitmap)) {
    throw Error("Merge cannot write its result into one of the layers it reads");
  }
  Rect lower{Left, Top, Width(), Height()};
  Rect upper{Upper.Left, Upper.Top, Upper.Width(), Upper.Height()};
  Rect mask;
  if (Mask) {
    // Converts the mask layer's own bitmap in place, so its rows give one grey byte per pixel as
    // read below.
    ConvertToGrey8(Mask->Bitmap);
    mask = Rect{Mask->Left, Mask->Top, Mask->Width(), Mask->Height()};
  }
  ShiftNonNegative(lower, upper, mask);

  // The result spans both layers but not the mask. Without Crop it starts at the shifted origin:
  // layers at x 10 and 20 leave columns 0..9 as background; with Crop left is 10.
  const std::int64_t right = std::max(lower.x + lower.w, upper.x + upper.w);
  const std::int64_t bottom = std::max(lower.y + lower.h, upper.y + upper.h);
  const std::int64_t left = Crop ? std::min(lower.x, upper.x) : 0;
  const std::int64_t top = Crop ? std::min(lower.y, upper.y) : 0;
  const std::int64_t w64 = right - left;
  const std::int64_t h64 = bottom - top;
  // Each side is tested against INT32_MAX first, so the product of two values below 2^31 cannot
  // overflow 64 bits.
  if (w64 > INT32_MAX || h64 > INT32_MAX || w64 * h64 > kMaxBitmapPixels) {
    throw Error("The merged picture would be " + std::to_string(w64) + " x " +
                std::to_string(h64) + " pixels, too large to hold");
  }
  const int width = static_cast<int>(w64);
  const int height = static_cast<int>(h64);

  // A Dest of the right size and format keeps its storage; the alpha plane is dropped again at the
  // end if every pixel came out opaque.
  if (Dest.width() != width || Dest.height() != height ||
      Dest.format() != PixelFormat::kColour24) {
    Dest.allocate(width, height, PixelFormat::kColour24);
  }
  Dest.ensureAlpha();

  const int c1 = ClampCap(Transparency);
  const int c2 = ClampCap(Upper.Transparency);
  SourceRows lowerRows(Bitmap);
  SourceRows upperRows(Upper.Bitmap);
  const std::vector<std::uint8_t> background = ColourRow(Background, width);
  std::vector<std::uint8_t> upperAlpha(static_cast<std::size_t>(width));

  const auto [lowerBegin, lowerEnd] = ColumnSpan(lower, left, width);
  const auto [upperBegin, upperEnd] = ColumnSpan(upper, left, width);
  const auto [maskBegin, maskEnd] = ColumnSpan(mask, left, width);
  // Each row is cut into segments in which coverage by lower, upper and mask does not change.
  // Example: width 100, lower [0, 60), upper [40, 100), no mask: [0, 40) lower only, [40, 60)
  // both, [60, 100) upper only; repeated cuts give empty segments, skipped below.
  std::array<int, 8> cuts{0, width, lowerBegin, lowerEnd, upperBegin, upperEnd, maskBegin, maskEnd};
  std::sort(cuts.begin(), cuts.end());

  // A bitwise AND of bytes stays 255 only if every byte is 255.
  std::uint8_t alphaAnd = 255;
  for (int j = 0; j < height; ++j) {
    const std::int64_t y = top + j;
    const bool lowerRow = y >= lower.y && y < lower.y + lower.h;
    const bool upperRow = y >= upper.y && y < upper.y + upper.h;
    const bool maskRow = Mask && y >= mask.y && y < mask.y + mask.h;
    // Null on rows a layer does not cover; the tests below never use them there. lowerRows and
    // upperRows keep separate conversion buffers, so both rows stay valid together.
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
      // Testing the segment's first column is enough, since no span ends inside a segment.
      const bool inLower = lowerRow && b >= lowerBegin && b < lowerEnd;
      const bool inUpper = upperRow && b >= upperBegin && b < upperEnd;
      const bool inMask = maskRow && b >= maskBegin && b < maskEnd;
      // Result column b lies at layer column b + left - layer x.
      const int lx = inLower ? static_cast<int>(b + left - lower.x) : 0;
      const int ux = inUpper ? static_cast<int>(b + left - upper.x) : 0;
      std::uint8_t* a2 = upperAlpha.data() + b;
      if (inUpper) {
        // Outside the mask's span the upper layer gets alpha 0, so only its masked area shows.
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
        // Columns no layer covers get the background colour with alpha 0, which keeps the alpha
        // plane.
        std::memcpy(out + 3 * b, background.data() + 3 * b, static_cast<std::size_t>(n) * 3);
        std::memset(outAlpha + b, 0, static_cast<std::size_t>(n));
      }
    }
    for (int i = 0; i < width; ++i) alphaAnd &= outAlpha[i];
  }
  if (alphaAnd == 255) Dest.removeAlpha();
}

}  // namespace pictaro
