/*
 * Resizes by picking one source pixel per output pixel, for a whole picture or just a window of
 * the result. Column and row source indexes are computed once for the window; each output row is
 * then sampled from its source row, or copied from the row above when both map to the same source
 * row. Alpha is sampled with the same indexes and fully transparent results are recoloured grey
 * afterwards.
 */
#include "model/imaging/resample_nearest.h"

#include <cstring>
#include <vector>

#include "model/core/error.h"
#include "model/imaging/colour_conversion.h"
#include "model/imaging/picture_size_check.h"
#include "model/picture_io/nearest_index.h"

namespace pictaro {
namespace {

// The source indexes of destination indexes first .. first + count - 1.
std::vector<int> SourceIndexes(int srcSize, int dstSize, std::int64_t first, std::int64_t count) {
  std::vector<int> index(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    // Each index depends only on its own destination position, so a window gets the same indexes
    // the whole picture would.
    index[i] = NearestSourceIndex(static_cast<int>(first + i), srcSize, dstSize);
  }
  return index;
}

// Transparent pixels carry no colour of their own; grey keeps them neutral for later filters.
void RecolourTransparent(Bitmap& bitmap) {
  for (int y = 0; y < bitmap.height(); ++y) {
    const std::uint8_t* a = bitmap.alphaRow(y);
    std::uint8_t* p = bitmap.row(y);
    for (int x = 0; x < bitmap.width(); ++x) {
      // Writes three bytes per pixel, so the bitmap must be 24-bit; ResampleNearestPart converts
      // any picture with alpha beforehand.
      if (a[x] == 0) p[3 * x] = p[3 * x + 1] = p[3 * x + 2] = 128;
    }
  }
}

void SampleRow(const std::uint8_t* in, std::uint8_t* out, const std::vector<int>& xs,
               PixelFormat format) {
  const int n = static_cast<int>(xs.size());
  switch (format) {
    case PixelFormat::kColour24:
      for (int i = 0; i < n; ++i) {
        const std::uint8_t* s = in + 3 * static_cast<std::size_t>(xs[i]);
        out[3 * i] = s[0];
        out[3 * i + 1] = s[1];
        out[3 * i + 2] = s[2];
      }
      break;
    case PixelFormat::kGrey8:
      for (int i = 0; i < n; ++i) out[i] = in[xs[i]];
      break;
    case PixelFormat::kMono1:
      // 1-bit output is built by ORing bits, so the row starts cleared. Example: source column 10
      // is bit 5 of byte 1; output column 3 sets 0x10 in byte 0.
      std::memset(out, 0, RowBytes(n, format));
      for (int i = 0; i < n; ++i) {
        if ((in[xs[i] >> 3] >> (7 - (xs[i] & 7))) & 1) out[i >> 3] |= 0x80 >> (i & 7);
      }
      break;
  }
}

}  // namespace

Bitmap ResampleNearestPart(const Bitmap& source, std::int32_t width, std::int32_t height,
                           const PixelWindow& window) {
  if (width == 0) width = source.width();
  if (height == 0) height = source.height();
  CheckNewPictureSize("Resample", width, height);
  if ((source.width() == 0 || source.height() == 0) && width > 0 && height > 0) {
    throw Error("Resample: cannot stretch an empty picture to " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels");
  }
  if (window.x < 0 || window.y < 0 || window.width < 0 || window.height < 0 ||
      window.right() > width || window.bottom() > height) {
    throw Error("Resample: the wanted part lies outside the " + std::to_string(width) + " x " +
                std::to_string(height) + " picture");
  }
  Bitmap colour;
  // Only pictures with alpha are converted, since only they are recoloured; grey and 1-bit
  // pictures without alpha keep their format.
  const bool convert = source.hasAlpha() && source.format() != PixelFormat::kColour24;
  if (convert) {
    colour.assign(source);
    ConvertToColour24(colour);  // grey 128 needs a colour pixel
  }
  const Bitmap& in = convert ? colour : source;
  const int outWidth = static_cast<int>(window.width);
  const int outHeight = static_cast<int>(window.height);
  const std::vector<int> xs = SourceIndexes(in.width(), width, window.x, window.width);
  const std::vector<int> ys = SourceIndexes(in.height(), height, window.y, window.height);
  Bitmap out(outWidth, outHeight, in.format());
  if (in.hasAlpha()) out.ensureAlpha();
  for (int j = 0; j < outHeight; ++j) {
    // Enlarging vertically maps neighbouring output rows to the same source row; those rows are
    // copied instead of sampled again.
    if (j > 0 && ys[j] == ys[j - 1]) {
      std::memcpy(out.row(j), out.row(j - 1), out.stride());
      if (out.hasAlpha()) std::memcpy(out.alphaRow(j), out.alphaRow(j - 1), outWidth);
      continue;
    }
    SampleRow(in.row(ys[j]), out.row(j), xs, in.format());
    // The alpha plane is one byte per pixel, so it is sampled as grey.
    if (out.hasAlpha()) SampleRow(in.alphaRow(ys[j]), out.alphaRow(j), xs, PixelFormat::kGrey8);
  }
  // Sampling picks each pixel's colour and alpha from the same source pixel, so recolouring the
  // sample gives what recolouring the source first would.
  if (out.hasAlpha()) RecolourTransparent(out);
  return out;
}

void ResampleNearest(Bitmap& bitmap, std::int32_t width, std::int32_t height) {
  if (width == 0) width = bitmap.width();
  if (height == 0) height = bitmap.height();
  bitmap = ResampleNearestPart(bitmap, width, height, PixelWindow::Whole(width, height));
}

}  // namespace pictaro
