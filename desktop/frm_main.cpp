#include "desktop/frm_main.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>

#include "desktop/album/recorded_original.h"
#include "desktop/error_report.h"
#include "desktop/library/list_files_move.h"
#include "desktop/library/photos_lib.h"
#include "desktop/library/wallpaper_lib.h"
#include "model/core/error.h"
#include "model/settings/albums.h"
#include "model/settings/initial_settings.h"
#include "model/settings/layers_info.h"
#include "model/settings/reg_config.h"
#include "platform/app_paths.h"
#include "platform/bounded_lock.h"
#include "platform/mouse_hook_library.h"
#include "platform/registry_file.h"
#include "platform/runtime_dir.h"
#include "platform/shutdown_guard.h"

namespace pictaro {
namespace {

// Port messages handled per wakeup. The notifier fires again while more are pending, so a flood
// is worked off in slices with timer ticks and menu events in between.
constexpr std::size_t kPortMessagesPerWakeup = 64;

// Makes the user's list folder and moves the lists an older version left in the program folder.
void MoveOldListFiles(const CorvanaFolders& folders) {
  if (!MakeFolders(folders.lists)) {
    throw FileError("Cannot create the folder \"" + folders.lists + "\" for the photo lists");
  }
  const ListFilesMove move = MoveListFilesToUserFolder(folders.program, folders.lists);
  for (const std::string& name : move.moved) DebugLog("moved " + name + " to " + folders.lists);
  for (const std::string& name : move.kept) DebugLog("left in the program folder: " + name);
}

// What shut-down may spend waiting for file locks in all, of its budget of two seconds.
constexpr std::chrono::milliseconds kShutdownLockWaits{1500};

}  // namespace

CorvanaFolders CorvanaFolders::ForCurrentUser() {
  return {ProgramFolder(), RuntimeDir(), UserDataFolder()};
}

TFrmMain::TFrmMain(CorvanaFolders folders, std::unique_ptr<UserPrompts> prompts)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      folders_(std::move(folders)),
      prompts_(prompts ? std::move(prompts) : std::make_unique<QtUserPrompts>()) {
  setObjectName("FrmMain");
  setWindowTitle("FrmMain");
  setWindowState(Qt::WindowMinimized);
  RunReportingErrors([this] { WatchCloseRequests(); });
  RunReportingErrors([this] { BindMessagePort(); });
  // The timer and the tray icon belong to the window itself and exist before FormCreate runs.
  RunReportingErrors([this] { CreateWatchTimer(); });
  RunReportingErrors([this] { CreateTrayIcon(); });
  FormCreate();
}

TFrmMain::~TFrmMain() { FormDestroy(); }

void TFrmMain::WatchCloseRequests() {
  // SIGTERM, SIGINT, SIGHUP: closed the ordinary way when this thread answers in time, else
  // the guard puts the wallpaper back itself and ends the process.
  shutdownGuard_ = std::make_unique<ShutdownGuard>(RestoreRecordedOriginal);
  signalNotifier_ = new QSocketNotifier(shutdownGuard_->fd(), QSocketNotifier::Read, this);
  connect(signalNotifier_, &QSocketNotifier::activated, this, Guarded([this] {
            for (const int number : shutdownGuard_->TakeSignals()) {
              DebugLog("signal " + std::to_string(number) + ": closing");
            }
            FormCloseQuery();
          }));
  // The session manager asks at log-off; ending then lets the shut-down steps run.
  connect(qApp, &QGuiApplication::commitDataRequest, this,
          Guarded([this](QSessionManager&) { FormCloseQuery(); }));
}

void TFrmMain::BindMessagePort() {
  port_ = std::make_unique<MessagePortReceiver>(folders_.runtime, kCorvanaPortName, true);
  portNotifier_ = new QSocketNotifier(port_->fd(), QSocketNotifier::Read, this);
  connect(portNotifier_, &QSocketNotifier::activated, this, Guarded([this] { ReadPortMessages(); }));
  DebugLog("message port " + port_->path());
}

void TFrmMain::ReadPortMessages() {
  for (const PortMessage& message : port_->ReadPending(kPortMessagesPerWakeup)) {
    // One failing message must not cost the ones read with it.
    RunReportingErrors([&] { DispatchPortMessage(message); });
  }
}

void TFrmMain::DispatchPortMessage(const PortMessage& message) {
  DebugLog("received message " + std::to_string(message.message) + " wParam " +
           std::to_string(message.wParam) + " lParam " + std::to_string(message.lParam));
  switch (message.message) {
    case WM_DESKTOPCLICK:
      WMDesktopClick(message.wParam, message.lParam);
      break;
    case WM_LAYOUTSAVED:
      WMLayoutSaved(message.wParam);
      break;
    default:
      break;
  }
}

void TFrmMain::FormCreate() {
  RunReportingErrors([this] {
    CurrentBackground.clear();
    OpenSettings();
    PhotosShown = true;
    OpenAlbums();
    OpenPhotosLib();
    OpenWallpaperLib();
    WallpaperFile = AlbumsFolder() + "Pictaro.bmp";
    AlbumFile = AlbumsFolder() + "mark.png";
    OpenLayout();
    LoadSlots();
    LoadHookLibrary();
    ComposeAlbum();
    WatchScreens();
    // From here on the timer may work while the quick start dialog runs its own loop.
    startupComplete_ = true;
    DebugLog("start-up complete");
    if (PhotosLib->NoPhotoFolders()) ShowQuickStart();
  });
}

void TFrmMain::OpenSettings() {
  Config = OpenUserRegConfig();
  // The first start installs what a new user lacks; values that exist are left as they are.
  const InitialSettingsResult installed =
      InstallInitialSettings(Config->store(), DefaultAlbumsFolder(), folders_.program);
  if (installed.wroteValues) DebugLog("installed the missing settings values");
  if (installed.createdAlbums) DebugLog("created the albums folder with a first layout");
}

std::string TFrmMain::AlbumsFolder() const { return Config->GetAlbumsPath(); }

void TFrmMain::OpenAlbums() { Albums = std::make_unique<TAlbums>(AlbumsFolder() + "Albums.ini"); }

void TFrmMain::OpenPhotosLib() {
  MoveOldListFiles(folders_);
  PhotosLib = std::make_unique<TPhotosLib>(folders_.lists);
  PhotosLib->LoadLists();
  photoListsLoaded_ = true;
}

void TFrmMain::OpenWallpaperLib() {
  WallpaperLib = std::make_unique<TWallpaperLib>(folders_.lists);
  WallpaperLib->LoadDirs();
}

void TFrmMain::OpenLayout() {
  Layout = std::make_unique<TLayersInfo>(AlbumsFolder() +
                                         std::to_string(Albums->GetCurrentAlbumId()) + ".ini");
}

void TFrmMain::LoadHookLibrary() {
  HookLibrary = MouseHookLibrary::Load(folders_.program + kMouseHookLibraryName);
  if (!HookLibrary) {
    DebugLog("running without the mouse hook library");
    return;
  }
  HookLibrary->SetHook();
  DebugLog("mouse hook set");
}

void TFrmMain::FormCloseQuery() {
  closeRequested_ = true;
  // Work still done before the loop ends (a pending message) must not wait for a lock.
  LimitLockWaitsUntil(std::chrono::steady_clock::now());
  // exit() rather than quit(): quit() is ignored until the main loop runs, and a close request
  // may come while start-up's quick start, or any other modal dialog, runs its own loop. exit()
  // ends every running loop and makes later dialogs return at once.
  QCoreApplication::exit(0);
}

void TFrmMain::WMDesktopClick(std::int32_t x, std::int32_t y) {
  if (!startupComplete_ || !PhotosShown) return;
  ShowClickedPhoto(x, y);
}

void TFrmMain::WMLayoutSaved(std::int32_t layoutId) {
  if (!startupComplete_) return;
  if (layoutId != Albums->GetCurrentAlbumId()) {
    DebugLog("layout " + std::to_string(layoutId) + " saved; not the current layout");
    return;
  }
  DebugLog("layout " + std::to_string(layoutId) + " saved; redrawing the album");
  // The photos' visibility is not consulted: a saved layout is always put on the desktop.
  ComposeAlbum();
  RefreshWallpaper();
  LoadSlots();
}

// Each step runs even when an earlier one failed: the photo lists must be saved whatever
// happened to the wallpaper.
void TFrmMain::FormDestroy() {
  // Nobody may be there to answer a box, and a lock held by another process must not hold up
  // the exit: shut-down has its budget.
  LogBoxesInsteadOfShowing();
  LimitLockWaitsUntil(std::chrono::steady_clock::now() + kShutdownLockWaits);
  RunReportingErrors([this] { StopWatchTimer(); });
  if (Config) RunReportingErrors([this] { InstallOriginalWallpaperOnExit(); });
  if (shutdownGuard_) shutdownGuard_->MarkRestored();
  RunReportingErrors([this] { RemoveHook(); });
  Layout.reset();
  Albums.reset();
  Config.reset();
  RunReportingErrors([this] { SavePhotoLists(); });
  PhotosLib.reset();
  WallpaperLib.reset();
  DebugLog("shut down");
}

void TFrmMain::RemoveHook() {
  if (!HookLibrary) return;
  HookLibrary->DelHook();
  HookLibrary.reset();
}

// Lists that could not be read at start-up are not written back, or they would be emptied.
void TFrmMain::SavePhotoLists() {
  if (PhotosLib && photoListsLoaded_) PhotosLib->SaveLists();
}

}  // namespace pictaro
