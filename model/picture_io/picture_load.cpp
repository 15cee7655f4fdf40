// The choice of decoder by extension, or by the file's first bytes.

#include "model/picture_io/picture_decoders.h"
#include "model/picture_io/picture_format.h"
#include "model/picture_io/picture_io.h"
#include "model/picture_io/picture_limits.h"

namespace pictaro {
namespace {

// The ImageMagick coder of each extension that ImageMagick decodes for Pictaro.
std::string MagickCoder(const std::string& extension) {
  if (extension == ".tif" || extension == ".tiff") return "TIFF";
  if (extension == ".heif") return "HEIC";
  std::string coder = extension.substr(1);
  for (char& c : coder) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return coder;  // GIF, PCX, DCX, BMP, TGA, WBMP, PSD, DCM, WMF, JP2, J2K, WEBP, HEIC, AVIF
}

bool LoadWithDecoderOf(const std::string& path, const std::string& namedAs, Bitmap& out);


}  // namespace

bool LoadPictureByExtension(const std::string& path, Bitmap& out) {
  return LoadWithDecoderOf(path, path, out);
}

bool LoadPictureByContent(const std::string& path, Bitmap& out) {
  if (!FileExists(path)) throw FileError("Cannot open " + path + ": No such file");
  const std::string extension = ExtensionOfContent(ReadFileStart(path, 64));
  if (extension.empty()) return LoadPictureByExtension(path, out);
  return LoadWithDecoderOf(path, "picture" + extension, out);
}

bool RedrawDrawingAtSize(const std::string& path, int width, int height, Bitmap& out) {
  const std::string extension = ExtensionOfContent(ReadFileStart(path, 64));
  const PictureDecoder decoder = DecoderForPath(extension.empty() ? path : "picture" + extension);
  if (decoder != PictureDecoder::kSvg) return false;
  LoadSvg(path, out, width, height);
  return true;
}

namespace {

// Decodes `path` with the decoder that the extension of `namedAs` names.
bool LoadWithDecoderOf(const std::string& path, const std::string& namedAs, Bitmap& out) {
  switch (DecoderForPath(namedAs)) {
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
    case PictureDecoder::kSvg:
      LoadSvg(path, out);
      return true;
    case PictureDecoder::kJpegXl:
      LoadJpegXl(path, out);
      return true;
    case PictureDecoder::kMagick:
      if (LowerExtension(namedAs) == ".pxm") {
        LoadPortableAnymap(path, out);
      } else {
        LoadWithMagick(path, MagickCoder(LowerExtension(namedAs)), out);
      }
      return true;
    case PictureDecoder::kMissing:
      if (!FileExists(path)) throw FileError("Cannot open " + path + ": No such file");
      throw DecodeError(path, "no decoder for " + LowerExtension(namedAs) + " pictures on this system");
  }
  return false;
}

}  // namespace

}  // namespace pictaro
