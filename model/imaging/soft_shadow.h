#pragma once
#include <cstdint>
#include <vector>

#include "model/core/bitmap.h"
#include "model/core/pixel_window.h"

namespace pictaro {

// Adds a black drop shadow at full intensity under the picture's opaque parts: the canvas grows
// by max(2 * max(|offsetX|, |offsetY|) + trunc(radius * 5), 1) each way with the picture
// centred, the alpha plane is blurred by a Gaussian of standard deviation radius, moved by the
// offset, and laid under the picture. Grey and 1-bit bitmaps become 24-bit colour first.
void AddSoftShadow(Bitmap& bitmap, double radius, std::int32_t offsetX, std::int32_t offsetY);

// How much AddSoftShadow grows the canvas each way; the picture lies at (growth / 2, growth / 2).
std::int64_t SoftShadowGrowth(double radius, std::int32_t offsetX, std::int32_t offsetY);
// How far a picture pixel's shadow reaches: the blur's reach and the offset.
std::int64_t SoftShadowReach(double radius, std::int32_t offsetX, std::int32_t offsetY);

// The part `window` of what AddSoftShadow makes of a pictureWidth x pictureHeight picture, pixel
// for pixel, from `part`: the picture's pixels in `partArea` (picture coordinates), which must
// hold every picture pixel within SoftShadowReach of the window (the window taken back by the
// growth / 2 shift). A picture far larger than the screen is shadowed only where it is seen.
Bitmap SoftShadowPart(const Bitmap& part, const PixelWindow& partArea, std::int64_t pictureWidth,
                      std::int64_t pictureHeight, double radius, std::int32_t offsetX,
                      std::int32_t offsetY, const PixelWindow& window);

// The blur kernel of AddSoftShadow: weights for d = -n..n (index d + n) in 1/65536ths, the
// quantised Gaussian cut to its widest non-zero tap (n >= 1).
std::vector<std::int32_t> ShadowKernel(double radius);

}  // namespace pictaro
