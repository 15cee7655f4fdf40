#pragma once
// How the wallpaper placement numbers Corvana keeps ("WallpaperStyle", "TileWallpaper") meet the
// placement names of each desktop. The numbers are read with the same rule Corvana uses for its
// style code: "WallpaperStyle" when it is not 0, else tile when "TileWallpaper" is not 0, else
// centre. A desktop placement always reads as one of the six canonical pairs, so whatever a
// backend hands out maps back to the same desktop placement.
#include <optional>
#include <string_view>

namespace pictaro {

enum class Placement { kCentre, kTile, kStretch, kFit, kFill, kSpan };

struct PlacementNumbers {
  int style = 0;
  int tile = 0;
  bool operator==(const PlacementNumbers&) const = default;
};

// centre (0,0), tile (0,1), stretch (2,0), fit (6,0), fill (10,0), span (22,0).
PlacementNumbers NumbersOfPlacement(Placement placement);
// Nothing for a style the desktops do not know (3, 7, ...). Style 1 (what Corvana writes for its
// own screen-sized picture) is tile, by the style-code rule.
std::optional<Placement> PlacementOfNumbers(int style, int tile);

// GNOME's org.gnome.desktop.background picture-options. "none" is not a placement: it reads as
// nothing here, and the backends read it as "no picture".
std::string_view GnomeOptionOfPlacement(Placement placement);
std::optional<Placement> PlacementOfGnomeOption(std::string_view option);

// XFCE's image-style: 1 centered, 2 tiled, 3 stretched, 4 scaled, 5 zoomed, 6 spanning; 0 (none)
// and unknown numbers read as nothing.
int XfceStyleOfPlacement(Placement placement);
std::optional<Placement> PlacementOfXfceStyle(int style);
inline constexpr int kXfceStyleNone = 0;

// Plasma's org.kde.image FillMode (Qt's Image.fillMode): 6 Pad, 3 Tile, 0 Stretch,
// 1 PreserveAspectFit, 2 PreserveAspectCrop. Plasma cannot span: span has no FillMode. Tiling in
// one direction only (4, 5) reads as tile.
std::optional<int> KdeFillModeOfPlacement(Placement placement);
std::optional<Placement> PlacementOfKdeFillMode(int fillMode);

}  // namespace pictaro
