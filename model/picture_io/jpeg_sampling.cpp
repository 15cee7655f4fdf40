// Nearest-neighbour sampling while decoding: only the source rows that some output row takes are
// colour-converted, and only one of them is held at a time.
#include "model/picture_io/jpeg_sampling.h"

#include <cstring>
#include <utility>
#include <vector>

#include "model/picture_io/jpeg_reader.h"
#include "model/picture_io/nearest_index.h"
#include "model/picture_io/picture_limits.h"

namespace pictaro {
namespace {

void SampleRow(const std::uint8_t* source, const std::vector<int>& columns, std::uint8_t* out) {
  for (const int x : columns) {
    const std::uint8_t* pixel = source + static_cast<std::size_t>(x) * 3;
    *out++ = pixel[0];
    *out++ = pixel[1];
    *out++ = pixel[2];
  }
}

std::vector<int> SourceColumns(int sourceWidth, int width) {
  std::vector<int> columns(static_cast<std::size_t>(width));
  for (int i = 0; i < width; ++i) columns[i] = NearestSourceIndex(i, sourceWidth, width);
  return columns;
}

}  // namespace

void LoadJpegNearest(const std::string& path, int width, int height, Bitmap& out) {
  if (width < 0 || height < 0) {
    throw DecodeError(path, "cannot sample to " + std::to_string(width) + " x " +
                                std::to_string(height) + " pixels");
  }
  JpegReader reader(path);
  reader.start();
  const int sourceWidth = reader.width();
  const int sourceHeight = reader.height();
  if (width == 0) width = sourceWidth;
  if (height == 0) height = sourceHeight;
  Bitmap sampled(width, height);
  const std::vector<int> columns = SourceColumns(sourceWidth, width);
  std::vector<std::uint8_t> sourceRow(static_cast<std::size_t>(sourceWidth) * 3);
  int nextSourceRow = 0;  // the row the reader delivers next
  for (int j = 0; j < height; ++j) {
    const int wanted = NearestSourceIndex(j, sourceHeight, height);
    if (wanted < nextSourceRow) {  // enlarging: the row held is taken again
      std::memcpy(sampled.row(j), sampled.row(j - 1), sampled.stride());
      continue;
    }
    reader.skipRows(wanted - nextSourceRow);
    reader.readRow(sourceRow.data());
    nextSourceRow = wanted + 1;
    SampleRow(sourceRow.data(), columns, sampled.row(j));
  }
  reader.finish();
  out = std::move(sampled);
}

}  // namespace pictaro
