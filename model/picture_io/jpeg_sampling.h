#pragma once
// Decoding a JPEG straight to a small nearest-neighbour sample, reading only the rows the sample
// needs, so thumbnails of large photos cost a fraction of a full decode.
#include <string>

#include "model/core/bitmap.h"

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

}  // namespace pictaro
