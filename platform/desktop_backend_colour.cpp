/*
 * Turns the two colour spellings desktops store into Pictaro's 0x00BBGGRR through ColourOfRgb: a
 * registry-style decimal "R G B" triple and a hex "#rrggbb" or "#rgb". Any malformed text gives
 * nothing, so callers choose their own fallback colour.
 */
#include "platform/desktop_backend_colour.h"

#include <cctype>
#include <charconv>
#include <string>

namespace pictaro {
namespace {

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<std::uint32_t> ParseRgbTriple(std::string_view text) {
  std::uint32_t parts[3];
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (std::uint32_t& part : parts) {
    while (p != end && IsBlank(*p)) ++p;
    // Each of the three numbers must begin with a digit after optional blanks, so "12 34" runs out
    // here and fails, and so does "+1 2 3".
    if (p == end || !std::isdigit(static_cast<unsigned char>(*p))) return std::nullopt;
    auto [next, error] = std::from_chars(p, end, part);
    if (error != std::errc() || part > 255) return std::nullopt;
    // A number has to end at a blank or at the end of the text, so "12x 3 4" fails instead of
    // stopping at 12.
    if (next != end && !IsBlank(*next)) return std::nullopt;
    p = next;
  }
  while (p != end && IsBlank(*p)) ++p;
  if (p != end) return std::nullopt;
  return ColourOfRgb(parts[0], parts[1], parts[2]);
}

std::optional<std::uint32_t> ParseHexColour(std::string_view text) {
  if (text.empty() || text[0] != '#') return std::nullopt;
  text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 3) return std::nullopt;
  std::uint32_t channels[3];
  const std::size_t width = text.size() / 3;
  for (int i = 0; i < 3; ++i) {
    std::uint32_t value = 0;
    for (std::size_t j = 0; j < width; ++j) {
      const auto digit = HexDigit(text[i * width + j]);
      if (!digit) return std::nullopt;
      value = value * 16 + static_cast<std::uint32_t>(*digit);
    }
    // In the short form each digit is doubled: "#a5f" gives 10*17=170, 5*17=85 and 15*17=255, the
    // same colour as "#aa55ff".
    channels[i] = width == 1 ? value * 17 : value;
  }
  return ColourOfRgb(channels[0], channels[1], channels[2]);
}

}  // namespace pictaro
