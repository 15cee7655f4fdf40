#pragma once
// The slot table of the desktop click: where each slot's box of the current layout lies on the
// screen, and which slot a screen point hits.
#include <array>
#include <cstdint>

#include "desktop/album/slot_limit.h"
#include "model/settings/layout_slot.h"
#include "desktop/album/wallpaper_canvas.h"

namespace pictaro {

class TLayersInfo;

// One entry per slot: where its box lies on the screen.
using SlotRects = std::array<ScreenBox, kMaxSlots>;

// Fills `slots` from the layout's boxes (not the rendered photos, which may be smaller or cast a
// shadow beyond), in root coordinates: an upright slot's box as LayoutSlot::Box places it on a
// screen whose right edge is anchor.right, a turned slot's turned bounds, moved down by
// anchor.top, every length of the layout times anchor.scale first, and cut to the album monitor
// when the anchor names it (the album is drawn only there, so a click beside it is no click on
// a photo; a box wholly off it holds no point). Returns the number of valid entries, the
// layout's slot count limited to 0..kMaxSlots; later entries are untouched.
int LoadSlotTable(const TLayersInfo& layout, const AlbumAnchor& anchor, SlotRects& slots);

// The slot whose box holds (x, y), both edges included (a box w wide answers for w + 1 columns),
// searching from the last slot down so that where boxes overlap the slot drawn on top wins; -1
// when no slot is hit. Only the first `slotCount` entries are looked at.
int SlotAtPoint(const SlotRects& slots, int slotCount, std::int32_t x, std::int32_t y);

}  // namespace pictaro
