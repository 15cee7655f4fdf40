/*
 * Maps each wallpaper placement, through one table, to Corvana's style numbers and to the GNOME,
 * XFCE and Plasma names. Writing takes the placement's own row. Reading scans the rows in order
 * and returns the first row whose name matches and whose read flag is set. The flags keep the
 * tilings a desktop lacks, which reuse another row's name, from reading back as themselves.
 */
#include "platform/placement_mapping.h"

#include <array>

#include "model/imaging/wallpaper_placement.h"

namespace pictaro {
namespace {

struct Row {
  Placement placement;
  PlacementNumbers numbers;
  std::string_view gnome;
  int xfce;
  std::optional<int> kde;
  // Whether reading the desktop's name gives this placement; a placement that a desktop lacks
  // is written under the nearest name that does read back as another placement.
  bool gnomeReads;
  bool xfceReads;
  bool kdeReads;
};

// The three tilings GNOME and XFCE lack repeat kTile's "wallpaper" and 2 with those read flags
// off, so both read as kTile. In Plasma, kTile's FillMode 3 is unread, so 3 reads as kTileCentred.
constexpr std::array<Row, 9> kRows{{
    {Placement::kCentre, {kStyleCentreMiddle, 0}, "centered", 1, 6, true, true, true},
    {Placement::kTile, {kStyleCentre, 1}, "wallpaper", 2, 3, true, true, false},
    {Placement::kStretch, {kStyleStretch, 0}, "stretched", 3, 0, true, true, true},
    {Placement::kFit, {kStyleFit, 0}, "scaled", 4, 1, true, true, true},
    {Placement::kFill, {kStyleFill, 0}, "zoom", 5, 2, true, true, true},
    {Placement::kSpan, {kStyleSpan, 0}, "spanned", 6, std::nullopt, true, true, false},
    {Placement::kTileCentred, {kStyleTileCentred, 0}, "wallpaper", 2, 3, false, false, true},
    {Placement::kTileVertically, {kStyleTileVertically, 0}, "wallpaper", 2, 4, false, false, true},
    {Placement::kTileHorizontally, {kStyleTileHorizontally, 0}, "wallpaper", 2, 5, false, false,
     true},
}};

const Row& RowOf(Placement placement) {
  for (const Row& row : kRows) {
    if (row.placement == placement) return row;
  }
  return kRows[0];  // every enumerator has a row
}

}  // namespace

PlacementNumbers NumbersOfPlacement(Placement placement) { return RowOf(placement).numbers; }

// WallpaperStyleCode folds the pair into one code. The tile and centre codes are answered first
// because kTile's row has tile 1 and kCentre's row holds kStyleCentreMiddle. Every other code is
// matched only against rows with tile 0.
std::optional<Placement> PlacementOfNumbers(int style, int tile) {
  const int code = WallpaperStyleCode(style, tile);
  if (code == kStyleTile) return Placement::kTile;
  if (code == kStyleCentre) return Placement::kCentre;
  for (const Row& row : kRows) {
    if (row.numbers.tile == 0 && row.numbers.style == code) return row.placement;
  }
  return std::nullopt;
}

std::string_view GnomeOptionOfPlacement(Placement placement) { return RowOf(placement).gnome; }

std::optional<Placement> PlacementOfGnomeOption(std::string_view option) {
  for (const Row& row : kRows) {
    if (row.gnomeReads && row.gnome == option) return row.placement;
  }
  return std::nullopt;
}

int XfceStyleOfPlacement(Placement placement) { return RowOf(placement).xfce; }

std::optional<Placement> PlacementOfXfceStyle(int style) {
  for (const Row& row : kRows) {
    if (row.xfceReads && row.xfce == style) return row.placement;
  }
  return std::nullopt;
}

std::optional<int> KdeFillModeOfPlacement(Placement placement) { return RowOf(placement).kde; }

// The optional is compared with an int, so kSpan's empty entry never matches.
std::optional<Placement> PlacementOfKdeFillMode(int fillMode) {
  for (const Row& row : kRows) {
    if (row.kdeReads && row.kde == fillMode) return row.placement;
  }
  return std::nullopt;
}

}  // namespace pictaro
