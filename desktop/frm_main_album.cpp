// TFrmMain's album on the desktop: the commands that change the photos and show or hide them.
// The session does the work; compositions run on its worker, so these return at once.
#include "desktop/frm_main.h"
#include "desktop/screen_watch.h"

namespace pictaro {

void TFrmMain::ChangePhotos() { session_->ChangePhotos(); }

void TFrmMain::SetPhotosShown(bool shown) { session_->SetPhotosShown(shown); }

void TFrmMain::WatchScreens() {
  new ScreenWatch(this, [this] {
    if (startupComplete_) session_->ScreensChanged();
  });
}

}  // namespace pictaro
