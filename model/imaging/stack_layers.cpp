/*
 * Composites layers bottom first onto one 24-bit canvas with alpha. StackLayers takes the union of
 * the layers' rectangles as the canvas, checks its size and passes it to StackLayersWithin.
 * StackLayersWithin clears the canvas to the background colour at alpha 0 and blends each layer in
 * place over what is already there. It drops the alpha plane when every pixel ends opaque.
 * LayOverOpaque instead blends one clipped layer straight into a picture that has no alpha.
 */
#include "model/imaging/stack_layers.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "model/core/error.h"
#include "model/imaging/layer_blend.h"
#include "model/imaging/picture_size_check.h"

namespace pictaro {
namespace {

using namespace layer_blend;

// Starts at the opposite extremes so the first layer sets every side; it is only used with at
// least one layer.
struct Bounds {
  std::int64_t left = INT64_MAX;
  std::int64_t top = INT64_MAX;
  std::int64_t right = INT64_MIN;
  std::int64_t bottom = INT64_MIN;
};

Bounds BoundsOf(const std::vector<TQVMLayer>& layers) {
  Bounds b;
  for (const TQVMLayer& layer : layers) {
    b.left = std::min<std::int64_t>(b.left, layer.Left);
    b.top = std::min<std::int64_t>(b.top, layer.Top);
    b.right = std::max<std::int64_t>(b.right, std::int64_t{layer.Left} + layer.Width());
    b.bottom = std::max<std::int64_t>(b.bottom, std::int64_t{layer.Top} + layer.Height());
  }
  return b;
}

void ClearCanvas(Bitmap& canvas, std::uint32_t background) {
  // Every pixel starts as the background colour with alpha 0, which is what remains where no layer
  // lies.
  const std::vector<std::uint8_t> row = ColourRow(background, canvas.width());
  for (int y = 0; y < canvas.height(); ++y) {
    std::memcpy(canvas.row(y), row.data(), row.size());
    std::memset(canvas.alphaRow(y), 0, static_cast<std::size_t>(canvas.width()));
  }
}

// Lays one layer over what the canvas holds so far; (x, y) is its place on the canvas.
void PaintLayer(Bitmap& canvas, const TQVMLayer& layer, int x, int y) {
  const int width = layer.Width();
  if (width == 0) return;
  SourceRows rows(layer.Bitmap);
  const int cap = ClampCap(layer.Transparency);
  std::vector<std::uint8_t> alpha(static_cast<std::size_t>(width));
  for (int j = 0; j < layer.Height(); ++j) {
    CapAlpha(rows.alpha(j), cap, alpha.data(), width);
    std::uint8_t* out = canvas.row(y + j) + static_cast<std::size_t>(x) * 3;
    std::uint8_t* outAlpha = canvas.alphaRow(y + j) + x;
    // The canvas row and its alpha serve as both the lower input and the output, so the layer is
    // blended in place over everything painted before it; nothing is clipped here, because
    // StackLayersWithin has checked that the layer lies inside.
    BlendOverlap(out, outAlpha, 255, rows.colour(j), alpha.data(), out, outAlpha, width);
  }
}

bool AllOpaque(const Bitmap& canvas) {
  for (int y = 0; y < canvas.height(); ++y) {
    const std::uint8_t* alpha = canvas.alphaRow(y);
    if (!std::all_of(alpha, alpha + canvas.width(), [](std::uint8_t a) { return a == 255; })) {
      return false;
    }
  }
  return true;
}

}  // namespace

void LayOverOpaque(Bitmap& picture, const TQVMLayer& layer) {
  if (picture.format() != PixelFormat::kColour24) {
    throw Error("A layer can only be laid over a 24-bit picture");
  }
  // Finds the layer's columns and rows that fall on the picture: e.g. Left = -5 and width 20 over
  // a 10-wide picture give fromX = 5 and toX = min(20, 15) = 15, so 10 columns land on picture x
  // 0..9.
  const std::int64_t fromX = std::max<std::int64_t>(0, -std::int64_t{layer.Left});
  const std::int64_t fromY = std::max<std::int64_t>(0, -std::int64_t{layer.Top});
  const std::int64_t toX =
      std::min<std::int64_t>(layer.Width(), std::int64_t{picture.width()} - layer.Left);
  const std::int64_t toY =
      std::min<std::int64_t>(layer.Height(), std::int64_t{picture.height()} - layer.Top);
  if (fromX >= toX || fromY >= toY) return;
  const int n = static_cast<int>(toX - fromX);
  SourceRows rows(layer.Bitmap);
  const int cap = ClampCap(layer.Transparency);
  // The picture counts as fully opaque beneath; the blended alpha goes to a scratch row and is
  // dropped, so the picture gets no alpha plane.
  const std::vector<std::uint8_t> opaque(static_cast<std::size_t>(n), 255);
  std::vector<std::uint8_t> alpha(static_cast<std::size_t>(n));
  std::vector<std::uint8_t> blendedAlpha(static_cast<std::size_t>(n));
  for (std::int64_t j = fromY; j < toY; ++j) {
    const int y = static_cast<int>(j);
    CapAlpha(rows.alpha(y) + fromX, cap, alpha.data(), n);
    std::uint8_t* out =
        picture.row(static_cast<int>(layer.Top + j)) + static_cast<std::size_t>(layer.Left + fromX) * 3;
    BlendOverlap(out, opaque.data(), 255, rows.colour(y) + 3 * fromX, alpha.data(), out,
                 blendedAlpha.data(), n);
  }
}

TQVMLayer StackLayers(std::vector<TQVMLayer> layers, std::uint32_t Background) {
  if (layers.empty()) return TQVMLayer();
  // A single layer is moved out unchanged and keeps its own Transparency.
  if (layers.size() == 1) return std::move(layers.front());
  const Bounds bounds = BoundsOf(layers);
  const std::int64_t w64 = bounds.right - bounds.left;
  const std::int64_t h64 = bounds.bottom - bounds.top;
  // The sides are tested against INT32_MAX first, so the product is only formed when it cannot
  // overflow 64 bits.
  if (w64 > INT32_MAX || h64 > INT32_MAX || w64 * h64 > kMaxBitmapPixels) {
    throw Error("The merged picture would be " + std::to_string(w64) + " x " +
                std::to_string(h64) + " pixels, too large to hold");
  }
  return StackLayersWithin(layers, Background, {bounds.left, bounds.top, w64, h64});
}

TQVMLayer StackLayersWithin(const std::vector<TQVMLayer>& layers, std::uint32_t Background,
                            const PixelWindow& canvas) {
  CheckNewPictureSize("Stack layers", canvas.width, canvas.height);
  TQVMLayer result;
  result.Left = static_cast<std::int32_t>(canvas.x);
  result.Top = static_cast<std::int32_t>(canvas.y);
  result.Bitmap.allocate(static_cast<int>(canvas.width), static_cast<int>(canvas.height),
                         PixelFormat::kColour24);
  result.Bitmap.ensureAlpha();
  ClearCanvas(result.Bitmap, Background);
  for (const TQVMLayer& layer : layers) {
    const PixelWindow area{layer.Left, layer.Top, layer.Width(), layer.Height()};
    if (area.empty()) continue;
    // A layer must fit wholly inside the canvas because PaintLayer writes without clipping; empty
    // layers are skipped before this test.
    if (area.Intersected(canvas) != area) {
      throw Error("Stack layers: a layer reaches beyond the canvas");
    }
    PaintLayer(result.Bitmap, layer, static_cast<int>(layer.Left - canvas.x),
               static_cast<int>(layer.Top - canvas.y));
  }
  // If no pixel lets the background show through, the alpha plane is dropped.
  if (AllOpaque(result.Bitmap)) result.Bitmap.removeAlpha();
  return result;
}

}  // namespace pictaro
