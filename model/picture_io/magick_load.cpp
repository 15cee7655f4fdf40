// ImageMagick for the less common formats. The file is handed over as bytes with the coder named
// explicitly, so that ImageMagick never interprets the path itself ("[0]" suffixes, "png:"
// prefixes, "@" lists) and never picks a coder other than the extension's.
#include <Magick++.h>

#include <cstdint>
#include <mutex>
#include <utility>

#include "model/core/debug_trace.h"
#include "model/core/file_io.h"
#include "model/picture_io/picture_decoders.h"
#include "model/picture_io/picture_limits.h"

namespace pictaro {
namespace {

// What ImageMagick keeps of every pixel while it decodes (its pixel cache), and what Pictaro's
// bitmap of it costs (colour and alpha).
constexpr std::int64_t kCacheBytesPerPixel = sizeof(MagickCore::PixelPacket);
constexpr std::int64_t kBitmapBytesPerPixel = 4;

// Render workers decode up to this many pictures at once; ImageMagick's memory limits count
// all of them together.
constexpr std::int64_t kConcurrentDecodes = 4;

// Set once, before the first picture. The limits make ImageMagick itself refuse a picture that
// the checks before decoding could not see (a coder whose ping does not report the size): no
// pixel cache larger than one picture's share, no cache on disk, all caches together below a
// gigabyte. ImageMagick never raises a limit above the one of the system's policy file, so
// they can only make it stricter. Its time limit is left alone: ImageMagick 6 counts it from
// the first picture of the process, so in a program that runs for days it would end every
// decoding after the first hours.
void InitialiseMagickOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    Magick::InitializeMagick(nullptr);
    const auto pixels = static_cast<MagickCore::MagickSizeType>(kMaxBitmapPixels);
    const auto cacheBytes = static_cast<MagickCore::MagickSizeType>(kMaxDecodeBytes);
    Magick::ResourceLimits::width(pixels);
    Magick::ResourceLimits::height(pixels);
    Magick::ResourceLimits::area(cacheBytes / kCacheBytesPerPixel);
    Magick::ResourceLimits::memory(cacheBytes * kConcurrentDecodes);
    Magick::ResourceLimits::map(cacheBytes * kConcurrentDecodes);
    Magick::ResourceLimits::disk(0);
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

std::int64_t BigEndian(const std::string& bytes, std::size_t at, int size) {
  std::int64_t value = 0;
  for (int i = 0; i < size; ++i) value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// ImageMagick's PSD coder decodes the layers even to ping a file, so a giant PSD would take its
// memory before the checks in DecodeWithMagick could refuse it: its size is read from the file
// header, before the file itself.
constexpr std::size_t kPsdHeaderBytes = 26;

void CheckPsdHeader(const std::string& path, const std::string& bytes) {
  if (bytes.size() < kPsdHeaderBytes || bytes.compare(0, 4, "8BPS") != 0) return;
  const std::int64_t height = BigEndian(bytes, 14, 4);
  const std::int64_t width = BigEndian(bytes, 18, 4);
  CheckPictureSize(path, width, height);
  // Every channel of the composite and of the layers may be held while decoding: count the
  // channels the header names on top of the pixel cache.
  const std::int64_t channels = BigEndian(bytes, 12, 2);
  CheckDecodeMemory(path, width * height * (kCacheBytesPerPixel + kBitmapBytesPerPixel + channels));
}

// Takes the file's bytes over: they are freed once ImageMagick has its own copy, so that the
// file is held only once while the pixels are decoded.
void DecodeWithMagick(const std::string& path, std::string bytes, const std::string& magick,
                      Bitmap& out) {
  InitialiseMagickOnce();
  if (bytes.empty()) throw DecodeError(path, "the file is empty");
  const auto fileBytes = static_cast<std::int64_t>(bytes.size());
  Magick::Blob blob(bytes.data(), bytes.size());
  std::string().swap(bytes);
  Magick::Image image = FirstFrameReader(magick);
  RunMagick(path, [&] { image.ping(blob); });
  CheckPictureSize(path, static_cast<std::int64_t>(image.columns()),
                   static_cast<std::int64_t>(image.rows()));
  const std::int64_t pixels =
      static_cast<std::int64_t>(image.columns()) * static_cast<std::int64_t>(image.rows());
  CheckDecodeMemory(path, pixels * (kCacheBytesPerPixel + kBitmapBytesPerPixel) + fileBytes);
  image = FirstFrameReader(magick);
  RunMagick(path, [&] { image.read(blob); });
  blob = Magick::Blob();  // the file's bytes are not needed beside the pixels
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
  if (magick == "PSD") CheckPsdHeader(path, ReadFileStart(path, kPsdHeaderBytes));
  // A file larger than one picture's memory cannot be decoded within it: refused unread.
  DecodeWithMagick(path, ReadWholeFile(path, kMaxDecodeBytes), magick, out);
}

void LoadPortableAnymap(const std::string& path, Bitmap& out) {
  std::string bytes = ReadWholeFile(path, kMaxDecodeBytes);
  const bool anymap = bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6';
  const bool arbitraryMap = bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] == '7';
  if (!anymap && !arbitraryMap) {
    throw DecodeError(path, "not a PBM, PGM, PPM or PAM picture (no \"P1\" to \"P7\" at its start)");
  }
  DecodeWithMagick(path, std::move(bytes), anymap ? "PNM" : "PAM", out);
}

}  // namespace pictaro
