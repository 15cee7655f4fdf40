#include "desktop/album/slot_table.h"

#include <algorithm>

#include "model/settings/layers_info.h"

namespace pictaro {
namespace {

bool Holds(const TRect& box, std::int64_t x, std::int64_t y) {
  // 64-bit sums: a box at the far end of the 32-bit range must not wrap round to a hit.
  return box.left <= x && x <= std::int64_t{box.left} + box.right && box.top <= y &&
         y <= std::int64_t{box.top} + box.bottom;
}

}  // namespace

int LoadSlotTable(const TLayersInfo& layout, std::int32_t screenWidth, SlotRects& slots) {
  const IniFile::Batch oneRead = layout.BeginRead();
  const int count = std::clamp(layout.GetLayersCount(), 0, kMaxSlots);
  for (int i = 0; i < count; ++i) {
    TRect box;
    std::string frame;
    layout.ReadLayer(i, box, frame);
    // The table holds 32-bit screen positions like the layout; a distance beyond the 32-bit
    // range from the screen's edge wraps as it would there.
    slots[i] = TRect{static_cast<std::int32_t>(std::int64_t{screenWidth} - box.left), box.top,
                     box.right, box.bottom};
  }
  return count;
}

int SlotAtPoint(const SlotRects& slots, int slotCount, std::int32_t x, std::int32_t y) {
  for (int i = std::min(slotCount, kMaxSlots) - 1; i >= 0; --i) {
    if (Holds(slots[i], x, y)) return i;
  }
  return -1;
}

}  // namespace pictaro
