#include "desktop/library/picture_ext.h"

#include <string>

namespace pictaro {
namespace {

// The brackets make only a whole entry match: ".jp" or an empty extension never does.
constexpr std::string_view kPictureExts =
    "[.tif][.gif][.jpg][.pcx][.bmp][.png][.dcm][.wmf][.emf][.tga][.pxm][.wbmp][.jp2][.j2k]"
    "[.dcx][.crw][.psd][.jpeg][.jpe][.jfif][.tiff][.webp][.heic][.heif][.avif]";

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view ExtractFileExt(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

bool IsPictureExt(std::string_view extension) {
  // No entry of the list is longer than 5 characters; longer extensions need no lookup.
  if (extension.size() > 5) return false;
  char key[8];
  std::size_t n = 0;
  key[n++] = '[';
  for (char c : extension) key[n++] = AsciiLower(c);
  key[n++] = ']';
  return kPictureExts.find(std::string_view(key, n)) != std::string_view::npos;
}

}  // namespace pictaro
