// The choice of decoder by extension.
#include "model/picture_io/picture_decoders.h"
#include "model/picture_io/picture_format.h"
#include "model/picture_io/picture_io.h"
#include "model/picture_io/picture_limits.h"

namespace pictaro {
namespace {

// The ImageMagick coder of each extension that ImageMagick decodes for Pictaro.
std::string MagickCoder(const std::string& extension) {
  if (extension == ".tif" || extension == ".tiff") return "TIFF";
  std::string coder = extension.substr(1);
  for (char& c : coder) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return coder;  // GIF, PCX, DCX, BMP, TGA, WBMP, PSD, DCM, WMF, JP2, J2K
}

}  // namespace

bool LoadPictureByExtension(const std::string& path, Bitmap& out) {
  switch (DecoderForPath(path)) {
    case PictureDecoder::kNone:
      return false;
    case PictureDecoder::kJpeg:
      LoadJpeg(path, out);
      return true;
    case PictureDecoder::kPng:
      LoadPng(path, out);
      return true;
    case PictureDecoder::kCameraRaw:
      LoadCameraRaw(path, out);
      return true;
    case PictureDecoder::kMagick:
      if (LowerExtension(path) == ".pxm") {
        LoadPortableAnymap(path, out);
      } else {
        LoadWithMagick(path, MagickCoder(LowerExtension(path)), out);
      }
      return true;
    case PictureDecoder::kMissing:
      if (!FileExists(path)) throw FileError("Cannot open " + path + ": No such file");
      throw DecodeError(path, "no decoder for " + LowerExtension(path) + " pictures on this system");
  }
  return false;
}

}  // namespace pictaro
