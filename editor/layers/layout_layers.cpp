#include "editor/layers/layout_layers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <thread>
#include <optional>
#include <tuple>
#include <vector>

#include "model/core/debug_trace.h"
#include "model/core/device_pixels.h"
#include "model/core/file_io.h"
#include "model/imaging/framed_photo.h"
#include "model/imaging/layer.h"
#include "model/imaging/processing.h"
#include "model/picture_io/jpeg_sampling.h"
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

// The placeholder's size, read once for all slots; nothing when it cannot be read.
std::optional<FittedSize> PhotoSize(const std::string& photoFile) {
  try {
    if (IsJpegExtension(photoFile)) {
      const PictureSize size = ReadJpegSize(photoFile);
      return FittedSize{size.width, size.height};
    }
    Bitmap picture;
    if (LoadPictureByExtension(photoFile, picture)) {
      return FittedSize{picture.width(), picture.height()};
    }
  } catch (const std::exception& error) {
    DebugTrace("size of " + photoFile, error);
  }
  return std::nullopt;
}

// The layout pixels a slot shows its picture at, when that was not rendered into its box (at
// another scale, or its frame's shared one): the placeholder fitted into its box, as its own
// rendering at scale 1 would be, so that saving writes back what was read. Nothing when the box
// cannot be fitted (its own rendering would have failed too).
std::optional<FittedSize> FittedShownSize(const ScreenBox& box,
                                          const std::optional<FittedSize>& photo) {
  if (!photo) return std::nullopt;
  try {
    return FitSize(box.width, box.height, photo->width, photo->height);
  } catch (const std::exception& error) {
    DebugTrace("slot of " + std::to_string(box.width) + " x " + std::to_string(box.height), error);
    return std::nullopt;
  }
}

// The same for a slot rendered at `scale`; without the placeholder's size, its rendering's size
// brought back to layout pixels.
FittedSize ShownSize(const ScreenBox& box, const std::optional<FittedSize>& photo,
                     const Bitmap& rendered, double scale) {
  if (const std::optional<FittedSize> fitted = FittedShownSize(box, photo)) return *fitted;
  return {static_cast<std::int32_t>(std::lround(rendered.width() / scale)),
          static_cast<std::int32_t>(std::lround(rendered.height() / scale))};
}

// What the slots of one frame and box show: their own rendering, or (`whole`) the frame's
// rendering, shared by every slot of that frame past the budget.
struct Look {
  std::string fn;
  std::int32_t width = 0;  // the box, layout pixels; for `whole`, the device box it must fill
  std::int32_t height = 0;
  bool whole = false;
  SharedBitmap picture;
  FittedSize shownAt;  // 0 x 0: the picture's own size
};

// A frame's shared rendering is at most this long (and never larger than the placeholder).
constexpr std::int32_t kWholeLookSide = 1024;

// Renders every look on as many threads as the machine has: the renderings are independent and
// read files only. A slot's own look is rendered at `scale` in device pixels.
void RenderLooks(std::vector<Look>& looks, const std::string& photoFile,
                 const std::string& programFolder, double scale,
                 const std::optional<FittedSize>& photo) {
  std::atomic<std::size_t> next{0};
  const auto render = [&] {
    for (std::size_t k = next++; k < looks.size(); k = next++) {
      Look& look = looks[k];
      Bitmap& picture = look.picture.Edit();
      if (look.whole) {
        // As large as the largest slot showing it needs, within the placeholder's own size.
        if (!photo || look.width <= 0 || look.height <= 0) continue;  // its slots stay blank
        const std::int32_t width = std::min({look.width, photo->width, kWholeLookSide});
        const std::int32_t height = std::min({look.height, photo->height, kWholeLookSide});
        RenderFramedPhoto(photoFile, programFolder + look.fn, width, height, picture, false,
                          scale);
        continue;
      }
      // As the desktop renders it: at 200 % the frame and its mask are stretched smoothly.
      RenderFramedPhoto(photoFile, programFolder + look.fn, ToDevicePixels(look.width, scale),
                        ToDevicePixels(look.height, scale), picture, false, scale);
      if (scale != 1.0 && !picture.empty()) {
        look.shownAt = ShownSize({0, 0, look.width, look.height}, photo, picture, scale);
      }
    }
  };
  const std::size_t threads =
      std::min<std::size_t>(std::max(std::thread::hardware_concurrency(), 1u), looks.size());
  std::vector<std::jthread> helpers;
  for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(render);
  render();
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
                      const std::string& programFolder, ScreenSize screen, double scale) {
  // Slots of one frame and box show the same picture: it is rendered once and shared, so a
  // layout of thousands of look-alike slots costs a few renderings. Past the budget of own
  // renderings, a slot shows its frame's rendering at the placeholder's size, drawn at its box.
  const std::vector<LayoutSlot> slots = layout.Slots();
  const std::optional<FittedSize> photo = PhotoSize(photoFile);
  std::vector<Look> looks;
  std::vector<std::size_t> lookOfSlot;
  std::map<std::tuple<std::string, std::int32_t, std::int32_t>, std::size_t> own;
  std::map<std::string, std::size_t> whole;
  std::int64_t ownPixels = 0;
  std::vector<FittedSize> shownOfSlot(slots.size());  // of the slots past the budget
  for (const LayoutSlot& slot : slots) {
    const ScreenBox box = slot.Box(screen.width);
    if (const auto found = own.find({slot.fn, box.width, box.height}); found != own.end()) {
      lookOfSlot.push_back(found->second);
      continue;
    }
    const std::int64_t pixels = std::int64_t{ToDevicePixels(box.width, scale)} *
                                ToDevicePixels(box.height, scale);
    if (own.size() < kOwnRenderings && ownPixels + pixels <= kOwnRenderingPixels) {
      ownPixels += pixels;
      own.emplace(std::tuple{slot.fn, box.width, box.height}, looks.size());
      lookOfSlot.push_back(looks.size());
      looks.push_back({slot.fn, box.width, box.height, false, {}, {}});
      continue;
    }
    const auto [found, isNew] = whole.try_emplace(slot.fn, looks.size());
    if (isNew) looks.push_back({slot.fn, 0, 0, true, {}, {}});
    lookOfSlot.push_back(found->second);
    const std::optional<FittedSize> fitted = FittedShownSize(box, photo);
    if (!fitted || fitted->width <= 0 || fitted->height <= 0) continue;
    shownOfSlot[lookOfSlot.size() - 1] = *fitted;
    Look& look = looks[found->second];
    look.width = std::max(look.width, ToDevicePixels(fitted->width, scale));
    look.height = std::max(look.height, ToDevicePixels(fitted->height, scale));
  }
  RenderLooks(looks, photoFile, programFolder, scale, photo);
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const LayoutSlot& slot = slots[k];
    const ScreenBox box = slot.Box(screen.width);
    const Look& look = looks[lookOfSlot[k]];
    FittedSize shownAt = look.whole ? shownOfSlot[k] : look.shownAt;
    const bool rendered = !look.picture.empty() && (!look.whole || shownAt.width > 0);
    // A slot that could not be rendered keeps what a new layer gets.
    const int index = rendered ? layers.Add(look.picture) : layers.Add();
    layers.SetName(index, slot.fn);
    layers.SetPosition(index, box.left, box.top);
    layers.SetAngle(index, slot.rot);
    if (rendered && shownAt.width > 0) layers.SetDisplaySize(index, shownAt.width, shownAt.height);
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
