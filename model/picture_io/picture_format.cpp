/*
 * Picks a decoder for a picture in two ways: by its lower-cased file-name extension, looked up in
 * a constant table, or by its first bytes, which ExtensionOfContent turns into an extension. That
 * extension is one the table knows, so a caller can append it to a dummy name and look it up
 * again. The content checks are tried in a fixed order and the first match wins.
 */
#include "model/picture_io/picture_format.h"

#include <array>
#include <string_view>
#include <utility>

#include "model/picture_io/jpeg_sampling.h"

namespace pictaro {
namespace {

using namespace std::string_view_literals;

using Entry = std::pair<std::string_view, PictureDecoder>;

// Keys are lower-case and start with the dot, the form LowerExtension returns. Each appears once,
// so order does not matter. ".emf" is known but maps to kMissing, so it is refused rather than
// treated as no picture.
constexpr std::array kDecoders{
    Entry{".jpg", PictureDecoder::kJpeg},     Entry{".jpeg", PictureDecoder::kJpeg},
    Entry{".jpe", PictureDecoder::kJpeg},     Entry{".png", PictureDecoder::kPng},
    Entry{".tif", PictureDecoder::kMagick},   Entry{".tiff", PictureDecoder::kMagick},
    Entry{".gif", PictureDecoder::kMagick},   Entry{".pcx", PictureDecoder::kMagick},
    Entry{".dcx", PictureDecoder::kMagick},   Entry{".bmp", PictureDecoder::kMagick},
    Entry{".tga", PictureDecoder::kMagick},   Entry{".wbmp", PictureDecoder::kMagick},
    Entry{".psd", PictureDecoder::kMagick},   Entry{".dcm", PictureDecoder::kMagick},
    Entry{".wmf", PictureDecoder::kMagick},   Entry{".jp2", PictureDecoder::kMagick},
    Entry{".j2k", PictureDecoder::kMagick},   Entry{".pxm", PictureDecoder::kMagick},
    Entry{".crw", PictureDecoder::kCameraRaw}, Entry{".emf", PictureDecoder::kMissing},
    Entry{".jfif", PictureDecoder::kJpeg},    Entry{".webp", PictureDecoder::kMagick},
    Entry{".heic", PictureDecoder::kMagick},  Entry{".heif", PictureDecoder::kMagick},
    Entry{".avif", PictureDecoder::kMagick},  Entry{".svg", PictureDecoder::kSvg},
    Entry{".svgz", PictureDecoder::kSvg},     Entry{".jxl", PictureDecoder::kJpegXl},
};

bool StartsWith(std::string_view text, std::string_view prefix) {
  // substr clamps to the text's length, so text shorter than the prefix compares unequal instead
  // of throwing.
  return text.substr(0, prefix.size()) == prefix;
}

// An ISO base media file ("....ftyp<brand>") of the HEIF family: AVIF or another HEIF brand.
std::string HeifExtension(std::string_view head) {
  // Twelve bytes are needed for the 4-byte box size, the box type and the brand; the box size
  // itself is not checked.
  if (head.size() < 12 || head.substr(4, 4) != "ftyp") return "";
  const std::string_view brand = head.substr(8, 4);
  if (brand == "avif" || brand == "avis") return ".avif";
  if (brand == "heic" || brand == "heix" || brand == "heim" || brand == "heis" ||
      brand == "hevc" || brand == "hevx" || brand == "mif1" || brand == "msf1") {
    return ".heic";
  }
  return "";
}

bool LooksLikeSvg(std::string_view head) {
  std::size_t start = 0;
  // Only a marker at the very start is skipped; the whitespace after it is skipped too.
  if (StartsWith(head, "\xEF\xBB\xBF")) start = 3;
  while (start < head.size() && (head[start] == ' ' || head[start] == '\n' ||
                                 head[start] == '\r' || head[start] == '\t')) {
    ++start;
  }
  head.remove_prefix(start);
  // A file that opens with a comment or any other markup before these prefixes is not taken for
  // SVG.
  return StartsWith(head, "<?xml") || StartsWith(head, "<svg") || StartsWith(head, "<!DOCTYPE svg") ||
         StartsWith(head, "\x1F\x8B");  // gzip: an .svgz, the only compressed format sniffed
}

}  // namespace

std::string LowerExtension(const std::string& path) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  // A dot before the last slash belongs to a directory, so "a.b/photo" gives "". "photo." gives
  // "." and ".hidden" gives ".hidden". Only '/' separates components.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = path.substr(dot);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

PictureDecoder DecoderForPath(const std::string& path) {
  const std::string extension = LowerExtension(path);
  for (const auto& [name, decoder] : kDecoders) {
    // The comparison is exact, so "photo.JPG" matches once lowered but a name ending in ".jpg "
    // does not.
    if (extension == name) return decoder;
  }
  return PictureDecoder::kNone;
}

std::string ExtensionOfContent(std::string_view head) {
  if (StartsWith(head, "\xFF\xD8\xFF")) return ".jpg";
  if (StartsWith(head, "\x89PNG\r\n\x1A\n")) return ".png";
  if (StartsWith(head, "GIF87a") || StartsWith(head, "GIF89a")) return ".gif";
  if (StartsWith(head, "RIFF") && head.size() >= 12 && head.substr(8, 4) == "WEBP") return ".webp";
  // The sv literals keep the embedded NUL bytes. A plain string literal would stop at the first
  // NUL and compare a shorter prefix.
  if (StartsWith(head, "II*\0"sv) || StartsWith(head, "MM\0*"sv)) return ".tif";
  // A bare JPEG XL codestream, or one in its ISO container.
  if (StartsWith(head, "\xFF\x0A") || StartsWith(head, "\0\0\0\x0CJXL \r\n\x87\n"sv)) return ".jxl";
  // This two-byte prefix is tried only after the longer signatures have failed.
  if (StartsWith(head, "BM")) return ".bmp";
  if (std::string heif = HeifExtension(head); !heif.empty()) return heif;
  if (LooksLikeSvg(head)) return ".svg";
  return "";
}

bool IsJpegExtension(const std::string& path) {
  return DecoderForPath(path) == PictureDecoder::kJpeg;
}

}  // namespace pictaro
