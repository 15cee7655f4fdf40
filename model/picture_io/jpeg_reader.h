#pragma once
// A JPEG file decoded row by row into 24-bit colour (blue, green, red), whatever colour space the
// file holds: greyscale is spread to three channels, CMYK and YCCK are turned into RGB. Both the
// full decoder and the sampler read through this class, so both give the very same bytes.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "model/picture_io/jpeg_file_source.h"

namespace pictaro {

class JpegReader {
 public:
  // Opens the file and reads its header. Throws FileError naming the path.
  explicit JpegReader(const std::string& path);
  ~JpegReader();
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;

  // The stored size, before the orientation turns it.
  int width() const { return static_cast<int>(decompress_.image_width); }
  int height() const { return static_cast<int>(decompress_.image_height); }
  // The EXIF orientation of the file (exif_orientation.h); 1 without one.
  int orientation() const { return orientation_; }

  // Refuses a picture above kMaxBitmapPixels, then starts decoding pixels.
  void start();
  // Decodes the next row into `bgr` (width() * 3 bytes).
  void readRow(std::uint8_t* bgr);
  // Passes over `count` rows without colour-converting them, and without the inverse DCT where
  // whole blocks of rows are passed.
  void skipRows(int count);
  // Reads to the end of the file, so that a truncated file is noticed even when the rows read
  // so far were intact.
  void finish();

  // The state shared with libjpeg's C callbacks; public only for them.
  struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
  };

 private:
  template <typename Call>
  void guarded(Call&& call);
  void convertCmykRow(std::uint8_t* bgr) const;

  std::string path_;
  int fd_ = -1;
  JpegFileSource source_;
  ErrorManager errors_{};
  jpeg_decompress_struct decompress_{};
  bool cmyk_ = false;
  int orientation_ = 1;
  std::vector<std::uint8_t> cmykRow_;
};

}  // namespace pictaro
