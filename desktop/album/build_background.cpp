/*
 * Paints the screen-sized fill first and only then tries the wallpaper, so a missing or
 * unrecognised file returns early with a full, opaque background already in place.
 */
#include "desktop/album/build_background.h"

#include <utility>

#include "model/core/file_io.h"
#include "model/picture_io/picture_io.h"

namespace pictaro {

void BuildBackground(Bitmap& dest, const std::string& picturePath, int styleCode,
                     const DesktopFill& fill, int width, int height) {
  PaintDesktopFill(dest, fill, width, height);
  if (!FileExists(picturePath)) return;
  Bitmap picture;
  if (!LoadPictureByContent(picturePath, picture) || picture.empty()) return;
  // Only fit, fill and span scale the picture to a box, so only they ask PlacePicture for that
  // box's size and pass it to RedrawDrawingAtSize before drawing.
  if (styleCode == kStyleFit || styleCode == kStyleFill || styleCode == kStyleSpan) {
    // A drawing scaled by one factor is drawn afresh at the size it is shown at.
    const PictureBox box = PlacePicture(styleCode, picture.width(), picture.height(), width, height);
    RedrawDrawingAtSize(picturePath, box.width, box.height, picture);
  }
  DrawWallpaperPicture(dest, std::move(picture), styleCode);
}

// The colour becomes a solid fill with both colours equal, so this gives exactly what the
// DesktopFill overload gives.
void BuildBackground(Bitmap& dest, const std::string& picturePath, int styleCode,
                     std::uint32_t colour, int width, int height) {
  BuildBackground(dest, picturePath, styleCode, DesktopFill{colour, colour, Shading::kSolid}, width,
                  height);
}

}  // namespace pictaro
