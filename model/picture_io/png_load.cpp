#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <sys/stat.h>

#include <cstring>
#include <utility>
#include <vector>

#include "model/core/file_io.h"
#include "model/picture_io/exif_orientation.h"
#include "model/picture_io/picture_decoders.h"
#include "model/picture_io/picture_limits.h"

namespace pictaro {
namespace {

struct PngFailure {
  std::string message;
};

extern "C" void FailPng(png_structp png, png_const_charp message) {
  static_cast<PngFailure*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

extern "C" void IgnorePngWarning(png_structp, png_const_charp) {}

// Owns the libpng structures and the file of one decoding.
class PngDecoding {
 public:
  explicit PngDecoding(const std::string& path) : path_(path) {
    const int fd = OpenRegularFile(path);  // a FIFO or device named .png is refused at once
    file_ = ::fdopen(fd, "rb");
    if (file_ == nullptr) {
      const std::string reason = std::strerror(errno);
      ::close(fd);
      throw FileError("Cannot open " + path + ": " + reason);
    }
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure_, FailPng, IgnorePngWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
    if (info_ == nullptr) {
      close();
      throw DecodeError(path, "out of memory");
    }
  }
  ~PngDecoding() { close(); }
  PngDecoding(const PngDecoding&) = delete;
  PngDecoding& operator=(const PngDecoding&) = delete;

  // Runs libpng calls; an error inside them ends up here and becomes a FileError. The calls
  // own nothing with a destructor, so the long jump skips no cleanup.
  template <typename Call>
  void guarded(Call&& call) {
    if (setjmp(png_jmpbuf(png_)) == 0) {
      call();
      return;
    }
    throw DecodeError(path_, failure_.message);
  }

  png_structp png() const { return png_; }
  png_infop info() const { return info_; }
  std::FILE* file() const { return file_; }

 private:
  void close() {
    png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
    std::fclose(file_);
  }

  std::string path_;
  PngFailure failure_;
  std::FILE* file_ = nullptr;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// Asks libpng for 8-bit blue, green, red and, when the file has transparency, alpha.
bool RequestBgr(png_structp png, png_infop info) {
  const bool alpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                     png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  return alpha;
}

// Rows of 4 bytes a pixel, split into the colour rows and the alpha plane. An interlaced file
// fills each row in several passes, so then all rows are kept until the last pass.
void ReadBgra(PngDecoding& decoding, Bitmap& bitmap, int passes) {
  const std::size_t rowBytes = static_cast<std::size_t>(bitmap.width()) * 4;
  const int heldRows = passes > 1 ? bitmap.height() : 1;
  std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(heldRows));
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < bitmap.height(); ++y) {
      png_bytep row = rows.data() + (heldRows == 1 ? 0 : static_cast<std::size_t>(y) * rowBytes);
      decoding.guarded([&] { png_read_row(decoding.png(), row, nullptr); });
      if (pass + 1 < passes) continue;
      std::uint8_t* colour = bitmap.row(y);
      std::uint8_t* alpha = bitmap.alphaRow(y);
      for (int x = 0; x < bitmap.width(); ++x, row += 4, colour += 3) {
        colour[0] = row[0];
        colour[1] = row[1];
        colour[2] = row[2];
        alpha[x] = row[3];
      }
    }
  }
}

void ReadBgr(PngDecoding& decoding, Bitmap& bitmap, int passes) {
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < bitmap.height(); ++y) {
      png_bytep row = bitmap.row(y);
      decoding.guarded([&] { png_read_row(decoding.png(), row, nullptr); });
    }
  }
}

// libpng reads every chunk before the pixels whole, into memory of the length its header claims:
// a few damaged bytes claiming a text chunk of 500 MB cost 500 MB. A chunk that claims more than
// the file holds is damage, refused here before that memory is taken. The pixel data (IDAT) is
// read in pieces and not looked at.
void CheckChunksFitTheFile(const std::string& path, std::FILE* file) {
  struct stat status {};
  if (::fstat(::fileno(file), &status) != 0) return;  // libpng's own reading decides then
  const std::int64_t size = status.st_size;
  std::int64_t at = 8;  // after the signature
  unsigned char header[8];
  while (at + 8 <= size && std::fseek(file, static_cast<long>(at), SEEK_SET) == 0 &&
         std::fread(header, 1, sizeof header, file) == sizeof header) {
    if (std::memcmp(header + 4, "IDAT", 4) == 0) break;
    const std::int64_t length = std::int64_t{header[0]} << 24 | header[1] << 16 |
                                header[2] << 8 | header[3];
    if (at + 12 + length > size) {
      throw DecodeError(path, "a chunk claims more bytes than the file holds");
    }
    at += 12 + length;
  }
  std::rewind(file);
}

}  // namespace

void LoadPng(const std::string& path, Bitmap& out) {
  PngDecoding decoding(path);
  png_structp png = decoding.png();
  png_infop info = decoding.info();
  int passes = 1;
  bool alpha = false;
  CheckChunksFitTheFile(path, decoding.file());
  decoding.guarded([&] {
    png_init_io(png, decoding.file());
    png_read_info(png, info);
  });
  // IHDR has been read, no pixel memory exists yet.
  CheckPictureSize(path, png_get_image_width(png, info), png_get_image_height(png, info));
  // Colour and alpha planes, and for an interlaced file all its rows of 4 bytes a pixel.
  const std::int64_t pixels = std::int64_t{png_get_image_width(png, info)} *
                              png_get_image_height(png, info);
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  CheckDecodeMemory(path, pixels * (interlaced ? 8 : 4));
  // An eXIf chunk before the pixels holds the TIFF structure of an EXIF block.
  int orientation = 1;
  png_uint_32 exifSize = 0;
  png_bytep exif = nullptr;
  if (png_get_eXIf_1(png, info, &exifSize, &exif) != 0 && exif != nullptr) {
    orientation = ExifOrientationOf(std::string("Exif\0\0", 6) +
                                    std::string(reinterpret_cast<const char*>(exif), exifSize));
  }
  decoding.guarded([&] {
    alpha = RequestBgr(png, info);
    passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
  });
  Bitmap decoded(static_cast<int>(png_get_image_width(png, info)),
                 static_cast<int>(png_get_image_height(png, info)));
  if (alpha) {
    decoded.ensureAlpha();
    ReadBgra(decoding, decoded, passes);
  } else {
    ReadBgr(decoding, decoded, passes);
  }
  decoding.guarded([&] { png_read_end(png, nullptr); });
  TurnUpright(decoded, orientation);
  out = std::move(decoded);
}

}  // namespace pictaro
