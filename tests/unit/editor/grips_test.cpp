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
  // A 200 x 100 slot at (1000, 300) showing a picture twice as wide as high, turned 12 degrees
  // (the turn stays as it is).
  const SlotGeometry start{1000, 300, 200, 100, 12};
  struct Case {
    Grip grip;
    double dx, dy;
    SlotGeometry expected;
  } const cases[] = {
      {Grip::kBottomRight, 40, 999, {1000, 300, 240, 120, 12}},  // the width leads a corner
      {Grip::kRight, -50, 0, {1000, 300, 150, 75, 12}},
      {Grip::kTopRight, 20, -5, {1000, 290, 220, 110, 12}},      // the bottom stays at 400
      {Grip::kTopLeft, -20, 0, {980, 290, 220, 110, 12}},        // right stays at 1200
      {Grip::kLeft, 100, 0, {1100, 300, 100, 50, 12}},
      {Grip::kBottomLeft, 10, 0, {1010, 300, 190, 95, 12}},
      {Grip::kBottom, 999, 30, {1000, 300, 260, 130, 12}},       // the height leads
      {Grip::kTop, 0, 50, {1000, 350, 100, 50, 12}},             // the bottom stays at 400
      // Never smaller than a pixel either way, however far it is dragged.
      {Grip::kBottomRight, -5000, 0, {1000, 300, 1, 1, 12}},
      {Grip::kTopLeft, 5000, 5000, {1199, 399, 1, 1, 12}},
      {Grip::kTop, 0, 5000, {1000, 399, 1, 1, 12}},
  };
  for (const Case& c : cases) {
    const SlotGeometry got = ResizeByGrip(start, c.grip, c.dx, c.dy, 0.5);
    EXPECT_EQ(got, c.expected) << "grip " << static_cast<int>(c.grip) << " by " << c.dx << ","
                               << c.dy << ": " << got.left << "," << got.top << " " << got.width
                               << "x" << got.height;
  }
}

TEST(Grips, WithoutAPictureTheBoxKeepsItsOwnProportions) {
  const SlotGeometry got = ResizeByGrip({0, 0, 300, 100, 0}, Grip::kRight, 300, 0, 0);
  EXPECT_EQ(got, (SlotGeometry{0, 0, 600, 200, 0}));
}

}  // namespace
}  // namespace pictaro
