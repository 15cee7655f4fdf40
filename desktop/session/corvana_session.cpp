#include "desktop/session/corvana_session.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "desktop/album/change_schedule.h"
#include "desktop/library/list_files_move.h"
#include "desktop/library/photos_lib.h"
#include "desktop/library/wallpaper_lib.h"
#include "desktop/session/watched_desktop.h"
#include "model/core/debug_trace.h"
#include "model/core/error.h"
#include "model/settings/albums.h"
#include "model/settings/initial_settings.h"
#include "model/settings/layers_info.h"
#include "model/settings/reg_config.h"
#include "platform/app_paths.h"
#include "platform/desktop_clicks.h"
#include "platform/mouse_hook_library.h"
#include "platform/registry_file.h"

namespace pictaro {
namespace {

bool IsRegularFile(const std::string& path) {
  std::error_code ignored;
  return !path.empty() && std::filesystem::is_regular_file(path, ignored);
}

}  // namespace

void CorvanaSession::CompositionRequest::Merge(const CompositionRequest& other) {
  // New photos asked for by either win over drawing the same ones again.
  const bool newPhotos = (album && !samePhotos) || (other.album && !other.samePhotos);
  album = album || other.album;
  samePhotos = album && !newPhotos;
  wallpaper = wallpaper || other.wallpaper;
  // A command's error must be shown even when a tick asked for the same composition.
  fromTick = fromTick && other.fromTick;
}

CorvanaSession::CorvanaSession(CorvanaSessionParts parts)
    : parts_(std::move(parts)), worker_(parts_.post) {}

CorvanaSession::~CorvanaSession() = default;

// ---- start-up ----

void CorvanaSession::Start() {
  state_.CurrentBackground.clear();
  OpenSettings();
  state_.PhotosShown = true;
  albums_ = std::make_unique<TAlbums>(AlbumsFolder() + "Albums.ini");
  MoveOldListFiles();
  photosLib_ = std::make_unique<TPhotosLib>(parts_.listFolder);
  photosLib_->LoadLists();
  photoListsLoaded_ = true;
  wallpaperLib_ = std::make_unique<TWallpaperLib>(parts_.listFolder);
  wallpaperLib_->LoadDirs();
  wallpaperFile_ = AlbumsFolder() + "Pictaro.bmp";
  albumFile_ = AlbumsFolder() + "mark.png";
  OpenLayout();
  std::unique_ptr<DesktopBackend> backend =
      parts_.openDesktop ? parts_.openDesktop(*config_) : nullptr;
  if (!backend) {
    DesktopBackendChoice choice =
        ChooseDesktopBackend(DesktopEnvironment::FromProcess(), config_->store());
    backend = std::move(choice.backend);
    DebugNote("desktop backend " + backend->name() + ": " + choice.reason);
    desktopNotice_ = choice.cannotShow;
  }
  desktop_ = std::make_unique<WatchedDesktop>(
      std::move(backend),
      WatchedDesktop::Watch{.refused = [this](const std::string& error) { DesktopRefused(error); },
                            .accepted = [this] { DesktopAccepted(); }});
  album_ = std::make_unique<AlbumDesktop>(AlbumDesktopParts{
      .state = state_,
      .config = *config_,
      .desktop = *desktop_,
      .clock = parts_.clock,
      .layout = [this]() -> const TLayersInfo& { return *layout_; },
      .nextPhoto = [this] { return photosLib_->NextPhoto(); },
      .nextWallpaper = [this] { return wallpaperLib_->NextWallpaper(); },
      .saveDraws = [this] { photosLib_->SaveUsedListIfDue(std::chrono::steady_clock::now()); },
      .screens = parts_.screens,
      .programFolder = parts_.programFolder,
      .wallpaperFile = wallpaperFile_,
      .albumFile = albumFile_,
      .renderThreads = parts_.renderThreads,
      .originalStateFile = parts_.originalStateFile});
  LoadSlots();
  LoadHookLibrary();
  Enqueue({.album = true});
  started_ = true;
  DebugNote("start-up complete");
}

void CorvanaSession::OpenSettings() {
  config_ = parts_.openSettings ? parts_.openSettings() : OpenUserRegConfig();
  // The first start installs what a new user lacks; values that exist are left as they are.
  const InitialSettingsResult installed =
      InstallInitialSettings(config_->store(), DefaultAlbumsFolder(), parts_.programFolder);
  if (installed.wroteValues) DebugNote("installed the missing settings values");
  if (installed.createdAlbums) DebugNote("created the albums folder with a first layout");
}

// Makes the user's list folder and moves the lists an older version left in the program folder.
void CorvanaSession::MoveOldListFiles() {
  if (parts_.listFolder == parts_.programFolder) return;
  if (!MakeFolders(parts_.listFolder)) {
    throw FileError("Cannot create the folder \"" + parts_.listFolder + "\" for the photo lists");
  }
  const ListFilesMove move = MoveListFilesToUserFolder(parts_.programFolder, parts_.listFolder);
  for (const std::string& name : move.moved) DebugNote("moved " + name + " to " + parts_.listFolder);
  for (const std::string& name : move.kept) DebugNote("left in the program folder: " + name);
}

std::string CorvanaSession::AlbumsFolder() const { return config_->GetAlbumsPath(); }

void CorvanaSession::OpenLayout() {
  layout_ = std::make_unique<TLayersInfo>(AlbumsFolder() +
                                          std::to_string(albums_->GetCurrentAlbumId()) + ".ini");
}

void CorvanaSession::LoadSlots() {
  slotCount_ = LoadSlotTable(*layout_, album_->Anchor(), slots_);
  albumMonitor_ = AlbumMonitor();
}

void CorvanaSession::LoadHookLibrary() {
  if (!parts_.loadHookLibrary) return;
  // Told to the user on Wayland only: without any display there is nobody to tell.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* sessionType = std::getenv("XDG_SESSION_TYPE");
  if (IsWaylandSession(wayland, sessionType)) {
    clicksUnseen_ = CannotHookReason(std::getenv("DISPLAY"), wayland, sessionType);
  }
  std::string failure;
  hook_ = MouseHookLibrary::Load(parts_.programFolder + kMouseHookLibraryName, &failure);
  if (!hook_) {
    DebugNote("running without the mouse hook library: " + failure);
    // With a display whose clicks could be watched, the user would wait for clicks that never
    // open a photo.
    const char* display = std::getenv("DISPLAY");
    if (clicksUnseen_.empty() && display != nullptr && *display != '\0') {
      clicksUnseen_ = "the click watcher could not be loaded (" + failure + ")";
    }
    return;
  }
  hook_->SetHook();
  DebugNote("mouse hook set");
}

// ---- the timer ----

void CorvanaSession::Tick(const std::function<void(const std::string&)>& report) {
  if (!started_ || shutDown_) return;
  album_->Tick([this] { TickSteps(); }, [this, &report](const std::string& error) {
    if (!NoticeExplains(error)) report(error);
  });
}

void CorvanaSession::TickSteps() {
  if (!state_.PhotosShown || !Idle()) return;
  if (WatchDesktopWallpaper() && DesktopRetryDue()) {
    Enqueue({.wallpaper = true, .fromTick = true});
    return;
  }
  // What is due is decided again once a composition has finished, so one request at a time.
  if (album_->PhotoChangeDue()) {
    Enqueue({.album = true, .wallpaper = true, .fromTick = true});
  } else if (album_->WallpaperChangeDue()) {
    Enqueue({.wallpaper = true, .fromTick = true});
  }
}

// ---- commands ----

void CorvanaSession::ChangePhotos() { Enqueue({.album = true, .wallpaper = true}); }

void CorvanaSession::ChangeWallpaper() {
  if (!config_->GetChangeWallpaper()) return;
  album_->ChooseNextBackground();
  Enqueue({.wallpaper = true});
}

void CorvanaSession::SetPhotosShown(bool shown) {
  state_.PhotosShown = shown;
  if (shown) {
    Enqueue({.wallpaper = true});
    return;
  }
  // Nothing that runs now may put the album back once the user's wallpaper is.
  Supersede();
  album_->RestoreOriginalWallpaper();
}

void CorvanaSession::SetTransparency(int value) {
  config_->SetTransparency(value);
  // The photos stay; only the blend over the background changes.
  Enqueue({.wallpaper = true});
}

void CorvanaSession::SetShadow(bool shadow) {
  config_->SetAddShadow(shadow);
  Enqueue({.album = true, .wallpaper = true});
}

void CorvanaSession::SwitchLayout(int id) {
  if (id == albums_->GetCurrentAlbumId()) return;
  albums_->SetCurrentAlbumId(id);
  OpenLayout();
  LayoutChanged();
}

void CorvanaSession::LayoutSaved(int id) {
  if (id != albums_->GetCurrentAlbumId()) {
    DebugNote("layout " + std::to_string(id) + " saved; not the current layout");
    return;
  }
  DebugNote("layout " + std::to_string(id) + " saved; redrawing the album");
  // The photos' visibility is not consulted: a saved layout is always put on the desktop.
  LayoutChanged();
}

void CorvanaSession::LayoutChanged() {
  LoadSlots();
  Supersede();
  Enqueue({.album = true, .wallpaper = true});
}

void CorvanaSession::ScreensChanged() {
  // A primary monitor that changed, or the album monitor unplugged, moves the album: it leaves
  // while the desktop is still aimed at the monitor it leaves.
  const bool leaving = AlbumMonitor() != albumMonitor_;
  if (leaving) LeaveAlbumMonitor();
  if (!album_->ForgetScreens() && !leaving) return;
  FollowScreens();
}

void CorvanaSession::LeaveAlbumMonitor() {
  if (!state_.PhotosShown || desktop_->TakesWholeDesktop()) return;
  Supersede();
  try {
    album_->RestoreOriginalWallpaper();
  } catch (const std::exception& failure) {
    // The album still moves; Exit tries the restore again.
    DebugTrace("putting the user's wallpaper back where the album leaves", failure);
    parts_.report(failure.what());
  }
  desktopWatched_ = false;
}

void CorvanaSession::FollowScreens() {
  LoadSlots();
  if (!state_.PhotosShown) return;
  const bool redraw = album_->AlbumRedrawNeeded();
  Enqueue({.album = redraw, .samePhotos = redraw, .wallpaper = true});
}

std::vector<MonitorArea> CorvanaSession::Monitors() const {
  return MonitorsPrimaryFirst(parts_.screens());
}

std::string CorvanaSession::AlbumMonitor() const {
  return pictaro::AlbumMonitor(parts_.screens(), config_->GetAlbumMonitor()).name;
}

void CorvanaSession::SetAlbumMonitor(const std::string& connector) {
  if (connector == AlbumMonitor()) {
    config_->SetAlbumMonitor(connector);  // chosen by name: kept when the primary one changes
    return;
  }
  DebugNote("album monitor " + connector);
  LeaveAlbumMonitor();
  config_->SetAlbumMonitor(connector);
  album_->ForgetScreens();
  FollowScreens();
}

std::string CorvanaSession::PhotoAt(std::int32_t x, std::int32_t y) const {
  const int slot = SlotAtPoint(slots_, slotCount_, x, y);
  if (slot < 0) {
    DebugNote("desktop click at " + std::to_string(x) + "," + std::to_string(y) + ": no slot");
    return {};
  }
  const std::string& photo = state_.SlotPhotos[static_cast<std::size_t>(slot)];
  if (!IsRegularFile(photo)) {
    DebugNote("desktop click on slot " + std::to_string(slot) + ": its photo is gone");
    return {};
  }
  DebugNote("desktop click on slot " + std::to_string(slot) + ": showing " + photo);
  return photo;
}

SessionStatus CorvanaSession::Status() const {
  SessionStatus status;
  status.layoutId = albums_->GetCurrentAlbumId();
  status.layoutName = albums_->GetAlbumName(status.layoutId);
  status.photosShown = state_.PhotosShown;
  status.composing = !Idle();
  const int count = std::min(layout_->GetLayersCount(), kMaxSlots);
  for (int i = 0; i < count; ++i) status.photos.push_back(state_.SlotPhotos[static_cast<std::size_t>(i)]);
  if (config_->GetAutoChange() && state_.PhotosShown) {
    status.nextPhotoChange =
        state_.LastPhotoChange +
        IntervalInDays(config_->GetChangeInterval(), config_->GetIntervalUnit());
  }
  return status;
}

// ---- compositions ----

void CorvanaSession::Supersede() {
  ++generation_;
  pending_.reset();
  worker_.Cancel();
}

void CorvanaSession::Enqueue(const CompositionRequest& request) {
  if (shutDown_) return;
  if (pending_) {
    pending_->Merge(request);
  } else {
    pending_ = request;
  }
  StartNext();
}

AlbumComposition CorvanaSession::Plan(const CompositionRequest& request,
                                      std::optional<CompositionRequest>& followUp) {
  if (request.album && request.wallpaper && !request.samePhotos) {
    if (!album_->PhotoChangeDrawsBackground()) return album_->PlanPhotoChange();
    // The background is drawn from a library only once the album is safely written.
    followUp = CompositionRequest{.wallpaper = true, .fromTick = request.fromTick};
    return album_->PlanAlbum();
  }
  if (request.album && request.samePhotos) {
    AlbumComposition composition = album_->PlanSameAlbum();
    if (request.wallpaper) {
      AlbumComposition wallpaper = album_->PlanWallpaper();
      composition.wallpaper = true;
      composition.background = std::move(wallpaper.background);
      composition.placement = std::move(wallpaper.placement);
    }
    return composition;
  }
  return request.album ? album_->PlanAlbum() : album_->PlanWallpaper();
}

bool CorvanaSession::WatchDesktopWallpaper() {
  desktopWatched_ = true;
  return album_->AdoptDesktopWallpaper();
}

void CorvanaSession::StartNext() {
  if (worker_.Busy() || !pending_ || shutDown_) return;
  const CompositionRequest request = *pending_;
  pending_.reset();
  // A command may put the album up before the first tick has looked at the desktop: the user's
  // wallpaper must be taken as the original before the album covers it.
  if (request.wallpaper && !desktopWatched_) WatchDesktopWallpaper();
  std::optional<CompositionRequest> followUp;
  auto composition = std::make_shared<const AlbumComposition>(Plan(request, followUp));
  auto outcome = std::make_shared<CompositionOutcome>();
  ++compositionsStarted_;
  AlbumDesktop* album = album_.get();
  worker_.Start(
      [album, composition, outcome](const CancelFlag& cancel) {
        *outcome = album->Run(*composition, cancel);
      },
      [this, composition, outcome, request, followUp, generation = generation_] {
        Finished(composition, outcome, request, followUp, generation);
      });
}

void CorvanaSession::Finished(const std::shared_ptr<const AlbumComposition>& composition,
                              const std::shared_ptr<const CompositionOutcome>& outcome,
                              const CompositionRequest& request,
                              const std::optional<CompositionRequest>& followUp,
                              std::uint64_t generation) {
  if (shutDown_) return;
  if (generation == generation_) {
    try {
      album_->Finish(*composition, *outcome);
      if (followUp) {
        // The second half of the same photo change goes before anything asked for meanwhile.
        CompositionRequest next = *followUp;
        if (pending_) next.Merge(*pending_);
        pending_ = next;
      }
    } catch (const std::exception& failure) {
      ReportFor(request, failure.what());
    }
  } else {
    DebugNote("a superseded composition ended; its result is not installed");
  }
  try {
    StartNext();
  } catch (const std::exception& failure) {
    ReportFor(request, failure.what());
  }
}

void CorvanaSession::ReportFor(const CompositionRequest& request, const std::string& error) {
  if (NoticeExplains(error)) return;
  if (request.fromTick) {
    album_->ReportTickError(error, parts_.report);
  } else {
    parts_.report(error);
  }
}

// ---- the desktop's notice ----

void CorvanaSession::DesktopRefused(const std::string& error) {
  if (error == refusalError_) return;
  DebugNote("the desktop refused the wallpaper: " + error);
  refusalError_ = error;
  std::string why = error;
  while (!why.empty() && (why.back() == '.' || why.back() == '\n')) why.pop_back();
  refusalNotice_ = CannotShowAlbumMessage("its wallpaper settings refused the album (" + why + ").");
}

void CorvanaSession::DesktopAccepted() {
  DebugNote("the desktop took the wallpaper again");
  refusalError_.clear();
  lastRefusedRetry_.reset();
  refusalNotice_.clear();
}

bool CorvanaSession::DesktopRetryDue() {
  if (refusalError_.empty()) return true;
  // A desktop that refuses the album shows the user's wallpaper at every tick: composing again
  // each second would only keep the processor busy, so the album is offered again now and then.
  const DateTime now = parts_.clock.Now();
  if (lastRefusedRetry_ && now >= *lastRefusedRetry_ &&
      now - *lastRefusedRetry_ < kRefusedDesktopRetry) {
    return false;
  }
  lastRefusedRetry_ = now;
  return true;
}

bool CorvanaSession::NoticeExplains(const std::string& error) const {
  return !refusalError_.empty() && error == refusalError_;
}

// ---- shut-down ----

void CorvanaSession::ShutdownStep(const char* what, const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& failure) {
    DebugTrace(std::string("shut-down: ") + what, failure);
    parts_.report(failure.what());
  }
}

bool CorvanaSession::StopCompositions(std::chrono::milliseconds wait) {
  shutDown_ = true;
  Supersede();
  const bool workEnded = worker_.WaitForWork(wait);
  if (!workEnded) DebugNote("shut-down: a composition still runs; not waiting for it");
  return workEnded;
}

// Also when the display goes away in the middle of Shutdown (restoring a bare X11 desktop):
// the lists are then saved here, once.
bool CorvanaSession::ShutdownWithoutDesktop(std::chrono::milliseconds wait) {
  const bool workEnded =
      shutDown_ ? worker_.WaitForWork(std::chrono::milliseconds(0)) : StopCompositions(wait);
  if (!listsSaved_) ShutdownStep("saving the photo lists", [this] { SavePhotoLists(); });
  DebugNote("shut down without the desktop");
  return workEnded;
}

bool CorvanaSession::Shutdown(std::chrono::milliseconds wait) {
  if (shutDown_) return worker_.WaitForWork(std::chrono::milliseconds(0));
  const bool workEnded = StopCompositions(wait);
  // Without the album operations the album was never installed: nothing to put back.
  if (album_) ShutdownStep("restoring the wallpaper", [this] { album_->RestoreOriginalWallpaper(); });
  ShutdownStep("removing the mouse hook", [this] {
    if (!hook_) return;
    hook_->DelHook();
    hook_.reset();
  });
  // Lists that could not be read at start-up are not written back, or they would be emptied.
  ShutdownStep("saving the photo lists", [this] { SavePhotoLists(); });
  DebugNote("shut down");
  return workEnded;
}

void CorvanaSession::SavePhotoLists() {
  if (photosLib_ && photoListsLoaded_) photosLib_->SaveLists();
  listsSaved_ = true;
}

}  // namespace pictaro
