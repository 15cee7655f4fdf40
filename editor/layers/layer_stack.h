#pragma once
// The editor's layered picture: an ordered list of layers (index 0 at the bottom, drawn bottom to
// top) and the current layer. Every edit of Tessaly, whether a command, a mouse gesture of the view
// or a step of the Add Frame dialog, is one of these operations; the view only draws the result.
//
// Each layer counts its pixel changes in `revision` and carries an `id` that never repeats, so a
// view can keep its converted pictures until the pixels really change.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/layers/shared_bitmap.h"
#include "model/core/bitmap.h"

namespace pictaro {

struct EditorLayer {
  // Shared with other layers that show the same picture until one of them changes it.
  SharedBitmap bitmap;
  std::int32_t left = 0;
  std::int32_t top = 0;
  // 0 means the bitmap's own width or height; otherwise the bitmap is shown scaled to this size.
  std::int32_t displayWidth = 0;
  std::int32_t displayHeight = 0;
  // Degrees, counter-clockwise, about the middle of the layer; applied to the pixels only when
  // the editor leaves rotate mode.
  double angle = 0;
  bool visible = true;
  bool selectable = true;
  // A mask layer limits the opacity of the layer right below it (grey levels, in that layer's
  // own coordinates).
  bool isMask = false;
  // The slot's frame path, relative to the program folder.
  std::string name;

  std::uint64_t id = 0;
  std::uint64_t revision = 0;

  std::int32_t EffectiveWidth() const { return displayWidth != 0 ? displayWidth : bitmap.width(); }
  std::int32_t EffectiveHeight() const {
    return displayHeight != 0 ? displayHeight : bitmap.height();
  }
};

enum class ResampleFilter { kNone, kHermite };

class LayerStack {
 public:
  // One empty background layer, current.
  LayerStack();

  // Colour (0x00BBGGRR) of new layers and of the area a canvas resize adds.
  std::uint32_t BackgroundColour() const { return background_; }
  void SetBackgroundColour(std::uint32_t colour) { background_ = colour; }

  // Back to one empty background layer, current.
  void Clear();

  int Count() const { return static_cast<int>(layers_.size()); }
  const EditorLayer& Layer(int index) const { return layers_.at(index); }
  int CurrentIndex() const { return current_; }
  const EditorLayer& Current() const { return layers_.at(current_); }
  // Ignored when out of range.
  void SetCurrent(int index);

  // Appends an opaque layer of the current layer's bitmap size in the background colour, makes
  // it current and returns its index.
  int Add();
  // Appends a layer showing `bitmap` (shared, not copied), makes it current and returns its index.
  int Add(SharedBitmap bitmap);
  // The same layer put at `index` (0..Count()), before the one that was there; made current.
  // Returns `index`, or -1 (nothing done) when out of range.
  int Insert(int index);
  // Removes layer `index` and the mask layer right above it, if any. Ignored with fewer than two
  // layers or an index out of range. The current layer stays current; when it was removed, the
  // layer now at min(index, Count() - 1) becomes current.
  void Remove(int index);

  // ---- whole layers, as the edit history keeps them (id and revision unchanged) ----
  // Puts `layer` at `index` (0..Count()) and makes it current; ignored out of range.
  void PutLayer(int index, EditorLayer layer);
  // Takes layer `index` out alone (a mask above it stays) and returns it; the current layer moves
  // as Remove says. Throws std::out_of_range out of range or for the last layer.
  EditorLayer TakeLayer(int index);
  // Layer `index` replaced as a whole. Throws std::out_of_range.
  void ReplaceLayer(int index, EditorLayer layer);
  // Moves layer `from` to position `to` (both 0..Count() - 1); the current layer stays the same
  // layer. Throws std::out_of_range.
  void MoveLayer(int from, int to);

  // ---- attributes of layer `index` (out of range throws std::out_of_range) ----
  void SetPosition(int index, std::int32_t left, std::int32_t top);
  void SetDisplaySize(int index, std::int32_t width, std::int32_t height);
  void SetAngle(int index, double degrees);
  void SetVisible(int index, bool visible);
  void SetSelectable(int index, bool selectable);
  void SetMask(int index, bool isMask);
  void SetName(int index, std::string name);
  // Replaces the bitmap (alpha plane included).
  void SetBitmap(int index, const Bitmap& bitmap);
  // Lets `edit` change the bitmap in place (a picture of the layer's own) and counts the change.
  template <typename Edit>
  void EditBitmap(int index, Edit&& edit) {
    EditorLayer& layer = layers_.at(index);
    edit(layer.bitmap.Edit());
    layer.revision = ++revisions_;
  }

  // ---- pixel operations on the current layer ----
  // Decodes by extension, or with the JPEG decoder whatever the extension when forceJpeg.
  // Throws FileError; the layer is then unchanged.
  void LoadFile(const std::string& path, bool forceJpeg = false);
  // Content kept at the top-left, new area opaque in the background colour.
  void ResizeCanvas(std::int32_t width, std::int32_t height);
  void Fill(std::uint32_t colour);
  void Resample(std::int32_t width, std::int32_t height, ResampleFilter filter);
  // Counter-clockwise for positive angles; the canvas grows to hold the result.
  void Rotate(double degrees);
  // To the rectangle between two corners, both inclusive.
  void Crop(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

  // Lays the upper of layers a and b over the lower one, its opacity limited by the mask layer
  // right above it (if any), with the compositor's Merge. The result replaces the lower layer:
  // its bitmap spans both, at the smaller left and top of the two (at 0, 0 for layer 0), shown
  // at its own size. The upper layer and its mask are removed and the result becomes current.
  // Layers shown at another size than their bitmap's take part at the size they are shown.
  void Merge(int a, int b);

  // The topmost visible, selectable layer whose box holds (x, y) and whose pixel there is not
  // fully transparent (a turned layer is tested as drawn); -1 when there is none.
  int FindLayerAt(double x, double y) const;

  // Layer `index` as it is drawn: its bitmap at its effective size, its opacity limited by the
  // mask layer right above it when there is one.
  Bitmap ShownBitmap(int index) const;
  // The mask layer that limits layer `index`, or -1.
  int MaskOf(int index) const;

 private:
  EditorLayer NewLayer() const;
  EditorLayer& CurrentLayer() { return layers_.at(current_); }
  void Touch(EditorLayer& layer) { layer.revision = ++revisions_; }

  std::vector<EditorLayer> layers_;
  int current_ = 0;
  std::uint32_t background_ = 0x000000;
  std::uint64_t revisions_ = 0;
  mutable std::uint64_t ids_ = 0;
};

}  // namespace pictaro
