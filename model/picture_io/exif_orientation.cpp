/*
 * Reads the orientation value from an EXIF APP1 payload by walking the first directory of its TIFF
 * structure. It also maps each upright position to the stored pixel shown there, and uses that
 * mapping to rebuild a colour bitmap, with its alpha plane, upright. TiffBytes reads integers in
 * the block's own byte order, and `has` checks the bounds before each read whose offset comes from
 * the file.
 */
#include "model/picture_io/exif_orientation.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace pictaro {
namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;

class TiffBytes {
 public:
  TiffBytes(std::string_view bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}
  bool has(std::size_t offset, std::size_t count) const {
    // Offset is checked first, so `size - offset` cannot wrap, and `offset + count`, which could
    // overflow, is never computed.
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  std::uint32_t read(std::size_t offset, int count) const {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
      // For "II" data holding bytes 2A 00 at offset 2, byte 3 is taken first and then byte 2,
      // giving 42.
      const auto byte = static_cast<std::uint8_t>(bytes_[offset + (bigEndian_ ? i : count - 1 - i)]);
      value = value << 8 | byte;
    }
    return value;
  }

 private:
  std::string_view bytes_;
  bool bigEndian_;
};

}  // namespace

int ExifOrientationOf(std::string_view app1) {
  constexpr std::string_view kExifHeader("Exif\0\0", 6);
  if (app1.substr(0, kExifHeader.size()) != kExifHeader) return 1;
  const std::string_view tiff = app1.substr(kExifHeader.size());
  if (tiff.size() < 8 || (tiff.substr(0, 2) != "MM" && tiff.substr(0, 2) != "II")) return 1;
  const TiffBytes bytes(tiff, tiff[0] == 'M');
  if (bytes.read(2, 2) != 42) return 1;
  // The first directory's offset counts from the start of the TIFF header, not from the APP1
  // payload.
  const std::uint32_t ifd = bytes.read(4, 4);
  if (!bytes.has(ifd, 2)) return 1;
  const std::uint32_t entries = bytes.read(ifd, 2);
  for (std::uint32_t i = 0; i < entries; ++i) {
    // Each directory entry is 12 bytes: tag, type, count, then a value field whose first two bytes
    // hold a single SHORT.
    const std::size_t entry = ifd + 2 + std::size_t{i} * 12;
    if (!bytes.has(entry, 12)) return 1;
    if (bytes.read(entry, 2) != kOrientationTag) continue;
    // Any type other than SHORT, or a count other than one, counts as damage and gives upright.
    if (bytes.read(entry + 2, 2) != kShortType || bytes.read(entry + 4, 4) != 1) return 1;
    const std::uint32_t value = bytes.read(entry + 8, 2);
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

StoredPixel StoredPixelOf(int orientation, int x, int y, int width, int height) {
  switch (orientation) {
    case 2: return {width - 1 - x, y};
    case 3: return {width - 1 - x, height - 1 - y};
    case 4: return {x, height - 1 - y};
    case 5: return {y, x};
    // For a stored 4 x 3 picture, upright (0, 0) takes stored (0, 2): x becomes y, and y becomes 3
    // - 1 - 0.
    case 6: return {y, height - 1 - x};
    case 7: return {width - 1 - y, height - 1 - x};
    case 8: return {width - 1 - y, x};
    default: return {x, y};
  }
}

void TurnUpright(Bitmap& bitmap, int orientation) {
  if (orientation < 2 || orientation > 8 || bitmap.empty()) return;
  if (bitmap.format() != PixelFormat::kColour24) return;  // the decoders give colour only
  const int width = bitmap.width();
  const int height = bitmap.height();
  const bool swaps = SwapsSides(orientation);
  // When the orientation swaps sides, a stored width x height picture becomes height x width.
  Bitmap upright(swaps ? height : width, swaps ? width : height);
  if (bitmap.hasAlpha()) upright.ensureAlpha();
  for (int y = 0; y < upright.height(); ++y) {
    std::uint8_t* out = upright.row(y);
    for (int x = 0; x < upright.width(); ++x) {
      const StoredPixel from = StoredPixelOf(orientation, x, y, width, height);
      std::memcpy(out + 3 * static_cast<std::size_t>(x),
                  bitmap.row(from.y) + 3 * static_cast<std::size_t>(from.x), 3);
      if (bitmap.hasAlpha()) upright.alphaRow(y)[x] = bitmap.alphaRow(from.y)[from.x];
    }
  }
  // The stored bitmap is replaced only after the loop, because the loop reads from it until the
  // last pixel.
  bitmap = std::move(upright);
}

}  // namespace pictaro
