#include "editor/layers/rotate_mode.h"

#include <cmath>

#include "model/imaging/processing.h"

namespace pictaro {
namespace {

bool AnyVisiblePixelInRow(const Bitmap& bitmap, int y) {
  const std::uint8_t* alpha = bitmap.alphaRow(y);
  for (int x = 0; x < bitmap.width(); ++x) {
    if (alpha[x] != 0) return true;
  }
  return false;
}

bool AnyVisiblePixelInColumn(const Bitmap& bitmap, int x, int top, int bottom) {
  for (int y = top; y <= bottom; ++y) {
    if (bitmap.alphaRow(y)[x] != 0) return true;
  }
  return false;
}

void TurnLayer(LayerStack& layers, int index) {
  const EditorLayer& layer = layers.Layer(index);
  const int width = layer.EffectiveWidth();
  const int height = layer.EffectiveHeight();
  const double centreX = layer.left + width / 2.0;
  const double centreY = layer.top + height / 2.0;
  const double angle = layer.angle;
  layers.EditBitmap(index, [&](Bitmap& bitmap) {
    ResampleNearest(bitmap, width, height);
    Rotate(bitmap, angle);
  });
  layers.SetDisplaySize(index, 0, 0);
  const Bitmap& turned = layers.Layer(index).bitmap;
  layers.SetPosition(index, static_cast<std::int32_t>(std::lround(centreX - turned.width() / 2.0)),
                     static_cast<std::int32_t>(std::lround(centreY - turned.height() / 2.0)));
  layers.SetAngle(index, 0);
  const TrimShift shift = TrimTransparentBorder(layers, index);
  const EditorLayer& trimmed = layers.Layer(index);
  layers.SetPosition(index, trimmed.left + shift.x, trimmed.top + shift.y);
}

}  // namespace

TrimShift TrimTransparentBorder(LayerStack& layers, int index) {
  const Bitmap& bitmap = layers.Layer(index).bitmap;
  if (!bitmap.hasAlpha() || bitmap.empty()) return {};
  int top = 0, bottom = bitmap.height() - 1;
  while (top <= bottom && !AnyVisiblePixelInRow(bitmap, top)) ++top;
  if (top > bottom) return {};
  while (!AnyVisiblePixelInRow(bitmap, bottom)) --bottom;
  int left = 0, right = bitmap.width() - 1;
  while (!AnyVisiblePixelInColumn(bitmap, left, top, bottom)) ++left;
  while (!AnyVisiblePixelInColumn(bitmap, right, top, bottom)) --right;
  if (left == 0 && top == 0 && right == bitmap.width() - 1 && bottom == bitmap.height() - 1) {
    return {};
  }
  layers.EditBitmap(index, [&](Bitmap& own) { Crop(own, left, top, right, bottom); });
  return {left, top};
}

void EnterRotateMode(LayerStack& layers) {
  for (int i = 0; i < layers.Count(); ++i) TrimTransparentBorder(layers, i);
}

void LeaveRotateMode(LayerStack& layers) {
  for (int i = 0; i < layers.Count(); ++i) {
    if (layers.Layer(i).angle != 0) TurnLayer(layers, i);
  }
}

}  // namespace pictaro
