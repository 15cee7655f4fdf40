/*
 * Finds where a slot's grips show and what dragging one does to the slot's box. GripCentres lays
 * the grips on the upright box, and TurnedGripCentres turns them about the box's middle by the
 * slot's angle. ResizeByGrip picks the proportions and turns the drag back into the slot's frame.
 * ResizeUpright then sizes and anchors the box there, and for a turned slot the box is moved so
 * its middle shifts as the upright resize shifted it, turned forward.
 */
#include "editor/layers/grips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace pictaro {
namespace {

// Grips whose drag moves the left edge; ResizeUpright keeps the right edge fixed for these.
bool OnLeft(Grip grip) {
  return grip == Grip::kTopLeft || grip == Grip::kBottomLeft || grip == Grip::kLeft;
}
bool OnTop(Grip grip) {
  return grip == Grip::kTopLeft || grip == Grip::kTop || grip == Grip::kTopRight;
}

std::int32_t AtLeastOne(double side) {
  if (!(side >= 1)) return 1;  // NaN too
  // Rounds half away from zero (2.5 gives 3) and caps at INT32_MAX so the cast cannot overflow.
  return static_cast<std::int32_t>(std::min(std::lround(side), long{INT32_MAX}));
}

// A turn counter-clockwise on the screen (y grows downwards) by `degrees`.
PointF Turned(double x, double y, double degrees) {
  const double radians = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  // At 90 degrees (1, 0) becomes (0, -1), one step up on the screen.
  return {x * c + y * s, -x * s + y * c};
}

SlotGeometry ResizeUpright(const SlotGeometry& start, Grip grip, double dx, double dy,
                           double ratio) {
  double width;
  // Top and bottom grips take the size from the height; every other grip, corners included, takes
  // it from the width alone, so a corner ignores dy. With width 100, height 50 and ratio 0.5,
  // kRight dragged by dx 20 gives 120 x 60.
  if (grip == Grip::kTop || grip == Grip::kBottom) {
    const double height = start.height + (grip == Grip::kTop ? -dy : dy);
    width = height / ratio;
  } else {
    width = start.width + (OnLeft(grip) ? -dx : dx);
  }
  SlotGeometry result = start;
  result.width = AtLeastOne(width);
  // The height follows the rounded width, so the proportions hold for the stored integers.
  result.height = AtLeastOne(result.width * ratio);
  // In 64 bits so left + width cannot overflow; for a left grip with the right edge at 200 and a
  // new width of 120, left becomes 80.
  const std::int64_t right = std::int64_t{start.left} + start.width;
  const std::int64_t bottom = std::int64_t{start.top} + start.height;
  if (OnLeft(grip)) result.left = static_cast<std::int32_t>(right - result.width);
  if (OnTop(grip)) result.top = static_cast<std::int32_t>(bottom - result.height);
  return result;
}

}  // namespace

std::array<PointF, kGripCount> TurnedGripCentres(const SlotGeometry& slot) {
  auto centres = GripCentres(slot.left, slot.top, slot.width, slot.height);
  if (slot.angle == 0) return centres;
  const double cx = slot.left + slot.width / 2.0, cy = slot.top + slot.height / 2.0;
  for (PointF& centre : centres) {
    const PointF turned = Turned(centre.x - cx, centre.y - cy, slot.angle);
    centre = {cx + turned.x, cy + turned.y};
  }
  return centres;
}

std::array<PointF, kGripCount> GripCentres(double left, double top, double width, double height) {
  const double right = left + width, bottom = top + height;
  const double midX = left + width / 2, midY = top + height / 2;
  return {PointF{left, top},     PointF{midX, top},     PointF{right, top},
          PointF{right, midY},   PointF{right, bottom}, PointF{midX, bottom},
          PointF{left, bottom},  PointF{left, midY}};
}

SlotGeometry ResizeByGrip(const SlotGeometry& start, Grip grip, double dx, double dy,
                          double heightPerWidth) {
  // A ratio that is not positive and finite falls back to the start box's own, each side at least
  // 1, so a 0 x 0 box gives 1.
  const double ratio = heightPerWidth > 0 && std::isfinite(heightPerWidth)
                           ? heightPerWidth
                           : static_cast<double>(std::max(start.height, 1)) /
                                 std::max(start.width, 1);
  if (start.angle == 0) return ResizeUpright(start, grip, dx, dy, ratio);
  // In the slot's own frame the drag is turned back; the box's middle then moves as much as the
  // upright resize moves it, turned forward again.
  const PointF along = Turned(dx, dy, -start.angle);
  SlotGeometry result = ResizeUpright(start, grip, along.x, along.y, ratio);
  const double shiftX = result.left + result.width / 2.0 - (start.left + start.width / 2.0);
  const double shiftY = result.top + result.height / 2.0 - (start.top + start.height / 2.0);
  const PointF shift = Turned(shiftX, shiftY, start.angle);
  const double middleX = start.left + start.width / 2.0 + shift.x;
  const double middleY = start.top + start.height / 2.0 + shift.y;
  result.left = static_cast<std::int32_t>(std::lround(middleX - result.width / 2.0));
  result.top = static_cast<std::int32_t>(std::lround(middleY - result.height / 2.0));
  return result;
}

}  // namespace pictaro
