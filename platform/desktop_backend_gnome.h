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

 private:
  struct Settings;
  std::unique_ptr<Settings> settings_;
  bool pictureChangedSinceApply_ = false;
};

}  // namespace pictaro
