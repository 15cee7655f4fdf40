/*
 * Turns the album bitmap into a layer and flattens it onto the background, which keeps its size
 * and ends up opaque. The layer's right edge lies offsetX left of the area's right edge and moves
 * further left by the cut right part. Its top lies offsetY below the area's top and moves further
 * down by the cut top part.
 */
#include "desktop/album/wallpaper_image.h"

#include <utility>

#include "model/core/int32_wrap.h"
#include "model/imaging/layer.h"
#include "model/imaging/stack_layers.h"

namespace pictaro {

Bitmap BlendAlbumOverBackground(Bitmap background, AlbumPicture album,
                                const AlbumPlacement& placement) {
  TQVMLayer albumLayer;
  albumLayer.Bitmap = std::move(album.bitmap);
  const std::int64_t right = placement.areaRight.value_or(background.width());
  // The sum is formed in 64 bits before WrapToInt32 gives the coordinate. For example, right 1920,
  // width 400, offsetX 10 and no cut give Left 1510.
  albumLayer.Left =
      WrapToInt32(right - albumLayer.Width() - placement.offsetX - album.cut.right);
  albumLayer.Top =
      WrapToInt32(std::int64_t{placement.areaTop} + placement.offsetY + album.cut.top);
  albumLayer.Transparency = placement.transparency;
  // The background covers the whole screen, so the result is opaque.
  background.removeAlpha();
  LayOverOpaque(background, albumLayer);
  return background;
}

}  // namespace pictaro
