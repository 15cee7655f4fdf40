#pragma once
// How a wallpaper picture is laid on a screen: the style codes Corvana keeps, the box each code
// puts the picture in, and the desktop's own colour or gradient where the picture leaves the
// screen uncovered. Corvana's background and the bare X11 root picture are both drawn here.
#include <cstdint>

#include "model/core/bitmap.h"

namespace pictaro {

// Style codes. 0, 1 and 2 are the classic numbers with their classic arithmetic; 6, 10 and 22
// are the classic numbers of fit, fill and span; 40 to 43 are the placements some desktops have
// and the classic numbers lack.
inline constexpr int kStyleCentre = 0;            // centred, a larger picture pinned top-left
inline constexpr int kStyleTile = 1;              // tiled from the top-left corner
inline constexpr int kStyleStretch = 2;           // stretched over the whole screen
inline constexpr int kStyleFit = 6;               // scaled to fit, centred, letterboxed
inline constexpr int kStyleFill = 10;             // scaled to cover, centred, cut at the edges
inline constexpr int kStyleSpan = 22;             // one picture over all monitors, covering
inline constexpr int kStyleCentreMiddle = 40;     // centred, a larger picture shows its middle
inline constexpr int kStyleTileCentred = 41;      // tiled with one tile in the middle
inline constexpr int kStyleTileVertically = 42;   // stretched to the width, tiled downwards
inline constexpr int kStyleTileHorizontally = 43; // stretched to the height, tiled across

// `wallpaperStyle` when it is not 0; otherwise tile when `tileWallpaper` is not 0, else centre.
inline int WallpaperStyleCode(int wallpaperStyle, int tileWallpaper) {
  if (wallpaperStyle != 0) return wallpaperStyle;
  return tileWallpaper != 0 ? kStyleTile : kStyleCentre;
}

// Where the picture, scaled as the code says, lies on the screen. Parts outside the screen are
// cut away; a tiling code gives the box of the tile that its pattern starts from.
struct PictureBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PictureBox&) const = default;
};

// The box of a `pictureWidth` x `pictureHeight` picture on a `screenWidth` x `screenHeight`
// screen. Offsets are half the difference of the sizes, truncated towards zero (code 0 clamps
// them at 0); scaled sides are rounded to the nearest pixel, at least 1.
// A code with no placement of its own is drawn as centred (40): the picture is never lost.
PictureBox PlacePicture(int styleCode, int pictureWidth, int pictureHeight, int screenWidth,
                        int screenHeight);

// The desktop's colour where no picture covers it: one colour, or a gradient from the first
// colour (top or left) to the second (bottom or right).
enum class Shading { kSolid, kVertical, kHorizontal };

struct DesktopFill {
  std::uint32_t primary = 0;    // 0x00BBGGRR
  std::uint32_t secondary = 0;  // used by the gradients only
  Shading shading = Shading::kSolid;
  bool operator==(const DesktopFill&) const = default;
};

// Makes `dest` a `width` x `height` opaque 24-bit bitmap painted with `fill`. Gradient pixel i of
// n takes primary + (secondary - primary) * i / (n - 1) per channel, rounded.
void PaintDesktopFill(Bitmap& dest, const DesktopFill& fill, int width, int height);

// Draws the colour pixels of `picture` (alpha ignored) onto `dest` by `styleCode`. Scaled codes
// resample with the Hermite filter; 0, 1 and 2 keep their classic arithmetic.
void DrawWallpaperPicture(Bitmap& dest, Bitmap picture, int styleCode);

// Copies the colour pixels of `source` into `dest` with its top-left corner at (x, y), clipped
// to `dest`. Both must be 24-bit colour; alpha planes are ignored and left as they are.
void DrawOpaque(Bitmap& dest, const Bitmap& source, int x, int y);

}  // namespace pictaro
