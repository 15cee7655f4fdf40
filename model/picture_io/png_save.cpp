// PNG encoding into memory, then one atomic write: a reader of "mark.png" never sees half a file.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <string>
#include <vector>

#include "model/core/error.h"
#include "model/picture_io/bgr_rows.h"
#include "model/picture_io/picture_io.h"

namespace pictaro {
namespace {

// "mark.png" is rewritten at every photo change and read back at once: an intermediate on the
// local disk, where encoding time counts and size hardly does. Stored (uncompressed) deflate
// blocks encode a screen-sized album in a tenth of the time of the fastest compressing
// settings (run-length matching after the "up" filter), for a file about twice as large.
constexpr int kCompressionLevel = 0;

struct PngOutput {
  std::string bytes;
  std::string failure;
};

extern "C" void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<PngOutput*>(png_get_io_ptr(png))->bytes.append(reinterpret_cast<char*>(data), length);
}

extern "C" void FlushNothing(png_structp) {}

extern "C" void FailPngWrite(png_structp png, png_const_charp message) {
  static_cast<PngOutput*>(png_get_error_ptr(png))->failure = message;
  png_longjmp(png, 1);
}

extern "C" void IgnorePngWriteWarning(png_structp, png_const_charp) {}

// One row in the file's layout: blue, green, red and, with an alpha plane, alpha.
void PackRow(const Bitmap& bitmap, int y, std::vector<std::uint8_t>& bgr, std::uint8_t* row) {
  BgrRow(bitmap, y, bgr.data());
  if (!bitmap.hasAlpha()) {
    std::copy(bgr.begin(), bgr.end(), row);
    return;
  }
  const std::uint8_t* alpha = bitmap.alphaRow(y);
  for (int x = 0; x < bitmap.width(); ++x, row += 4) {
    row[0] = bgr[x * 3];
    row[1] = bgr[x * 3 + 1];
    row[2] = bgr[x * 3 + 2];
    row[3] = alpha[x];
  }
}

// The libpng calls of one encoding; they own nothing with a destructor, so a long jump out of
// them skips no cleanup. Returns false when libpng reported an error.
bool Encode(png_structp png, png_infop info, const Bitmap& bitmap, PngOutput& output,
            std::vector<std::uint8_t>& bgr, std::vector<std::uint8_t>& row) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, &output, AppendPngBytes, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width()),
               static_cast<png_uint_32>(bitmap.height()), 8,
               bitmap.hasAlpha() ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, kCompressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  png_set_bgr(png);
  for (int y = 0; y < bitmap.height(); ++y) {
    PackRow(bitmap, y, bgr, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

void SavePng(const std::string& path, const Bitmap& bitmap, Durability durability) {
  if (bitmap.empty()) throw Error("Cannot write " + path + ": the picture is empty");
  PngOutput output;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, FailPngWrite, IgnorePngWriteWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  std::vector<std::uint8_t> bgr(static_cast<std::size_t>(bitmap.width()) * 3);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(bitmap.width()) * (bitmap.hasAlpha() ? 4 : 3));
  const bool encoded = info != nullptr && Encode(png, info, bitmap, output, bgr, row);
  png_destroy_write_struct(&png, &info);
  if (!encoded) {
    throw Error("Cannot write " + path + ": PNG encoding failed: " +
                (output.failure.empty() ? std::string("out of memory") : output.failure));
  }
  WriteFileAtomically(path, output.bytes, durability);
}

}  // namespace pictaro
