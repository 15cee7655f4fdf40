// What dragging each of the eight grips does to a slot's box.
#include "editor/layers/grips.h"

#include <gtest/gtest.h>

namespace pictaro {
namespace {

TEST(Grips, CentresRunClockwiseFromTheTopLeft) {
  const auto centres = GripCentres(10, 20, 100, 50);
  const PointF expected[] = {{10, 20}, {60, 20},  {110, 20}, {110, 45},
                             {110, 70}, {60, 70}, {10, 70},  {10, 45}};
  for (int i = 0; i < kGripCount; ++i) {
    EXPECT_EQ(centres[i].x, expected[i].x) << i;
    EXPECT_EQ(centres[i].y, expected[i].y) << i;
  }
}

TEST(Grips, EachGripResizesWithTheProportionsAndHoldsTheOppositeSide) {
  // An upright 200 x 100 slot at (1000, 300) showing a picture twice as wide as high.
  const SlotGeometry start{1000, 300, 200, 100, 0};
  struct Case {
    Grip grip;
    double dx, dy;
    SlotGeometry expected;
  } const cases[] = {
      {Grip::kBottomRight, 40, 999, {1000, 300, 240, 120, 0}},  // the width leads a corner
      {Grip::kRight, -50, 0, {1000, 300, 150, 75, 0}},
      {Grip::kTopRight, 20, -5, {1000, 290, 220, 110, 0}},      // the bottom stays at 400
      {Grip::kTopLeft, -20, 0, {980, 290, 220, 110, 0}},        // right stays at 1200
      {Grip::kLeft, 100, 0, {1100, 300, 100, 50, 0}},
      {Grip::kBottomLeft, 10, 0, {1010, 300, 190, 95, 0}},
      {Grip::kBottom, 999, 30, {1000, 300, 260, 130, 0}},       // the height leads
      {Grip::kTop, 0, 50, {1000, 350, 100, 50, 0}},             // the bottom stays at 400
      // Never smaller than a pixel either way, however far it is dragged.
      {Grip::kBottomRight, -5000, 0, {1000, 300, 1, 1, 0}},
      {Grip::kTopLeft, 5000, 5000, {1199, 399, 1, 1, 0}},
      {Grip::kTop, 0, 5000, {1000, 399, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    const SlotGeometry got = ResizeByGrip(start, c.grip, c.dx, c.dy, 0.5);
    EXPECT_EQ(got, c.expected) << "grip " << static_cast<int>(c.grip) << " by " << c.dx << ","
                               << c.dy << ": " << got.left << "," << got.top << " " << got.width
                               << "x" << got.height;
  }
}

TEST(Grips, ATurnedSlotResizesAlongItsOwnSidesAndItsOppositeSideStaysOnTheScreen) {
  // 200 x 100 at (1000, 300), middle (1100, 350), turned a quarter counter-clockwise: on the
  // screen it stands 100 wide and 200 high, its own right side on top at y 250.
  const SlotGeometry start{1000, 300, 200, 100, 90};
  const auto grips = TurnedGripCentres(start);
  EXPECT_NEAR(grips[static_cast<int>(Grip::kRight)].x, 1100, 1e-9);
  EXPECT_NEAR(grips[static_cast<int>(Grip::kRight)].y, 250, 1e-9);
  EXPECT_NEAR(grips[static_cast<int>(Grip::kLeft)].y, 450, 1e-9);
  EXPECT_NEAR(grips[static_cast<int>(Grip::kTopLeft)].x, 1050, 1e-9);  // own top-left: bottom-left
  EXPECT_NEAR(grips[static_cast<int>(Grip::kTopLeft)].y, 450, 1e-9);

  // The right grip dragged 50 up (and a little sideways, which is across the slot's length)
  // lengthens the slot by 50; as upright, its own left and top sides stay: the own top-left
  // corner does not move on the screen.
  const SlotGeometry longer = ResizeByGrip(start, Grip::kRight, 7, -50, 0.5);
  EXPECT_EQ(longer.width, 250);
  EXPECT_EQ(longer.height, 125);
  EXPECT_EQ(longer.angle, 90);
  const auto after = TurnedGripCentres(longer);
  const int topLeft = static_cast<int>(Grip::kTopLeft);
  EXPECT_NEAR(after[topLeft].x, grips[topLeft].x, 0.5);
  EXPECT_NEAR(after[topLeft].y, grips[topLeft].y, 0.5);
  EXPECT_NEAR(after[static_cast<int>(Grip::kRight)].y, 200, 0.5);

  // At 30 degrees the corner opposite the dragged one stays where it was.
  const SlotGeometry tilted{1000, 300, 200, 100, 30};
  const SlotGeometry grown = ResizeByGrip(tilted, Grip::kBottomRight, 40, 10, 0.5);
  const int opposite = static_cast<int>(Grip::kTopLeft);
  EXPECT_NEAR(TurnedGripCentres(grown)[opposite].x, TurnedGripCentres(tilted)[opposite].x, 1);
  EXPECT_NEAR(TurnedGripCentres(grown)[opposite].y, TurnedGripCentres(tilted)[opposite].y, 1);
  EXPECT_GT(grown.width, 200);
}

TEST(Grips, WithoutAPictureTheBoxKeepsItsOwnProportions) {
  const SlotGeometry got = ResizeByGrip({0, 0, 300, 100, 0}, Grip::kRight, 300, 0, 0);
  EXPECT_EQ(got, (SlotGeometry{0, 0, 600, 200, 0}));
}

}  // namespace
}  // namespace pictaro
