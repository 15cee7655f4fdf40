#pragma once
// The album on the desktop: Corvana's main window state and operations that compose the album
// image, blend it over the background into the wallpaper, install it, watch the desktop for a
// wallpaper chosen by the user, and run the photo and background schedules on every tick.
// Plain C++: the main window hands in the settings, the layout, the photo sources, the desktop
// backend, the clock and the screen size, and runs everything on its UI thread.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "desktop/album/date_time.h"
#include "platform/desktop_backend.h"

namespace pictaro {

class TLayersInfo;
class TRegConfig;

// The number of slots whose photos are recorded; slots beyond it are neither composed nor
// recorded.
inline constexpr int kMaxSlots = 200;

struct ScreenSize {
  int width = 0;
  int height = 0;
};

struct AlbumDesktopParts {
  TRegConfig& config;
  DesktopBackend& desktop;
  const Clock& clock;
  // The current layout; asked at every use because choosing another layout replaces it.
  std::function<const TLayersInfo&()> layout;
  // NextPhoto of the photo library and NextWallpaper of the wallpaper library: a full path, or
  // empty when there is none.
  std::function<std::string()> nextPhoto;
  std::function<std::string()> nextWallpaper;
  // The primary screen in physical pixels.
  std::function<ScreenSize()> screenSize;
  std::string programFolder;  // with a trailing "/"
  std::string albumsFolder;   // with a trailing "/"
  // Threads that render slots at once; 1 renders on the calling thread only.
  unsigned renderThreads = 1;
};

class AlbumDesktop {
 public:
  explicit AlbumDesktop(AlbumDesktopParts parts);

  // Albums folder + "Pictaro.bmp": the wallpaper that the program installs.
  const std::string& WallpaperFile() const { return wallpaperFile_; }
  // Albums folder + "mark.png": the album image.
  const std::string& AlbumFile() const { return albumFile_; }

  // New photos for every slot of the current layout, rendered, placed from the screen's right
  // edge, stacked into "mark.png". Records the photos in SlotPhotos and sets LastPhotoChange.
  // Errors reading the settings or writing "mark.png" reach the caller.
  void ComposeAlbum();

  // Writes "Pictaro.bmp": the background (`picturePath` drawn by `styleCode`, or the picture the
  // background schedule chose) with "mark.png" blended over it. Never throws: on any failure
  // "Pictaro.bmp" keeps its previous content.
  void ComposeWallpaper(const std::string& picturePath, int styleCode);
  // ComposeWallpaper over the stored original wallpaper, then installs "Pictaro.bmp".
  void RefreshWallpaper();
  // Writes the desktop's three wallpaper values and asks the desktop to show them.
  void InstallWallpaper(const std::string& path, int style, int tile);
  // A desktop that shows anything but "Pictaro.bmp" has had its wallpaper chosen by the user:
  // store it as the original and put the album back over it.
  void CheckDesktopWallpaper();

  bool PhotoChangeDue() const;
  bool WallpaperChangeDue() const;
  // ComposeAlbum, then RefreshWallpaper.
  void ChangePhotos();

  // One tick of the one-second timer. While the photos are shown: the wallpaper watch, then the
  // photo and background schedules. An error ends the tick and goes to `report` before the tick
  // counts as finished, so a report that runs a nested event loop never sees a second tick start.
  // A tick that arrives while another one runs does nothing.
  void Tick(const std::function<void(const std::string&)>& report);

  // Shows or hides the album. Hiding puts the original wallpaper back; showing composes the
  // wallpaper over it and installs it.
  void SetPhotosShown(bool shown);
  bool PhotosShown() const { return photosShown_; }

  // Puts the stored original wallpaper back, exactly as it was read, when the desktop shows the
  // album. A desktop that shows something else already has the user's wallpaper (the album was
  // never installed, or the user chose another picture meanwhile) and is left alone.
  void RestoreOriginalWallpaper();

  // The photo shown in each slot by the last compositions; entries beyond a run's slot count
  // keep what earlier runs put there.
  const std::array<std::string, kMaxSlots>& SlotPhotos() const { return slotPhotos_; }

  DateTime LastPhotoChange() const { return lastPhotoChange_; }
  DateTime LastWallpaperChange() const { return lastWallpaperChange_; }
  void SetLastWallpaperChange(DateTime when) { lastWallpaperChange_ = when; }
  // The background picture the program chose last; empty until the first choice.
  const std::string& CurrentBackground() const { return currentBackground_; }
  // Draws the next background picture now (from the photos or the wallpaper folders, as the
  // settings say) and restarts the background schedule.
  void ChooseNextBackground();

 private:
  void TickSteps();
  std::string ChooseBackgroundPicture(const std::string& original);
  void WriteWallpaperFile(const std::string& picture, int styleCode);
  void InstallAlbumWallpaper();
  void InstallOriginalWallpaper();

  AlbumDesktopParts parts_;
  std::string wallpaperFile_;
  std::string albumFile_;
  std::array<std::string, kMaxSlots> slotPhotos_;
  DateTime lastPhotoChange_ = 0;
  DateTime lastWallpaperChange_ = 0;
  std::string currentBackground_;
  bool photosShown_ = true;
  bool inTick_ = false;
};

}  // namespace pictaro
