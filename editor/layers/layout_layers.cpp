#include "editor/layers/layout_layers.h"

#include <algorithm>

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
  IniFile::Batch reading = layout.BeginRead();
  const int count = layout.GetLayersCount();
  for (int k = 0; k < count; ++k) {
    TRect slot;
    std::string fn;
    layout.ReadLayer(k, slot, fn);
    const int index = layers.Add();
    layers.SetName(index, fn);
    layers.SetPosition(index, screen.width - slot.left, slot.top);
    layers.EditBitmap(index, [&](Bitmap& bitmap) {
      RenderFramedPhoto(photoFile, programFolder + fn, slot.right, slot.bottom, bitmap, false);
    });
  }
  layers.SetCurrent(layers.Count() - 1);
}

void SaveLayoutLayers(const LayerStack& layers, TLayersInfo& layout, ScreenSize screen) {
  IniFile::Batch save = layout.BeginSave();
  const int n = layers.Count();
  if (n <= 1) {
    layout.SetLayersCount(0);
    layout.SetOffsetX(0);
    layout.SetOffsetY(0);
  } else {
    layout.SetLayersCount(n - 1);
    std::int32_t minRight = screen.width;
    std::int32_t minTop = screen.height;
    for (int c = 1; c < n; ++c) {
      const EditorLayer& layer = layers.Layer(c);
      const std::int32_t w = layer.EffectiveWidth();
      const std::int32_t h = layer.EffectiveHeight();
      layout.WriteLayer(c - 1, TRect{screen.width - layer.left, layer.top, w, h}, layer.name);
      minRight = std::min(minRight, screen.width - layer.left - w);
      minTop = std::min(minTop, layer.top);
    }
    layout.SetOffsetX(minRight);
    layout.SetOffsetY(minTop);
  }
  save.commit();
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
