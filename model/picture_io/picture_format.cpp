#include "model/picture_io/picture_format.h"

#include <array>
#include <string_view>
#include <utility>

#include "model/picture_io/jpeg_sampling.h"

namespace pictaro {
namespace {

using Entry = std::pair<std::string_view, PictureDecoder>;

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
};

}  // namespace

std::string LowerExtension(const std::string& path) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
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
    if (extension == name) return decoder;
  }
  return PictureDecoder::kNone;
}

bool IsJpegExtension(const std::string& path) {
  return DecoderForPath(path) == PictureDecoder::kJpeg;
}

}  // namespace pictaro
