#pragma once
// Stacking many layers into one picture, as the album does with its slots.
#include <cstdint>
#include <vector>

#include "model/core/pixel_window.h"
#include "model/imaging/layer.h"

namespace pictaro {

// Lays the layers over each other in order, bottom first. The result is exactly what merging
// them pairwise from the bottom gives (each Merge with Crop and no mask, Background with alpha 0
// where no layer lies), positioned at the layers' top-left, with Transparency 255. It takes one
// pass over each layer instead of one over the growing result per layer, so layers far apart
// cost their own pixels rather than the area between them. No layers give a new (transparent)
// TQVMLayer, one layer comes back as it is. Throws Error when the result would be too large.
TQVMLayer StackLayers(std::vector<TQVMLayer> layers, std::uint32_t Background);

// The same stacking on a canvas of its own, `canvas` (positions as the layers'), which every
// layer must lie within: what the album shows of slots that are only drawn where they are seen.
// Throws Error for a layer outside the canvas or a canvas too large to hold.
TQVMLayer StackLayersWithin(const std::vector<TQVMLayer>& layers, std::uint32_t Background,
                            const PixelWindow& canvas);

// Lays the layer (its alpha capped by its Transparency) over `picture` in place, the layer's
// position counted from the picture's top-left; what falls outside the picture is cut away.
// The picture counts as opaque and stays without alpha plane. The pixels are exactly those of
// Merge of the layer over an opaque layer of the picture, cut back to the picture.
void LayOverOpaque(Bitmap& picture, const TQVMLayer& layer);

}  // namespace pictaro
