// TFrmMain's commands that open the settings dialogs: the quick start at the end of start-up and
// the folder and interval dialogs of the tray menu. Each dialog lives for one opening.
#include "desktop/frm_change_wallpaper.h"
#include "desktop/frm_main.h"
#include "desktop/frm_photos_folder.h"
#include "desktop/frm_quick_start.h"
#include "desktop/frm_set_interval.h"
#include "desktop/library/photos_lib.h"

namespace pictaro {

void TFrmMain::ShowQuickStart() {
  ShowQuickStartDialog(QuickStartParts{.owner = this,
                                       .listsFolder = folders_.lists,
                                       .programFolder = folders_.program,
                                       .config = session_->config(),
                                       .photosLib = session_->photosLib(),
                                       .wallpaperLib = session_->wallpaperLib(),
                                       .prompts = *prompts_,
                                       .changePhotos = [this] { ChangePhotos(); }});
}

void TFrmMain::ConfigPhotosFolder1Click() {
  ConfigPhotosFolder(this, folders_.lists, session_->photosLib(), *prompts_);
}

void TFrmMain::ChangeWallpaperSettings1Click() {
  ChangeWallpaperSettings(this, folders_.lists, session_->config(), session_->wallpaperLib(),
                          *prompts_);
}

void TFrmMain::Setintervalforphotoschange1Click() { SetPhotoInterval(this, session_->config(), *prompts_); }

}  // namespace pictaro
