#pragma once
// The picture of one album slot: a photo fitted into the slot's box, cut by its frame's mask,
// covered by the frame image and given a soft shadow, as the frame's definition says.
#include <cstdint>
#include <optional>
#include <string>

#include "model/core/bitmap.h"
#include "model/core/pixel_window.h"

namespace pictaro {

struct FittedSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const FittedSize&) const = default;
};

// The size of an ImageWidth x ImageHeight picture scaled to fit a BoxWidth x BoxHeight box with
// its aspect ratio kept; the computed side is truncated. Throws Error when a divisor is 0 or
// the result does not fit in 32 bits.
FittedSize FitSize(std::int32_t BoxWidth, std::int32_t BoxHeight, std::int32_t ImageWidth,
                   std::int32_t ImageHeight);

// Renders PhotoFile into a Width x Height box framed by FrameFile (the program folder followed
// by the slot's frame name; the program folder alone for a slot without frame), with a soft
// shadow when Shadow and the frame definition allow it. The result (NW x NH, or 28 pixels
// larger each way with a shadow, the picture then at (14, 14)) replaces Dest. Never reports a
// failure: a photo or frame that cannot be read, or a box that cannot be fitted, leaves Dest
// as it was (or as far as the rendering got). `Scale` is the screen's device pixels per layout
// pixel, for a box already given in device pixels: the shadow's radius and offset grow with it,
// and the frame image and mask are stretched with the Hermite filter instead of nearest pixels
// (at 1 nothing changes).
void RenderFramedPhoto(const std::string& PhotoFile, const std::string& FrameFile,
                       std::int32_t Width, std::int32_t Height, Bitmap& Dest, bool Shadow,
                       double Scale = 1.0);

// What RenderFramedPhoto draws, read once and drawn in parts: a slot far larger than the screen
// costs only the part that is seen. The pixels of every part are those of the whole picture.
class FramedPhoto {
 public:
  // Reads all that can fail: the frame definition, the photo (sampled to its fitted size, or
  // only its size when that is large), the mask and the frame image. Throws what reading them
  // raises, or Error when the box cannot be fitted.
  FramedPhoto(const std::string& photoFile, const std::string& frameFile, std::int32_t width,
              std::int32_t height, bool shadow, double scale = 1.0);

  // The whole picture's size, the shadow included.
  std::int64_t width() const { return width_; }
  std::int64_t height() const { return height_; }

  // The part `window` of the picture (within width() x height()). Throws when the photo, kept
  // only by its size, can no longer be read.
  Bitmap Part(const PixelWindow& window) const;

  // Photos whose fitted size has more pixels than this are read again for each part instead of
  // being kept.
  static constexpr std::int64_t kMaxKeptPixels = 16'000'000;

 private:
  // The photo cut by the mask, the frame laid over it, in `window` of the fitted size.
  Bitmap Cut(const PixelWindow& window) const;
  Bitmap PhotoPart(const PixelWindow& window) const;
  // A frame image or mask stretched to the fitted size, in `window`.
  Bitmap Stretched(const Bitmap& source, const PixelWindow& window) const;

  std::string photoFile_;
  FittedSize fit_;
  bool jpegPhoto_ = false;
  bool photoKept_ = false;
  Bitmap photo_;  // fitted when kept; a non-JPEG photo as decoded otherwise
  Bitmap mask_;
  Bitmap frameImage_;
  std::int32_t frameType_ = -1;
  bool smooth_ = false;  // frame image and mask stretched with the Hermite filter
  bool shadow_ = false;
  double shadowRadius_ = 0;
  std::int32_t shadowOffset_ = 0;
  std::int64_t width_ = 0;
  std::int64_t height_ = 0;
  // A box of zero width or height keeps the photo's own size along it, and the layers need not
  // match: such a picture is drawn whole, the old way, and kept.
  std::optional<Bitmap> whole_;
};

}  // namespace pictaro
