/*
 * Reads and writes the wallpaper and background colour kept as strings under the RegistryStore's
 * desktop keys. DesktopNumber turns the style and tile strings into numbers, and std::to_string
 * turns them back.
 */
#include "platform/desktop_backend_registry.h"

#include <charconv>
#include <string>
#include <utility>

#include "model/core/error.h"
#include "model/settings/registry_store.h"
#include "platform/desktop_backend_colour.h"

namespace pictaro {

// from_chars accepts neither a leading '+' nor trailing text, so one '+' is dropped first and
// twoSigns rejects "+-5". For example, "+10" gives 10, while "", "2 " or a value beyond int's
// range throws.
int DesktopNumber(std::string_view text, std::string_view valueName) {
  std::string_view digits = text;
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);  // from_chars takes only '-'
  const bool twoSigns = digits.size() < text.size() && !digits.empty() && digits[0] == '-';
  int value = 0;
  const char* last = digits.data() + digits.size();
  const auto [end, error] = std::from_chars(digits.data(), last, value);
  if (digits.empty() || twoSigns || error != std::errc() || end != last) {
    throw Error("The value " + std::string(valueName) + " of " + kDesktopKey + " is \"" +
                std::string(text) + "\", which is not a number");
  }
  return value;
}

DesktopWallpaper ReadRegistryWallpaper(const RegistryStore& registry) {
  DesktopWallpaper wallpaper;
  wallpaper.path = registry.readString(kDesktopKey, "Wallpaper");
  wallpaper.style = DesktopNumber(registry.readString(kDesktopKey, "WallpaperStyle"), "WallpaperStyle");
  wallpaper.tile = DesktopNumber(registry.readString(kDesktopKey, "TileWallpaper"), "TileWallpaper");
  return wallpaper;
}

void SeedRegistryWallpaper(RegistryStore& registry) {
  const std::pair<const char*, const char*> values[] = {
      {"Wallpaper", ""}, {"WallpaperStyle", "0"}, {"TileWallpaper", "0"}};
  for (const auto& [name, value] : values) {
    // valueExists guards each value, so running this again rewrites nothing, and a value that
    // already exists, even an empty one, stays as it is.
    if (!registry.valueExists(kDesktopKey, name)) registry.writeString(kDesktopKey, name, value);
  }
}

void WriteRegistryWallpaper(RegistryStore& registry, const DesktopWallpaper& wallpaper) {
  registry.writeString(kDesktopKey, "Wallpaper", wallpaper.path);
  registry.writeString(kDesktopKey, "WallpaperStyle", std::to_string(wallpaper.style));
  registry.writeString(kDesktopKey, "TileWallpaper", std::to_string(wallpaper.tile));
}

std::uint32_t RegistryDesktopColour(const RegistryStore& registry) {
  return ParseRgbTriple(registry.readString(kColoursKey, "Background")).value_or(kDefaultDesktopColour);
}

}  // namespace pictaro
