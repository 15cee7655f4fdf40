#pragma once
// Stacking many layers into one picture, as the album does with its slots.
#include <cstdint>
#include <vector>

#include "model/imaging/layer.h"

namespace pictaro {

// Lays the layers over each other in order, bottom first. The result is exactly what merging
// them pairwise from the bottom gives (each Merge with Crop and no mask, Background with alpha 0
// where no layer lies), positioned at the layers' top-left, with Transparency 255. It takes one
// pass over each layer instead of one over the growing result per layer, so layers far apart
// cost their own pixels rather than the area between them. No layers give a new (transparent)
// TQVMLayer, one layer comes back as it is. Throws Error when the result would be too large.
TQVMLayer StackLayers(std::vector<TQVMLayer> layers, std::uint32_t Background);

}  // namespace pictaro
