#pragma once
#include <cstdint>
#include <vector>

#include "model/core/bitmap.h"

namespace pictaro {

// Adds a black drop shadow at full intensity under the picture's opaque parts: the canvas grows
// by max(2 * max(|offsetX|, |offsetY|) + trunc(radius * 5), 1) each way with the picture
// centred, the alpha plane is blurred by a Gaussian of standard deviation radius, moved by the
// offset, and laid under the picture. Grey and 1-bit bitmaps become 24-bit colour first.
void AddSoftShadow(Bitmap& bitmap, double radius, std::int32_t offsetX, std::int32_t offsetY);

// The blur kernel of AddSoftShadow: weights for d = -n..n (index d + n) in 1/65536ths, the
// quantised Gaussian cut to its widest non-zero tap (n >= 1).
std::vector<std::int32_t> ShadowKernel(double radius);

}  // namespace pictaro
