// The full JPEG decoder and the header-only size query, both upright by the EXIF orientation.
#include <cstdint>
#include <utility>

#include "model/picture_io/exif_orientation.h"
#include "model/picture_io/jpeg_reader.h"
#include "model/picture_io/jpeg_sampling.h"
#include "model/picture_io/picture_io.h"
#include "model/picture_io/picture_limits.h"

namespace pictaro {

void LoadJpeg(const std::string& path, Bitmap& out) {
  JpegReader reader(path);
  CheckPictureSize(path, reader.width(), reader.height());
  // The estimate is three bytes per stored pixel, for example 4000 x 3000 x 3 = 36 000 000 bytes.
  // It is checked before any pixel memory is taken.
  CheckDecodeMemory(path, std::int64_t{reader.width()} * reader.height() * 3);
  reader.start();
  Bitmap decoded(reader.width(), reader.height());
  for (int y = 0; y < decoded.height(); ++y) reader.readRow(decoded.row(y));
  reader.finish();
  // Turning comes after finish, so a truncated file throws before any rotation work.
  TurnUpright(decoded, reader.orientation());
  out = std::move(decoded);
}

PictureSize ReadJpegSize(const std::string& path) {
  const JpegReader reader(path);
  // The upright sides come from the header alone: orientation 6 on a stored 4000 x 3000 picture
  // gives 3000 x 4000.
  if (SwapsSides(reader.orientation())) return {reader.height(), reader.width()};
  return {reader.width(), reader.height()};
}

}  // namespace pictaro
