/*
 * Reads and writes Plasma's wallpaper by sending scripts to plasmashell's evaluateScript method on
 * the session bus. Scripts and answers are built and parsed by the KDE script helpers.
 * SetAlbumScreen fixes the screen the scripts work on. Writes and restores set
 * pictureChangedSinceApply_, and ApplyWallpaper respells the Image value only when nothing has
 * changed since the last apply. CaptureState and RestoreState store each desktop under a
 * "desktop<id>/" prefix in the DesktopState.
 */
#include "platform/desktop_backend_kde.h"

#include <gio/gio.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "model/core/error.h"
#include "platform/desktop_backend_colour.h"
#include "platform/desktop_backend_kde_script.h"
#include "platform/desktop_backend_registry.h"
#include "platform/desktop_backend_reload.h"
#include "platform/desktop_backend_session_bus.h"
#include "platform/placement_mapping.h"

namespace pictaro {
namespace {

constexpr char kService[] = "org.kde.plasmashell";
constexpr char kObject[] = "/PlasmaShell";
constexpr char kInterface[] = "org.kde.PlasmaShell";
// What Plasma's image wallpaper paints around a picture when no Color is stored.
constexpr std::uint32_t kPlasmaDefaultColour = 0x000000;

std::string TakeString(gchar* text) {
  std::string result = text != nullptr ? text : "";
  g_free(text);
  return result;
}

// The Image value as a path spelled as stored (reload spelling included).
std::string StoredPathOfImage(const std::string& image) {
  // Values that are not file URIs are returned as they are.
  if (image.rfind("file:", 0) != 0) return image;
  gchar* path = g_filename_from_uri(image.c_str(), nullptr, nullptr);
  return path != nullptr ? TakeString(path) : image;
}

// Replaces the generic number error with one that names Plasma's FillMode and quotes the text.
int FillModeNumber(const std::string& text) {
  try {
    return DesktopNumber(text, "FillMode");
  } catch (const Error&) {
    throw Error("Plasma's wallpaper FillMode is \"" + text + "\", which is not a number");
  }
}

constexpr char kImageGroup[] = "Wallpaper/org.kde.image/General";

// Id "3" gives "desktop3/". The closing slash keeps "desktop1/" from matching the keys of
// "desktop10/".
std::string DesktopPrefix(const std::string& id) { return "desktop" + id + "/"; }

// Whether a desktop shows `albumPath` through the image wallpaper.
bool ShowsAlbum(const KdeDesktopConfig& desktop, const std::string& albumPath) {
  // Only the image plugin shows a file. The first string-typed ("s:") Image value in the image
  // group decides, and its reload spelling is removed before comparing.
  if (desktop.plugin != "org.kde.image") return false;
  for (const KdeConfigValue& value : desktop.values) {
    if (value.group == kImageGroup && value.key == "Image" && value.typed.rfind("s:", 0) == 0) {
      return KdePathOfImage(value.typed.substr(2)) == albumPath;
    }
  }
  return false;
}

void RecordDesktop(DesktopState& state, const KdeDesktopConfig& desktop) {
  const std::string prefix = DesktopPrefix(desktop.id);
  state.set(prefix + "plugin", desktop.plugin);
  bool hasImage = false, hasFillMode = false;
  for (const KdeConfigValue& value : desktop.values) {
    // Each entry is keyed by prefix, group and key, for example
    // "desktop3/Wallpaper/org.kde.image/General/Image", and holds the typed value as Plasma gave
    // it.
    state.set(prefix + value.group + "/" + value.key, value.typed);
    if (value.group == kImageGroup) {
      hasImage |= value.key == "Image";
      hasFillMode |= value.key == "FillMode";
    }
  }
  // Corvana writes these two: that they did not exist is part of the record.
  if (!hasImage) state.setAbsent(prefix + kImageGroup + "/Image");
  if (!hasFillMode) state.setAbsent(prefix + kImageGroup + "/FillMode");
}

// The recorded desktop `id` as the restore script takes it; nothing when it was not recorded.
std::optional<KdeDesktopConfig> RecordedDesktop(const DesktopState& recorded, const std::string& id) {
  const std::string prefix = DesktopPrefix(id);
  const auto plugin = recorded.text(prefix + "plugin");
  // A desktop without a recorded plugin was never recorded, so it is not restored.
  if (!plugin) return std::nullopt;
  KdeDesktopConfig desktop{id, *plugin, {}};
  // lower_bound starts at the first key with the prefix, and the loop stops at the first key
  // without it, so only this desktop's entries are visited.
  for (auto it = recorded.values.lower_bound(prefix); it != recorded.values.end() &&
                                                       it->first.rfind(prefix, 0) == 0;
       ++it) {
    const std::string rest = it->first.substr(prefix.size());
    // The group itself contains slashes, so the key is split off at the last one:
    // "Wallpaper/org.kde.image/General/Image" gives that group and "Image".
    const std::size_t slash = rest.rfind('/');
    if (slash == std::string::npos) continue;  // the plugin
    const std::string key = rest.substr(slash + 1);
    std::string typed = it->second.text;
    // Absent entries are put back as typed values, "n:2" for FillMode and an empty string
    // otherwise, because the restore script takes a value for every key.
    if (!it->second.present) typed = key == "FillMode" ? "n:2" : "s:";  // Plasma's defaults
    desktop.values.push_back({rest.substr(0, slash), key, typed});
  }
  return desktop;
}

}  // namespace

std::string KdeImageOfPath(const std::string& path) {
  // Uses the same rule as the GNOME backend's URI conversion: "://" text passes through, and a
  // relative path fails in g_filename_to_uri and throws.
  if (path.empty() || (path[0] != '/' && path.find("://") != std::string::npos)) return path;
  g_autoptr(GError) error = nullptr;
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
  if (uri == nullptr) {
    throw Error("The wallpaper path \"" + path + "\" cannot be given to Plasma: " + error->message);
  }
  return TakeString(uri);
}

std::string KdePathOfImage(const std::string& image) {
  return WithoutReloadSpelling(StoredPathOfImage(image));
}

KdeDesktopBackend::KdeDesktopBackend(RegistryStore& registry) : registry_(registry) {
  const std::string problem = SessionServiceProblem(kService);
  // Throwing when plasmashell is not on the session bus lets CreateDesktopBackend fall back to
  // another backend.
  if (!problem.empty()) throw Error(problem);
}

std::string KdeDesktopBackend::evaluate(const std::string& script) {
  return CallSessionStringMethod(kService, kObject, kInterface, "evaluateScript", script);
}

DesktopWallpaper KdeDesktopBackend::ReadDesktopSettings() {
  const auto config = ParseKdeReadAnswer(evaluate(KdeReadScript(screen_)));
  // No answer, or a desktop without an Image value, reads as no picture.
  if (!config || config->image.empty()) return {};
  const int fillMode = FillModeNumber(config->fillMode);
  const auto placement = PlacementOfKdeFillMode(fillMode);
  if (!placement) {
    throw Error("Plasma's wallpaper FillMode is " + config->fillMode + ", which is no known placement");
  }
  const PlacementNumbers numbers = NumbersOfPlacement(*placement);
  return {KdePathOfImage(config->image), numbers.style, numbers.tile};
}

void KdeDesktopBackend::WriteDesktopSettings(const DesktopWallpaper& wallpaper) {
  const auto placement = PlacementOfNumbers(wallpaper.style, wallpaper.tile);
  // Plasma cannot span, and unknown styles have no FillMode: the desktop keeps its own then.
  const std::optional<int> fillMode = placement ? KdeFillModeOfPlacement(*placement) : std::nullopt;
  // ORed in for the same reason as in the GNOME backend: a later no-op write must not hide an
  // earlier change.
  pictureChangedSinceApply_ |=
      ParseKdeWriteAnswer(evaluate(KdeWriteScript(screen_, KdeImageOfPath(wallpaper.path), fillMode)));
}

void KdeDesktopBackend::ApplyWallpaper() {
  // Plasma reloads the picture only when its Image value changes: a picture rewritten under the
  // same name is stored under its other spelling.
  if (!pictureChangedSinceApply_) {
    const auto config = ParseKdeReadAnswer(evaluate(KdeReadScript(screen_)));
    // The value is decoded but keeps its reload spelling, so SpellingThatChanges can choose the
    // spelling it does not have.
    const std::string stored = config ? StoredPathOfImage(config->image) : std::string();
    if (!stored.empty() && stored[0] == '/') {
      const std::string spelling = SpellingThatChanges(WithoutReloadSpelling(stored), stored);
      // Only the Image value is rewritten; passing no FillMode keeps the placement.
      ParseKdeWriteAnswer(evaluate(KdeWriteScript(screen_, KdeImageOfPath(spelling), std::nullopt)));
    }
  }
  pictureChangedSinceApply_ = false;
}

KdeAlbumScreen KdeAlbumScreenOf(const ScreenLayout& screens, const MonitorArea& album) {
  KdeAlbumScreen screen;
  // Plasma numbers its screens with the primary monitor first. A monitor that is not in the layout
  // gets screen 0.
  const std::vector<MonitorArea> ordered = MonitorsPrimaryFirst(screens);
  const auto place = std::find_if(ordered.begin(), ordered.end(),
                                  [&](const MonitorArea& m) { return m.name == album.name; });
  screen.number = place != ordered.end() ? static_cast<int>(place - ordered.begin()) : 0;
  screen.device = KdeArea{album.x, album.y, album.width, album.height};
  const auto logical = [&](std::int32_t value) {
    // Logical coordinates are device pixels divided by the scale and rounded: at scale 1.5 a width
    // of 1366 gives 910.67, stored as 911, and at scale 2 an x of 2560 gives 1280.
    return static_cast<int>(std::lround(value / screens.scale));
  };
  screen.logical =
      KdeArea{logical(album.x), logical(album.y), logical(album.width), logical(album.height)};
  return screen;
}

void KdeDesktopBackend::SetAlbumScreen(const ScreenLayout& screens, const MonitorArea& album) {
  screen_ = KdeAlbumScreenOf(screens, album);
}

DesktopState KdeDesktopBackend::CaptureState(const DesktopState* previous,
                                             const std::string& albumPath) {
  DesktopState state;
  state.backend = name();
  for (const KdeDesktopConfig& desktop : ParseKdeCaptureAnswer(evaluate(KdeCaptureScript(screen_)))) {
    const std::string prefix = DesktopPrefix(desktop.id);
    // A desktop that shows the album and has an earlier record keeps that record whole, so the
    // album is never taken for the user's wallpaper.
    if (previous != nullptr && ShowsAlbum(desktop, albumPath) && previous->text(prefix + "plugin")) {
      for (auto it = previous->values.lower_bound(prefix);
           it != previous->values.end() && it->first.rfind(prefix, 0) == 0; ++it) {
        state.values.insert(*it);
      }
      continue;
    }
    // Corvana writes only the album screen's desktops.
    if (desktop.onAlbumScreen) RecordDesktop(state, desktop);
  }
  return state;
}

void KdeDesktopBackend::RestoreState(const DesktopState& recorded, const std::string& albumPath) {
  std::vector<KdeDesktopConfig> restore;
  for (const KdeDesktopConfig& desktop : ParseKdeCaptureAnswer(evaluate(KdeCaptureScript(screen_)))) {
    // Only desktops that still show the album and were recorded go back; desktops the user has
    // changed since are left alone.
    if (!ShowsAlbum(desktop, albumPath)) continue;
    if (auto record = RecordedDesktop(recorded, desktop.id)) restore.push_back(std::move(*record));
  }
  // When nothing needs restoring no script is sent and the apply flag stays as it was.
  if (restore.empty()) return;
  const std::string answer = evaluate(KdeRestoreScript(restore));
  // Any answer that does not begin with "restored" counts as a refusal.
  if (answer.rfind("restored", 0) != 0) {
    throw Error("Plasma answered the wallpaper restore with \"" + answer + "\"");
  }
  pictureChangedSinceApply_ = true;
}

std::uint32_t KdeDesktopBackend::DesktopColour() {
  const auto config = ParseKdeReadAnswer(evaluate(KdeReadScript(screen_)));
  // Without a Plasma answer the registry's colour is used; when Plasma answers but stores no
  // Color, black is used.
  if (!config) return RegistryDesktopColour(registry_);
  if (config->colour.empty()) return kPlasmaDefaultColour;
  return KdeColourOfConfig(config->colour).value_or(kPlasmaDefaultColour);
}

std::optional<std::uint32_t> KdeColourOfConfig(std::string_view text) {
  if (auto colour = ParseHexColour(text)) return colour;
  // "#aarrggbb": Qt's name with alpha.
  if (text.size() == 9 && text[0] == '#') return ParseHexColour("#" + std::string(text.substr(3)));
  // "r,g,b" or "r,g,b,a": how KConfig writes a colour.
  std::string triple(text);
  std::replace(triple.begin(), triple.end(), ',', ' ');
  const std::size_t blanks = std::count(triple.begin(), triple.end(), ' ');
  // "10,20,30,255" becomes "10 20 30 255", whose three blanks mark an alpha value; cutting at the
  // last blank leaves "10 20 30".
  if (blanks == 3) triple.erase(triple.rfind(' '));
  return ParseRgbTriple(triple);
}

}  // namespace pictaro
