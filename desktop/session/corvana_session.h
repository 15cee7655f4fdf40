#pragma once
// CorvanaSession: everything Corvana runs on, without Qt. It owns the settings, the layout list,
// both libraries, the current layout, the album state and the slot table, and encodes the order
// of start-up, of a layout switch and of shut-down. Compositions run on a worker thread: the
// owner's thread plans them and installs their result, and requests that come while one runs are
// coalesced into at most one pending composition. The Qt main window only passes events on.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/album/album_desktop.h"
#include "desktop/album/slot_table.h"
#include "desktop/session/composition_worker.h"

namespace pictaro {

class MouseHookLibrary;
class TAlbums;
class TLayersInfo;
class TPhotosLib;
class TRegConfig;
class TWallpaperLib;

// How often the album is offered again to a desktop that refused it while it shows another
// wallpaper (photo and background changes still come on their schedules).
inline constexpr DateTime kRefusedDesktopRetry = 30 * kOneSecond;

struct CorvanaSessionParts {
  std::string programFolder;  // with trailing "/": placeholder, frames, hook library
  // With trailing "/": the folder and photo lists. Lists an older version kept in the program
  // folder are moved there at start-up.
  std::string listFolder;
  const Clock& clock;
  // The monitors as they are now, in device pixels; asked on the owner's thread.
  std::function<ScreenLayout()> screens;
  CompositionWorker::Post post;
  // Shows an error of a command the user gave (the error report).
  std::function<void(const std::string&)> report;
  // Opens the settings store; the user's registry file when empty.
  std::function<std::unique_ptr<TRegConfig>()> openSettings;
  // The desktop backend for the settings; the one this session's desktop calls for when empty.
  std::function<std::unique_ptr<DesktopBackend>(TRegConfig&)> openDesktop;
  unsigned renderThreads = 1;
  bool loadHookLibrary = true;
  // Where the user's desktop is recorded before the album first covers it; empty keeps none.
  std::string originalStateFile = {};
};

// What `Corvana --status` tells.
struct SessionStatus {
  int layoutId = 0;
  std::string layoutName;
  bool photosShown = false;
  bool composing = false;
  std::vector<std::string> photos;       // the photo of every slot on the desktop
  std::optional<DateTime> nextPhotoChange;  // none while photos change only on request
};

class CorvanaSession {
 public:
  explicit CorvanaSession(CorvanaSessionParts parts);
  ~CorvanaSession();
  CorvanaSession(const CorvanaSession&) = delete;
  CorvanaSession& operator=(const CorvanaSession&) = delete;

  // Start-up: settings (the first start installs what is missing), layout list, photo and
  // wallpaper libraries with their lists, the current layout and its slot table, the desktop
  // backend, the mouse hook, then the first album composition. Throws the first step's error;
  // the later steps are then skipped and Started() stays false.
  void Start();
  bool Started() const { return started_; }
  // When the album cannot be put on this desktop, the message for the user; else empty. Either
  // no backend can (known from start-up), or the desktop's store refuses the wallpaper: then
  // the message lasts until an install goes through. The errors it explains are not reported.
  const std::string& DesktopNotice() const {
    return desktopNotice_.empty() ? refusalNotice_ : desktopNotice_;
  }
  // Why clicks on the desktop's photos cannot be seen in a Wayland session; empty elsewhere, and
  // when the session loads no mouse hook.
  const std::string& DesktopClicksUnseen() const { return clicksUnseen_; }

  // One tick of the one-second timer: the wallpaper watch and the two schedules, skipped while
  // a composition runs (its outcome decides what is due). Errors go to `report`, once in a row.
  void Tick(const std::function<void(const std::string&)>& report);

  // ---- commands ----
  void ChangePhotos();
  // Draws the next background now when the background schedule is on.
  void ChangeWallpaper();
  void SetPhotosShown(bool shown);
  bool PhotosShown() const { return state_.PhotosShown; }
  void SetTransparency(int value);
  void SetShadow(bool shadow);
  // Makes layout `id` the current one; no change when it already is.
  void SwitchLayout(int id);
  // Tessaly saved layout `id`: the album is redrawn when it is the current layout.
  void LayoutSaved(int id);
  // The monitors changed: while the album is shown it is composed again for them with the same
  // photos (drawn again only when the scale changed), and the slot table follows.
  void ScreensChanged();
  // The monitors as they are now, the primary one first, and the connector name of the one that
  // shows the album.
  std::vector<MonitorArea> Monitors() const;
  std::string AlbumMonitor() const;
  // Stores `connector` as the album monitor ("AlbumMonitor") and moves the album there with the
  // same photos, as after a change of monitors. Where each monitor has its own wallpaper, the
  // monitor the album leaves gets the user's wallpaper back, and the new one's is taken as the
  // original before the album covers it.
  void SetAlbumMonitor(const std::string& connector);
  // The photo of the slot at desktop point (x, y), or empty when no slot or photo is there.
  std::string PhotoAt(std::int32_t x, std::int32_t y) const;
  SessionStatus Status() const;

  // Shut-down: a running composition is cancelled and waited for at most `wait`; then the user's
  // wallpaper is put back, the mouse hook removed and the lists saved. Every step runs even
  // when an earlier one failed; failures go to the report. False when the composition's work was
  // still running at the end of the wait (the process must then end without waiting for it).
  bool Shutdown(std::chrono::milliseconds wait = std::chrono::seconds(2));
  // The display went away: the steps of Shutdown that need no desktop. The running composition
  // is cancelled and waited for at most `wait`, and the lists are saved. The desktop is left as
  // it is and the record of the user's desktop stays, so the next run puts it back when it ends
  // or hides the album. Returns what Shutdown returns.
  bool ShutdownWithoutDesktop(std::chrono::milliseconds wait);

  // Whether no composition runs or waits.
  bool Idle() const { return !worker_.Busy() && !pending_; }
  // Compositions started so far (a burst of requests starts at most two).
  int CompositionsStarted() const { return compositionsStarted_; }

  // The objects the settings dialogs work on; valid once Start() got past them.
  TRegConfig& config() { return *config_; }
  TAlbums& albums() { return *albums_; }
  TPhotosLib& photosLib() { return *photosLib_; }
  TWallpaperLib& wallpaperLib() { return *wallpaperLib_; }
  const std::string& programFolder() const { return parts_.programFolder; }

 private:
  struct CompositionRequest {
    bool album = false;      // new photos into "mark.png"
    bool samePhotos = false;  // the album drawn again with the photos it shows
    bool wallpaper = false;  // "Pictaro.bmp" composed and installed
    bool fromTick = false;   // errors are reported once in a row, as the tick's are
    void Merge(const CompositionRequest& other);
  };

  void OpenSettings();
  void MoveOldListFiles();
  void OpenLayout();
  void LoadSlots();
  void LoadHookLibrary();
  void SavePhotoLists();
  std::string AlbumsFolder() const;
  void TickSteps();
  // The wallpaper watch: adopts a wallpaper the desktop shows that is not the album as the
  // original; true when it did.
  bool WatchDesktopWallpaper();
  // The layout on the desktop changed (another layout, or the current one saved): the slot
  // table follows at once, and a running composition is superseded by one of the new layout.
  void LayoutChanged();
  // The slot table and, while the photos are shown, the wallpaper follow the monitors and the
  // album monitor as they are now.
  void FollowScreens();
  // The album leaves its monitor: where each monitor has its own wallpaper, the monitor it
  // leaves gets the user's wallpaper back (a failure is reported), and the next one's is taken
  // as the original before the album covers it.
  void LeaveAlbumMonitor();
  // Drops what runs and waits: its result is not installed.
  void Supersede();

  void Enqueue(const CompositionRequest& request);
  // Plans and starts the pending composition when the worker is free. Throws what planning
  // raises.
  void StartNext();
  AlbumComposition Plan(const CompositionRequest& request, std::optional<CompositionRequest>& followUp);
  void Finished(const std::shared_ptr<const AlbumComposition>& composition,
                const std::shared_ptr<const CompositionOutcome>& outcome, const CompositionRequest& request,
                const std::optional<CompositionRequest>& followUp, std::uint64_t generation);
  void ReportFor(const CompositionRequest& request, const std::string& error);
  // The first steps of every shut-down: nothing new starts and the running composition is
  // cancelled and waited for at most `wait`; false when it still runs.
  bool StopCompositions(std::chrono::milliseconds wait);
  void DesktopRefused(const std::string& error);
  void DesktopAccepted();
  // Whether the desktop watch may compose again: always, except every kRefusedDesktopRetry while
  // the desktop refuses the album.
  bool DesktopRetryDue();
  // Whether `error` is the desktop's refusal that DesktopNotice() already explains.
  bool NoticeExplains(const std::string& error) const;
  // Runs one shut-down step; its failure goes to the report and the next step still runs.
  void ShutdownStep(const char* what, const std::function<void()>& step);

  CorvanaSessionParts parts_;
  std::unique_ptr<TRegConfig> config_;
  std::unique_ptr<TAlbums> albums_;
  std::unique_ptr<TPhotosLib> photosLib_;
  bool photoListsLoaded_ = false;
  bool listsSaved_ = false;  // by a shut-down
  std::unique_ptr<TWallpaperLib> wallpaperLib_;
  std::string wallpaperFile_;
  std::string albumFile_;
  std::unique_ptr<TLayersInfo> layout_;
  SlotRects slots_{};
  int slotCount_ = 0;
  std::string albumMonitor_;  // the album monitor the slot table was loaded for
  AlbumState state_;
  std::unique_ptr<DesktopBackend> desktop_;
  std::string desktopNotice_;
  std::string refusalError_;
  std::string refusalNotice_;
  std::optional<DateTime> lastRefusedRetry_;
  std::string clicksUnseen_;
  std::unique_ptr<AlbumDesktop> album_;
  std::unique_ptr<MouseHookLibrary> hook_;
  bool started_ = false;
  bool shutDown_ = false;
  bool desktopWatched_ = false;  // the watch has looked at the desktop at least once
  std::optional<CompositionRequest> pending_;
  std::uint64_t generation_ = 0;  // raised when what runs must not be installed any more
  int compositionsStarted_ = 0;
  // Last: its thread must end before anything it works on goes.
  CompositionWorker worker_;
};

}  // namespace pictaro
