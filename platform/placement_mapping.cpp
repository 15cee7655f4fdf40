#include "platform/placement_mapping.h"

#include <array>

namespace pictaro {
namespace {

struct Row {
  Placement placement;
  PlacementNumbers numbers;
  std::string_view gnome;
  int xfce;
  std::optional<int> kde;
};

constexpr std::array<Row, 6> kRows{{
    {Placement::kCentre, {0, 0}, "centered", 1, 6},
    {Placement::kTile, {0, 1}, "wallpaper", 2, 3},
    {Placement::kStretch, {2, 0}, "stretched", 3, 0},
    {Placement::kFit, {6, 0}, "scaled", 4, 1},
    {Placement::kFill, {10, 0}, "zoom", 5, 2},
    {Placement::kSpan, {22, 0}, "spanned", 6, std::nullopt},
}};

const Row& RowOf(Placement placement) {
  for (const Row& row : kRows) {
    if (row.placement == placement) return row;
  }
  return kRows[0];  // every enumerator has a row
}

// Plasma's TileVertically and TileHorizontally.
constexpr int kKdeTileVertically = 4;
constexpr int kKdeTileHorizontally = 5;

}  // namespace

PlacementNumbers NumbersOfPlacement(Placement placement) { return RowOf(placement).numbers; }

std::optional<Placement> PlacementOfNumbers(int style, int tile) {
  const int code = style != 0 ? style : (tile != 0 ? 1 : 0);
  if (code == 1) return Placement::kTile;
  for (const Row& row : kRows) {
    if (row.numbers.tile == 0 && row.numbers.style == code) return row.placement;
  }
  return std::nullopt;
}

std::string_view GnomeOptionOfPlacement(Placement placement) { return RowOf(placement).gnome; }

std::optional<Placement> PlacementOfGnomeOption(std::string_view option) {
  for (const Row& row : kRows) {
    if (row.gnome == option) return row.placement;
  }
  return std::nullopt;
}

int XfceStyleOfPlacement(Placement placement) { return RowOf(placement).xfce; }

std::optional<Placement> PlacementOfXfceStyle(int style) {
  for (const Row& row : kRows) {
    if (row.xfce == style) return row.placement;
  }
  return std::nullopt;
}

std::optional<int> KdeFillModeOfPlacement(Placement placement) { return RowOf(placement).kde; }

std::optional<Placement> PlacementOfKdeFillMode(int fillMode) {
  if (fillMode == kKdeTileVertically || fillMode == kKdeTileHorizontally) return Placement::kTile;
  for (const Row& row : kRows) {
    if (row.kde == fillMode) return row.placement;
  }
  return std::nullopt;
}

}  // namespace pictaro
