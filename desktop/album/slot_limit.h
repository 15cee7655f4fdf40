#pragma once

namespace pictaro {

// Entries of the main window's slot table and of its table of the photos shown in the slots.
// A layout with more slots has only its first kMaxSlots composed, recorded and hit-tested.
inline constexpr int kMaxSlots = 200;

}  // namespace pictaro
