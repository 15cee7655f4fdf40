#pragma once
// XFCE: xfdesktop keeps one wallpaper per monitor and workspace in the xfconf channel
// "xfce4-desktop", under /backdrop/screen0/monitor<OUTPUT>/workspace<N>/ ("last-image", a path,
// and "image-style"). Corvana reads the album monitor's wallpaper (the workspace on screen, else
// another workspace of that monitor, else the first monitor found) and writes every workspace of
// the album monitor; other monitors keep their own wallpapers.
#include <memory>
#include <string>

#include "platform/desktop_backend.h"

namespace pictaro {

class XfceDesktopBackend : public DesktopBackend {
 public:
  // `currentBackdrop`: the property folder of the monitor and workspace on screen, read first and
  // created when the channel has no wallpaper yet (see CurrentXfceBackdrop). Throws Error when
  // xfconf is not on the session bus.
  explicit XfceDesktopBackend(std::string currentBackdrop);
  ~XfceDesktopBackend() override;

  std::string name() const override { return "xfce"; }
  DesktopWallpaper ReadDesktopSettings() override;
  void WriteDesktopSettings(const DesktopWallpaper& wallpaper) override;
  void ApplyWallpaper() override;
  std::uint32_t DesktopColour() override;
  // rgba1 and rgba2 (or the older color1 and color2) and color-style of the backdrop on screen.
  DesktopFill DesktopColours() override;
  // last-image and image-style of every monitor and workspace Corvana writes, with their xfconf
  // types (absent where a property did not exist), and their colours for the record. Only the
  // two picture properties are put back, and only where the backdrop still shows the album; a
  // property that did not exist is removed again.
  DesktopState CaptureState(const DesktopState* previous, const std::string& albumPath) override;
  void RestoreState(const DesktopState& recorded, const std::string& albumPath) override;
  bool TakesWholeDesktop() const override { return false; }
  // Keeps the workspace on screen and moves to monitor<connector>.
  void SetAlbumMonitor(const std::string& connector) override;
  const std::string& CurrentBackdrop() const { return currentBackdrop_; }

 private:
  struct Xfconf;
  std::unique_ptr<Xfconf> xfconf_;
  std::string currentBackdrop_;
  bool pictureChangedSinceApply_ = false;
};

// "/backdrop/screen0/monitor<OUTPUT>/workspace<N>" for the primary (else the first lit) RandR
// output of the X display `displayName` and its current workspace (_NET_CURRENT_DESKTOP);
// "monitor0" and "workspace0" for what cannot be asked.
std::string CurrentXfceBackdrop(const std::string& displayName);

}  // namespace pictaro
