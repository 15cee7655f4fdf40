#pragma once
// The wallpaper values where no desktop keeps its own: the registry file's
// "Control Panel\Desktop" ("Wallpaper", "WallpaperStyle", "TileWallpaper", all strings) and the
// background colour in "Control Panel\Colors" ("Background", "R G B").
#include <cstdint>
#include <string_view>

#include "platform/desktop_backend.h"

namespace pictaro {

inline constexpr char kDesktopKey[] = "Control Panel\\Desktop";
inline constexpr char kColoursKey[] = "Control Panel\\Colors";

// A missing "Wallpaper" reads as empty. Throws Error when "WallpaperStyle" or "TileWallpaper" is
// missing or not a decimal number.
DesktopWallpaper ReadRegistryWallpaper(const RegistryStore& registry);

// A new user's registry file has no desktop values at all, where a desktop that keeps them always
// has them. Writes each missing one as a desktop without a picture has it ("", "0", "0") and
// leaves every existing value alone, so that a fresh start adopts "no picture" as the original
// instead of failing on every tick.
void SeedRegistryWallpaper(RegistryStore& registry);

// Writes "Wallpaper", then "WallpaperStyle" and "TileWallpaper" in decimal, all as strings.
void WriteRegistryWallpaper(RegistryStore& registry, const DesktopWallpaper& wallpaper);

// "Background" as 0x00BBGGRR; kDefaultDesktopColour when it is missing or not "R G B".
std::uint32_t RegistryDesktopColour(const RegistryStore& registry);

// The whole of `text` as a decimal number with an optional sign that fits an int; throws Error
// naming `valueName` of "Control Panel\Desktop" otherwise.
int DesktopNumber(std::string_view text, std::string_view valueName);

}  // namespace pictaro
