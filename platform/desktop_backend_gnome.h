#pragma once
// GNOME and the desktops that share its settings (Cinnamon, Budgie, Unity): the wallpaper lives
// in GSettings, schema org.gnome.desktop.background.
#include <memory>

#include "platform/desktop_backend.h"

namespace pictaro {

class GnomeDesktopBackend : public DesktopBackend {
 public:
  // Throws Error naming the reason when the schema is not installed or GSettings has no store
  // that keeps writes (no dconf, no session bus).
  GnomeDesktopBackend();
  ~GnomeDesktopBackend() override;

  std::string name() const override { return "gnome"; }
  DesktopWallpaper ReadDesktopSettings() override;
  void WriteDesktopSettings(const DesktopWallpaper& wallpaper) override;
  void ApplyWallpaper() override;
  std::uint32_t DesktopColour() override;
  // primary-color, secondary-color and color-shading-type ("solid", "vertical", "horizontal").
  DesktopFill DesktopColours() override;
  // picture-uri, picture-uri-dark, picture-options and the three colour keys, each as the user
  // set it or absent while it has GNOME's default. Only the picture keys are ever put back: the
  // colours are never written.
  DesktopState CaptureState(const DesktopState* previous, const std::string& albumPath) override;
  void RestoreState(const DesktopState& recorded, const std::string& albumPath) override;
  // One picture over all monitors: the album's is the root's size and spans them.
  DesktopWallpaper AlbumWallpaper(const std::string& path) const override { return {path, 22, 0}; }

 private:
  struct Settings;
  std::unique_ptr<Settings> settings_;
  bool pictureChangedSinceApply_ = false;
};

}  // namespace pictaro
