#include <libraw/libraw.h>
#include <unistd.h>

#include <memory>
#include <utility>

#include "model/core/file_io.h"
#include "model/picture_io/picture_decoders.h"
#include "model/picture_io/picture_limits.h"

namespace pictaro {
namespace {

struct ProcessedImageFree {
  void operator()(libraw_processed_image_t* image) const { LibRaw::dcraw_clear_mem(image); }
};
using ProcessedImage = std::unique_ptr<libraw_processed_image_t, ProcessedImageFree>;

void Check(const std::string& path, int status) {
  if (status != LIBRAW_SUCCESS) throw DecodeError(path, LibRaw::strerror(status));
}

void CopyRgbRows(const libraw_processed_image_t& image, Bitmap& bitmap) {
  const std::uint8_t* in = image.data;
  for (int y = 0; y < bitmap.height(); ++y) {
    std::uint8_t* out = bitmap.row(y);
    for (int x = 0; x < bitmap.width(); ++x, in += 3, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
}

}  // namespace

void LoadCameraRaw(const std::string& path, Bitmap& out) {
  // LibRaw opens the file by its name; it gets the name only once it is known to be a regular
  // file, so a FIFO or device is refused here instead of blocking inside LibRaw.
  ::close(OpenRegularFile(path));
  auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);  // too large for the stack
  Check(path, raw->open_file(path.c_str()));
  // The sensor size is known from the header alone; refuse before unpacking its data.
  CheckPictureSize(path, raw->imgdata.sizes.raw_width, raw->imgdata.sizes.raw_height);
  CheckPictureSize(path, raw->imgdata.sizes.width, raw->imgdata.sizes.height);
  raw->imgdata.params.output_bps = 8;
  Check(path, raw->unpack());
  Check(path, raw->dcraw_process());
  int status = LIBRAW_SUCCESS;
  const ProcessedImage image(raw->dcraw_make_mem_image(&status));
  Check(path, status);
  if (!image || image->type != LIBRAW_IMAGE_BITMAP || image->colors != 3 || image->bits != 8) {
    throw DecodeError(path, "the camera raw decoder delivered no 8-bit RGB picture");
  }
  Bitmap decoded(image->width, image->height);
  CopyRgbRows(*image, decoded);
  out = std::move(decoded);
}

}  // namespace pictaro
