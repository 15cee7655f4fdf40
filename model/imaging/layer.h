#pragma once
// A picture placed at a position, with an alpha cap, and the one compositing step of the album:
// Merge lays an upper layer (optionally cut by a grey mask) over this one.
#include <cstdint>

#include "model/core/bitmap.h"

namespace pictaro {

class TQVMLayer {
 public:
  // A new layer is fully transparent: a 1 x 1 colour bitmap whose one alpha value is 0.
  TQVMLayer();

  int Width() const { return Bitmap.width(); }
  int Height() const { return Bitmap.height(); }

  // Composites Upper (its alpha capped by its Transparency, and by Mask's grey levels when a
  // mask is given) over this layer (alpha capped by this Transparency) with straight-alpha
  // source-over, into Dest. Dest covers both layers: with Crop its top-left is at
  // (min(Left, Upper.Left), min(Top, Upper.Top)), without it at the origin. Where neither layer
  // lies, Dest gets Background (0x00BBGGRR) with alpha 0. Dest loses its alpha plane when every
  // pixel is opaque. Mask must have Upper's position and size; its bitmap is converted to 8-bit
  // grey in place and stays so. Dest must not be the bitmap of any of the layers.
  // Throws Error when the result would be too large to hold.
  void Merge(const TQVMLayer& Upper, TQVMLayer* Mask, pictaro::Bitmap& Dest,
             std::uint32_t Background, bool Crop) const;

  std::int32_t Left = 0;
  std::int32_t Top = 0;
  // Cap on every alpha value of the layer during Merge, 0..255.
  std::int32_t Transparency = 255;
  pictaro::Bitmap Bitmap;
};

}  // namespace pictaro
