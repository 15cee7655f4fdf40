#pragma once
// The album on the desktop: the operations that compose the album image, blend it over the
// background into the wallpaper, install it, watch the desktop for a wallpaper chosen by the user,
// and run the photo and background schedules on every tick.
// Plain C++: the session hands in the settings, the layout, the photo sources, the desktop
// backend, the clock and the screen size. A composition is split in three: planning reads
// settings, layout and libraries (owner's thread), running does the pixels and writes the files
// (any thread), finishing records the outcome and installs the wallpaper (owner's thread).
#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/album/album_slots.h"
#include "desktop/album/date_time.h"
#include "desktop/album/saved_album.h"
#include "desktop/album/slot_limit.h"
#include "model/core/bitmap.h"
#include "model/imaging/layer.h"
#include "desktop/album/wallpaper_canvas.h"
#include "desktop/album/wallpaper_image.h"
#include "platform/desktop_backend.h"
#include "platform/screen_layout.h"

namespace pictaro {

class TLayersInfo;
class TRegConfig;

// The state of the album on the desktop. The session owns it (the tray commands and the desktop
// click read it too); the album operations work on it in place.
struct AlbumState {
  // The photo shown in each slot; entries beyond a composition's slot count keep what earlier
  // compositions put there.
  std::array<std::string, kMaxSlots> SlotPhotos;
  // The album is meant to be on the desktop; while false the timer does nothing.
  bool PhotosShown = true;
  DateTime LastPhotoChange = 0;
  // Zero at start-up, so the first composition with the background schedule on draws a picture.
  DateTime LastWallpaperChange = 0;
  // The background picture the program chose last; empty until the first choice.
  std::string CurrentBackground;
};

struct AlbumDesktopParts {
  AlbumState& state;
  TRegConfig& config;
  DesktopBackend& desktop;
  const Clock& clock;
  // The current layout; asked at every use because choosing another layout replaces it.
  std::function<const TLayersInfo&()> layout;
  // NextPhoto of the photo library and NextWallpaper of the wallpaper library: a full path, or
  // empty when there is none.
  std::function<std::string()> nextPhoto;
  std::function<std::string()> nextWallpaper;
  // Saves what the photo draws changed, as far as it is due (may be empty): every tick runs it,
  // also while the photos are hidden and after a failed step, so that draws made anywhere reach
  // the disk within about a second.
  std::function<void()> saveDraws;
  // The monitors as they are now, in device pixels; asked at every composition.
  std::function<ScreenLayout()> screens;
  std::string programFolder;   // with a trailing "/"
  std::string wallpaperFile;   // albums folder + "Pictaro.bmp"
  std::string albumFile;       // albums folder + "mark.png"
  // Threads that render slots at once; 1 renders on the calling thread only.
  unsigned renderThreads = 1;
  // Where the user's desktop is recorded before the album first covers it
  // (OriginalDesktopStatePath); empty keeps no record and restores the three stored values only.
  std::string originalStateFile = {};
};

// The background's picture, placement and colour, and the canvas it covers: all that building
// the background takes, so that it can be built away from the UI thread.
struct BackgroundJob {
  std::string picture;
  int styleCode = 0;
  DesktopFill fill;
  WallpaperCanvas canvas;
};

// The background of the wallpaper; nothing when the job is missing or building it failed.
std::optional<Bitmap> BuildBackgroundFor(const std::optional<BackgroundJob>& job);

// One composition as planned: everything its pixel work needs, read beforehand, so that running
// it touches no settings, no library, no layout and no desktop.
struct AlbumComposition {
  // New photos: the slots rendered and stacked into "mark.png".
  bool album = false;
  bool samePhotos = false;  // the photos on the desktop drawn again (the monitors changed)
  std::vector<SlotJob> slotJobs;
  // The album monitor as the album sees it (AlbumViewOf): only what lies in it is drawn.
  PixelWindow albumView;
  // "Pictaro.bmp" composed over `background` and installed. Without a background (reading what
  // it takes failed) the previous "Pictaro.bmp" stays, and it is still installed.
  bool wallpaper = false;
  std::optional<BackgroundJob> background;
  // Where the album lies over the background; nothing when reading it failed.
  std::optional<AlbumPlacement> placement;
};

// What running a composition did. `failure` is the error the album step raised (the wallpaper
// step traps its own); the wallpaper is then neither written nor installed.
struct CompositionOutcome {
  bool albumRendered = false;
  bool cancelled = false;
  std::exception_ptr failure;
};

// Set by the owner to make a running composition stop before its next file is written.
using CancelFlag = std::atomic<bool>;

class AlbumDesktop {
 public:
  explicit AlbumDesktop(AlbumDesktopParts parts);

  // New photos for every slot of the current layout, rendered, placed from the screen's right
  // edge, stacked into "mark.png". Records the photos in SlotPhotos and sets LastPhotoChange.
  // Errors reading the settings or writing "mark.png" reach the caller.
  void ComposeAlbum();

  // Writes "Pictaro.bmp": the background (`picturePath` drawn by `styleCode`, or the picture the
  // background schedule chose) with "mark.png" blended over it. On any failure "Pictaro.bmp"
  // keeps its previous content; only a failed write of it throws (FileError naming the file and
  // the reason), so that a full disk is reported instead of leaving a bare desktop unexplained.
  void ComposeWallpaper(const std::string& picturePath, int styleCode);
  // ComposeWallpaper over the stored original wallpaper, then installs "Pictaro.bmp".
  void RefreshWallpaper();
  // Writes the desktop's three wallpaper values and asks the desktop to show them.
  void InstallWallpaper(const std::string& path, int style, int tile);
  // A desktop that shows anything but "Pictaro.bmp" has had its wallpaper chosen by the user:
  // store it as the original and put the album back over it. An empty wallpaper replaces a
  // stored picture only once the album has been seen on the desktop in this run, so that the
  // user is known to have cleared it; before that the album goes back over the stored original.
  void CheckDesktopWallpaper();

  bool PhotoChangeDue() const;
  bool WallpaperChangeDue() const;
  // ComposeAlbum, then RefreshWallpaper, with the same result; "mark.png" is written while the
  // wallpaper is composed from the album in memory.
  void ChangePhotos();

  // ---- the three stages of a composition, for running the pixel work elsewhere ----
  // Whether ChangePhotos draws a background from a library: the album must then be written
  // before the background is planned, so a photo change is two compositions (album, wallpaper).
  bool PhotoChangeDrawsBackground() const;
  // Owner's thread. New photos drawn for every slot (recorded in SlotPhotos); throws what
  // reading the settings or the layout raises.
  AlbumComposition PlanAlbum();
  // Owner's thread. The photos on the desktop again, for monitors of another scale.
  AlbumComposition PlanSameAlbum();
  // Owner's thread. The wallpaper over the stored original (or the scheduled background); never
  // throws: what cannot be read leaves the background or placement empty.
  AlbumComposition PlanWallpaper();
  AlbumComposition PlanWallpaper(const std::string& picturePath, int styleCode);
  // Owner's thread. New photos and the wallpaper in one composition; only valid when
  // PhotoChangeDrawsBackground() is false.
  AlbumComposition PlanPhotoChange();
  // Any thread, one composition at a time: renders, stacks, blends and writes the files.
  // Touches only the files and the album kept in memory. Stops before writing a file once
  // `cancel` is set.
  CompositionOutcome Run(const AlbumComposition& composition, const CancelFlag& cancel);
  // Owner's thread. Records the photo change, installs the wallpaper, rethrows the failure.
  void Finish(const AlbumComposition& composition, const CompositionOutcome& outcome);

  // One tick of the one-second timer. While the photos are shown: the wallpaper watch, then the
  // photo and background schedules. `steps` runs them (TickSteps by default). An error ends the tick and goes to `report` before the tick
  // counts as finished, so a report that runs a nested event loop never sees a second tick start.
  // A tick that arrives while another one runs does nothing. An error that the previous tick
  // reported already is not reported again: desktop values that are not numbers would otherwise
  // bring up a new report every second until the user fixes them. Every tick ends with saveDraws;
  // its error is reported the same way when the steps had none.
  void Tick(const std::function<void(const std::string&)>& report);
  void Tick(const std::function<void()>& steps,
            const std::function<void(const std::string&)>& report);
  // Reports an error of the schedule unless the previous tick reported the same one.
  void ReportTickError(const std::string& error,
                       const std::function<void(const std::string&)>& report);

  // Adopts the desktop's wallpaper as the original when it is not the album; returns whether it
  // did (the album must then be put back over it).
  bool AdoptDesktopWallpaper();
  const std::string& wallpaperFile() const { return parts_.wallpaperFile; }

  // Shows or hides the album (PhotosShown). Hiding puts the original wallpaper back; showing
  // composes the wallpaper over it and installs it.
  void SetPhotosShown(bool shown);

  // Puts the user's desktop back, exactly as it was found, when the desktop shows the album: every
  // value of the record (see desktop_state.h), which is then removed; without a usable record the
  // stored original wallpaper. A desktop that shows something else already has the user's
  // wallpaper (the album was never installed, or the user chose another picture meanwhile) and
  // is left alone.
  void RestoreOriginalWallpaper();

  // Draws the next background picture now (from the photos or the wallpaper folders, as the
  // settings say) and restarts the background schedule.
  void ChooseNextBackground();

  // The monitors are asked again at the next use; true when they differ from those last used
  // (resolution, a monitor plugged in or out, another primary one, the scale).
  bool ForgetScreens();
  // Whether "mark.png" was drawn for other monitors than these: at another scale, or cut to an
  // album monitor of another size.
  bool AlbumRedrawNeeded();
  // ForgetScreens, and when they changed while the photos are shown, the wallpaper composed
  // again for the new monitors with the same photos and installed, here and now.
  void ScreensChanged();
  // Where the album hangs on the root (the album monitor's top-right corner) and its scale.
  AlbumAnchor Anchor();

 private:
  void TickSteps();
  // The jobs of the layout's slots with the photo `photoOf` gives for each, recorded in
  // SlotPhotos.
  std::vector<SlotJob> PlanSlots(const std::function<std::string(int slot)>& photoOf);
  // The monitors as last asked for; asked again after ForgetScreens.
  const ScreenLayout& Screens();
  // The wallpaper's canvas for this backend and the album monitor the settings name.
  WallpaperCanvas Canvas();
  // The backend, aimed at the album monitor.
  DesktopBackend& Desktop();
  std::optional<AlbumPlacement> TryPlacement();
  std::string ChooseBackgroundPicture(const std::string& original);
  // What building the background takes, read on the UI thread; nothing when reading failed.
  std::optional<BackgroundJob> TryBackgroundJob(const std::string& picturePath, int styleCode);
  // The album (as `album` gives it) blended over the background; nothing when there is no
  // background or placement, or any step failed.
  static std::optional<Bitmap> TryBlendAlbum(std::optional<Bitmap> background,
                                             const std::optional<AlbumPlacement>& placement,
                                             const std::function<AlbumPicture()>& album);
  // What of the album the album monitor can show, for the current layout's offsets.
  PixelWindow AlbumView();
  void RunAlbumAndWallpaper(const AlbumComposition& composition, const CancelFlag& cancel,
                            CompositionOutcome& outcome);
  void RunWallpaper(const AlbumComposition& composition, const CancelFlag& cancel);
  // Plan, run here, finish: the synchronous form of a composition.
  void RunHere(const AlbumComposition& composition);
  // Writes "Pictaro.bmp" when there is a wallpaper; a failed write keeps the previous file.
  void WriteWallpaperFile(const std::optional<Bitmap>& wallpaper) const;
  void InstallAlbumWallpaper();
  // Records the desktop before the album covers it: once, while no record exists, or anew when
  // `adopting` a wallpaper the user chose (values that show the album keep their recorded ones).
  // A desktop that shows the album without a record is not recorded: the album is never taken
  // for the user's wallpaper. A desktop that cannot be recorded gets the album all the same (the
  // stored original wallpaper is then what Exit puts back).
  void RecordOriginalDesktop(bool adopting);
  // Whether the desktop's `shown` wallpaper may become the stored original.
  bool MayAdoptAsOriginal(const DesktopWallpaper& shown) const;

  AlbumDesktopParts parts_;
  AlbumState& state_;
  SavedAlbum savedAlbum_;
  std::optional<ScreenLayout> screens_;
  double albumScale_ = 1.0;  // the scale "mark.png" was rendered at
  PixelWindow albumView_;    // and the view it was cut to
  bool inTick_ = false;
  bool albumSeenOnDesktop_ = false;  // a read of the desktop has shown "Pictaro.bmp"
  std::string lastTickError_;  // the error the previous tick ended with; empty when it did not
};

}  // namespace pictaro
