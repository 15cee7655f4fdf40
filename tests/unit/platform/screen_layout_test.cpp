// The monitor model: which monitors count, which one shows the album, and the scale of Xft.dpi.
#include "platform/screen_layout.h"

#include <gtest/gtest.h>

namespace pictaro {
namespace {

// Each case has a label for failures, the monitors as reported (name, x, y, width, height and the
// primary flag shown as "*"), and the expected DescribeScreenLayout text.
struct LayoutCase {
  const char* what;
  std::vector<MonitorArea> reported;
  std::string expected;
};

// A monitor that only surrounds others ("screen") is dropped. Identical mirrored ones both stay.
// Monitors with zero width or negative height are dropped. When nothing remains, a primary
// "default" monitor covers the whole screen.
TEST(ScreenLayoutOf, KeepsTheMonitorsThatShowSomethingOfTheirOwn) {
  const LayoutCase cases[] = {
      {"two side by side", {{"A", 0, 0, 1280, 800, false}, {"B", 1280, 0, 720, 600, true}},
       "2000x900 at scale 1: A 1280x800+0+0, *B 720x600+1280+0"},
      {"an output's automatic monitor around two set ones",
       {{"screen", 0, 0, 2000, 900, false}, {"A", 0, 0, 1280, 800, false}, {"B", 1280, 0, 720, 600, true}},
       "2000x900 at scale 1: A 1280x800+0+0, *B 720x600+1280+0"},
      {"mirrored monitors both stay", {{"A", 0, 0, 800, 600, true}, {"B", 0, 0, 800, 600, false}},
       "2000x900 at scale 1: *A 800x600+0+0, B 800x600+0+0"},
      {"without area", {{"A", 0, 0, 0, 600, true}, {"B", 10, 0, 800, -1, false}},
       "2000x900 at scale 1: *default 2000x900+0+0"},
      {"none reported", {}, "2000x900 at scale 1: *default 2000x900+0+0"},
  };
  for (const LayoutCase& c : cases) {
    EXPECT_EQ(DescribeScreenLayout(ScreenLayoutOf(2000, 900, c.reported, 1.0)), c.expected) << c.what;
  }
  // A scale of zero or below becomes 1.0, and a positive one is kept.
  EXPECT_EQ(ScreenLayoutOf(10, 10, {}, 0.0).scale, 1.0);
  EXPECT_EQ(ScreenLayoutOf(10, 10, {}, -2.0).scale, 1.0);
  EXPECT_EQ(ScreenLayoutOf(10, 10, {}, 2.0).scale, 2.0);
}

// The choice goes to the named monitor if present, else the primary, else the first.
TEST(AlbumMonitor, IsTheNamedOneElseThePrimaryElseTheFirst) {
  const ScreenLayout withPrimary =
      ScreenLayoutOf(2000, 900, {{"A", 0, 0, 1280, 800, false}, {"B", 1280, 0, 720, 600, true}}, 1);
  const ScreenLayout withoutPrimary =
      ScreenLayoutOf(2000, 900, {{"A", 0, 0, 1280, 800, false}, {"B", 1280, 0, 720, 600, false}}, 1);
  EXPECT_EQ(AlbumMonitor(withPrimary, "").name, "B");
  EXPECT_EQ(AlbumMonitor(withPrimary, "A").name, "A");
  // An unknown name falls through to the primary.
  EXPECT_EQ(AlbumMonitor(withPrimary, "HDMI-9").name, "B") << "a monitor that is gone";
  EXPECT_EQ(AlbumMonitor(withoutPrimary, "").name, "A");
  EXPECT_EQ(AlbumMonitor(withoutPrimary, "B").name, "B");
}

// The scale is dpi / 96: 192 gives 2.0 and 144 gives 1.5. Zero, negative, non-numeric or
// trailing-character values, a longer key, or no line at all give 1.0.
TEST(ScaleOfXftDpi, ReadsTheDpiLineOnly) {
  const std::pair<const char*, double> cases[] = {
      {"Xft.dpi:\t192\n", 2.0},
      {"Xcursor.size:\t24\nXft.dpi:\t144\nXft.antialias:\t1\n", 1.5},
      {"Xft.dpi: 96", 1.0},
      {"Xft.dpi:\t0\n", 1.0},
      {"Xft.dpi:\t-96\n", 1.0},
      {"Xft.dpi:\tlarge\n", 1.0},
      {"Xft.dpi:\t192x\n", 1.0},
      {"Xft.dpix:\t192\n", 1.0},
      {"", 1.0},
  };
  for (const auto& [resources, scale] : cases) EXPECT_EQ(ScaleOfXftDpi(resources), scale) << resources;
}

}  // namespace
}  // namespace pictaro
