// TFrmMain's desktop click: the slot table of the current layout, the hit test of a click that
// the mouse hook library posted, and the viewer that shows the clicked slot's photo.
#include <filesystem>

#include "desktop/album/slot_table.h"
#include "desktop/error_report.h"
#include "desktop/frm_img_show.h"
#include "desktop/frm_main.h"
#include "model/core/error.h"

namespace pictaro {
namespace {

bool FileExists(const std::string& path) {
  std::error_code ignored;
  return !path.empty() && std::filesystem::is_regular_file(path, ignored);
}

}  // namespace

void TFrmMain::FrmImgShowDeleter::operator()(TFrmImgShow* viewer) const { delete viewer; }

void TFrmMain::CreateViewer() {
  if (!FrmImgShow) FrmImgShow.reset(new TFrmImgShow());
}

// The clicks come in root coordinates, where the album hangs from its monitor's corner.
void TFrmMain::LoadSlots() { SlotCount = LoadSlotTable(*Layout, Album().Anchor(), Slots); }

void TFrmMain::ShowClickedPhoto(std::int32_t x, std::int32_t y) {
  const int slot = SlotAtPoint(Slots, SlotCount, x, y);
  if (slot < 0) {
    DebugLog("desktop click at " + std::to_string(x) + "," + std::to_string(y) + ": no slot");
    return;
  }
  const std::string& photo = SlotPhotos[slot];
  if (!FileExists(photo)) {
    DebugLog("desktop click on slot " + std::to_string(slot) + ": its photo is gone");
    return;
  }
  DebugLog("desktop click on slot " + std::to_string(slot) + ": showing " + photo);
  CreateViewer();
  FrmImgShow->ShowPhoto(photo);
}

}  // namespace pictaro
