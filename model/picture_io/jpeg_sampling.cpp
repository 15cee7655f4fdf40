// Nearest-neighbour sampling while decoding: only the source rows that some output pixel takes
// are colour-converted, and only one of them is held at a time. A turned photo (EXIF orientation
// 5 to 8) takes a stored row for an output column instead of an output row; the rows are still
// read in the file's order.
#include "model/picture_io/jpeg_sampling.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "model/picture_io/exif_orientation.h"
#include "model/picture_io/jpeg_reader.h"
#include "model/picture_io/nearest_index.h"
#include "model/picture_io/picture_limits.h"

namespace pictaro {
namespace {

// Upright positions that output positions first .. first + count - 1 take when a side of
// `uprightSize` pixels is sampled to `size` positions.
std::vector<int> UprightIndexes(int uprightSize, int size, std::int64_t first, std::int64_t count) {
  std::vector<int> indexes(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    indexes[i] = NearestSourceIndex(static_cast<int>(first + i), uprightSize, size);
  }
  return indexes;
}

// One output line (a row, or a column of a turned photo) and the stored row it is taken from.
struct Line {
  int storedRow;
  int index;
};

}  // namespace

void LoadJpegNearest(const std::string& path, int width, int height, Bitmap& out) {
  LoadJpegNearestPart(path, width, height, std::nullopt, out);
}

void LoadJpegNearestPart(const std::string& path, int width, int height,
                         const std::optional<PixelWindow>& wanted, Bitmap& out) {
  if (width < 0 || height < 0) {
    throw DecodeError(path, "cannot sample to " + std::to_string(width) + " x " +
                                std::to_string(height) + " pixels");
  }
  JpegReader reader(path);
  reader.start();
  const int storedWidth = reader.width();
  const int storedHeight = reader.height();
  const int orientation = reader.orientation();
  const bool swaps = SwapsSides(orientation);
  const int uprightWidth = swaps ? storedHeight : storedWidth;
  const int uprightHeight = swaps ? storedWidth : storedHeight;
  if (width == 0) width = uprightWidth;
  if (height == 0) height = uprightHeight;
  const PixelWindow window = wanted.value_or(PixelWindow::Whole(width, height));
  if (window.x < 0 || window.y < 0 || window.width < 0 || window.height < 0 ||
      window.right() > width || window.bottom() > height) {
    throw DecodeError(path, "the wanted part lies outside the " + std::to_string(width) + " x " +
                                std::to_string(height) + " sample");
  }
  const int partWidth = static_cast<int>(window.width);
  const int partHeight = static_cast<int>(window.height);
  Bitmap sampled(partWidth, partHeight);
  if (partWidth == 0 || partHeight == 0) {
    out = std::move(sampled);
    return;
  }
  const std::vector<int> columns = UprightIndexes(uprightWidth, width, window.x, window.width);
  const std::vector<int> rows = UprightIndexes(uprightHeight, height, window.y, window.height);

  // Along a line the stored row is fixed; across it, the stored column of every pixel.
  const int lineCount = swaps ? partWidth : partHeight;
  const int pixelsPerLine = swaps ? partHeight : partWidth;
  std::vector<Line> lines(static_cast<std::size_t>(lineCount));
  std::vector<int> storedColumns(static_cast<std::size_t>(pixelsPerLine));
  for (int line = 0; line < lineCount; ++line) {
    const StoredPixel first = swaps ? StoredPixelOf(orientation, columns[line], rows[0], storedWidth, storedHeight)
                                    : StoredPixelOf(orientation, columns[0], rows[line], storedWidth, storedHeight);
    lines[line] = {first.y, line};
  }
  for (int k = 0; k < pixelsPerLine; ++k) {
    const StoredPixel pixel = swaps ? StoredPixelOf(orientation, columns[0], rows[k], storedWidth, storedHeight)
                                    : StoredPixelOf(orientation, columns[k], rows[0], storedWidth, storedHeight);
    storedColumns[k] = pixel.x;
  }
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Line& a, const Line& b) { return a.storedRow < b.storedRow; });

  std::vector<std::uint8_t> storedRow(static_cast<std::size_t>(storedWidth) * 3);
  int nextStoredRow = 0;  // the row the reader delivers next
  for (const Line& line : lines) {
    if (line.storedRow >= nextStoredRow) {
      reader.skipRows(line.storedRow - nextStoredRow);
      reader.readRow(storedRow.data());
      nextStoredRow = line.storedRow + 1;
    }
    for (int k = 0; k < pixelsPerLine; ++k) {
      const std::uint8_t* from = storedRow.data() + static_cast<std::size_t>(storedColumns[k]) * 3;
      std::uint8_t* to = swaps ? sampled.row(k) + static_cast<std::size_t>(line.index) * 3
                               : sampled.row(line.index) + static_cast<std::size_t>(k) * 3;
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
  reader.finish();
  out = std::move(sampled);
}

}  // namespace pictaro
