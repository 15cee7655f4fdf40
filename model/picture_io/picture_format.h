#pragma once
// Which decoder reads a file, decided by the file-name extension alone.
#include <string>
#include <string_view>

namespace pictaro {

enum class PictureDecoder {
  kNone,       // the extension names no picture format
  kJpeg,       // libjpeg-turbo
  kPng,        // libpng
  kMagick,     // ImageMagick, for the many less common formats
  kCameraRaw,  // LibRaw
  kSvg,        // librsvg
  kJpegXl,     // libjxl
  kMissing,    // a picture format that no decoder on this system reads
};

// The extension of the last path component from its last '.', lower-cased (ASCII only), or ""
// when the name has no dot.
std::string LowerExtension(const std::string& path);

PictureDecoder DecoderForPath(const std::string& path);

// The extension whose decoder reads a file that starts with `head` (its first bytes, 64 are
// plenty): ".jpg", ".png", ".gif", ".webp", ".heic", ".avif", ".jxl", ".svg", ".tif", ".bmp"; "" when
// the bytes name none of these.
std::string ExtensionOfContent(std::string_view head);

}  // namespace pictaro
