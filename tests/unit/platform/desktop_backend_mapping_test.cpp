#include <gtest/gtest.h>

#include "platform/placement_mapping.h"

namespace pictaro {
namespace {

// Every desktop name of a placement, written out from the desktops' own documentation,
// independently of the code's table. `reads` says whether reading the name gives the placement
// back (a placement the desktop lacks is written under a neighbour's name).
struct Row {
  Placement placement;
  PlacementNumbers numbers;
  const char* gnome;
  bool gnomeReads;
  int xfce;
  bool xfceReads;
  std::optional<int> kde;
  bool kdeReads;
};

const Row kRows[] = {
    {Placement::kCentre, {40, 0}, "centered", true, 1, true, 6, true},
    {Placement::kTile, {0, 1}, "wallpaper", true, 2, true, 3, false},
    {Placement::kStretch, {2, 0}, "stretched", true, 3, true, 0, true},
    {Placement::kFit, {6, 0}, "scaled", true, 4, true, 1, true},
    {Placement::kFill, {10, 0}, "zoom", true, 5, true, 2, true},
    {Placement::kSpan, {22, 0}, "spanned", true, 6, true, std::nullopt, false},
    {Placement::kTileCentred, {41, 0}, "wallpaper", false, 2, false, 3, true},
    {Placement::kTileVertically, {42, 0}, "wallpaper", false, 2, false, 4, true},
    {Placement::kTileHorizontally, {43, 0}, "wallpaper", false, 2, false, 5, true},
};

TEST(PlacementMapping, EveryPlacementMapsBothWaysOnEveryDesktop) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::to_string(row.numbers.style) + "," + std::to_string(row.numbers.tile));
    EXPECT_EQ(NumbersOfPlacement(row.placement), row.numbers);
    EXPECT_EQ(PlacementOfNumbers(row.numbers.style, row.numbers.tile), row.placement);
    EXPECT_EQ(GnomeOptionOfPlacement(row.placement), row.gnome);
    EXPECT_EQ(PlacementOfGnomeOption(row.gnome) == row.placement, row.gnomeReads);
    EXPECT_EQ(XfceStyleOfPlacement(row.placement), row.xfce);
    EXPECT_EQ(PlacementOfXfceStyle(row.xfce) == row.placement, row.xfceReads);
    EXPECT_EQ(KdeFillModeOfPlacement(row.placement), row.kde);
    if (row.kde) {
      EXPECT_EQ(PlacementOfKdeFillMode(*row.kde) == row.placement, row.kdeReads);
    }
  }
}

// Every value each desktop can hold reads as a placement whose numbers write the same value back.
TEST(PlacementMapping, EveryDesktopValueSurvivesAReadAndAWrite) {
  for (const char* option : {"wallpaper", "centered", "scaled", "stretched", "zoom", "spanned"}) {
    const auto placement = PlacementOfGnomeOption(option);
    ASSERT_TRUE(placement) << option;
    const PlacementNumbers numbers = NumbersOfPlacement(*placement);
    EXPECT_EQ(GnomeOptionOfPlacement(*PlacementOfNumbers(numbers.style, numbers.tile)), option);
  }
  for (int style = 1; style <= 6; ++style) {
    const auto placement = PlacementOfXfceStyle(style);
    ASSERT_TRUE(placement) << style;
    const PlacementNumbers numbers = NumbersOfPlacement(*placement);
    EXPECT_EQ(XfceStyleOfPlacement(*PlacementOfNumbers(numbers.style, numbers.tile)), style);
  }
  for (int fillMode = 0; fillMode <= 6; ++fillMode) {
    const auto placement = PlacementOfKdeFillMode(fillMode);
    ASSERT_TRUE(placement) << fillMode;
    const PlacementNumbers numbers = NumbersOfPlacement(*placement);
    EXPECT_EQ(KdeFillModeOfPlacement(*PlacementOfNumbers(numbers.style, numbers.tile)), fillMode);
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
      {0, 0, Placement::kCentre},   // the classic centre is written as the desktops' centre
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

}  // namespace
}  // namespace pictaro
