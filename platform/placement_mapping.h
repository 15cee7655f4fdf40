#pragma once
// How the wallpaper placement numbers Corvana keeps ("WallpaperStyle", "TileWallpaper") meet the
// placement names of each desktop. The numbers are read with the style-code rule
// (WallpaperStyleCode): "WallpaperStyle" when it is not 0, else tile when "TileWallpaper" is not
// 0, else centre. A desktop placement always reads as one canonical pair, whose style code draws
// the picture as that desktop does, and maps back to the same desktop placement.
#include <optional>
#include <string_view>

namespace pictaro {

enum class Placement {
  kCentre,            // centred; a larger picture shows its middle
  kTile,              // tiled from the top-left corner
  kStretch,
  kFit,               // scaled to fit, letterboxed
  kFill,              // scaled to cover, cut at the edges
  kSpan,              // one picture over all monitors
  kTileCentred,       // tiled with one tile in the middle (Plasma's Tile)
  kTileVertically,    // stretched to the width, tiled downwards
  kTileHorizontally,  // stretched to the height, tiled across
};

struct PlacementNumbers {
  int style = 0;
  int tile = 0;
  bool operator==(const PlacementNumbers&) const = default;
};

// centre (40,0), tile (0,1), stretch (2,0), fit (6,0), fill (10,0), span (22,0), centred tiles
// (41,0), tiled vertically (42,0), tiled horizontally (43,0): the style codes of
// model/imaging/wallpaper_placement.h.
PlacementNumbers NumbersOfPlacement(Placement placement);
// Nothing for a style no placement has (3, 7, ...). Style 1 (what Corvana writes for its own
// screen-sized picture) is tile, and style 0 (the classic centre) is centre, by the style-code
// rule.
std::optional<Placement> PlacementOfNumbers(int style, int tile);

// GNOME's org.gnome.desktop.background picture-options. "none" is not a placement: it reads as
// nothing here, and the backends read it as "no picture". The tilings GNOME lacks are written
// as "wallpaper".
std::string_view GnomeOptionOfPlacement(Placement placement);
std::optional<Placement> PlacementOfGnomeOption(std::string_view option);

// XFCE's image-style: 1 centered, 2 tiled, 3 stretched, 4 scaled, 5 zoomed, 6 spanning; 0 (none)
// and unknown numbers read as nothing. The tilings XFCE lacks are written as 2.
int XfceStyleOfPlacement(Placement placement);
std::optional<Placement> PlacementOfXfceStyle(int style);
inline constexpr int kXfceStyleNone = 0;

// Plasma's org.kde.image FillMode (Qt's Image.fillMode): 0 Stretch, 1 PreserveAspectFit,
// 2 PreserveAspectCrop, 3 Tile (centred tiles), 4 TileVertically, 5 TileHorizontally, 6 Pad.
// Plasma cannot span: span has no FillMode. Tiles from the corner are written as Tile.
std::optional<int> KdeFillModeOfPlacement(Placement placement);
std::optional<Placement> PlacementOfKdeFillMode(int fillMode);

}  // namespace pictaro
