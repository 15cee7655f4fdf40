// TFrmMain's desktop click: the session's hit test of a click that the mouse hook library
// posted, and the viewer that shows the clicked slot's photo.
#include "desktop/frm_img_show.h"
#include "desktop/frm_main.h"

namespace pictaro {

void TFrmMain::FrmImgShowDeleter::operator()(TFrmImgShow* viewer) const { delete viewer; }

void TFrmMain::CreateViewer() {
  if (!FrmImgShow) FrmImgShow.reset(new TFrmImgShow());
}

void TFrmMain::ShowClickedPhoto(std::int32_t x, std::int32_t y) {
  const std::string photo = session_->PhotoAt(x, y);
  if (photo.empty()) return;
  CreateViewer();
  FrmImgShow->ShowPhoto(photo);
}

}  // namespace pictaro
