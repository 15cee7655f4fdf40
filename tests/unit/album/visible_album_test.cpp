// The album drawn only where the album monitor shows it: the wallpaper must be what the whole
// album blended over the background gives, pixel for pixel, whatever sticks out of the monitor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "album_world.h"
#include "desktop/album/album_slots.h"
#include "desktop/album/wallpaper_canvas.h"
#include "desktop/album/wallpaper_image.h"
#include "model/picture_io/picture_io.h"

namespace pictaro {
namespace {

using testing::FirstDifference;
using testing::PatternBitmap;
using testing::ScratchFolder;

constexpr char kOak[] = PICTARO_APP_DIR "/Frames/Classic/oak.png";
constexpr char kOval[] = PICTARO_APP_DIR "/Frames/Soft/oval.png";

struct SlotCase {
  LayoutSlot slot;  // l t r b fn rot, in layout pixels
  bool missingPhoto = false;
  // A JPEG whose header reads but whose rows do not: with a box this large its size is read
  // first and its rows only when its seen part is drawn.
  bool damagedPhoto = false;
};

struct VisibleCase {
  std::string name;
  int monitorWidth;
  int monitorHeight;
  int offsetX;
  int offsetY;
  double scale;
  std::vector<SlotCase> slots;
  bool fits;  // the whole album lies on the monitor
};

void PrintTo(const VisibleCase& c, std::ostream* os) { *os << c.name; }

LayoutSlot Slot(int l, int t, int r, int b, std::string frame = "", double rot = 0) {
  LayoutSlot slot;
  slot.l = l;
  slot.t = t;
  slot.r = r;
  slot.b = b;
  slot.fn = std::move(frame);
  slot.rot = rot;
  return slot;
}

class VisibleAlbumTest : public ::testing::TestWithParam<VisibleCase> {
 protected:
  static void SetUpTestSuite() {
    photos = new ScratchFolder;
    const std::string make = "convert -size 160x120 plasma:fractal -seed 7 -quality 90 " + Photo();
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    // The first 2 000 bytes: the header and the first rows of a photo of 4000 x 3000.
    const std::string damaged = "convert -size 4000x3000 plasma:fractal -seed 9 -quality 90 jpg:- | "
                                "head -c 2000 >" + photos->path() + "damaged.jpg";
    ASSERT_EQ(std::system(damaged.c_str()), 0) << damaged;
  }
  static void TearDownTestSuite() {
    delete photos;
    photos = nullptr;
  }
  static std::string Photo() { return photos->path() + "photo.jpg"; }

  std::vector<SlotJob> Jobs(const VisibleCase& c) const {
    std::vector<SlotJob> jobs;
    for (const SlotCase& s : c.slots) {
      const std::string frame = s.slot.fn.empty() ? photos->path() : s.slot.fn;
      const std::string photo = s.missingPhoto   ? photos->path() + "gone.jpg"
                                : s.damagedPhoto ? photos->path() + "damaged.jpg"
                                                 : Photo();
      jobs.push_back(MakeSlotJob(s.slot, frame, photo, true, c.monitorWidth, c.scale));
    }
    return jobs;
  }

  static ScratchFolder* photos;
};

ScratchFolder* VisibleAlbumTest::photos = nullptr;

TEST_P(VisibleAlbumTest, WallpaperIsWhatTheWholeAlbumGives) {
  const VisibleCase& c = GetParam();
  const std::vector<SlotJob> jobs = Jobs(c);
  const TQVMLayer whole = StackSlots(jobs, RenderSlots(jobs, 2));
  const ComposedAlbum seen = ComposeVisibleSlots(
      jobs, AlbumViewOf(c.monitorWidth, c.monitorHeight, c.offsetX, c.offsetY), 2);

  AlbumPlacement placement;
  placement.offsetX = c.offsetX;
  placement.offsetY = c.offsetY;
  placement.transparency = 200;
  const Bitmap background = PatternBitmap(c.monitorWidth, c.monitorHeight);
  Bitmap wholeCopy, seenCopy, backgroundCopy;
  wholeCopy.assign(whole.Bitmap);
  seenCopy.assign(seen.layer.Bitmap);
  backgroundCopy.assign(background);
  const Bitmap expected = BlendAlbumOverBackground(std::move(backgroundCopy), std::move(wholeCopy),
                                                   placement);
  const Bitmap actual = BlendAlbumOverBackground(
      background, AlbumPicture(std::move(seenCopy), seen.cut), placement);
  EXPECT_EQ(FirstDifference(expected, actual), "");

  const std::int64_t seenPixels = std::int64_t{seen.layer.Width()} * seen.layer.Height();
  EXPECT_LE(seenPixels, std::int64_t{c.monitorWidth} * c.monitorHeight);
  if (c.fits) {
    // A layout that fits is drawn exactly as before: the same album, nothing cut.
    EXPECT_EQ(seen.cut, AlbumCut{});
    EXPECT_EQ(FirstDifference(whole.Bitmap, seen.layer.Bitmap), "");
  } else {
    EXPECT_LT(seenPixels, std::int64_t{whole.Width()} * whole.Height());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, VisibleAlbumTest,
    ::testing::Values(
        VisibleCase{"FitsWithFramesAndATurn", 400, 300, 10, 20, 1.0,
                    {{Slot(380, 0, 150, 100, kOak)}, {Slot(200, 40, 90, 120, "", 20)},
                     {Slot(300, 150, 120, 90, kOval)}},
                    true},
        VisibleCase{"GiantFramedSlotLeftAndBelow", 240, 160, 0, 0, 1.0,
                    {{Slot(1500, 0, 1500, 1500, kOak)}}, false},
        VisibleCase{"SticksOutRightAndAboveWithNegativeOffsets", 240, 160, -70, -50, 1.0,
                    {{Slot(200, -50, 270, 200, kOval)}, {Slot(120, 30, 100, 80)}}, false},
        VisibleCase{"MonitorEdgesCrossAnOvalAndItsShadow", 200, 150, 0, 0, 1.0,
                    {{Slot(260, 70, 160, 120, kOval)}, {Slot(90, 20, 60, 50, kOval)}}, false},
        VisibleCase{"TurnedSlotsAcrossTheEdges", 200, 150, 0, 0, 1.0,
                    {{Slot(260, 20, 180, 140, "", 30)}, {Slot(120, 90, 160, 120, kOak, 90)}},
                    false},
        VisibleCase{"FailedSlotRepeatsThePreviousOneOutside", 200, 150, 0, 0, 1.0,
                    {{Slot(150, 10, 120, 90)}, {Slot(400, 60, 300, 200), true}}, false},
        VisibleCase{"PhotoFailingOnlyWhenDrawnRepeatsThePreviousSlot", 200, 150, 0, 0, 1.0,
                    {{Slot(120, 10, 100, 70)}, {Slot(4700, 0, 4700, 3600), false, true}}, false},
        VisibleCase{"FirstSlotFailedIsATransparentPixel", 200, 150, 0, 0, 1.0,
                    {{Slot(900, 0, 800, 600), true}, {Slot(100, 10, 80, 60)}}, false},
        VisibleCase{"ScaleTwoSmoothFramesAndWiderShadows", 300, 200, 0, 0, 2.0,
                    {{Slot(400, 0, 300, 300, kOak)}, {Slot(90, 60, 60, 40, kOval)}}, false},
        VisibleCase{"AlbumWhollyOffTheMonitor", 200, 150, 600, 0, 1.0,
                    {{Slot(300, 0, 200, 100)}}, false}),
    [](const ::testing::TestParamInfo<VisibleCase>& info) { return info.param.name; });

TEST(AlbumView, IsTheMonitorSeenFromTheAlbumsTopRightCorner) {
  // The album's right edge 30 pixels left of the monitor's, its top 40 below the monitor's.
  EXPECT_EQ(AlbumViewOf(1920, 1080, 30, 40), (PixelWindow{-1890, -40, 1920, 1080}));
  // Negative offsets: the album sticks out to the right and above.
  EXPECT_EQ(AlbumViewOf(800, 600, -20, -10), (PixelWindow{-820, 10, 800, 600}));
}

}  // namespace
}  // namespace pictaro
