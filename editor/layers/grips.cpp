#include "editor/layers/grips.h"

#include <algorithm>
#include <cmath>

namespace pictaro {
namespace {

bool OnLeft(Grip grip) {
  return grip == Grip::kTopLeft || grip == Grip::kBottomLeft || grip == Grip::kLeft;
}
bool OnTop(Grip grip) {
  return grip == Grip::kTopLeft || grip == Grip::kTop || grip == Grip::kTopRight;
}

std::int32_t AtLeastOne(double side) {
  if (!(side >= 1)) return 1;  // NaN too
  return static_cast<std::int32_t>(std::min(std::lround(side), long{INT32_MAX}));
}

}  // namespace

std::array<PointF, kGripCount> GripCentres(double left, double top, double width, double height) {
  const double right = left + width, bottom = top + height;
  const double midX = left + width / 2, midY = top + height / 2;
  return {PointF{left, top},     PointF{midX, top},     PointF{right, top},
          PointF{right, midY},   PointF{right, bottom}, PointF{midX, bottom},
          PointF{left, bottom},  PointF{left, midY}};
}

SlotGeometry ResizeByGrip(const SlotGeometry& start, Grip grip, double dx, double dy,
                          double heightPerWidth) {
  const double ratio = heightPerWidth > 0 && std::isfinite(heightPerWidth)
                           ? heightPerWidth
                           : static_cast<double>(std::max(start.height, 1)) /
                                 std::max(start.width, 1);
  double width;
  if (grip == Grip::kTop || grip == Grip::kBottom) {
    const double height = start.height + (grip == Grip::kTop ? -dy : dy);
    width = height / ratio;
  } else {
    width = start.width + (OnLeft(grip) ? -dx : dx);
  }
  SlotGeometry result = start;
  result.width = AtLeastOne(width);
  result.height = AtLeastOne(result.width * ratio);
  const std::int64_t right = std::int64_t{start.left} + start.width;
  const std::int64_t bottom = std::int64_t{start.top} + start.height;
  if (OnLeft(grip)) result.left = static_cast<std::int32_t>(right - result.width);
  if (OnTop(grip)) result.top = static_cast<std::int32_t>(bottom - result.height);
  return result;
}

}  // namespace pictaro
