// The general decoders (ImageMagick, librsvg, libjxl) on any bytes. The first byte picks the extension, so one
// target reaches every coder Pictaro hands files to; the rest is the file.
#include <cstdint>
#include <iterator>
#include <string>

#include "model/core/error.h"
#include "model/picture_io/picture_io.h"
#include "picture_check.h"

using namespace pictaro;

namespace {

constexpr const char* kExtensions[] = {".tif", ".gif", ".pcx",  ".dcx", ".bmp",  ".tga",
                                       ".wbmp", ".psd", ".dcm",  ".wmf", ".jp2",  ".j2k",
                                       ".pxm", ".webp", ".heic", ".avif", ".svg",  ".jxl"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string path =
      fuzz::Scratch() + "fuzz" + kExtensions[data[0] % std::size(kExtensions)];
  fuzz::WriteInput(path, data + 1, size - 1);
  Bitmap bitmap(3, 2);
  try {
    if (!LoadPictureByExtension(path, bitmap)) fuzz::Violated("a picture extension was not taken");
  } catch (const FileError&) {
    fuzz::CheckUntouched(bitmap, 3, 2);
    return 0;
  }
  fuzz::CheckDecodedBitmap(bitmap);
  return 0;
}
