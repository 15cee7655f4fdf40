/*
 * Implements LayerStack over a vector of EditorLayer and a current index, and none of its
 * operations takes away the last layer. Structural operations insert, erase and move layers, then
 * adjust current_ so it stays on the same layer or a neighbour. Pixel edits pass through
 * EditBitmap or Touch, which stamp the layer with a revision from one counter, while NewLayer
 * draws ids from another. Merge copies both layers at their shown size into the compositor's
 * TQVMLayer, and FindLayerAt and ShownBitmap read layers as drawn, undoing the turn or applying
 * the mask.
 */
#include "editor/layers/layer_stack.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>

#include "model/core/error.h"
#include "model/imaging/layer.h"
#include "model/imaging/processing.h"
#include "model/picture_io/picture_io.h"

namespace pictaro {
namespace {

// What the compositor writes where neither layer lies; its alpha there is 0, so the colour
// never shows.
constexpr std::uint32_t kMergeBackground = 0xFF0000;

// The bitmap at w x h; the Hermite filter keeps a scaled-down photo smooth.
Bitmap AtSize(const Bitmap& bitmap, std::int32_t width, std::int32_t height) {
  // A copy is always returned; it is resampled only when it holds pixels, the target is positive
  // and the size differs.
  Bitmap result;
  result.assign(bitmap);
  if (!result.empty() && width > 0 && height > 0 &&
      (width != result.width() || height != result.height())) {
    ResampleHermite(result, width, height);
  }
  return result;
}

}  // namespace

// Clear gives the new stack its single background layer.
LayerStack::LayerStack() { Clear(); }

EditorLayer LayerStack::NewLayer() const {
  EditorLayer layer;
  // ids_ is mutable so this const method can count; Clear never resets it, so ids start at 1 and
  // do not repeat within a stack.
  layer.id = ++ids_;
  return layer;
}

void LayerStack::Clear() {
  layers_.clear();
  layers_.push_back(NewLayer());
  Touch(layers_.back());
  current_ = 0;
}

void LayerStack::SetCurrent(int index) {
  if (index >= 0 && index < Count()) current_ = index;
}

int LayerStack::Add() { return Insert(Count()); }

int LayerStack::Add(SharedBitmap bitmap) {
  EditorLayer layer = NewLayer();
  layer.bitmap = std::move(bitmap);
  Touch(layer);
  layers_.push_back(std::move(layer));
  current_ = Count() - 1;
  return current_;
}

int LayerStack::Insert(int index) {
  if (index < 0 || index > Count()) return -1;
  EditorLayer layer = NewLayer();
  // The size is read from the current layer before the insert, which may reallocate layers_ and
  // leave `model` dangling.
  const Bitmap& model = Current().bitmap;
  Bitmap& blank = layer.bitmap.Edit();
  blank.allocate(model.width(), model.height());
  FillColour(blank, background_);
  Touch(layer);
  layers_.insert(layers_.begin() + index, std::move(layer));
  current_ = index;
  return index;
}

void LayerStack::Remove(int index) {
  if (Count() < 2 || index < 0 || index >= Count()) return;
  int removed = 1;
  // A mask layer right above goes with the layer it limits.
  if (index + 1 < Count() && layers_[index + 1].isMask) removed = 2;
  // Never remove every layer: the view always keeps its background.
  removed = std::min(removed, Count() - 1);
  layers_.erase(layers_.begin() + index, layers_.begin() + index + removed);
  // Layers above the removed ones shift down: current 5, with 2 removed at index 2, becomes 3. A
  // removed current layer gives way to the one now at its index, or to the last.
  if (current_ >= index + removed) {
    current_ -= removed;
  } else if (current_ >= index) {
    current_ = std::min(index, Count() - 1);
  }
}

void LayerStack::PutLayer(int index, EditorLayer layer) {
  // Count() is allowed and appends.
  if (index < 0 || index > Count()) return;
  layers_.insert(layers_.begin() + index, std::move(layer));
  current_ = index;
}

EditorLayer LayerStack::TakeLayer(int index) {
  if (Count() < 2) throw std::out_of_range("the background layer stays");
  // at() checks the index before anything is moved out.
  EditorLayer taken = std::move(layers_.at(index));
  layers_.erase(layers_.begin() + index);
  if (current_ > index) {
    --current_;
  } else if (current_ == index) {
    current_ = std::min(index, Count() - 1);
  }
  return taken;
}

void LayerStack::ReplaceLayer(int index, EditorLayer layer) { layers_.at(index) = std::move(layer); }

void LayerStack::MoveLayer(int from, int to) {
  // The current layer is found again by id after the move, since its index may shift either way.
  const std::uint64_t currentId = Current().id;
  EditorLayer moved = std::move(layers_.at(from));
  layers_.erase(layers_.begin() + from);
  // A bad target puts the layer back at `from`, so the stack is as before when the exception
  // leaves.
  if (to < 0 || to > Count()) {
    layers_.insert(layers_.begin() + from, std::move(moved));
    throw std::out_of_range("no layer position " + std::to_string(to));
  }
  layers_.insert(layers_.begin() + to, std::move(moved));
  for (int i = 0; i < Count(); ++i) {
    if (layers_[i].id == currentId) current_ = i;
  }
}

void LayerStack::SetPosition(int index, std::int32_t left, std::int32_t top) {
  EditorLayer& layer = layers_.at(index);
  layer.left = left;
  layer.top = top;
}

void LayerStack::SetDisplaySize(int index, std::int32_t width, std::int32_t height) {
  EditorLayer& layer = layers_.at(index);
  // Negative sizes become 0, which shows the bitmap at its own size.
  layer.displayWidth = std::max(width, 0);
  layer.displayHeight = std::max(height, 0);
}

void LayerStack::SetAngle(int index, double degrees) { layers_.at(index).angle = degrees; }
void LayerStack::SetVisible(int index, bool visible) { layers_.at(index).visible = visible; }
void LayerStack::SetSelectable(int index, bool selectable) {
  layers_.at(index).selectable = selectable;
}
void LayerStack::SetName(int index, std::string name) { layers_.at(index).name = std::move(name); }

void LayerStack::SetMask(int index, bool isMask) {
  EditorLayer& layer = layers_.at(index);
  layer.isMask = isMask;
  Touch(layer);
}

void LayerStack::SetBitmap(int index, const Bitmap& bitmap) {
  EditBitmap(index, [&](Bitmap& own) { own.assign(bitmap); });
}

void LayerStack::LoadFile(const std::string& path, bool forceJpeg) {
  // Decoding into a local bitmap first leaves the layer untouched when a decoder throws or the
  // type is unknown.
  Bitmap loaded;
  if (forceJpeg) {
    LoadJpeg(path, loaded);
  } else if (!LoadPictureByExtension(path, loaded)) {
    throw FileError("Cannot open " + path + ": not a picture file type");
  }
  EditBitmap(current_, [&](Bitmap& own) { own = std::move(loaded); });
}

void LayerStack::ResizeCanvas(std::int32_t width, std::int32_t height) {
  EditBitmap(current_, [&](Bitmap& own) {
    pictaro::ResizeCanvas(own, width, height, background_, 255);
  });
}

void LayerStack::Fill(std::uint32_t colour) {
  EditBitmap(current_, [&](Bitmap& own) { FillColour(own, colour); });
}

void LayerStack::Resample(std::int32_t width, std::int32_t height, ResampleFilter filter) {
  EditBitmap(current_, [&](Bitmap& own) {
    // Any filter other than kHermite, kNone included, uses ResampleNearest.
    if (filter == ResampleFilter::kHermite) {
      ResampleHermite(own, width, height);
    } else {
      ResampleNearest(own, width, height);
    }
  });
}

void LayerStack::Rotate(double degrees) {
  EditBitmap(current_, [&](Bitmap& own) { pictaro::Rotate(own, degrees); });
}

void LayerStack::Crop(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  EditBitmap(current_, [&](Bitmap& own) { pictaro::Crop(own, x1, y1, x2, y2); });
}

int LayerStack::MaskOf(int index) const {
  const int next = index + 1;
  // Only a non-mask layer has a mask, so a mask above a mask limits nothing.
  return next < Count() && layers_[next].isMask && !layers_[index].isMask ? next : -1;
}

void LayerStack::Merge(int a, int b) {
  // Equal or out-of-range indices are ignored; the order of a and b does not matter.
  if (a == b || a < 0 || b < 0 || a >= Count() || b >= Count()) return;
  const int lowerIndex = std::min(a, b);
  const int upperIndex = std::max(a, b);
  const EditorLayer& lowerLayer = layers_[lowerIndex];
  const EditorLayer& upperLayer = layers_[upperIndex];

  TQVMLayer lower, upper, mask;
  lower.Left = lowerLayer.left;
  lower.Top = lowerLayer.top;
  lower.Bitmap = AtSize(lowerLayer.bitmap, lowerLayer.EffectiveWidth(), lowerLayer.EffectiveHeight());
  upper.Left = upperLayer.left;
  upper.Top = upperLayer.top;
  upper.Bitmap = AtSize(upperLayer.bitmap, upperLayer.EffectiveWidth(), upperLayer.EffectiveHeight());
  const int maskIndex = MaskOf(upperIndex);
  if (maskIndex >= 0) {
    // The mask works in the upper layer's own coordinates, whatever its position says.
    mask.Left = upper.Left;
    mask.Top = upper.Top;
    // The mask is taken at its bitmap's own size, not scaled with the upper layer.
    mask.Bitmap.assign(layers_[maskIndex].bitmap.get());
  }

  // The background layer is merged uncropped at 0, 0; any other lower layer spans both layers,
  // placed at their smaller left and top.
  const bool crop = lowerIndex > 0;
  Bitmap merged;
  lower.Merge(upper, maskIndex >= 0 ? &mask : nullptr, merged, kMergeBackground, crop);

  EditorLayer& result = layers_[lowerIndex];
  result.left = crop ? std::min(lower.Left, upper.Left) : 0;
  result.top = crop ? std::min(lower.Top, upper.Top) : 0;
  // Display size 0: the merged bitmap is shown at its own size.
  result.displayWidth = 0;
  result.displayHeight = 0;
  result.bitmap = SharedBitmap(std::move(merged));
  Touch(result);
  const int removed = maskIndex >= 0 ? 2 : 1;
  // Erased after the result is written; upperIndex is above lowerIndex, so the result keeps its
  // index.
  layers_.erase(layers_.begin() + upperIndex, layers_.begin() + upperIndex + removed);
  current_ = lowerIndex;
}

int LayerStack::FindLayerAt(double x, double y) const {
  // From the top down, so the first hit is the topmost layer.
  for (int i = Count() - 1; i >= 0; --i) {
    const EditorLayer& layer = layers_[i];
    if (!layer.visible || !layer.selectable || layer.bitmap.empty()) continue;
    const double w = layer.EffectiveWidth();
    const double h = layer.EffectiveHeight();
    if (w <= 0 || h <= 0) continue;
    double px = x, py = y;
    if (layer.angle != 0) {
      // Undo the turn (counter-clockwise on screen) about the layer's middle.
      const double cx = layer.left + w / 2, cy = layer.top + h / 2;
      const double radians = layer.angle * std::numbers::pi / 180;
      const double dx = x - cx, dy = y - cy;
      // The inverse of the on-screen turn: at 90 degrees, a point one pixel above the middle maps
      // to one pixel right of it in the upright box.
      px = cx + dx * std::cos(radians) - dy * std::sin(radians);
      py = cy + dx * std::sin(radians) + dy * std::cos(radians);
    }
    const double u = px - layer.left, v = py - layer.top;
    if (u < 0 || v < 0 || u >= w || v >= h) continue;
    // Box coordinates scale to bitmap pixels and clamp to the last one: shown 200 wide over a
    // 100-pixel bitmap, u of 150 reads pixel 75.
    const int bx = std::min(static_cast<int>(u * layer.bitmap.width() / w), layer.bitmap.width() - 1);
    const int by = std::min(static_cast<int>(v * layer.bitmap.height() / h), layer.bitmap.height() - 1);
    if (layer.bitmap.alphaAt(bx, by) != 0) return i;
  }
  return -1;
}

Bitmap LayerStack::ShownBitmap(int index) const {
  const EditorLayer& layer = layers_.at(index);
  Bitmap shown = AtSize(layer.bitmap, layer.EffectiveWidth(), layer.EffectiveHeight());
  const int maskIndex = MaskOf(index);
  // No mask or no pixels: the scaled bitmap as it is.
  if (maskIndex < 0 || shown.empty()) return shown;
  Bitmap mask;
  mask.assign(layers_[maskIndex].bitmap.get());
  ConvertToGrey8(mask);
  ConvertToColour24(shown);
  shown.ensureAlpha();
  for (int y = 0; y < shown.height(); ++y) {
    std::uint8_t* alpha = shown.alphaRow(y);
    // Rows and columns beyond the mask get limit 0, fully transparent; the mask is not scaled, so
    // it applies pixel for pixel at the shown size.
    const std::uint8_t* grey = y < mask.height() ? mask.row(y) : nullptr;
    for (int x = 0; x < shown.width(); ++x) {
      const std::uint8_t limit = grey != nullptr && x < mask.width() ? grey[x] : 0;
      // Taking the minimum means the mask can only lower opacity, never raise it.
      alpha[x] = std::min(alpha[x], limit);
    }
  }
  return shown;
}

}  // namespace pictaro
