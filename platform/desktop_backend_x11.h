#pragma once
// Any other X11 session: the wallpaper values live in the registry file, and applying them
// paints the root window.
#include <string>

#include "platform/desktop_backend.h"

namespace pictaro {

class X11DesktopBackend : public DesktopBackend {
 public:
  X11DesktopBackend(RegistryStore& registry, std::string displayName)
      : registry_(registry), displayName_(std::move(displayName)) {}

  std::string name() const override { return "x11"; }
  DesktopWallpaper ReadDesktopSettings() override;
  void WriteDesktopSettings(const DesktopWallpaper& wallpaper) override;
  // Paints the picture over the desktop colour by the stored numbers (see PaintDesktop); a
  // picture that is missing or cannot be decoded leaves the plain colour, as a desktop shows
  // for a wallpaper it cannot load. Throws Error for placement values that are not numbers and
  // when the display refuses.
  void ApplyWallpaper() override;
  std::uint32_t DesktopColour() override;

 private:
  RegistryStore& registry_;
  std::string displayName_;
};

}  // namespace pictaro
