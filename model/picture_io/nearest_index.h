#pragma once
// The one nearest-neighbour rule of Pictaro. The JPEG sampler and the resampler of the imaging
// code must pick the very same source pixels, so both use this function.

namespace pictaro {

// The source index that destination index `i` (0 <= i < dstSize) reads when a row or column of
// srcSize pixels is stretched to dstSize pixels. The ratio is taken first, as a double, and then
// multiplied and truncated: changing the order changes which pixels are picked.
inline int NearestSourceIndex(int i, int srcSize, int dstSize) {
  return static_cast<int>(i * (static_cast<double>(srcSize) / dstSize));
}

}  // namespace pictaro
