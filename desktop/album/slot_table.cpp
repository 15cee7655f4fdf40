/*
 * Computes each layout slot's screen box for hit testing and finds the topmost box under a point.
 * All boxes are read inside one read batch of the layout.
 */
#include "desktop/album/slot_table.h"

#include <algorithm>

#include "model/core/int32_wrap.h"
#include "model/settings/layers_info.h"

namespace pictaro {
namespace {

// The part of `box` (both edges counted, as Holds counts them) on `monitor` (its last column
// and row are width - 1 and height - 1 from its corner).
ScreenBox OnMonitor(const ScreenBox& box, const ScreenBox& monitor) {
  const std::int64_t left = std::max(box.left, monitor.left);
  const std::int64_t top = std::max(box.top, monitor.top);
  // The box's right edge is left + width because both edges count, while the monitor's last column
  // is left + width - 1. A box at left 10, width 5 spans columns 10..15; on a monitor of width 13
  // at 0 it becomes left 10, width 2.
  const std::int64_t right = std::min(std::int64_t{box.left} + box.width,
                                      std::int64_t{monitor.left} + monitor.width - 1);
  const std::int64_t bottom = std::min(std::int64_t{box.top} + box.height,
                                       std::int64_t{monitor.top} + monitor.height - 1);
  // A box wholly off the monitor gets a negative size, so it holds no point.
  if (right < left || bottom < top) return {monitor.left, monitor.top, -1, -1};
  return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
          static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)};
}

}  // namespace

int LoadSlotTable(const TLayersInfo& layout, const AlbumAnchor& anchor, SlotRects& slots) {
  const IniFile::Batch oneRead = layout.BeginRead();
  // Clamped so that a negative count gives an empty table and a long layout fills no more than the
  // array's kMaxSlots entries.
  const int count = std::clamp(layout.GetLayersCount(), 0, kMaxSlots);
  for (int i = 0; i < count; ++i) {
    ScreenBox box = InDevicePixels(layout.Slot(i), anchor.scale).TurnedBounds(anchor.right);
    // anchor.top is added in 64 bits and wrapped to int32, so a large offset wraps instead of
    // overflowing signed arithmetic.
    box.top = WrapToInt32(std::int64_t{box.top} + anchor.top);
    slots[i] = anchor.monitor ? OnMonitor(box, *anchor.monitor) : box;
  }
  return count;
}

int SlotAtPoint(const SlotRects& slots, int slotCount, std::int32_t x, std::int32_t y) {
  // Counting down from the last entry lets the later, top-drawn slot win where boxes overlap;
  // capping at kMaxSlots keeps the index inside the array.
  for (int i = std::min(slotCount, kMaxSlots) - 1; i >= 0; --i) {
    if (slots[i].Holds(x, y)) return i;
  }
  return -1;
}

}  // namespace pictaro
