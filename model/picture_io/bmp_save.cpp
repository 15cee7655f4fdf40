// A plain Windows bitmap: BITMAPFILEHEADER, BITMAPINFOHEADER, rows bottom-up, each padded to a
// multiple of four bytes. Every desktop and viewer reads this variant.
#include <cstdint>
#include <string>

#include "model/core/error.h"
#include "model/picture_io/bgr_rows.h"
#include "model/picture_io/picture_io.h"

namespace pictaro {
namespace {

constexpr std::uint32_t kHeadersSize = 14 + 40;
constexpr std::int32_t kPixelsPerMetre = 2835;  // 72 dots per inch

void PutLittleEndian(std::string& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string Headers(int width, int height, std::uint32_t imageSize) {
  std::string bytes;
  bytes += "BM";
  PutLittleEndian(bytes, kHeadersSize + imageSize, 4);
  PutLittleEndian(bytes, 0, 4);  // reserved
  PutLittleEndian(bytes, kHeadersSize, 4);
  PutLittleEndian(bytes, 40, 4);  // BITMAPINFOHEADER
  PutLittleEndian(bytes, static_cast<std::uint32_t>(width), 4);
  PutLittleEndian(bytes, static_cast<std::uint32_t>(height), 4);  // positive: bottom-up
  PutLittleEndian(bytes, 1, 2);   // planes
  PutLittleEndian(bytes, 24, 2);  // bits per pixel
  PutLittleEndian(bytes, 0, 4);   // BI_RGB
  PutLittleEndian(bytes, imageSize, 4);
  PutLittleEndian(bytes, kPixelsPerMetre, 4);
  PutLittleEndian(bytes, kPixelsPerMetre, 4);
  PutLittleEndian(bytes, 0, 4);  // colours used
  PutLittleEndian(bytes, 0, 4);  // important colours
  return bytes;
}

}  // namespace

void SaveBmp24(const std::string& path, const Bitmap& bitmap, Durability durability) {
  if (bitmap.empty()) throw Error("Cannot write " + path + ": the picture is empty");
  const std::size_t rowBytes = (static_cast<std::size_t>(bitmap.width()) * 3 + 3) & ~std::size_t{3};
  const std::size_t imageSize = rowBytes * static_cast<std::size_t>(bitmap.height());
  std::string bytes = Headers(bitmap.width(), bitmap.height(), static_cast<std::uint32_t>(imageSize));
  const std::size_t pixelsStart = bytes.size();
  bytes.resize(pixelsStart + imageSize, '\0');
  for (int y = 0; y < bitmap.height(); ++y) {
    const std::size_t fileRow = static_cast<std::size_t>(bitmap.height() - 1 - y);
    BgrRow(bitmap, y, reinterpret_cast<std::uint8_t*>(bytes.data() + pixelsStart + fileRow * rowBytes));
  }
  WriteFileAtomically(path, bytes, durability);
}

}  // namespace pictaro
