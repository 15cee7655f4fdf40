#pragma once
// The picture of one album slot: a photo fitted into the slot's box, cut by its frame's mask,
// covered by the frame image and given a soft shadow, as the frame's definition says.
#include <cstdint>
#include <string>

#include "model/core/bitmap.h"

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
// as it was (or as far as the rendering got).
void RenderFramedPhoto(const std::string& PhotoFile, const std::string& FrameFile,
                       std::int32_t Width, std::int32_t Height, Bitmap& Dest, bool Shadow);

}  // namespace pictaro
