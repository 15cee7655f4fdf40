#include "platform/desktop_backend_kde.h"

#include <gio/gio.h>

#include <algorithm>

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
  if (image.rfind("file:", 0) != 0) return image;
  gchar* path = g_filename_from_uri(image.c_str(), nullptr, nullptr);
  return path != nullptr ? TakeString(path) : image;
}

int FillModeNumber(const std::string& text) {
  try {
    return DesktopNumber(text, "FillMode");
  } catch (const Error&) {
    throw Error("Plasma's wallpaper FillMode is \"" + text + "\", which is not a number");
  }
}

}  // namespace

std::string KdeImageOfPath(const std::string& path) {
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
  if (!problem.empty()) throw Error(problem);
}

std::string KdeDesktopBackend::evaluate(const std::string& script) {
  return CallSessionStringMethod(kService, kObject, kInterface, "evaluateScript", script);
}

DesktopWallpaper KdeDesktopBackend::ReadDesktopSettings() {
  const auto config = ParseKdeReadAnswer(evaluate(KdeReadScript()));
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
  pictureChangedSinceApply_ |=
      ParseKdeWriteAnswer(evaluate(KdeWriteScript(KdeImageOfPath(wallpaper.path), fillMode)));
}

void KdeDesktopBackend::ApplyWallpaper() {
  // Plasma reloads the picture only when its Image value changes: a picture rewritten under the
  // same name is stored under its other spelling.
  if (!pictureChangedSinceApply_) {
    const auto config = ParseKdeReadAnswer(evaluate(KdeReadScript()));
    const std::string stored = config ? StoredPathOfImage(config->image) : std::string();
    if (!stored.empty() && stored[0] == '/') {
      const std::string spelling = SpellingThatChanges(WithoutReloadSpelling(stored), stored);
      ParseKdeWriteAnswer(evaluate(KdeWriteScript(KdeImageOfPath(spelling), std::nullopt)));
    }
  }
  pictureChangedSinceApply_ = false;
}

std::uint32_t KdeDesktopBackend::DesktopColour() {
  const auto config = ParseKdeReadAnswer(evaluate(KdeReadScript()));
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
  if (blanks == 3) triple.erase(triple.rfind(' '));
  return ParseRgbTriple(triple);
}

}  // namespace pictaro
