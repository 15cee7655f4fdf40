#include "editor/layers/layout_layers.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "model/core/file_io.h"
#include "model/imaging/framed_photo.h"
#include "model/imaging/layer.h"
#include "model/imaging/processing.h"
#include "model/picture_io/picture_io.h"
#include "model/settings/layers_info.h"

namespace pictaro {
namespace {

constexpr std::int32_t kNewSlotSide = 200;

void StretchOver(Bitmap& canvas, Bitmap picture) {
  if (picture.width() != canvas.width() || picture.height() != canvas.height()) {
    ResampleHermite(picture, canvas.width(), canvas.height());
  }
  if (!picture.hasAlpha()) {
    canvas = std::move(picture);
    return;
  }
  TQVMLayer lower, upper;
  lower.Bitmap.assign(canvas);
  upper.Bitmap = std::move(picture);
  lower.Merge(upper, nullptr, canvas, 0, true);
}

}  // namespace

void DrawBackground(LayerStack& layers, const std::string& file, std::uint32_t colour,
                    ScreenSize screen) {
  layers.ResizeCanvas(screen.width, screen.height);
  layers.Fill(colour);
  if (file.empty() || !FileExists(file)) return;
  Bitmap picture;
  if (!LoadPictureByExtension(file, picture)) return;
  layers.EditBitmap(layers.CurrentIndex(),
                    [&](Bitmap& canvas) { StretchOver(canvas, std::move(picture)); });
}

void LoadLayoutLayers(LayerStack& layers, const TLayersInfo& layout, const std::string& photoFile,
                      const std::string& programFolder, ScreenSize screen) {
  // Slots of one frame and box show the same picture: it is rendered once and shared, so a
  // layout of thousands of look-alike slots costs a few renderings.
  using Look = std::tuple<std::string, std::int32_t, std::int32_t>;
  std::map<Look, SharedBitmap> rendered;
  for (const LayoutSlot& slot : layout.Slots()) {
    const ScreenBox box = slot.Box(screen.width);
    auto [look, isNew] = rendered.try_emplace(Look{slot.fn, box.width, box.height});
    if (isNew) {
      RenderFramedPhoto(photoFile, programFolder + slot.fn, box.width, box.height,
                        look->second.Edit(), false);
    }
    // A slot that could not be rendered keeps what a new layer gets.
    const int index = look->second.empty() ? layers.Add() : layers.Add(look->second);
    layers.SetName(index, slot.fn);
    layers.SetPosition(index, box.left, box.top);
    layers.SetAngle(index, slot.rot);
  }
  layers.SetCurrent(layers.Count() - 1);
}

void SaveLayoutLayers(const LayerStack& layers, TLayersInfo& layout, ScreenSize screen) {
  std::vector<LayoutSlot> slots;
  for (int c = 1; c < layers.Count(); ++c) {
    const EditorLayer& layer = layers.Layer(c);
    slots.push_back(LayoutSlot::FromBox(
        {layer.left, layer.top, layer.EffectiveWidth(), layer.EffectiveHeight()}, screen.width,
        layer.name, layer.angle));
  }
  const AlbumOffsets offsets = OffsetsOfSlots(slots, screen.width, screen.height);
  IniFile::Batch save = layout.BeginSave();
  layout.SetLayersCount(static_cast<int>(slots.size()));
  for (std::size_t k = 0; k < slots.size(); ++k) layout.WriteSlot(static_cast<int>(k), slots[k]);
  layout.SetOffsetX(offsets.x);
  layout.SetOffsetY(offsets.y);
  save.commit();
}

void PlaceNewSlot(LayerStack& layers, int index, ScreenSize screen) {
  const EditorLayer& slot = layers.Layer(index);
  const std::int32_t w = slot.EffectiveWidth(), h = slot.EffectiveHeight();
  std::vector<ScreenBox> taken;
  for (int i = 1; i < layers.Count(); ++i) {
    if (i == index) continue;
    const EditorLayer& other = layers.Layer(i);
    taken.push_back(LayoutSlot::FromBox({other.left, other.top, other.EffectiveWidth(),
                                         other.EffectiveHeight()},
                                        screen.width, "", other.angle)
                        .TurnedBounds(screen.width));
  }
  const auto overlaps = [&](std::int64_t left, std::int64_t top) {
    return std::any_of(taken.begin(), taken.end(), [&](const ScreenBox& box) {
      return left < std::int64_t{box.left} + box.width && box.left < left + w &&
             top < std::int64_t{box.top} + box.height && box.top < top + h;
    });
  };
  const std::int64_t cornerLeft = std::max<std::int64_t>(0, std::int64_t{screen.width} - kNewSlotMargin - w);
  const std::int64_t cornerTop = kNewSlotMargin;
  std::int64_t bestLeft = cornerLeft, bestTop = cornerTop;
  double bestDistance = -1;
  for (std::int64_t top = cornerTop; top + h <= screen.height; top += kNewSlotStep) {
    if (bestDistance >= 0 && top - cornerTop >= bestDistance) break;  // every row below is further
    for (std::int64_t left = cornerLeft; left >= 0; left -= kNewSlotStep) {
      const double distance = std::hypot(double(cornerLeft - left), double(top - cornerTop));
      if (bestDistance >= 0 && distance >= bestDistance) break;  // further along this row
      if (!overlaps(left, top)) {
        bestDistance = distance;
        bestLeft = left;
        bestTop = top;
      }
    }
  }
  layers.SetPosition(index, static_cast<std::int32_t>(bestLeft), static_cast<std::int32_t>(bestTop));
}

void AddPhotoSlot(LayerStack& layers, const std::string& imageFile) {
  const int index = layers.Add();
  layers.LoadFile(imageFile);
  layers.SetName(index, "");
  layers.SetPosition(index, 0, 0);
  std::int32_t w = layers.Layer(index).EffectiveWidth();
  std::int32_t h = layers.Layer(index).EffectiveHeight();
  if (w > kNewSlotSide || h > kNewSlotSide) {
    if (w - kNewSlotSide < h - kNewSlotSide) {
      w = static_cast<std::int32_t>(static_cast<double>(kNewSlotSide) / h * w);
      h = kNewSlotSide;
    } else {
      h = static_cast<std::int32_t>(static_cast<double>(kNewSlotSide) / w * h);
      w = kNewSlotSide;
    }
  }
  layers.SetDisplaySize(index, w, h);
}

}  // namespace pictaro
