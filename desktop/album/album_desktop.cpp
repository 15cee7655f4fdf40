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
    : parts_(std::move(parts)), state_(parts_.state), savedAlbum_(parts_.albumFile) {}

// ---- planning (owner's thread) ----

std::vector<SlotJob> AlbumDesktop::PlanSlots(const std::function<std::string(int slot)>& photoOf) {
  const TLayersInfo& layout = parts_.layout();
  const int count = std::min(layout.GetLayersCount(), kMaxSlots);
  const WallpaperCanvas canvas = Canvas();
  std::vector<SlotJob> jobs;
  for (int i = 0; i < count; ++i) {
    const LayoutSlot slot = layout.Slot(i);
    std::string photo = photoOf(i);
    if (photo.empty()) photo = parts_.programFolder + kPlaceholderPhoto;
    state_.SlotPhotos[static_cast<std::size_t>(i)] = photo;
    const bool shadow = parts_.config.GetAddShadow();
    jobs.push_back(MakeSlotJob(slot, parts_.programFolder + slot.fn, std::move(photo), shadow,
                               canvas.albumRight, canvas.scale));
  }
  albumScale_ = canvas.scale;
  albumView_ = AlbumView();
  return jobs;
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
    const ScreenLayout& screens = Screens();
    parts_.desktop.SetAlbumScreen(screens, AlbumMonitor(screens, parts_.config.GetAlbumMonitor()));
  } catch (const std::exception& error) {
    // Monitors that cannot be read keep the backend aimed where it was: putting the user's
    // wallpaper back must not fail on them.
    DebugTrace("Aiming the desktop at the album monitor", error);
  }
  return parts_.desktop;
}

bool AlbumDesktop::ForgetScreens() {
  const std::optional<ScreenLayout> before = screens_;
  screens_.reset();
  return !before || !(Screens() == *before);
}

PixelWindow AlbumDesktop::AlbumView() {
  const TLayersInfo& layout = parts_.layout();
  const WallpaperCanvas canvas = Canvas();
  return AlbumViewOf(canvas.albumWidth, canvas.albumHeight,
                     ToDevicePixels(layout.GetOffsetX(), canvas.scale),
                     ToDevicePixels(layout.GetOffsetY(), canvas.scale));
}

bool AlbumDesktop::AlbumRedrawNeeded() {
  return albumScale_ != Screens().scale || !(albumView_ == AlbumView());
}

void AlbumDesktop::ScreensChanged() {
  if (!ForgetScreens() || !state_.PhotosShown) return;
  // The same photos, drawn again only when the scale or the album monitor's size changed: the
  // album's picture does not depend on where it hangs.
  if (AlbumRedrawNeeded()) RunHere(PlanSameAlbum());
  RefreshWallpaper();
}

std::optional<AlbumPlacement> AlbumDesktop::TryPlacement() {
  try {
    const TLayersInfo& layout = parts_.layout();
    const WallpaperCanvas canvas = Canvas();
    AlbumPlacement placement;
    placement.offsetX = ToDevicePixels(layout.GetOffsetX(), canvas.scale);
    placement.offsetY = ToDevicePixels(layout.GetOffsetY(), canvas.scale);
    placement.transparency = parts_.config.GetTransparency();
    placement.areaRight = canvas.albumRight;
    placement.areaTop = canvas.albumTop;
    return placement;
  } catch (const std::exception& failure) {
    DebugTrace("album placement unreadable", failure);
    return std::nullopt;
  }
}

AlbumComposition AlbumDesktop::PlanAlbum() {
  AlbumComposition composition;
  composition.album = true;
  composition.slotJobs = PlanSlots([this](int) { return parts_.nextPhoto(); });
  composition.albumView = albumView_;
  return composition;
}

AlbumComposition AlbumDesktop::PlanSameAlbum() {
  AlbumComposition composition;
  composition.album = true;
  composition.samePhotos = true;
  composition.slotJobs = PlanSlots(
      [this](int slot) { return state_.SlotPhotos[static_cast<std::size_t>(slot)]; });
  composition.albumView = albumView_;
  return composition;
}

AlbumComposition AlbumDesktop::PlanWallpaper(const std::string& picturePath, int styleCode) {
  AlbumComposition composition;
  composition.wallpaper = true;
  composition.background = TryBackgroundJob(picturePath, styleCode);
  composition.placement = TryPlacement();
  return composition;
}

AlbumComposition AlbumDesktop::PlanWallpaper() {
  return PlanWallpaper(parts_.config.GetOriginalWp(),
                       WallpaperStyleCode(parts_.config.GetOriginalT(), parts_.config.GetOriginalTT()));
}

bool AlbumDesktop::PhotoChangeDrawsBackground() const {
  return parts_.config.GetChangeWallpaper() && WallpaperChangeDue();
}

AlbumComposition AlbumDesktop::PlanPhotoChange() {
  // Without a draw the background is known before the photos are, so it is planned first, as
  // the photo change always did.
  std::optional<BackgroundJob> background = TryBackgroundJob(
      parts_.config.GetOriginalWp(),
      WallpaperStyleCode(parts_.config.GetOriginalT(), parts_.config.GetOriginalTT()));
  AlbumComposition composition = PlanAlbum();
  composition.wallpaper = true;
  composition.background = std::move(background);
  composition.placement = TryPlacement();
  return composition;
}

std::string AlbumDesktop::ChooseBackgroundPicture(const std::string& original) {
  if (!parts_.config.GetChangeWallpaper()) return original;
  if (WallpaperChangeDue()) ChooseNextBackground();
  return state_.CurrentBackground.empty() ? original : state_.CurrentBackground;
}

void AlbumDesktop::ChooseNextBackground() {
  state_.CurrentBackground =
      parts_.config.GetUsingPhotos() ? parts_.nextPhoto() : parts_.nextWallpaper();
  state_.LastWallpaperChange = parts_.clock.Now();
}

std::optional<BackgroundJob> AlbumDesktop::TryBackgroundJob(const std::string& picturePath,
                                                            int styleCode) {
  try {
    return BackgroundJob{ChooseBackgroundPicture(picturePath), styleCode,
                         Desktop().DesktopColours(), Canvas()};
  } catch (const std::exception& failure) {
    DebugTrace("background settings unreadable", failure);
    return std::nullopt;
  }
}

// ---- running (any thread) ----

std::optional<Bitmap> BuildBackgroundFor(const std::optional<BackgroundJob>& job) {
  if (!job) return std::nullopt;
  try {
    Bitmap background;
    BuildCanvasBackground(background, job->picture, job->styleCode, job->fill, job->canvas);
    return background;
  } catch (const std::exception& failure) {
    DebugTrace("background " + job->picture + " not drawn", failure);
    return std::nullopt;
  }
}

std::optional<Bitmap> AlbumDesktop::TryBlendAlbum(std::optional<Bitmap> background,
                                                  const std::optional<AlbumPlacement>& placement,
                                                  const std::function<AlbumPicture()>& album) {
  if (!background || !placement) return std::nullopt;
  try {
    return BlendAlbumOverBackground(std::move(*background), album(), *placement);
  } catch (const std::exception& failure) {
    DebugTrace("album not blended over the background", failure);
    return std::nullopt;
  }
}

void AlbumDesktop::WriteWallpaperFile(const std::optional<Bitmap>& wallpaper) const {
  if (!wallpaper) return;
  try {
    SaveBmp24(parts_.wallpaperFile, *wallpaper);
  } catch (const std::exception& cause) {
    // Silence here left the desktop with its plain colour and the user without a word (a full
    // disk): the error names the file, so its folder, and the reason.
    throw FileError(std::string("The album cannot be put on the desktop: ") + cause.what());
  }
}

void AlbumDesktop::RunWallpaper(const AlbumComposition& composition, const CancelFlag& cancel) {
  // The desktop must keep working whatever went wrong here: the previous "Pictaro.bmp" stays.
  std::optional<Bitmap> wallpaper =
      TryBlendAlbum(BuildBackgroundFor(composition.background), composition.placement,
                    [this] { return savedAlbum_.Load(); });
  if (!cancel) WriteWallpaperFile(wallpaper);
}

void AlbumDesktop::RunAlbumAndWallpaper(const AlbumComposition& composition,
                                        const CancelFlag& cancel, CompositionOutcome& outcome) {
  // The background is decoded while the photos render, and "mark.png" is written while the
  // album is blended over it from memory. "Pictaro.bmp" is written only after "mark.png", and
  // not when writing "mark.png" failed, as if one step followed the other.
  std::future<std::optional<Bitmap>> background =
      std::async(std::launch::async, BuildBackgroundFor, composition.background);
  const ComposedAlbum album = ComposeVisibleSlots(composition.slotJobs, composition.albumView,
                                                  parts_.renderThreads);
  outcome.albumRendered = true;
  if (cancel) {
    background.wait();
    return;
  }
  std::future<void> saving = std::async(
      std::launch::async, [this, &album] { savedAlbum_.Save(album.layer.Bitmap, album.cut); });
  const std::optional<Bitmap> wallpaper =
      TryBlendAlbum(background.get(), composition.placement, [&album] {
        Bitmap copy;
        copy.assign(album.layer.Bitmap);
        return AlbumPicture(std::move(copy), album.cut);
      });
  saving.get();
  if (!cancel) WriteWallpaperFile(wallpaper);
}

CompositionOutcome AlbumDesktop::Run(const AlbumComposition& composition,
                                     const CancelFlag& cancel) {
  CompositionOutcome outcome;
  try {
    if (composition.album && composition.wallpaper) {
      RunAlbumAndWallpaper(composition, cancel, outcome);
    } else if (composition.album) {
      const ComposedAlbum album = ComposeVisibleSlots(
          composition.slotJobs, composition.albumView, parts_.renderThreads);
      outcome.albumRendered = true;
      if (!cancel) savedAlbum_.Save(album.layer.Bitmap, album.cut);
    } else if (composition.wallpaper) {
      RunWallpaper(composition, cancel);
    }
  } catch (...) {
    outcome.failure = std::current_exception();
  }
  outcome.cancelled = cancel;
  return outcome;
}

// ---- finishing (owner's thread) ----

void AlbumDesktop::Finish(const AlbumComposition& composition, const CompositionOutcome& outcome) {
  // Set even when writing failed: a failed write still waits a full interval before the next try.
  if (outcome.albumRendered && !composition.samePhotos) state_.LastPhotoChange = parts_.clock.Now();
  if (outcome.failure) std::rethrow_exception(outcome.failure);
  if (composition.wallpaper && !outcome.cancelled) InstallAlbumWallpaper();
}

void AlbumDesktop::RunHere(const AlbumComposition& composition) {
  const CancelFlag never{false};
  Finish(composition, Run(composition, never));
}

// ---- the synchronous operations ----

void AlbumDesktop::ComposeAlbum() { RunHere(PlanAlbum()); }

void AlbumDesktop::ComposeWallpaper(const std::string& picturePath, int styleCode) {
  AlbumComposition composition = PlanWallpaper(picturePath, styleCode);
  const CancelFlag never{false};
  RunWallpaper(composition, never);
}

void AlbumDesktop::RefreshWallpaper() { RunHere(PlanWallpaper()); }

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

bool AlbumDesktop::AdoptDesktopWallpaper() {
  const DesktopWallpaper shown = Desktop().ReadDesktopSettings();
  if (shown.path == parts_.wallpaperFile) {
    albumSeenOnDesktop_ = true;
    return false;
  }
  // Not adopted: the album goes back over the stored original.
  if (!MayAdoptAsOriginal(shown)) return true;
  RecordOriginalDesktop(true);
  parts_.config.SetOriginalWp(shown.path);
  parts_.config.SetOriginalT(shown.style);
  parts_.config.SetOriginalTT(shown.tile);
  return true;
}

void AlbumDesktop::CheckDesktopWallpaper() {
  if (AdoptDesktopWallpaper()) RefreshWallpaper();
}

bool AlbumDesktop::PhotoChangeDue() const {
  const TRegConfig& config = parts_.config;
  if (!config.GetAutoChange()) return false;
  return ChangeDue(config.GetChangeInterval(), config.GetIntervalUnit(), state_.LastPhotoChange,
                   parts_.clock.Now());
}

bool AlbumDesktop::WallpaperChangeDue() const {
  const TRegConfig& config = parts_.config;
  if (!config.GetChangeWallpaper()) return false;
  return ChangeDue(config.GetIntervalCW(), config.GetIntervalUnitCW(),
                   state_.LastWallpaperChange, parts_.clock.Now());
}

void AlbumDesktop::ChangePhotos() {
  if (PhotoChangeDrawsBackground()) {
    // The background is drawn from a library: only once the album is safely written.
    ComposeAlbum();
    RefreshWallpaper();
    return;
  }
  RunHere(PlanPhotoChange());
}

void AlbumDesktop::TickSteps() {
  if (!state_.PhotosShown) return;
  CheckDesktopWallpaper();
  if (PhotoChangeDue()) ChangePhotos();
  if (WallpaperChangeDue()) RefreshWallpaper();
}

void AlbumDesktop::Tick(const std::function<void(const std::string&)>& report) {
  Tick([this] { TickSteps(); }, report);
}

void AlbumDesktop::Tick(const std::function<void()>& steps,
                        const std::function<void(const std::string&)>& report) {
  if (inTick_) return;
  const FlagScope running(inTick_);
  std::string error = ErrorOf(steps);
  if (parts_.saveDraws) {
    const std::string saveError = ErrorOf(parts_.saveDraws);
    if (error.empty()) error = saveError;
  }
  ReportTickError(error, report);
}

void AlbumDesktop::ReportTickError(const std::string& error,
                                   const std::function<void(const std::string&)>& report) {
  const bool repeated = !error.empty() && error == lastTickError_;
  lastTickError_ = error;
  if (!error.empty() && !repeated) report(error);
}

void AlbumDesktop::SetPhotosShown(bool shown) {
  state_.PhotosShown = shown;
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
