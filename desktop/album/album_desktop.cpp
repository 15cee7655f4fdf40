#include "desktop/album/album_desktop.h"

#include <algorithm>
#include <future>
#include <optional>
#include <utility>
#include <vector>

#include "desktop/album/album_slots.h"
#include "desktop/album/canvas_background.h"
#include "desktop/album/change_schedule.h"
#include "desktop/album/recorded_original.h"
#include "desktop/album/wallpaper_image.h"
#include "model/core/debug_trace.h"
#include "model/core/error.h"
#include "model/core/rect.h"
#include "model/imaging/layer.h"
#include "model/imaging/wallpaper_placement.h"
#include "model/picture_io/picture_io.h"
#include "model/settings/layers_info.h"
#include "model/settings/reg_config.h"
#include "platform/shutdown_guard.h"

namespace pictaro {
namespace {

constexpr char kPlaceholderPhoto[] = "VarPhoto.JPG";

// Clears a flag when the scope ends, however it ends.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

// The message of what `step` throws; empty when it finishes.
std::string ErrorOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& failure) {
    return failure.what();
  } catch (...) {
    return "Unknown error";
  }
  return {};
}

}  // namespace

AlbumDesktop::AlbumDesktop(AlbumDesktopParts parts)
    : parts_(std::move(parts)), fields_(parts_.fields), savedAlbum_(parts_.albumFile) {}

TQVMLayer AlbumDesktop::RenderAlbum(const std::function<std::string(int slot)>& photoOf) {
  const TLayersInfo& layout = parts_.layout();
  const int count = std::min(layout.GetLayersCount(), kMaxSlots);
  const WallpaperCanvas canvas = Canvas();
  std::vector<SlotJob> jobs;
  for (int i = 0; i < count; ++i) {
    const LayoutSlot slot = layout.Slot(i);
    std::string photo = photoOf(i);
    if (photo.empty()) photo = parts_.programFolder + kPlaceholderPhoto;
    fields_.SlotPhotos[static_cast<std::size_t>(i)] = photo;
    const bool shadow = parts_.config.GetAddShadow();
    jobs.push_back(MakeSlotJob(slot, parts_.programFolder + slot.fn, std::move(photo), shadow,
                               canvas.albumRight, canvas.scale));
  }
  std::vector<Bitmap> pictures = RenderSlots(jobs, parts_.renderThreads);
  TQVMLayer album = StackSlots(jobs, std::move(pictures));
  albumScale_ = canvas.scale;
  return album;
}

TQVMLayer AlbumDesktop::RenderAlbum() {
  TQVMLayer album = RenderAlbum([this](int) { return parts_.nextPhoto(); });
  // Set before writing: a failed write still waits a full interval before the next try.
  fields_.LastPhotoChange = parts_.clock.Now();
  return album;
}

const ScreenLayout& AlbumDesktop::Screens() {
  if (!screens_) {
    screens_ = parts_.screens();
    DebugNote("screens " + DescribeScreenLayout(*screens_));
  }
  return *screens_;
}

WallpaperCanvas AlbumDesktop::Canvas() {
  return CanvasOf(Screens(), parts_.config.GetAlbumMonitor(), parts_.desktop.TakesWholeDesktop());
}

AlbumAnchor AlbumDesktop::Anchor() {
  return AlbumAnchorOnRoot(Screens(), parts_.config.GetAlbumMonitor());
}

DesktopBackend& AlbumDesktop::Desktop() {
  try {
    parts_.desktop.SetAlbumMonitor(AlbumMonitor(Screens(), parts_.config.GetAlbumMonitor()).name);
  } catch (const std::exception& error) {
    // Monitors that cannot be read keep the backend aimed where it was: putting the user's
    // wallpaper back must not fail on them.
    DebugTrace("Aiming the desktop at the album monitor", error);
  }
  return parts_.desktop;
}

void AlbumDesktop::ScreensChanged() {
  const std::optional<ScreenLayout> before = screens_;
  screens_.reset();
  if (before && Screens() == *before) return;
  if (!fields_.PhotosShown) return;
  // The same photos, drawn again only when the scale changed: the album's picture does not
  // depend on where it hangs.
  if (albumScale_ != Screens().scale) {
    savedAlbum_.Save(RenderAlbum([this](int slot) {
                       return fields_.SlotPhotos[static_cast<std::size_t>(slot)];
                     }).Bitmap);
  }
  RefreshWallpaper();
}

void AlbumDesktop::ComposeAlbum() { savedAlbum_.Save(RenderAlbum().Bitmap); }

std::string AlbumDesktop::ChooseBackgroundPicture(const std::string& original) {
  if (!parts_.config.GetChangeWallpaper()) return original;
  if (WallpaperChangeDue()) ChooseNextBackground();
  return fields_.CurrentBackground.empty() ? original : fields_.CurrentBackground;
}

void AlbumDesktop::ChooseNextBackground() {
  fields_.CurrentBackground =
      parts_.config.GetUsingPhotos() ? parts_.nextPhoto() : parts_.nextWallpaper();
  fields_.LastWallpaperChange = parts_.clock.Now();
}

std::optional<BackgroundJob> AlbumDesktop::TryBackgroundJob(const std::string& picturePath,
                                                            int styleCode) {
  try {
    return BackgroundJob{ChooseBackgroundPicture(picturePath), styleCode,
                         Desktop().DesktopColours(), Canvas()};
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<Bitmap> BuildBackgroundFor(const std::optional<BackgroundJob>& job) {
  if (!job) return std::nullopt;
  try {
    Bitmap background;
    BuildCanvasBackground(background, job->picture, job->styleCode, job->fill, job->canvas);
    return background;
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<Bitmap> AlbumDesktop::TryBlendAlbum(std::optional<Bitmap> background,
                                                  const std::function<Bitmap()>& album) {
  if (!background) return std::nullopt;
  try {
    const TLayersInfo& layout = parts_.layout();
    const WallpaperCanvas canvas = Canvas();
    AlbumPlacement placement;
    placement.offsetX = ToDevice(layout.GetOffsetX(), canvas.scale);
    placement.offsetY = ToDevice(layout.GetOffsetY(), canvas.scale);
    placement.transparency = parts_.config.GetTransparency();
    placement.areaRight = canvas.albumRight;
    placement.areaTop = canvas.albumTop;
    return BlendAlbumOverBackground(std::move(*background), album(), placement);
  } catch (...) {
    return std::nullopt;
  }
}

void AlbumDesktop::WriteWallpaperFile(const std::optional<Bitmap>& wallpaper) {
  if (!wallpaper) return;
  try {
    SaveBmp24(parts_.wallpaperFile, *wallpaper);
  } catch (const std::exception& cause) {
    // Silence here left the desktop with its plain colour and the user without a word (a full
    // disk): the error names the file, so its folder, and the reason.
    throw FileError(std::string("The album cannot be put on the desktop: ") + cause.what());
  }
}

void AlbumDesktop::ComposeWallpaper(const std::string& picturePath, int styleCode) {
  // The desktop must keep working whatever went wrong here: the previous "Pictaro.bmp" stays,
  // and only a failed write of it is worth telling the user.
  std::optional<Bitmap> background = BuildBackgroundFor(TryBackgroundJob(picturePath, styleCode));
  WriteWallpaperFile(TryBlendAlbum(std::move(background), [this] { return savedAlbum_.Load(); }));
}

void AlbumDesktop::RefreshWallpaper() {
  ComposeWallpaper(parts_.config.GetOriginalWp(),
                   WallpaperStyleCode(parts_.config.GetOriginalT(), parts_.config.GetOriginalTT()));
  InstallAlbumWallpaper();
}

void AlbumDesktop::InstallWallpaper(const std::string& path, int style, int tile) {
  // Dropped once a shut-down guard has put the user's wallpaper back in this process's place.
  ChangeDesktopUnlessAbandoned([&] {
    DesktopBackend& desktop = Desktop();
    desktop.WriteDesktopSettings(DesktopWallpaper{path, style, tile});
    desktop.ApplyWallpaper();
  });
}

void AlbumDesktop::InstallAlbumWallpaper() {
  RecordOriginalDesktop(false);
  const DesktopWallpaper album = parts_.desktop.AlbumWallpaper(parts_.wallpaperFile);
  InstallWallpaper(album.path, album.style, album.tile);
}

void AlbumDesktop::RecordOriginalDesktop(bool adopting) {
  const std::string& file = parts_.originalStateFile;
  if (file.empty()) return;
  std::optional<DesktopState> previous;
  try {
    previous = LoadDesktopState(file);
  } catch (const Error& error) {
    DebugTrace("Recording the original desktop anew", error);
  }
  if (previous && previous->backend != parts_.desktop.name()) previous.reset();
  if (previous && !adopting) return;
  if (!previous && Desktop().ReadDesktopSettings().path == parts_.wallpaperFile) return;
  try {
    SaveDesktopState(file, Desktop().CaptureState(previous ? &*previous : nullptr,
                                                       parts_.wallpaperFile));
  } catch (const Error& error) {
    // The album still goes on the desktop; Exit then puts back the stored original wallpaper.
    DebugTrace("Recording the original desktop", error);
  }
}

bool AlbumDesktop::MayAdoptAsOriginal(const DesktopWallpaper& shown) const {
  if (!shown.path.empty() || albumSeenOnDesktop_) return true;
  // An empty value before the album was ever seen on the desktop is what a damaged or missing
  // desktop store reads as (the registry backends fill missing values in with ""), not a
  // choice the user was seen to make: a picture stored as the original must not be lost to it.
  return parts_.config.GetOriginalWp().empty();
}

void AlbumDesktop::CheckDesktopWallpaper() {
  const DesktopWallpaper shown = Desktop().ReadDesktopSettings();
  if (shown.path == parts_.wallpaperFile) {
    albumSeenOnDesktop_ = true;
    return;
  }
  if (!MayAdoptAsOriginal(shown)) {
    RefreshWallpaper();
    return;
  }
  RecordOriginalDesktop(true);
  parts_.config.SetOriginalWp(shown.path);
  parts_.config.SetOriginalT(shown.style);
  parts_.config.SetOriginalTT(shown.tile);
  ComposeWallpaper(shown.path, WallpaperStyleCode(shown.style, shown.tile));
  InstallAlbumWallpaper();
}

bool AlbumDesktop::PhotoChangeDue() const {
  const TRegConfig& config = parts_.config;
  if (!config.GetAutoChange()) return false;
  return ChangeDue(config.GetChangeInterval(), config.GetIntervalUnit(), fields_.LastPhotoChange,
                   parts_.clock.Now());
}

bool AlbumDesktop::WallpaperChangeDue() const {
  const TRegConfig& config = parts_.config;
  if (!config.GetChangeWallpaper()) return false;
  return ChangeDue(config.GetIntervalCW(), config.GetIntervalUnitCW(),
                   fields_.LastWallpaperChange, parts_.clock.Now());
}

void AlbumDesktop::ChangePhotos() {
  if (parts_.config.GetChangeWallpaper() && WallpaperChangeDue()) {
    // The background is drawn from a library: only once the album is safely written.
    ComposeAlbum();
    RefreshWallpaper();
    return;
  }
  // Without a draw the background is known before the photos are, so it is decoded while they
  // render, and "mark.png" is written while the album is blended over it from memory.
  // "Pictaro.bmp" is written only after "mark.png", and not when writing "mark.png" failed, as
  // if one step followed the other.
  std::future<std::optional<Bitmap>> background = std::async(
      std::launch::async, BuildBackgroundFor,
      TryBackgroundJob(parts_.config.GetOriginalWp(),
                       WallpaperStyleCode(parts_.config.GetOriginalT(),
                                          parts_.config.GetOriginalTT())));
  const TQVMLayer album = RenderAlbum();
  std::future<void> saving =
      std::async(std::launch::async, [this, &album] { savedAlbum_.Save(album.Bitmap); });
  const std::optional<Bitmap> wallpaper = TryBlendAlbum(background.get(), [&album] {
    Bitmap copy;
    copy.assign(album.Bitmap);
    return copy;
  });
  saving.get();
  WriteWallpaperFile(wallpaper);
  InstallAlbumWallpaper();
}

void AlbumDesktop::TickSteps() {
  if (!fields_.PhotosShown) return;
  CheckDesktopWallpaper();
  if (PhotoChangeDue()) ChangePhotos();
  if (WallpaperChangeDue()) RefreshWallpaper();
}

void AlbumDesktop::Tick(const std::function<void(const std::string&)>& report) {
  if (inTick_) return;
  const FlagScope running(inTick_);
  std::string error = ErrorOf([this] { TickSteps(); });
  if (parts_.saveDraws) {
    const std::string saveError = ErrorOf(parts_.saveDraws);
    if (error.empty()) error = saveError;
  }
  const bool repeated = !error.empty() && error == lastTickError_;
  lastTickError_ = error;
  if (!error.empty() && !repeated) report(error);
}

void AlbumDesktop::SetPhotosShown(bool shown) {
  fields_.PhotosShown = shown;
  if (shown) {
    RefreshWallpaper();
  } else {
    RestoreOriginalWallpaper();
  }
}

void AlbumDesktop::RestoreOriginalWallpaper() {
  RestoreOriginalDesktop(Desktop(), parts_.config, parts_.wallpaperFile,
                         parts_.originalStateFile);
}

}  // namespace pictaro
