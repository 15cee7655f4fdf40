#pragma once
// The album on the desktop: Corvana's main window state and operations that compose the album
// image, blend it over the background into the wallpaper, install it, watch the desktop for a
// wallpaper chosen by the user, and run the photo and background schedules on every tick.
// Plain C++: the main window hands in the settings, the layout, the photo sources, the desktop
// backend, the clock and the screen size, and runs everything on its UI thread.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "desktop/album/date_time.h"
#include "desktop/album/saved_album.h"
#include "desktop/album/slot_limit.h"
#include "model/core/bitmap.h"
#include "desktop/album/wallpaper_canvas.h"
#include "model/imaging/layer.h"
#include "platform/desktop_backend.h"
#include "platform/screen_layout.h"

namespace pictaro {

class TLayersInfo;
class TRegConfig;

// The main window's fields that the album operations read and write. The main window owns them
// (the tray commands and the desktop click use them too); the operations work on them in place.
struct AlbumFields {
  // The photo shown in each slot; entries beyond a composition's slot count keep what earlier
  // compositions put there.
  std::array<std::string, kMaxSlots>& SlotPhotos;
  // The album is meant to be on the desktop; while false the timer does nothing.
  bool& PhotosShown;
  DateTime& LastPhotoChange;
  // Zero at start-up, so the first composition with the background schedule on draws a picture.
  DateTime& LastWallpaperChange;
  // The background picture the program chose last; empty until the first choice.
  std::string& CurrentBackground;
};

struct AlbumDesktopParts {
  AlbumFields fields;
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

  // One tick of the one-second timer. While the photos are shown: the wallpaper watch, then the
  // photo and background schedules. An error ends the tick and goes to `report` before the tick
  // counts as finished, so a report that runs a nested event loop never sees a second tick start.
  // A tick that arrives while another one runs does nothing. An error that the previous tick
  // reported already is not reported again: desktop values that are not numbers would otherwise
  // bring up a new report every second until the user fixes them. Every tick ends with saveDraws;
  // its error is reported the same way when the steps had none.
  void Tick(const std::function<void(const std::string&)>& report);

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

  // The monitors changed (resolution, a monitor plugged in or out, another primary one, the
  // scale): while the photos are shown, the wallpaper is composed again for the new monitors
  // with the same photos and installed. Nothing happens when the monitors are as they were.
  void ScreensChanged();
  // Where the album hangs on the root (the album monitor's top-right corner) and its scale.
  AlbumAnchor Anchor();

 private:
  void TickSteps();
  // The photos drawn, rendered and stacked; records them in SlotPhotos, sets LastPhotoChange.
  TQVMLayer RenderAlbum();
  // The album with the photo `photoOf` gives for each slot, recorded in SlotPhotos.
  TQVMLayer RenderAlbum(const std::function<std::string(int slot)>& photoOf);
  // The monitors as last asked for; asked again after ScreensChanged.
  const ScreenLayout& Screens();
  // The wallpaper's canvas for this backend and the album monitor the settings name.
  WallpaperCanvas Canvas();
  // The backend, aimed at the album monitor.
  DesktopBackend& Desktop();
  std::string ChooseBackgroundPicture(const std::string& original);
  // What building the background takes, read on the UI thread; nothing when reading failed.
  std::optional<BackgroundJob> TryBackgroundJob(const std::string& picturePath, int styleCode);
  // The album (as `album` gives it) blended over the background; nothing when there is no
  // background or any step failed.
  std::optional<Bitmap> TryBlendAlbum(std::optional<Bitmap> background,
                                      const std::function<Bitmap()>& album);
  // Writes "Pictaro.bmp" when there is a wallpaper; a failed write keeps the previous file.
  void WriteWallpaperFile(const std::optional<Bitmap>& wallpaper);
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
  AlbumFields& fields_;
  SavedAlbum savedAlbum_;
  std::optional<ScreenLayout> screens_;
  double albumScale_ = 1.0;  // the scale "mark.png" was rendered at
  bool inTick_ = false;
  bool albumSeenOnDesktop_ = false;  // a read of the desktop has shown "Pictaro.bmp"
  std::string lastTickError_;  // the error the previous tick ended with; empty when it did not
};

}  // namespace pictaro
