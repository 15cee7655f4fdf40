#include "desktop/album/slot_table.h"

#include <algorithm>

#include "model/core/int32_wrap.h"
#include "model/settings/layers_info.h"

namespace pictaro {
int LoadSlotTable(const TLayersInfo& layout, const AlbumAnchor& anchor, SlotRects& slots) {
  const IniFile::Batch oneRead = layout.BeginRead();
  const int count = std::clamp(layout.GetLayersCount(), 0, kMaxSlots);
  for (int i = 0; i < count; ++i) {
    ScreenBox box = InDevicePixels(layout.Slot(i), anchor.scale).TurnedBounds(anchor.right);
    box.top = WrapToInt32(std::int64_t{box.top} + anchor.top);
    slots[i] = box;
  }
  return count;
}

int SlotAtPoint(const SlotRects& slots, int slotCount, std::int32_t x, std::int32_t y) {
  for (int i = std::min(slotCount, kMaxSlots) - 1; i >= 0; --i) {
    if (slots[i].Holds(x, y)) return i;
  }
  return -1;
}

}  // namespace pictaro
