// The steps of TFrmMain that belong to features still to come. Each does nothing yet; the feature
// that fills one in moves it to its own file (frm_main_<feature>.cpp) and deletes it here.
#include "desktop/frm_main.h"

namespace pictaro {

void TFrmMain::CreateViewer() {}                       // photo viewer: the hidden TFrmImgShow
void TFrmMain::LoadSlots() {}                          // desktop click: Slots from Layout
void TFrmMain::ShowClickedPhoto(std::int32_t, std::int32_t) {}  // desktop click: hit test, viewer

}  // namespace pictaro
