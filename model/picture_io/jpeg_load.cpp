// The full JPEG decoder and the header-only size query.
#include <utility>

#include "model/picture_io/jpeg_reader.h"
#include "model/picture_io/jpeg_sampling.h"
#include "model/picture_io/picture_io.h"

namespace pictaro {

void LoadJpeg(const std::string& path, Bitmap& out) {
  JpegReader reader(path);
  reader.start();
  Bitmap decoded(reader.width(), reader.height());
  for (int y = 0; y < decoded.height(); ++y) reader.readRow(decoded.row(y));
  reader.finish();
  out = std::move(decoded);
}

PictureSize ReadJpegSize(const std::string& path) {
  const JpegReader reader(path);
  return {reader.width(), reader.height()};
}

}  // namespace pictaro
