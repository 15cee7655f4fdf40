// TFrmMain's album on the desktop: the steps of start-up, the save notice and shut-down that
// compose and install the wallpaper, and the commands that show and hide the photos. The work
// itself is done by AlbumDesktop (desktop/album), which knows nothing of Qt; this file hands it
// the main window's objects and fields, the desktop backend and the monitors.
#include <QSystemTrayIcon>
#include <algorithm>
#include <chrono>
#include <thread>

#include "desktop/album/album_desktop.h"
#include "desktop/error_report.h"
#include "desktop/frm_main.h"
#include "desktop/library/photos_lib.h"
#include "desktop/library/wallpaper_lib.h"
#include "desktop/screen_watch.h"
#include "desktop/tray_icon.h"
#include "model/core/error.h"
#include "model/settings/layers_info.h"
#include "model/settings/reg_config.h"

namespace pictaro {
namespace {

// More render threads than this would cost memory (one decoded photo row each) for little gain
// on the handful of slots a layout has.
constexpr unsigned kMaxRenderThreads = 4;

unsigned RenderThreads() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxRenderThreads);
}

}  // namespace

AlbumDesktop& TFrmMain::Album() {
  if (AlbumDesk) return *AlbumDesk;
  DesktopBackendChoice choice = ChooseDesktopBackend(DesktopEnvironment::FromProcess(), Config->store());
  Desktop = std::move(choice.backend);
  DebugLog("desktop backend " + Desktop->name() + ": " + choice.reason);
  if (!choice.cannotShow.empty()) {
    // Told once: the backend is chosen once per run.
    if (spTrayIcon1 != nullptr) {
      spTrayIcon1->icon().setToolTip("Pictaro\nThe photo album cannot be shown on this desktop.");
    }
    prompts_->ShowMessage(this, "Pictaro", QString::fromStdString(choice.cannotShow),
                          QMessageBox::Warning);
  }
  AlbumDesk = std::make_unique<AlbumDesktop>(AlbumDesktopParts{
      .fields = {SlotPhotos, PhotosShown, LastPhotoChange, LastWallpaperChange, CurrentBackground},
      .config = *Config,
      .desktop = *Desktop,
      .clock = clock_,
      .layout = [this]() -> const TLayersInfo& { return *Layout; },
      .nextPhoto = [this] { return PhotosLib->NextPhoto(); },
      .nextWallpaper = [this] { return WallpaperLib->NextWallpaper(); },
      .saveDraws = [this] { PhotosLib->SaveUsedListIfDue(std::chrono::steady_clock::now()); },
      .screens = CurrentScreenLayout,
      .programFolder = folders_.program,
      .wallpaperFile = WallpaperFile,
      .albumFile = AlbumFile,
      .renderThreads = RenderThreads(),
      .originalStateFile = OriginalDesktopStatePath()});
  return *AlbumDesk;
}

void TFrmMain::ComposeAlbum() { Album().ComposeAlbum(); }

void TFrmMain::WatchScreens() {
  new ScreenWatch(this, [this] {
    if (!startupComplete_) return;
    Album().ScreensChanged();
    LoadSlots();
  });
}

void TFrmMain::RefreshWallpaper() { Album().RefreshWallpaper(); }

void TFrmMain::ChangePhotos() { Album().ChangePhotos(); }

void TFrmMain::SetPhotosShown(bool shown) { Album().SetPhotosShown(shown); }

void TFrmMain::InstallOriginalWallpaperOnExit() {
  // Without the album operations the album was never installed: nothing to put back.
  if (AlbumDesk) AlbumDesk->RestoreOriginalWallpaper();
  // Both use the settings store, which shut-down frees next.
  AlbumDesk.reset();
  Desktop.reset();
}

}  // namespace pictaro
