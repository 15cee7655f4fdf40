/*
 * Picks and builds the wallpaper backend for the session, and records and restores the wallpaper
 * that the album replaces. WantedDesktopBackend turns the environment into a backend name;
 * CreateDesktopBackend builds it through MakeBackend and lets a failing desktop backend give way
 * to the x11 or headless fallback; ChooseDesktopBackend adds the reason and, for an unforced
 * headless result, a message for the user. CaptureState and RestoreState go through each backend's
 * own read, write and apply methods.
 */
#include "platform/desktop_backend.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "model/core/debug_trace.h"
#include "model/core/error.h"
#include "platform/desktop_backend_choice.h"
#include "platform/desktop_backend_gnome.h"
#include "platform/desktop_backend_headless.h"
#include "platform/desktop_backend_kde.h"
#include "platform/desktop_backend_registry.h"
#include "platform/desktop_backend_x11.h"
#include "platform/desktop_backend_xfce.h"

namespace pictaro {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string BackendOfDesktop(const std::string& desktop) {
  const std::string name = Lower(desktop);
  // Matches one whole entry after lowering: "GNOME" and "Unity" both give "gnome"; an unrecognized
  // entry gives empty, so the caller goes on to the next one.
  if (name == "gnome" || name == "unity" || name == "budgie" || name == "budgie-desktop") {
    return "gnome";
  }
  if (name == "cinnamon" || name == "x-cinnamon") return "cinnamon";
  if (name == "mate") return "mate";
  if (name == "xfce") return "xfce";
  if (name == "kde") return "kde";
  return {};
}

bool IsX11Session(const DesktopEnvironment& environment) {
  // A session with both an X display and a Wayland display counts as Wayland, not X11.
  return !environment.display.empty() && environment.waylandDisplay.empty();
}

std::unique_ptr<DesktopBackend> MakeBackend(const std::string& name,
                                            const DesktopEnvironment& environment,
                                            RegistryStore& registry) {
  if (name == "gnome") return std::make_unique<GnomeDesktopBackend>(kGnomeWallpaper);
  if (name == "cinnamon") return std::make_unique<GnomeDesktopBackend>(kCinnamonWallpaper);
  if (name == "mate") return std::make_unique<GnomeDesktopBackend>(kMateWallpaper);
  if (name == "xfce") {
    return std::make_unique<XfceDesktopBackend>(CurrentXfceBackdrop(environment.display));
  }
  if (name == "kde") return std::make_unique<KdeDesktopBackend>(registry);
  if (name == "x11") {
    SeedRegistryWallpaper(registry);
    return std::make_unique<X11DesktopBackend>(registry, environment.display);
  }
  if (name == "headless") {
    SeedRegistryWallpaper(registry);
    return std::make_unique<HeadlessDesktopBackend>(registry);
  }
  // Any other name can only come from PICTARO_DESKTOP_BACKEND, since BackendOfDesktop and the
  // fallback give only the listed names.
  throw Error("PICTARO_DESKTOP_BACKEND is \"" + name +
              "\", which is none of gnome, cinnamon, mate, xfce, kde, x11 and headless");
}

}  // namespace

DesktopState DesktopBackend::CaptureState(const DesktopState* previous,
                                          const std::string& albumPath) {
  const DesktopWallpaper shown = ReadDesktopSettings();
  // While the desktop already shows the album picture, the earlier record is returned unchanged,
  // so capturing again never records the album itself as the user's wallpaper.
  if (previous != nullptr && shown.path == albumPath) return *previous;
  DesktopState state;
  state.backend = name();
  state.set("Wallpaper", shown.path);
  state.set("WallpaperStyle", std::to_string(shown.style));
  state.set("TileWallpaper", std::to_string(shown.tile));
  return state;
}

void DesktopBackend::RestoreState(const DesktopState& recorded, const std::string& albumPath) {
  try {
    // Restores only while the desktop still shows the album, leaving alone a wallpaper chosen
    // meanwhile; a read error falls through to restoring.
    if (ReadDesktopSettings().path != albumPath) return;
  } catch (const Error& error) {
    // Unreadable values are best replaced by the recorded ones.
    DebugTrace("the desktop's values replaced by the recorded ones", error);
  }
  const auto number = [&recorded](const char* key) {
    // A missing style or tile counts as "0"; a missing path is written as empty.
    return DesktopNumber(recorded.text(key).value_or("0"), key);
  };
  WriteDesktopSettings({recorded.text("Wallpaper").value_or(""), number("WallpaperStyle"),
                        number("TileWallpaper")});
  ApplyWallpaper();
}

DesktopEnvironment DesktopEnvironment::FromProcess() {
  return {Environment("XDG_CURRENT_DESKTOP"), Environment("DISPLAY"), Environment("WAYLAND_DISPLAY"),
          Environment("PICTARO_DESKTOP_BACKEND")};
}

std::string WantedDesktopBackend(const DesktopEnvironment& environment) {
  if (!environment.forcedBackend.empty()) return Lower(environment.forcedBackend);
  std::size_t start = 0;
  // Walks the colon-separated list from the left and takes the first entry with a backend; "<="
  // lets the last or an empty entry be looked at. "ubuntu:GNOME" skips "ubuntu" and gives "gnome";
  // an empty variable reaches the fallback.
  while (start <= environment.currentDesktop.size()) {
    std::size_t end = environment.currentDesktop.find(':', start);
    if (end == std::string::npos) end = environment.currentDesktop.size();
    const std::string backend = BackendOfDesktop(environment.currentDesktop.substr(start, end - start));
    if (!backend.empty()) return backend;
    start = end + 1;
  }
  return FallbackDesktopBackend(environment);
}

std::string FallbackDesktopBackend(const DesktopEnvironment& environment) {
  return IsX11Session(environment) ? "x11" : "headless";
}

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Why WantedDesktopBackend gave what it gave.
std::string WantedReason(const DesktopEnvironment& environment, const std::string& wanted) {
  if (!environment.forcedBackend.empty()) return "PICTARO_DESKTOP_BACKEND asks for it";
  const std::string desktops = "XDG_CURRENT_DESKTOP " + Quoted(environment.currentDesktop);
  if (wanted == "x11") return "an X11 session, and " + desktops + " names no desktop with a backend";
  if (wanted == "headless") {
    if (!environment.waylandDisplay.empty()) {
      return "a Wayland session, and " + desktops + " names no desktop with a backend";
    }
    return "no X display and no Wayland display";
  }
  return desktops + " names it";
}

std::string CannotShowMessage(const DesktopEnvironment& environment, const std::string& why) {
  if (environment.waylandDisplay.empty() && environment.display.empty()) return {};
  return CannotShowAlbumMessage(why);
}

}  // namespace

std::string CannotShowAlbumMessage(const std::string& why) {
  return "Pictaro cannot put the photo album on this desktop: " + why +
         "\n\nPictaro keeps running so that its tray menu works, but your wallpaper stays as it "
         "is.";
}

DesktopBackendChoice ChooseDesktopBackend(const DesktopEnvironment& environment,
                                          RegistryStore& registry) {
  DesktopBackendChoice choice;
  std::string fallbackReason;
  const std::string wanted = WantedDesktopBackend(environment);
  choice.backend = CreateDesktopBackend(environment, registry, &fallbackReason);
  choice.reason = fallbackReason.empty() ? WantedReason(environment, wanted) : fallbackReason;
  // Only an unforced headless result can need a message; a forced headless backend and every other
  // backend return with cannotShow untouched.
  if (choice.backend->name() != "headless" || !environment.forcedBackend.empty()) return choice;
  // A failed desktop backend explains itself with the fallback reason; otherwise only a Wayland
  // session gets the Wayland message, and a headless result without a Wayland display gets none.
  if (!fallbackReason.empty()) {
    choice.cannotShow = CannotShowMessage(environment, fallbackReason);
  } else if (!environment.waylandDisplay.empty()) {
    const std::string desktop = environment.currentDesktop.empty()
                                    ? std::string("this Wayland desktop")
                                    : "the Wayland desktop " + Quoted(environment.currentDesktop);
    choice.cannotShow = CannotShowMessage(
        environment, desktop +
                         " keeps its wallpaper where Pictaro cannot change it (Pictaro can on "
                         "GNOME, Cinnamon, MATE, XFCE and Plasma, and on X11 desktops).");
  }
  return choice;
}

std::unique_ptr<DesktopBackend> CreateDesktopBackend(const DesktopEnvironment& environment,
                                                     RegistryStore& registry,
                                                     std::string* fallbackReason) {
  if (fallbackReason != nullptr) fallbackReason->clear();
  const std::string wanted = WantedDesktopBackend(environment);
  // The fallback names are built directly, so an error from them reaches the caller with nothing
  // further to fall back to.
  if (wanted == "x11" || wanted == "headless") return MakeBackend(wanted, environment, registry);
  // Worked out before the try so the trace and reason can name it: a failing xfce backend gives
  // way to x11 in an X11 session, else to headless.
  const std::string fallback = FallbackDesktopBackend(environment);
  try {
    return MakeBackend(wanted, environment, registry);
  } catch (const Error& error) {
    // Only the five desktop backends may fall back; the Error for an unknown forced name is
    // rethrown.
    if (wanted != "gnome" && wanted != "cinnamon" && wanted != "mate" && wanted != "xfce" &&
        wanted != "kde") {
      throw;
    }
    DebugTrace("the " + wanted + " backend gives way to " + fallback, error);
    if (fallbackReason != nullptr) {
      *fallbackReason = "The " + wanted + " desktop's wallpaper cannot be set (" + error.what() +
                        "); Pictaro uses its " + fallback + " wallpaper instead.";
    }
  }
  return MakeBackend(fallback, environment, registry);
}

}  // namespace pictaro
