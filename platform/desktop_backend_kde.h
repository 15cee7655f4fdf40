#pragma once
// KDE Plasma: the wallpaper lives in each desktop's org.kde.image configuration ("Image", a file
// URI, and "FillMode"), reached through plasmashell's scripting interface on the session bus.
// Plasma has one desktop per screen (and activity): Corvana reads and writes only the desktops
// of the album monitor's screen, the others keep their own wallpapers. The desktop colour is the
// image wallpaper's Color.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop_backend.h"
#include "platform/desktop_backend_kde_script.h"

namespace pictaro {

class KdeDesktopBackend : public DesktopBackend {
 public:
  // Throws Error when plasmashell is not on the session bus.
  explicit KdeDesktopBackend(RegistryStore& registry);

  std::string name() const override { return "kde"; }
  // Reads the album screen's first desktop that shows an image wallpaper; none reads as no
  // picture.
  DesktopWallpaper ReadDesktopSettings() override;
  // Puts the album screen's desktops on the image wallpaper with this picture and placement.
  // Throws Error when Plasma has no desktop on that screen.
  void WriteDesktopSettings(const DesktopWallpaper& wallpaper) override;
  void ApplyWallpaper() override;
  // The Color of the album screen's first desktop on the image wallpaper; Plasma's black when it
  // stores none; the registry's colour when none of them shows an image wallpaper.
  std::uint32_t DesktopColour() override;
  // The album screen's desktops: each one's wallpaper plugin and the whole General group of that
  // plugin and of org.kde.image (a slideshow's folders and interval included), with their types;
  // a desktop of another screen only while it still shows the album under an earlier record.
  // Put back on the desktops that still show the album; an Image or FillMode that did not exist
  // is written as Plasma's default (empty, PreserveAspectCrop), as the scripting cannot delete a
  // key.
  DesktopState CaptureState(const DesktopState* previous, const std::string& albumPath) override;
  void RestoreState(const DesktopState& recorded, const std::string& albumPath) override;
  bool TakesWholeDesktop() const override { return false; }
  void SetAlbumScreen(const ScreenLayout& screens, const MonitorArea& album) override;
  // Before SetAlbumScreen: Plasma's screen 0, its primary one.
  const KdeAlbumScreen& AlbumScreen() const { return screen_; }

 private:
  std::string evaluate(const std::string& script);

  RegistryStore& registry_;
  KdeAlbumScreen screen_;
  bool pictureChangedSinceApply_ = false;
};

// Which of Plasma's screens shows monitor `album` of `screens`: its geometry in device pixels
// and divided by the scale, and, for a Plasma that cannot tell its screens' geometry, its place
// in the monitors' order with the primary one first (how Plasma numbers its screens).
KdeAlbumScreen KdeAlbumScreenOf(const ScreenLayout& screens, const MonitorArea& album);

// The Image value to store for `path`: its file URI; an empty path stays empty and a URI that is
// not a local path is kept as it is. Throws Error for a relative path.
std::string KdeImageOfPath(const std::string& path);
// A Color value as Plasma's script engine or KConfig spells it: "#rrggbb", "#aarrggbb",
// "r,g,b" or "r,g,b,a"; nothing for anything else.
std::optional<std::uint32_t> KdeColourOfConfig(std::string_view text);
// The path that an Image value names (a file URI or a plain path), as Corvana wrote it.
std::string KdePathOfImage(const std::string& image);

}  // namespace pictaro
