#pragma once
// Decoding a JPEG straight to a small nearest-neighbour sample, reading only the rows the sample
// needs, so thumbnails of large photos cost a fraction of a full decode.
#include <optional>
#include <string>

#include "model/core/bitmap.h"
#include "model/core/pixel_window.h"

namespace pictaro {

struct PictureSize {
  int width = 0;
  int height = 0;
};

// True for .jpg .jpeg .jpe (case-insensitive).
bool IsJpegExtension(const std::string& path);

// Width and height from the JPEG header only. Throws FileError for a missing or damaged file.
PictureSize ReadJpegSize(const std::string& path);

// Byte-identical to LoadJpeg followed by nearest-neighbour resampling to width x height with
// NearestSourceIndex (nearest_index.h). A width or height of 0 keeps that dimension.
// Memory stays bounded by one decoded row plus the output.
void LoadJpegNearest(const std::string& path, int width, int height, Bitmap& out);

// The part `window` (within the width x height sample) of what LoadJpegNearest gives, pixel for
// pixel: rows above and below it are skipped and columns beside it never stored, so a photo
// sampled far larger than the screen costs only the part that is seen. Without a window, the
// whole sample.
void LoadJpegNearestPart(const std::string& path, int width, int height,
                         const std::optional<PixelWindow>& window, Bitmap& out);

}  // namespace pictaro
