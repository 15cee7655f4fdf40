#include "model/picture_io/jpeg_reader.h"

#include <fcntl.h>
#include <jerror.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "model/core/file_io.h"
#include "model/picture_io/exif_orientation.h"
#include "model/picture_io/picture_limits.h"

namespace pictaro {
namespace {

// libjpeg's own working memory. A multi-scan file keeps every coefficient of the picture: a
// 153-byte file claiming 59 135 x 4 139 pixels in four separate scans asked for 2 GB. libjpeg
// checks its plans against this cap before it allocates and then fails ("backing store"), so such
// a file is refused at once; real photos up to a hundred megapixels or so stay well under it.
constexpr long kMaxJpegWorkingMemory = kMaxDecodeBytes;

extern "C" void FailJpeg(j_common_ptr common) {
  auto* errors = reinterpret_cast<JpegReader::ErrorManager*>(common->err);
  (*common->err->format_message)(common, errors->message);
  std::longjmp(errors->jump, 1);
}

// libjpeg only warns about a file that ends early and pads the picture with grey; a cut-off
// photo must not pass for a whole one, so that warning ends the decoding. Other warnings (stray
// bytes between markers, common in camera files) are tolerated silently.
extern "C" void OnJpegMessage(j_common_ptr common, int level) {
  if (level < 0) {
    if (common->err->msg_code == JWRN_JPEG_EOF) FailJpeg(common);
    ++common->err->num_warnings;
  }
}

std::uint8_t Product255(int a, int b) { return static_cast<std::uint8_t>((a * b + 127) / 255); }

}  // namespace

template <typename Call>
void JpegReader::guarded(Call&& call) {
  // Nothing between here and libjpeg owns a destructor, so the long jump skips no cleanup.
  if (setjmp(errors_.jump) == 0) {
    call();
    return;
  }
  if (errors_.base.msg_code == JERR_NO_BACKING_STORE) {
    throw DecodeError(path_, "decoding it would need more than " +
                                 std::to_string(kMaxJpegWorkingMemory >> 20) + " MB of memory");
  }
  throw DecodeError(path_, errors_.message);
}

JpegReader::JpegReader(const std::string& path) : path_(path) {
  decompress_.err = jpeg_std_error(&errors_.base);
  errors_.base.error_exit = FailJpeg;
  errors_.base.emit_message = OnJpegMessage;
  jpeg_create_decompress(&decompress_);
  decompress_.mem->max_memory_to_use = kMaxJpegWorkingMemory;
  try {
    fd_ = OpenRegularFile(path);  // a FIFO or device named .jpg is refused, never waited on
  } catch (...) {
    jpeg_destroy_decompress(&decompress_);
    throw;
  }
  try {
    guarded([this] {
      UseJpegFileSource(&decompress_, source_, fd_);
      jpeg_save_markers(&decompress_, JPEG_APP0 + 1, 0xFFFF);
      jpeg_read_header(&decompress_, TRUE);
    });
  } catch (...) {
    jpeg_destroy_decompress(&decompress_);
    ::close(fd_);
    throw;
  }
  for (jpeg_saved_marker_ptr marker = decompress_.marker_list; marker != nullptr;
       marker = marker->next) {
    const int orientation = ExifOrientationOf(
        std::string_view(reinterpret_cast<const char*>(marker->data), marker->data_length));
    if (orientation != 1) {
      orientation_ = orientation;
      break;
    }
  }
  cmyk_ = decompress_.jpeg_color_space == JCS_CMYK || decompress_.jpeg_color_space == JCS_YCCK;
  decompress_.out_color_space = cmyk_ ? JCS_CMYK : JCS_EXT_BGR;
}

JpegReader::~JpegReader() {
  jpeg_destroy_decompress(&decompress_);
  ::close(fd_);
}

void JpegReader::start() {
  CheckPictureSize(path_, decompress_.image_width, decompress_.image_height);
  guarded([this] { jpeg_start_decompress(&decompress_); });
  if (cmyk_) cmykRow_.resize(static_cast<std::size_t>(width()) * 4);
}

void JpegReader::readRow(std::uint8_t* bgr) {
  JSAMPROW row = cmyk_ ? cmykRow_.data() : bgr;
  guarded([this, &row] {
    if (jpeg_read_scanlines(&decompress_, &row, 1) != 1) ERREXIT(&decompress_, JERR_INPUT_EOF);
  });
  if (cmyk_) convertCmykRow(bgr);
}

void JpegReader::skipRows(int count) {
  if (count <= 0) return;
  guarded([this, count] { jpeg_skip_scanlines(&decompress_, static_cast<JDIMENSION>(count)); });
}

// Skipping straight to the end would jump over the data without reading it, so the last row is
// decoded: that consumes every byte of the scan and finds a file that was cut short.
void JpegReader::finish() {
  const int remaining = static_cast<int>(decompress_.output_height - decompress_.output_scanline);
  if (remaining > 0) {
    skipRows(remaining - 1);
    std::vector<std::uint8_t> lastRow(static_cast<std::size_t>(width()) * 3);
    readRow(lastRow.data());
  }
  guarded([this] { jpeg_finish_decompress(&decompress_); });
}

// Adobe's writers store CMYK inverted (255 = no ink) and mark the file with an Adobe segment.
void JpegReader::convertCmykRow(std::uint8_t* bgr) const {
  const bool inverted = decompress_.saw_Adobe_marker;
  const std::uint8_t* in = cmykRow_.data();
  for (int x = 0; x < width(); ++x, in += 4, bgr += 3) {
    const int c = inverted ? in[0] : 255 - in[0];
    const int m = inverted ? in[1] : 255 - in[1];
    const int y = inverted ? in[2] : 255 - in[2];
    const int k = inverted ? in[3] : 255 - in[3];
    bgr[0] = Product255(y, k);
    bgr[1] = Product255(m, k);
    bgr[2] = Product255(c, k);
  }
}

}  // namespace pictaro
