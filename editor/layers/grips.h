#pragma once
// The eight resize grips of a selected slot and what dragging each does to the slot's box.
#include <array>

#include "editor/layers/layer_model.h"

namespace pictaro {

// Clockwise from the top-left corner.
enum class Grip { kTopLeft, kTop, kTopRight, kRight, kBottomRight, kBottom, kBottomLeft, kLeft };
inline constexpr int kGripCount = 8;

struct PointF {
  double x = 0;
  double y = 0;
};

// The grip centres of a box at (left, top), width x height, in Grip order.
std::array<PointF, kGripCount> GripCentres(double left, double top, double width, double height);

// Where the grips of a slot show on the screen: those of its box turned with it about the box's
// middle (the box's own grip centres when upright).
std::array<PointF, kGripCount> TurnedGripCentres(const SlotGeometry& slot);

// The box after dragging `grip` of `start` by (dx, dy) on the screen. The size keeps the
// proportions heightPerWidth (the slot's picture's); a side grip sets the size from the side it
// moves (the top and bottom grips from the height). The side opposite the grip stays where it
// was on the screen (for the top and bottom grips the left edge). Neither side gets smaller than
// 1 pixel. A turned slot is resized along its own sides: the drag is measured in the slot's
// turned frame, and the box moves so that the opposite side stays put as the turn shows it.
// The angle stays.
SlotGeometry ResizeByGrip(const SlotGeometry& start, Grip grip, double dx, double dy,
                          double heightPerWidth);

}  // namespace pictaro
