#pragma once
// How the desktop's two placement numbers become the style code that the background is drawn by.

namespace pictaro {

inline constexpr int kStyleCentre = 0;
inline constexpr int kStyleTile = 1;
inline constexpr int kStyleStretch = 2;

// `wallpaperStyle` when it is not 0; otherwise tile when `tileWallpaper` is not 0, else centre.
// Codes other than 0, 1 and 2 draw no picture.
inline int WallpaperStyleCode(int wallpaperStyle, int tileWallpaper) {
  if (wallpaperStyle != 0) return wallpaperStyle;
  return tileWallpaper != 0 ? kStyleTile : kStyleCentre;
}

}  // namespace pictaro
