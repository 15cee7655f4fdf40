#include "desktop/album/wallpaper_image.h"

#include <utility>

#include "desktop/album/int32_wrap.h"
#include "model/imaging/crop.h"
#include "model/imaging/layer.h"

namespace pictaro {

Bitmap BlendAlbumOverBackground(Bitmap background, Bitmap album, const AlbumPlacement& placement) {
  const int width = background.width();
  const int height = background.height();
  TQVMLayer backgroundLayer;
  backgroundLayer.Bitmap = std::move(background);
  TQVMLayer albumLayer;
  albumLayer.Bitmap = std::move(album);
  albumLayer.Left =
      WrapToInt32(std::int64_t{width} - albumLayer.Width() - placement.offsetX);
  albumLayer.Top = placement.offsetY;
  albumLayer.Transparency = placement.transparency;

  Bitmap merged;
  backgroundLayer.Merge(albumLayer, nullptr, merged, 0xFF0000, true);

  // Merge shifts both layers right (down) by the album's overhang past the left (top) edge, so
  // the screen starts there in the merged picture.
  const int x = albumLayer.Left < 0 ? -albumLayer.Left : 0;
  const int y = albumLayer.Top < 0 ? -albumLayer.Top : 0;
  Crop(merged, x, y, x + width - 1, y + height - 1);
  // The background covers the whole screen, so what is left is opaque.
  merged.removeAlpha();
  return merged;
}

}  // namespace pictaro
