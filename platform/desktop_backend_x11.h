#pragma once
// Any other X11 session: the wallpaper values live in the registry file, and applying them
// paints the root window.
#include <string>

#include "platform/desktop_backend.h"

namespace pictaro {

class X11DesktopBackend : public DesktopBackend {
 public:
  // `captureFile`: where a root picture of another program is kept (see ReadDesktopSettings).
  X11DesktopBackend(RegistryStore& registry, std::string displayName,
                    std::string captureFile = DefaultRootCaptureFile())
      : registry_(registry),
        displayName_(std::move(displayName)),
        captureFile_(std::move(captureFile)) {}

  std::string name() const override { return "x11"; }
  // The registry's values. When the root window shows a picture that another program set
  // (feh, nitrogen, xwallpaper, hsetroot, ...), its pixels are first written to the capture
  // file (PNG) and the values become that file, centred: it is what the desktop shows, and what
  // putting the values back paints again, pixel for pixel.
  DesktopWallpaper ReadDesktopSettings() override;
  void WriteDesktopSettings(const DesktopWallpaper& wallpaper) override;
  // Paints the picture over the desktop colour by the stored numbers (see PaintDesktop); a
  // picture that is missing or cannot be decoded leaves the plain colour, as a desktop shows
  // for a wallpaper it cannot load. Throws Error for placement values that are not numbers and
  // when the display refuses.
  void ApplyWallpaper() override;
  std::uint32_t DesktopColour() override;

 private:
  // DataHome() + "Pictaro/root-picture.png".
  static std::string DefaultRootCaptureFile();

  RegistryStore& registry_;
  std::string displayName_;
  std::string captureFile_;
  unsigned long capturedPixmap_ = 0;  // the foreign root pixmap captured last
};

}  // namespace pictaro
