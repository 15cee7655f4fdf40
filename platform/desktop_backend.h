#pragma once
// Where Corvana reads and writes the desktop wallpaper. Every desktop keeps its wallpaper in its
// own store (GSettings, xfconf, Plasma's config, or Pictaro's registry file); a backend turns that
// store into the three values Corvana works with and back.
#include <cstdint>
#include <memory>
#include <string>

#include "model/imaging/wallpaper_placement.h"
#include "platform/desktop_state.h"
#include "platform/screen_layout.h"

namespace pictaro {

class RegistryStore;

// The desktop's wallpaper as Corvana sees it: the picture's full path and the two placement
// numbers "WallpaperStyle" and "TileWallpaper": centre (0,0), tile (0,1), stretch (2,0),
// fit (6,0), fill (10,0), span (22,0). The numbers are kept exactly as read, so that writing back
// what was read restores the desktop. An empty path means the desktop shows no picture.
struct DesktopWallpaper {
  std::string path;
  int style = 0;
  int tile = 0;

  bool operator==(const DesktopWallpaper&) const = default;
};

// The colour the desktop shows where no picture covers it, when nothing else is known: 58 110 165.
inline constexpr std::uint32_t kDefaultDesktopColour = 0xA56E3A;  // 0x00BBGGRR

class DesktopBackend {
 public:
  virtual ~DesktopBackend() = default;

  // "gnome", "xfce", "kde", "x11" or "headless".
  virtual std::string name() const = 0;

  // The wallpaper the desktop shows now. Throws Error when the store holds placement values that
  // are not numbers, or when the desktop's store cannot be reached.
  virtual DesktopWallpaper ReadDesktopSettings() = 0;

  // Stores the three values. On desktops whose store is live (GNOME, XFCE, KDE) the desktop may
  // already follow; call ApplyWallpaper to be sure it does. Throws Error when the store refuses.
  virtual void WriteDesktopSettings(const DesktopWallpaper& wallpaper) = 0;

  // Makes the desktop show what the stored values say, also when the picture file was rewritten
  // under the same name since it was last shown. Throws Error when the desktop cannot be reached.
  virtual void ApplyWallpaper() = 0;

  // The desktop's background colour as 0x00BBGGRR; kDefaultDesktopColour when the desktop has
  // none or it cannot be read.
  virtual std::uint32_t DesktopColour() = 0;

  // What the desktop paints where its picture leaves the screen uncovered: its colour, or its
  // gradient where it has one. A desktop without gradients gives its plain DesktopColour.
  virtual DesktopFill DesktopColours() {
    const std::uint32_t colour = DesktopColour();
    return {colour, colour, Shading::kSolid};
  }

  // Every value that WriteDesktopSettings and ApplyWallpaper change, as the desktop holds it
  // now. Where the desktop shows `albumPath` (Corvana's own picture), the values of `previous`
  // are kept instead, so that a record never takes the album for the user's wallpaper. The
  // default records the three wallpaper values. Throws Error like ReadDesktopSettings.
  virtual DesktopState CaptureState(const DesktopState* previous, const std::string& albumPath);

  // Puts back every recorded value whose place still shows `albumPath` and makes the desktop
  // show it; what the user changed since is left alone, and so is every place Corvana never
  // wrote. Throws Error when the store refuses.
  virtual void RestoreState(const DesktopState& recorded, const std::string& albumPath);
  // Whether the desktop takes one picture for all its monitors (GNOME and its kin, bare X11), so
  // that the album's wallpaper covers the whole root; otherwise each monitor has its own
  // wallpaper and the album's covers only the album monitor.
  virtual bool TakesWholeDesktop() const { return true; }
  // The monitor (its connector name) whose wallpaper a backend with a wallpaper per monitor
  // reads and writes; the others are never touched. Backends of one picture ignore it.
  virtual void SetAlbumMonitor(const std::string& connector) { (void)connector; }
  // The album monitor `album` among all of `screens`, for backends that number the monitors
  // their own way (Plasma's screens); the others need only its name.
  virtual void SetAlbumScreen(const ScreenLayout& screens, const MonitorArea& album) {
    (void)screens;
    SetAlbumMonitor(album.name);
  }
  // The values that put the album's wallpaper file `path` on the desktop: a picture exactly as
  // large as the area it covers, so tiling it from the top-left corner shows it once.
  virtual DesktopWallpaper AlbumWallpaper(const std::string& path) const { return {path, 1, 0}; }
};

// What decides the backend: the process environment, captured once so tests can pass their own.
struct DesktopEnvironment {
  std::string currentDesktop;  // XDG_CURRENT_DESKTOP, a colon-separated list
  std::string display;         // DISPLAY
  std::string waylandDisplay;  // WAYLAND_DISPLAY
  std::string forcedBackend;   // PICTARO_DESKTOP_BACKEND: a backend name that skips the choice

  static DesktopEnvironment FromProcess();
};

// Picks the backend for this session: GNOME, Unity and Budgie give "gnome", Cinnamon and
// X-Cinnamon "cinnamon", MATE "mate", XFCE gives "xfce", KDE gives "kde" (first match in XDG_CURRENT_DESKTOP, case-insensitive); otherwise "x11"
// when there is an X display, else "headless". A desktop backend whose store cannot be reached
// (schema not installed, no session bus, desktop service not running) is replaced by "x11" or
// "headless"; `fallbackReason`, when given, then receives a sentence for the user, else it is
// cleared. `registry` must outlive the backend (the x11 and headless backends keep their values
// in it). Throws Error for an unknown PICTARO_DESKTOP_BACKEND name.
std::unique_ptr<DesktopBackend> CreateDesktopBackend(const DesktopEnvironment& environment,
                                                     RegistryStore& registry,
                                                     std::string* fallbackReason = nullptr);

// The backend of CreateDesktopBackend with what the program tells about it.
struct DesktopBackendChoice {
  std::unique_ptr<DesktopBackend> backend;
  // Why this backend, for the debug log: "XDG_CURRENT_DESKTOP names X-Cinnamon", the reason of a
  // fallback, ...
  std::string reason;
  // Empty when the backend changes the wallpaper the user sees, or when there is no display to
  // show anything on; otherwise a message for the user saying that the album cannot be put on
  // this desktop, and why.
  std::string cannotShow;
};
DesktopBackendChoice ChooseDesktopBackend(const DesktopEnvironment& environment,
                                          RegistryStore& registry);

// The message for the user that the album cannot be put on this desktop, because of `why` (a
// sentence), and that Pictaro keeps running.
std::string CannotShowAlbumMessage(const std::string& why);

}  // namespace pictaro
