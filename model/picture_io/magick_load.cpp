// ImageMagick for the less common formats. The file is handed over as bytes with the coder named
// explicitly, so that ImageMagick never interprets the path itself ("[0]" suffixes, "png:"
// prefixes, "@" lists) and never picks a coder other than the extension's.
#include <Magick++.h>

#include <mutex>
#include <utility>

#include "model/core/debug_trace.h"
#include "model/core/file_io.h"
#include "model/picture_io/picture_decoders.h"
#include "model/picture_io/picture_limits.h"

namespace pictaro {
namespace {

// The limits make ImageMagick itself refuse a picture bomb that the size check before decoding
// could not see (a coder whose ping does not report the size). ImageMagick never raises a limit
// above the one of the system's policy file, so they can only make it stricter.
void InitialiseMagickOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    Magick::InitializeMagick(nullptr);
    const auto pixels = static_cast<MagickCore::MagickSizeType>(kMaxBitmapPixels);
    Magick::ResourceLimits::width(pixels);
    Magick::ResourceLimits::height(pixels);
    Magick::ResourceLimits::area(pixels);
    Magick::ResourceLimits::memory(pixels * 8);  // 16-bit RGBA per pixel
  });
}

// An image object that reads only the first frame with the coder `magick`.
Magick::Image FirstFrameReader(const std::string& magick) {
  Magick::Image image;
  image.subImage(0);
  image.subRange(1);
  image.magick(magick);
  return image;
}

// ImageMagick reports damaged data as a CorruptImage warning when it still delivered something;
// a damaged picture is refused here like everywhere else. Other warnings (unknown TIFF tags and
// the like) leave a good picture.
template <typename Call>
void RunMagick(const std::string& path, Call&& call) {
  try {
    call();
  } catch (const Magick::WarningCorruptImage& warning) {
    throw DecodeError(path, warning.what());
  } catch (const Magick::Warning& warning) {
    DebugTrace(path + " read despite a warning", warning);
  } catch (const Magick::Exception& error) {
    throw DecodeError(path, error.what());
  }
}

void ExportPixels(Magick::Image& image, Bitmap& bitmap) {
  if (image.colorSpace() != MagickCore::sRGBColorspace &&
      image.colorSpace() != MagickCore::RGBColorspace &&
      image.colorSpace() != MagickCore::GRAYColorspace) {
    image.colorSpace(MagickCore::sRGBColorspace);
  }
  const bool alpha = image.matte();
  if (alpha) bitmap.ensureAlpha();
  const auto width = static_cast<std::size_t>(bitmap.width());
  for (int y = 0; y < bitmap.height(); ++y) {
    image.write(0, y, width, 1, "BGR", Magick::CharPixel, bitmap.row(y));
    if (alpha) image.write(0, y, width, 1, "A", Magick::CharPixel, bitmap.alphaRow(y));
  }
}

void DecodeWithMagick(const std::string& path, const std::string& bytes,
                      const std::string& magick, Bitmap& out) {
  InitialiseMagickOnce();
  if (bytes.empty()) throw DecodeError(path, "the file is empty");
  const Magick::Blob blob(bytes.data(), bytes.size());
  Magick::Image image = FirstFrameReader(magick);
  RunMagick(path, [&] { image.ping(blob); });
  CheckPictureSize(path, static_cast<std::int64_t>(image.columns()),
                   static_cast<std::int64_t>(image.rows()));
  image = FirstFrameReader(magick);
  RunMagick(path, [&] { image.read(blob); });
  // libheif has already applied a HEIF file's own rotation and mirror; its EXIF orientation
  // must not turn it twice.
  if (magick != "HEIC" && magick != "AVIF") RunMagick(path, [&] { image.autoOrient(); });
  CheckPictureSize(path, static_cast<std::int64_t>(image.columns()),
                   static_cast<std::int64_t>(image.rows()));
  Bitmap decoded(static_cast<int>(image.columns()), static_cast<int>(image.rows()));
  RunMagick(path, [&] { ExportPixels(image, decoded); });
  out = std::move(decoded);
}

}  // namespace

void LoadWithMagick(const std::string& path, const std::string& magick, Bitmap& out) {
  DecodeWithMagick(path, ReadWholeFile(path), magick, out);
}

void LoadPortableAnymap(const std::string& path, Bitmap& out) {
  const std::string bytes = ReadWholeFile(path);
  const bool anymap = bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6';
  const bool arbitraryMap = bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] == '7';
  if (!anymap && !arbitraryMap) {
    throw DecodeError(path, "not a PBM, PGM, PPM or PAM picture (no \"P1\" to \"P7\" at its start)");
  }
  DecodeWithMagick(path, bytes, anymap ? "PNM" : "PAM", out);
}

}  // namespace pictaro
