// JPEG XL through libjxl: the whole file handed over at once, turned upright by the file's own
// orientation (libjxl's default), 8 bits per channel with the alpha channel when there is one.
#include <jxl/decode.h>
#include <jxl/decode_cxx.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "model/core/file_io.h"
#include "model/picture_io/picture_decoders.h"
#include "model/picture_io/picture_limits.h"

namespace pictaro {

void LoadJpegXl(const std::string& path, Bitmap& out) {
  const std::string bytes = ReadWholeFile(path, kMaxDecodeBytes);
  JxlDecoderPtr decoder = JxlDecoderMake(nullptr);
  if (!decoder ||
      JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE) !=
          JXL_DEC_SUCCESS ||
      JxlDecoderSetInput(decoder.get(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                         bytes.size()) != JXL_DEC_SUCCESS) {
    throw DecodeError(path, "the JPEG XL decoder cannot start");
  }
  JxlDecoderCloseInput(decoder.get());
  const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  JxlBasicInfo info{};
  std::vector<std::uint8_t> rgba;
  bool decoded = false;
  while (!decoded) {
    switch (JxlDecoderProcessInput(decoder.get())) {
      case JXL_DEC_BASIC_INFO:
        if (JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS) {
          throw DecodeError(path, "damaged JPEG XL header");
        }
        CheckPictureSize(path, info.xsize, info.ysize);
        // libjxl works in 32-bit floats (three channels), then the RGBA rows and the bitmap.
        CheckDecodeMemory(path, std::int64_t{info.xsize} * info.ysize * (12 + 4 + 4) +
                                    static_cast<std::int64_t>(bytes.size()));
        break;
      case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
        std::size_t size = 0;
        if (JxlDecoderImageOutBufferSize(decoder.get(), &format, &size) != JXL_DEC_SUCCESS) {
          throw DecodeError(path, "damaged JPEG XL picture");
        }
        rgba.resize(size);
        if (JxlDecoderSetImageOutBuffer(decoder.get(), &format, rgba.data(), rgba.size()) !=
            JXL_DEC_SUCCESS) {
          throw DecodeError(path, "damaged JPEG XL picture");
        }
        break;
      }
      case JXL_DEC_FULL_IMAGE:
        decoded = true;
        break;
      case JXL_DEC_NEED_MORE_INPUT:
        throw DecodeError(path, "the JPEG XL file ends early");
      case JXL_DEC_SUCCESS:  // ended without a picture
      case JXL_DEC_ERROR:
      default:
        throw DecodeError(path, "damaged JPEG XL file");
    }
  }
  // With orientations 5 to 8 the picture comes out turned: its sides swap.
  const bool swaps = info.orientation >= JXL_ORIENT_TRANSPOSE;
  const int width = static_cast<int>(swaps ? info.ysize : info.xsize);
  const int height = static_cast<int>(swaps ? info.xsize : info.ysize);
  if (rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    throw DecodeError(path, "the JPEG XL picture has an unexpected size");
  }
  Bitmap picture(width, height);
  const bool alpha = info.alpha_bits > 0;
  if (alpha) picture.ensureAlpha();
  const std::uint8_t* in = rgba.data();
  for (int y = 0; y < height; ++y) {
    std::uint8_t* bgr = picture.row(y);
    for (int x = 0; x < width; ++x, in += 4) {
      bgr[3 * x] = in[2];
      bgr[3 * x + 1] = in[1];
      bgr[3 * x + 2] = in[0];
      if (alpha) picture.alphaRow(y)[x] = in[3];
    }
  }
  out = std::move(picture);
}

}  // namespace pictaro
