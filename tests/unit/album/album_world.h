#pragma once
// What the album tests share: a scratch program and albums folder, settings in memory, a desktop
// that remembers what was written to it, a clock that moves only when told, and small pictures.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop/album/album_desktop.h"
#include "model/core/bitmap.h"
#include "model/core/rect.h"
#include "model/settings/layers_info.h"
#include "model/settings/reg_config.h"
#include "model/settings/registry_store.h"

namespace pictaro::testing {

// A fresh folder under /tmp, removed with its content afterwards. path() ends with "/".
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The desktop's three values in memory, with a record of the calls.
class FakeDesktop : public DesktopBackend {
 public:
  std::string name() const override { return "fake"; }
  DesktopWallpaper ReadDesktopSettings() override;
  void WriteDesktopSettings(const DesktopWallpaper& wallpaper) override;
  void ApplyWallpaper() override { ++applies; }
  std::uint32_t DesktopColour() override { return colour; }
  bool TakesWholeDesktop() const override { return wholeDesktop; }
  void SetAlbumMonitor(const std::string& connector) override { albumMonitor = connector; }

  DesktopWallpaper shown;
  bool wholeDesktop = true;  // false: a wallpaper per monitor, as XFCE and Plasma keep
  std::string albumMonitor;  // as the album desktop last aimed it
  std::uint32_t colour = 0x302010;
  bool readFails = false;  // ReadDesktopSettings throws, as for a non-numeric style
  int reads = 0;
  int writes = 0;
  int applies = 0;
};

// A desktop of one monitor of width x height at scale 1.
inline ScreenLayout OneScreen(int width, int height) { return ScreenLayoutOf(width, height, {}, 1.0); }

// A picture of one colour (0x00BBGGRR), opaque unless `alpha` is given.
Bitmap SolidBitmap(int width, int height, std::uint32_t colour, int alpha = -1);
// A picture whose every pixel differs from its neighbours: red x, green y, blue (x + y) / 256.
Bitmap PatternBitmap(int width, int height);
// The first difference of two bitmaps ("" when equal), for readable failures.
std::string FirstDifference(const Bitmap& expected, const Bitmap& actual);

// A program folder and an albums folder with the settings of a new user, an empty layout,
// a desktop and a clock, and AlbumDesktop working on its own copy of the main window's fields.
class AlbumWorld {
 public:
  AlbumWorld();

  std::string program() const { return folder.path() + "app/"; }
  std::string albums() const { return folder.path() + "albums/"; }
  std::string wallpaperFile() const { return albums() + "Pictaro.bmp"; }
  std::string albumFile() const { return albums() + "mark.png"; }

  // Writes a picture file (PNG or BMP by the extension) and returns its path.
  std::string WritePicture(const std::string& path, const Bitmap& bitmap);
  // Replaces the layout's slots and offsets.
  void SetLayout(const std::vector<TRect>& slots, int offsetX = 0, int offsetY = 0,
                 const std::string& frame = "");
  // The photo library hands out these paths in order, then "".
  void SetPhotos(std::vector<std::string> photos);
  // What `album` was made of: this world's fields, settings, desktop, clock and folders.
  AlbumDesktopParts Parts();

  ScratchFolder folder;
  std::shared_ptr<MemoryRegistryStore> store = std::make_shared<MemoryRegistryStore>();
  TRegConfig config{store, nullptr};
  std::unique_ptr<TLayersInfo> layout;
  FakeDesktop desktop;
  ManualClock clock{EncodeDateTime(2026, 5, 4, 10, 0, 0)};
  ScreenLayout screen = OneScreen(1280, 800);
  std::vector<std::string> photos;
  int photosDrawn = 0;
  std::vector<std::string> wallpapers;
  int wallpapersDrawn = 0;

  // The main window's fields.
  AlbumState state;
  std::array<std::string, kMaxSlots>& SlotPhotos = state.SlotPhotos;
  bool& PhotosShown = state.PhotosShown;
  DateTime& LastPhotoChange = state.LastPhotoChange;
  DateTime& LastWallpaperChange = state.LastWallpaperChange;
  std::string& CurrentBackground = state.CurrentBackground;

  std::unique_ptr<AlbumDesktop> album;
};

}  // namespace pictaro::testing
