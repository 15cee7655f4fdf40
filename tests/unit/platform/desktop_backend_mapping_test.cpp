#include <gtest/gtest.h>

#include "platform/placement_mapping.h"

namespace pictaro {
namespace {

struct Row {
  Placement placement;
  PlacementNumbers numbers;
  const char* gnome;
  int xfce;
  std::optional<int> kde;
};

// Written out from the desktops' own documentation, independently of the code's table.
const Row kRows[] = {
    {Placement::kCentre, {0, 0}, "centered", 1, 6},
    {Placement::kTile, {0, 1}, "wallpaper", 2, 3},
    {Placement::kStretch, {2, 0}, "stretched", 3, 0},
    {Placement::kFit, {6, 0}, "scaled", 4, 1},
    {Placement::kFill, {10, 0}, "zoom", 5, 2},
    {Placement::kSpan, {22, 0}, "spanned", 6, std::nullopt},
};

TEST(PlacementMapping, EveryPlacementMapsBothWaysOnEveryDesktop) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.gnome);
    EXPECT_EQ(NumbersOfPlacement(row.placement), row.numbers);
    EXPECT_EQ(PlacementOfNumbers(row.numbers.style, row.numbers.tile), row.placement);
    EXPECT_EQ(GnomeOptionOfPlacement(row.placement), row.gnome);
    EXPECT_EQ(PlacementOfGnomeOption(row.gnome), row.placement);
    EXPECT_EQ(XfceStyleOfPlacement(row.placement), row.xfce);
    EXPECT_EQ(PlacementOfXfceStyle(row.xfce), row.placement);
    EXPECT_EQ(KdeFillModeOfPlacement(row.placement), row.kde);
    if (row.kde) {
      EXPECT_EQ(PlacementOfKdeFillMode(*row.kde), row.placement);
    }
  }
}

TEST(PlacementMapping, NumbersFollowTheStyleCodeRule) {
  struct Case {
    int style, tile;
    std::optional<Placement> placement;
  };
  const Case cases[] = {
      {1, 0, Placement::kTile},     // what Corvana writes for its own picture
      {0, 5, Placement::kTile},     // any tile number but 0 tiles
      {2, 1, Placement::kStretch},  // a style other than 0 wins over the tile number
      {6, 1, Placement::kFit},
      {3, 0, std::nullopt},
      {7, 0, std::nullopt},
      {-1, 0, std::nullopt},
      {22, 1, Placement::kSpan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + "," + std::to_string(c.tile));
    EXPECT_EQ(PlacementOfNumbers(c.style, c.tile), c.placement);
  }
}

TEST(PlacementMapping, NamesWithoutPlacementReadAsNothing) {
  EXPECT_EQ(PlacementOfGnomeOption("none"), std::nullopt);
  EXPECT_EQ(PlacementOfGnomeOption("Centered"), std::nullopt);
  EXPECT_EQ(PlacementOfGnomeOption(""), std::nullopt);
  EXPECT_EQ(PlacementOfXfceStyle(0), std::nullopt);
  EXPECT_EQ(PlacementOfXfceStyle(7), std::nullopt);
  EXPECT_EQ(PlacementOfKdeFillMode(7), std::nullopt);
  EXPECT_EQ(PlacementOfKdeFillMode(-1), std::nullopt);
}

TEST(PlacementMapping, PlasmaTilingInOneDirectionReadsAsTile) {
  EXPECT_EQ(PlacementOfKdeFillMode(4), Placement::kTile);
  EXPECT_EQ(PlacementOfKdeFillMode(5), Placement::kTile);
}

}  // namespace
}  // namespace pictaro
