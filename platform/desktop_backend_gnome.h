#pragma once
// GNOME and the desktops that keep their wallpaper in GSettings the same way: GNOME itself
// (Budgie and Unity share its schema org.gnome.desktop.background), Cinnamon
// (org.cinnamon.desktop.background) and MATE (org.mate.background, a file name instead of a URI
// and no "none" placement).
#include <memory>

#include "platform/desktop_backend.h"

namespace pictaro {

// Where one desktop keeps its wallpaper in GSettings.
struct GSettingsWallpaper {
  const char* backend;     // the backend's name: "gnome", "cinnamon", "mate"
  const char* desktop;     // for messages: "GNOME"
  const char* schemaId;
  const char* pictureKey;  // "picture-uri", or "picture-filename" when it holds a path
  bool pictureIsUri;
  // The picture-options value that shows no picture; null where the schema has none (MATE, whose
  // empty file name shows no picture).
  const char* noPicture;
};
inline constexpr GSettingsWallpaper kGnomeWallpaper{
    "gnome", "GNOME", "org.gnome.desktop.background", "picture-uri", true, "none"};
inline constexpr GSettingsWallpaper kCinnamonWallpaper{
    "cinnamon", "Cinnamon", "org.cinnamon.desktop.background", "picture-uri", true, "none"};
inline constexpr GSettingsWallpaper kMateWallpaper{
    "mate", "MATE", "org.mate.background", "picture-filename", false, nullptr};

class GnomeDesktopBackend : public DesktopBackend {
 public:
  // Throws Error naming the reason when the schema is not installed or GSettings has no store
  // that keeps writes (no dconf, no session bus).
  explicit GnomeDesktopBackend(const GSettingsWallpaper& store = kGnomeWallpaper);
  ~GnomeDesktopBackend() override;

  std::string name() const override { return store_.backend; }
  DesktopWallpaper ReadDesktopSettings() override;
  void WriteDesktopSettings(const DesktopWallpaper& wallpaper) override;
  void ApplyWallpaper() override;
  std::uint32_t DesktopColour() override;
  // primary-color, secondary-color and color-shading-type ("solid", "vertical", "horizontal";
  // MATE's "vertical-gradient", "horizontal-gradient").
  DesktopFill DesktopColours() override;
  // picture-uri, picture-uri-dark, picture-options and the three colour keys, each as the user
  // set it or absent while it has GNOME's default. Only the picture keys are ever put back: the
  // colours are never written.
  DesktopState CaptureState(const DesktopState* previous, const std::string& albumPath) override;
  void RestoreState(const DesktopState& recorded, const std::string& albumPath) override;
  // One picture over all monitors: the album's is the root's size and spans them.
  DesktopWallpaper AlbumWallpaper(const std::string& path) const override { return {path, 22, 0}; }

 private:
  std::string StoredPath(const std::string& value) const;
  std::string StoredValue(const std::string& path) const;

  GSettingsWallpaper store_;
  struct Settings;
  std::unique_ptr<Settings> settings_;
  bool pictureChangedSinceApply_ = false;
};

}  // namespace pictaro
