/*
 * Converts between the right-anchored slot fields and boxes on the screen, working out each sum in
 * 64 bits before WrapToInt32 narrows it. TurnedBounds grows a turned slot's box to the size
 * TurnedSize gives for the turned picture and re-centres it with CentreOnBox. OffsetsOfSlots folds
 * the bounds of every slot into the album's anchor.
 */
#include "model/settings/layout_slot.h"

#include <algorithm>
#include <cmath>

#include "model/core/int32_wrap.h"
#include "model/core/turned_size.h"

namespace pictaro {
namespace {

// Where a run of `size` pixels starts when centred on a run of `boxSize` pixels at `start`.
std::int32_t CentredStart(std::int32_t start, std::int64_t boxSize, std::int64_t size) {
  const std::int64_t spare = boxSize - size;
  // Both signs round towards the top-left: a spare of 5 gives 2, and a spare of -5 gives -3.
  const std::int64_t half = spare >= 0 ? spare / 2 : -((-spare + 1) / 2);  // rounds down
  return WrapToInt32(std::int64_t{start} + half);
}

}  // namespace

bool ScreenBox::Holds(std::int64_t x, std::int64_t y) const {
  return left <= x && x <= std::int64_t{left} + width && top <= y &&
         y <= std::int64_t{top} + height;
}

LayoutSlot LayoutSlot::FromBox(const ScreenBox& box, std::int32_t screenWidth, std::string fn,
                               double rot) {
  LayoutSlot slot;
  // l is W minus the box's left edge: a box at x 920 on a screen 1280 wide stores l = 360.
  slot.l = WrapToInt32(std::int64_t{screenWidth} - box.left);
  slot.t = box.top;
  slot.r = box.width;
  slot.b = box.height;
  slot.fn = std::move(fn);
  slot.rot = NormalisedAngle(rot);
  return slot;
}

ScreenBox LayoutSlot::Box(std::int32_t screenWidth) const {
  return {WrapToInt32(std::int64_t{screenWidth} - l), t, r, b};
}

ScreenBox LayoutSlot::TurnedBounds(std::int32_t screenWidth) const {
  const ScreenBox box = Box(screenWidth);
  if (!Turned()) return box;
  // A negative width or height counts as 0 for the turned size.
  const TurnedExtent turned = TurnedSize(std::max(r, 0), std::max(b, 0), rot);
  return CentreOnBox(box, turned.width, turned.height);
}

ScreenBox CentreOnBox(const ScreenBox& box, std::int64_t width, std::int64_t height) {
  return {CentredStart(box.left, box.width, width), CentredStart(box.top, box.height, height),
          WrapToInt32(width), WrapToInt32(height)};
}

double NormalisedAngle(double degrees) {
  if (!std::isfinite(degrees)) return 0;
  const double turn = std::remainder(degrees, 360.0);
  // std::remainder gives a result in [-180, 180], and -180 is mapped to 180 to keep the range
  // (-180, 180]. For example, 190 gives -170 and 540 gives 180.
  return turn == -180.0 ? 180.0 : turn + 0.0;  // + 0.0: no negative zero
}

AlbumOffsets OffsetsOfSlots(const std::vector<LayoutSlot>& slots, std::int32_t screenWidth,
                            std::int32_t screenHeight) {
  if (slots.empty()) return {};
  // Starting from the screen's size caps both offsets at it. For example, a slot with l 360 and
  // width 320 on a 1280 screen ends at x 1240, which is a right margin of 40.
  AlbumOffsets offsets{screenWidth, screenHeight};
  for (const LayoutSlot& slot : slots) {
    const ScreenBox bounds = slot.TurnedBounds(screenWidth);
    const std::int32_t rightMargin =
        WrapToInt32(std::int64_t{screenWidth} - bounds.left - bounds.width);
    offsets.x = std::min(offsets.x, rightMargin);
    offsets.y = std::min(offsets.y, bounds.top);
  }
  return offsets;
}

}  // namespace pictaro
