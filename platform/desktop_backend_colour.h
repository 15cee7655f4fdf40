#pragma once
// Desktop colours as the desktops write them, turned into Pictaro's 0x00BBGGRR.
#include <cstdint>
#include <optional>
#include <string_view>

namespace pictaro {

constexpr std::uint32_t ColourOfRgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return (blue & 0xFF) << 16 | (green & 0xFF) << 8 | (red & 0xFF);
}

// "R G B": three decimal numbers 0..255 separated by blanks (the registry's "Background").
std::optional<std::uint32_t> ParseRgbTriple(std::string_view text);

// "#rrggbb" or "#rgb" (GNOME's primary-color).
std::optional<std::uint32_t> ParseHexColour(std::string_view text);

}  // namespace pictaro
