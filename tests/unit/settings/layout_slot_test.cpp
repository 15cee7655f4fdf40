// Where a layout slot lies on a screen, at ordinary values and at the ends of the 32-bit range
// (the sanitizer build stops on any overflow here).
#include "model/settings/layout_slot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace pictaro {
namespace {

// The two ends of the 32-bit range show that the Box and FromBox arithmetic wraps instead of
// overflowing.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Sets the four fields directly, without FromBox; rot defaults to 0, which is upright.
LayoutSlot Slot(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, double rot = 0) {
  LayoutSlot slot;
  slot.l = l;
  slot.t = t;
  slot.r = r;
  slot.b = b;
  slot.rot = rot;
  return slot;
}

// One case: a slot, the screen width, and the expected left, top, width and height on screen.
struct BoxCase {
  const char* what;
  LayoutSlot slot;
  std::int32_t screenWidth;
  ScreenBox box;
};

// Box computes left = width - l, so l = 300 gives 980 on 1280 and 724 on 1024. At the range ends
// the subtraction wraps modulo 2^32: l = -2^31 on 1280 gives kMin + 1280.
TEST(LayoutSlot, BoxAndBackAtEveryValue) {
  const BoxCase cases[] = {
      {"l measured from the right edge", Slot(300, 50, 200, 100), 1280, {980, 50, 200, 100}},
      {"the screen width counts", Slot(300, 50, 200, 100), 1024, {724, 50, 200, 100}},
      {"beyond the left edge", Slot(1400, -20, 80, 60), 1280, {-120, -20, 80, 60}},
      {"beyond the right edge", Slot(-50, 0, 10, 10), 1280, {1330, 0, 10, 10}},
      {"l = -2^31 wraps", Slot(kMin, 0, 1, 1), 1280, {kMin + 1280, 0, 1, 1}},
      {"l = 2^31 - 1 on a zero screen", Slot(kMax, 0, 1, 1), 0, {-kMax, 0, 1, 1}},
      {"W - l just past 2^31 wraps", Slot(-1, 0, 1, 1), kMax, {kMin, 0, 1, 1}},
      {"l = -2^31 on the widest screen", Slot(kMin, kMin, kMax, kMin), kMax, {-1, kMin, kMax, kMin}},
      {"l = 2^31 - 1, t = 2^31 - 1", Slot(kMax, kMax, 0, 0), 1920, {1920 - kMax, kMax, 0, 0}},
  };
  for (const BoxCase& c : cases) {
    EXPECT_EQ(c.slot.Box(c.screenWidth), c.box) << c.what;
    // Saving the box on the same screen gives back the stored fields.
    const LayoutSlot back = LayoutSlot::FromBox(c.box, c.screenWidth);
    // Rebuilding from the four fields alone drops rot and fn, so only position and size are
    // compared.
    EXPECT_EQ(Slot(back.l, back.t, back.r, back.b), c.slot) << c.what;
  }
}

// Holds takes 64-bit points and includes both edges. A box at x = 10 with width 30 holds x from 10
// to 40 but not 9 or 41. Near kMax the far edge does not wrap, and a negative width holds nothing.
TEST(LayoutSlot, HoldsBothEdgesWithoutWrapping) {
  struct HitCase {
    ScreenBox box;
    std::int64_t x, y;
    bool hit;
  } const cases[] = {
      {{10, 20, 30, 40}, 10, 20, true},   {{10, 20, 30, 40}, 40, 60, true},
      {{10, 20, 30, 40}, 41, 60, false},  {{10, 20, 30, 40}, 9, 20, false},
      {{kMax - 10, kMax - 10, 100, 100}, kMax, kMax, true},
      {{kMax - 10, kMax - 10, 100, 100}, kMin, kMin, false},
      {{kMin, kMin, 5, 5}, kMin + 5, kMin, true},
      {{kMin, kMin, 5, 5}, kMax, kMin, false},
      {{0, 0, -5, 10}, 0, 0, false},
  };
  for (const HitCase& c : cases) {
    EXPECT_EQ(c.box.Holds(c.x, c.y), c.hit) << c.box.left << "," << c.box.top << " " << c.x;
  }
}

// TurnedBounds turns the box by rot degrees about its centre and rounds outward to whole pixels. A
// quarter turn of the 200x100 box centred at (1080, 100) gives 100x200 at (1030, 0).
TEST(LayoutSlot, TurnedBoundsAreTheTurnedBoxAboutItsMiddle) {
  const BoxCase cases[] = {
      {"upright: the box", Slot(300, 50, 200, 100), 1280, {980, 50, 200, 100}},
      {"a quarter turn swaps the sides", Slot(300, 50, 200, 100, 90), 1280, {1030, 0, 100, 200}},
      {"half a turn is the box", Slot(300, 50, 200, 100, 180), 1280, {980, 50, 200, 100}},
      // 45 degrees: both sides become (200 + 100) / sqrt(2) = 212.13, covered by 213 pixels.
      {"45 degrees", Slot(300, 50, 200, 100, 45), 1280, {973, -7, 213, 213}},
      {"clockwise the same size", Slot(300, 50, 200, 100, -45), 1280, {973, -7, 213, 213}},
      {"a quarter turn at the end of the range", Slot(kMin, kMax, 4, 2, 90), 0,
       {kMin + 1, kMax - 1, 2, 4}},
      // The width counts as 0 for the turn; the turned picture is still centred on x = 95.
      {"a negative size", Slot(0, 0, -10, 10, 30), 100, {92, 0, 5, 9}},
  };
  for (const BoxCase& c : cases) EXPECT_EQ(c.slot.TurnedBounds(c.screenWidth), c.box) << c.what;
}

// NormalisedAngle keeps angles within (-180, 180]: -180 becomes 180, 270 becomes -90, and nan or
// infinity become 0.
TEST(LayoutSlot, AnglesAreKeptWithinHalfATurn) {
  const std::pair<double, double> cases[] = {
      {0, 0},     {30, 30},   {-30, -30}, {180, 180}, {-180, 180},
      {270, -90}, {390, 30},  {-720, 0},  {std::nan(""), 0},
      {std::numeric_limits<double>::infinity(), 0},
  };
  for (const auto& [given, kept] : cases) {
    EXPECT_DOUBLE_EQ(NormalisedAngle(given), kept) << given;
    // A zero result must also be +0, never -0; -720, for example, must not come out as -0.
    EXPECT_FALSE(std::signbit(NormalisedAngle(given)) && kept == 0) << given;
  }
}

// The x offset is the smallest gap between a slot's right edge and the screen's right edge, and
// the y offset is the smallest top. Both are capped at the screen size, and no slots gives {0, 0}.
// With two slots the gaps are 420 - 200 = 220 and 1820 - 400 = 1420, so x = 220 and y = 40. For
// the turned slot the gap is taken from its turned bounds: 1920 - (1613 + 213) = 94.
TEST(LayoutSlot, OffsetsAreTheAlbumsTopRightCorner) {
  struct OffsetCase {
    const char* what;
    std::vector<LayoutSlot> slots;
    AlbumOffsets offsets;
  } const cases[] = {
      {"no slot", {}, {0, 0}},
      {"two slots", {Slot(420, 40, 200, 100), Slot(1820, 300, 400, 50)}, {220, 40}},
      {"never beyond the screen", {Slot(5000, 5000, 10, 10)}, {1920, 1080}},
      {"beyond the edges", {Slot(20, -30, 100, 100)}, {-80, -30}},
      {"a turned slot counts with its bounds", {Slot(300, 50, 200, 100, 45)}, {94, -7}},
      {"l - r wraps at the end of the range", {Slot(kMin, 0, 1, 0)}, {1920, 0}},
      {"l - r wraps the other way", {Slot(kMax, 0, -1, 0)}, {kMin, 0}},
  };
  for (const OffsetCase& c : cases) {
    // Every case uses a 1920x1080 screen, which is why the cap in the third case is {1920, 1080}.
    EXPECT_EQ(OffsetsOfSlots(c.slots, 1920, 1080), c.offsets) << c.what;
  }
}

}  // namespace
}  // namespace pictaro
