#pragma once
// LayoutSlot: one slot of a layout file as it is stored, and where it lies on a screen.
//
// Slots are anchored to the screen's right edge: "l" is the distance from the screen's right edge
// to the slot's left edge, so on a screen W wide the slot's box starts at x = W - l; "t" is its
// top, "r" and "b" are its width and height (not coordinates). "rot" turns the slot's picture
// counter-clockwise about the middle of its box, in degrees; layouts without it stand upright.
//
// The one overflow rule: the stored fields are any 32-bit integers a hand-edited file holds, and
// every screen number made from them is worked out in 64 bits and wrapped to 32 bits, the way
// the layout's own integers wrap (WrapToInt32). No conversion overflows, at any value.
#include <cstdint>
#include <string>
#include <vector>

namespace pictaro {

// A box on the screen: its top-left corner and its size.
struct ScreenBox {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  // Whether (x, y) lies in the box, both edges included (a box w wide answers for w + 1
  // columns). Worked out in 64 bits: a box at the end of the range never wraps round to a hit.
  bool Holds(std::int64_t x, std::int64_t y) const;

  friend bool operator==(const ScreenBox&, const ScreenBox&) = default;
};

struct LayoutSlot {
  std::int32_t l = 0;
  std::int32_t t = 0;
  std::int32_t r = 0;
  std::int32_t b = 0;
  std::string fn;  // frame image relative to the program folder, "" for none
  double rot = 0;  // degrees counter-clockwise, in (-180, 180]; 0 when upright

  // The slot placed for a screen `screenWidth` wide.
  static LayoutSlot FromBox(const ScreenBox& box, std::int32_t screenWidth, std::string fn = "",
                            double rot = 0);

  // The upright box: (W - l, t), r x b.
  ScreenBox Box(std::int32_t screenWidth) const;
  // The box of the picture turned by `rot` about the box's middle: the turned picture's canvas
  // (as Rotate grows it for an r x b picture) centred on the box. The upright box when not turned.
  ScreenBox TurnedBounds(std::int32_t screenWidth) const;
  bool Turned() const { return rot != 0; }

  friend bool operator==(const LayoutSlot&, const LayoutSlot&) = default;
};

// A picture `width` x `height` centred on `box` (halves rounded towards the top-left).
ScreenBox CentreOnBox(const ScreenBox& box, std::int64_t width, std::int64_t height);

// An angle as a slot keeps it: turned into (-180, 180]; anything not finite is upright (0).
double NormalisedAngle(double degrees);

// The album's anchor that a layout file keeps with its slots: "OffsetX" the least distance from
// the screen's right edge to a slot's right edge, "OffsetY" the least top, each at most the
// screen's width or height; both 0 without slots. A turned slot counts with its turned bounds.
struct AlbumOffsets {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const AlbumOffsets&, const AlbumOffsets&) = default;
};
AlbumOffsets OffsetsOfSlots(const std::vector<LayoutSlot>& slots, std::int32_t screenWidth,
                            std::int32_t screenHeight);

}  // namespace pictaro
