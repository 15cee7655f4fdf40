// SVG pictures through librsvg, drawn at the size the file gives. The file is handed over as bytes
// without a base location, so a picture cannot make librsvg read other files.
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "model/core/file_io.h"
#include "model/picture_io/picture_decoders.h"
#include "model/picture_io/picture_limits.h"

namespace pictaro {
namespace {

// Turns a C release function into a stateless deleter, so each alias below frees its object on
// every exit from LoadSvg, including the throws.
template <typename T, void (*Free)(T*)>
struct Freer {
  void operator()(T* object) const { Free(object); }
};
// g_object_unref takes a gpointer, and the template parameter needs a function taking exactly
// RsvgHandle*, hence this wrapper.
void UnrefHandle(RsvgHandle* handle) { g_object_unref(handle); }
using Handle = std::unique_ptr<RsvgHandle, Freer<RsvgHandle, UnrefHandle>>;
using Surface = std::unique_ptr<cairo_surface_t, Freer<cairo_surface_t, cairo_surface_destroy>>;
using Cairo = std::unique_ptr<cairo_t, Freer<cairo_t, cairo_destroy>>;

// Frees the GError it is given; a null error still yields a message, so every DecodeError carries
// text.
std::string TakeMessage(GError* error) {
  std::string message = error != nullptr ? error->message : "not an SVG picture";
  if (error != nullptr) g_error_free(error);
  return message;
}

// The size in pixels the file gives: width and height, else its viewBox.
std::pair<double, double> SizeOf(const std::string& path, RsvgHandle* handle) {
  double width = 0;
  double height = 0;
  // This fails when width or height is missing or in units that cannot become pixels; the viewBox
  // width and height are then taken as pixels.
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) return {width, height};
  gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
  RsvgLength lengthWidth, lengthHeight;
  RsvgRectangle viewBox;
  rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &lengthWidth, &hasHeight, &lengthHeight,
                                       &hasViewBox, &viewBox);
  if (!hasViewBox) throw DecodeError(path, "the SVG picture gives no size");
  return {viewBox.width, viewBox.height};
}

// Rounded division back to straight colour: value 64 at alpha 128 gives (16320 + 64) / 128 = 128.
// Alpha 0 gives 0 instead of dividing by zero; premultiplied input keeps value at most alpha, so
// the result fits a byte.
std::uint8_t Unpremultiplied(std::uint8_t value, std::uint8_t alpha) {
  return alpha == 0 ? 0 : static_cast<std::uint8_t>((value * 255 + alpha / 2) / alpha);
}

}  // namespace

void LoadSvg(const std::string& path, Bitmap& out, int drawnWidth, int drawnHeight) {
  const std::string bytes = ReadWholeFile(path, kMaxDecodeBytes);
  GError* error = nullptr;
  // Read as a stream, which also unpacks a gzip-compressed file.
  GInputStream* stream = g_memory_input_stream_new_from_data(bytes.data(),
                                                             static_cast<gssize>(bytes.size()), nullptr);
  // The stream borrows `bytes` without copying, which stays alive here; the synchronous load reads
  // it fully, so the stream can be released right after.
  Handle handle(rsvg_handle_new_from_stream_sync(stream, nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr,
                                                 &error));
  g_object_unref(stream);
  if (!handle) throw DecodeError(path, TakeMessage(error));
  const auto [fullWidth, fullHeight] = SizeOf(path, handle.get());
  // Written negated so that NaN fails too; the 1e9 bound keeps lround's result within int.
  if (!(fullWidth >= 1 && fullHeight >= 1 && fullWidth < 1e9 && fullHeight < 1e9)) {
    throw DecodeError(path, "the SVG picture gives no usable size");
  }
  // A zero or negative requested dimension means drawing at the file's size, e.g. 200.4 by 99.6
  // becomes 200 by 100.
  const bool ownSize = drawnWidth <= 0 || drawnHeight <= 0;
  const auto width = ownSize ? static_cast<int>(std::lround(fullWidth)) : drawnWidth;
  const auto height = ownSize ? static_cast<int>(std::lround(fullHeight)) : drawnHeight;
  CheckPictureSize(path, width, height);
  // Four bytes per pixel for ARGB32 plus four for the bitmap's BGR and alpha: 1000 by 1000 checks
  // 8,000,000 bytes.
  CheckDecodeMemory(path, std::int64_t{width} * height * 8);  // the cairo surface and the bitmap

  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  // On failure cairo returns an error surface rather than null, so only its status tells.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    throw DecodeError(path, "no memory to draw the SVG picture");
  }
  Cairo cairo(cairo_create(surface.get()));
  const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
  if (!rsvg_handle_render_document(handle.get(), cairo.get(), &viewport, &error)) {
    throw DecodeError(path, TakeMessage(error));
  }
  // Cairo needs a flush before its pixel memory is read directly.
  cairo_surface_flush(surface.get());

  Bitmap decoded(width, height);
  decoded.ensureAlpha();
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < height; ++y) {
    // Rows are addressed by stride, which may exceed width * 4.
    const auto* in = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    std::uint8_t* bgr = decoded.row(y);
    std::uint8_t* alpha = decoded.alphaRow(y);
    for (int x = 0; x < width; ++x) {
      // Read as one integer, the channels sit by shift regardless of byte order: alpha 24, red 16,
      // green 8, blue 0.
      const std::uint32_t argb = in[x];  // premultiplied, native-endian
      const auto a = static_cast<std::uint8_t>(argb >> 24);
      bgr[3 * x] = Unpremultiplied(static_cast<std::uint8_t>(argb), a);
      bgr[3 * x + 1] = Unpremultiplied(static_cast<std::uint8_t>(argb >> 8), a);
      bgr[3 * x + 2] = Unpremultiplied(static_cast<std::uint8_t>(argb >> 16), a);
      alpha[x] = a;
    }
  }
  // `out` changes only after every step succeeded; a throw leaves it as it was.
  out = std::move(decoded);
}

}  // namespace pictaro
