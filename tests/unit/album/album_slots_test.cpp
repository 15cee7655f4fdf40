/*
 * Tests how album slots become pictures and how those pictures are stacked into one layer.
 * RenderSlots turns SlotJobs into one bitmap each, on a given number of threads. MakeSlotJob
 * builds a job from a LayoutSlot measured from the screen's right edge, and SlotPictureLeft places
 * a picture across its box. StackSlots merges the pictures in job order into one TQVMLayer whose
 * corner is the smallest left and smallest top of the pictures. Photos are written as PNG files
 * into a scratch folder that each fixture owns, and bitmaps are compared with FirstDifference,
 * which gives "" when they are equal.
 */
#include "desktop/album/album_slots.h"

#include <gtest/gtest.h>

#include "album_world.h"
#include "model/imaging/framed_photo.h"
#include "model/imaging/rotate.h"
#include "model/picture_io/picture_io.h"

namespace pictaro {
namespace {

using testing::FirstDifference;
using testing::PatternBitmap;
using testing::ScratchFolder;
using testing::SolidBitmap;

class AlbumSlotsTest : public ::testing::Test {
 protected:
  // Writes the bitmap as a PNG named `name` inside the scratch folder and returns the full path;
  // the folder path already ends with "/".
  std::string Photo(const std::string& name, const Bitmap& bitmap) {
    const std::string path = folder.path() + name;
    SavePng(path, bitmap);
    return path;
  }
  SlotJob Job(const std::string& photo, int width, int height, bool shadow = false) {
    SlotJob job;
    job.photo = photo;
    job.frameFile = folder.path();  // no frame: the plain photo
    job.boxWidth = width;
    job.boxHeight = height;
    job.shadow = shadow;
    return job;
  }
  ScratchFolder folder;
};

TEST_F(AlbumSlotsTest, RenderingOnSeveralThreadsGivesWhatOneThreadGives) {
  std::vector<SlotJob> jobs;
  // Nine photos of differing shapes, from 40 x 90 at i = 0 to 144 x 34 at i = 8, in boxes 30 to 38
  // wide and 25 high, with shadow on even slots, so no two jobs are alike.
  for (int i = 0; i < 9; ++i) {
    jobs.push_back(Job(Photo("p" + std::to_string(i) + ".png", PatternBitmap(40 + 13 * i, 90 - 7 * i)),
                       30 + i, 25, i % 2 == 0));
  }
  // The one-thread result is the reference. Four threads over nine jobs must give the same picture
  // in each position, so results have to land in job order whichever thread finishes first.
  const std::vector<Bitmap> one = RenderSlots(jobs, 1);
  const std::vector<Bitmap> four = RenderSlots(jobs, 4);
  ASSERT_EQ(one.size(), jobs.size());
  ASSERT_EQ(four.size(), jobs.size());
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    EXPECT_FALSE(one[i].empty());
    EXPECT_EQ(FirstDifference(one[i], four[i]), "") << "slot " << i;
  }
}

TEST_F(AlbumSlotsTest, SlotThatCannotBeRenderedRepeatsTheSlotBeforeIt) {
  const std::string good = Photo("good.png", SolidBitmap(20, 10, 0x0000FF));
  const std::string gone = folder.path() + "gone.png";
  // Slots 0 and 2 point at a file that was never written. Slot 2 has a different box yet must copy
  // slot 1's picture exactly, while slot 0 has no earlier slot to copy.
  const std::vector<Bitmap> pictures =
      RenderSlots({Job(gone, 20, 10), Job(good, 20, 10), Job(gone, 40, 40)}, 3);
  ASSERT_EQ(pictures.size(), 3u);
  // The first slot keeps the new slot layer's 1 x 1 transparent pixel.
  EXPECT_EQ(pictures[0].width(), 1);
  EXPECT_EQ(pictures[0].height(), 1);
  EXPECT_EQ(pictures[0].alphaAt(0, 0), 0);
  // A 20 x 10 solid photo in a 20 x 10 box without shadow comes out unchanged.
  EXPECT_EQ(FirstDifference(SolidBitmap(20, 10, 0x0000FF), pictures[1]), "");
  EXPECT_EQ(FirstDifference(pictures[1], pictures[2]), "");
}

TEST_F(AlbumSlotsTest, TurnedSlotIsItsRotatedPictureCentredOnTheBoxMergedOverTheOthers) {
  // An upright slot under a slot turned by 30 degrees, with shadow, on a screen 1280 wide.
  const std::string photo = Photo("p.png", PatternBitmap(80, 60));
  // The hand-built layers below sit at 900 and 940, so the jobs made from these boxes are expected
  // to keep the boxes' left and top on this 1280-wide screen.
  LayoutSlot upright = LayoutSlot::FromBox({900, 40, 80, 60}, 1280);
  LayoutSlot turned = LayoutSlot::FromBox({940, 70, 80, 60}, 1280);
  turned.rot = 30;
  const std::vector<SlotJob> jobs = {MakeSlotJob(upright, folder.path(), photo, true, 1280),
                                     MakeSlotJob(turned, folder.path(), photo, true, 1280)};
  const TQVMLayer album = StackSlots(jobs, RenderSlots(jobs, 2));

  TQVMLayer lower, upper;
  RenderFramedPhoto(photo, folder.path(), 80, 60, lower.Bitmap, true);  // 108 x 88 with shadow
  lower.Left = 900;
  lower.Top = 40;
  RenderFramedPhoto(photo, folder.path(), 80, 60, upper.Bitmap, true);
  Rotate(upper.Bitmap, 30);
  // 108 x 88 turned by 30 degrees: 138 x 131, centred on the box's middle (980, 100).
  ASSERT_EQ(upper.Bitmap.width(), 138);
  ASSERT_EQ(upper.Bitmap.height(), 131);
  // Worked: 940 + (80 - 138) / 2 = 940 - 29 = 911.
  upper.Left = 940 + (80 - 138) / 2;
  // The extra -1 rounds the odd difference down: (60 - 131 - 1) / 2 = -36, where (60 - 131) / 2
  // would truncate to -35, so Top = 70 - 36 = 34.
  upper.Top = 70 + (60 - 131 - 1) / 2;
  Bitmap merged;
  // The expected album is the upright layer with the turned one merged over it.
  lower.Merge(upper, nullptr, merged, 0xFF0000, true);

  EXPECT_EQ(album.Left, 900);
  // The turned picture reaches above the upright one (34 < 40), so the album's top comes from it,
  // while its left comes from the upright slot (900 < 911).
  EXPECT_EQ(album.Top, upper.Top);
  EXPECT_EQ(FirstDifference(merged, album.Bitmap), "");
}

TEST_F(AlbumSlotsTest, SlotWithoutAngleRendersAsBefore) {
  // The same slot read from a file without "rot" and as an upright job built by hand.
  const std::string photo = Photo("p.png", PatternBitmap(50, 70));
  const SlotJob read = MakeSlotJob(LayoutSlot::FromBox({30, 40, 50, 50}, 1280), folder.path(),
                                   photo, true, 1280);
  SlotJob byHand = Job(photo, 50, 50, true);
  byHand.left = 30;
  byHand.top = 40;
  // Each job is rendered and stacked on its own, so each layer's corner is its one picture's
  // corner.
  const TQVMLayer a = StackSlots({read}, RenderSlots({read}, 1));
  const TQVMLayer b = StackSlots({byHand}, RenderSlots({byHand}, 1));
  EXPECT_EQ(read.angle, 0);
  EXPECT_EQ(a.Left, b.Left);
  // Worked: (50 - 63) / 2 truncates to -6, so the 63-wide picture starts at 24, 6 pixels left of
  // its box.
  EXPECT_EQ(a.Left, 30 + (50 - 63) / 2);  // a portrait picture is centred across its box
  EXPECT_EQ(FirstDifference(a.Bitmap, b.Bitmap), "");
}

struct AnchorCase {
  int screenWidth;
  int expectedLeft;
};

class SlotAnchorTest : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(SlotAnchorTest, SlotLiesItsDistanceLeftOfTheScreensRightEdge) {
  // The slot's first field is a distance from the screen's right edge, giving left = screenWidth -
  // 300: 1280 gives 980 and 1024 gives 724.
  const SlotJob job = MakeSlotJob(LayoutSlot{300, 50, 200, 100, ""}, "/app/Frames/oak.png", "/p.jpg", true,
                                  GetParam().screenWidth);
  EXPECT_EQ(job.left, GetParam().expectedLeft);
  EXPECT_EQ(job.top, 50);
  EXPECT_EQ(job.boxWidth, 200);
  EXPECT_EQ(job.boxHeight, 100);
  EXPECT_EQ(job.frameFile, "/app/Frames/oak.png");
  EXPECT_EQ(job.photo, "/p.jpg");
  EXPECT_TRUE(job.shadow);
}

// The 200-wide screen gives -100, so the left is not clamped to the screen.
INSTANTIATE_TEST_SUITE_P(Cases, SlotAnchorTest,
                         ::testing::Values(AnchorCase{1280, 980}, AnchorCase{1024, 724},
                                           AnchorCase{200, -100}));

struct PlacementCase {
  const char* name;
  int pictureWidth;
  int pictureHeight;
  int expectedLeft;
};

class SlotPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(SlotPlacementTest, CentresOnlyPicturesTallerThanWide) {
  const PlacementCase& c = GetParam();
  SlotJob job;
  job.left = 980;
  job.boxWidth = 200;
  job.boxHeight = 100;
  // Only a picture taller than wide moves, to left + (boxWidth - pictureWidth) / 2, e.g. 980 +
  // (200 - 75) / 2 = 980 + 62. A 203-wide portrait gives (200 - 203) / 2 = -1. Landscape and
  // square pictures keep the box's left edge.
  EXPECT_EQ(SlotPictureLeft(job, Bitmap(c.pictureWidth, c.pictureHeight)), c.expectedLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlotPlacementTest,
    ::testing::Values(PlacementCase{"PortraitShiftedBy62", 75, 100, 980 + 62},
                      PlacementCase{"LandscapeStaysAtTheBoxEdge", 133, 100, 980},
                      PlacementCase{"SquareStaysAtTheBoxEdge", 100, 100, 980},
                      // A portrait picture wider than the box (a shadow's margin) moves left.
                      PlacementCase{"PortraitWiderThanTheBoxMovesLeft", 203, 204, 980 - 1}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// The first slot covers x 10..13, y 20..23 and the second covers x 12..15, y 18..20, so their
// union runs from (10, 18) to (15, 23): 6 x 6.
TEST(StackSlots, LaterSlotCoversEarlierAndTheAlbumStartsAtTheTopLeftSlot) {
  SlotJob first, second;
  first.left = 10;
  first.top = 20;
  first.boxWidth = 4;
  second.left = 12;
  second.top = 18;
  second.boxWidth = 4;
  std::vector<Bitmap> pictures;
  pictures.push_back(SolidBitmap(4, 4, 0x0000FF));
  pictures.push_back(SolidBitmap(4, 3, 0x00FF00));
  // Both pictures are square or wider than tall, so each is expected at its own job's left and
  // top.
  const TQVMLayer album = StackSlots({first, second}, std::move(pictures));
  EXPECT_EQ(album.Left, 10);
  EXPECT_EQ(album.Top, 18);
  ASSERT_EQ(album.Width(), 6);
  ASSERT_EQ(album.Height(), 6);
  // Album (0, 0) is screen (10, 18), which is above the first slot and left of the second.
  EXPECT_EQ(album.Bitmap.alphaAt(0, 0), 0);        // neither slot
  EXPECT_EQ(album.Bitmap.pixel(0, 2), 0x0000FFu);  // first only
  EXPECT_EQ(album.Bitmap.pixel(2, 2), 0x00FF00u);  // both: the later one
  EXPECT_EQ(album.Bitmap.alphaAt(2, 2), 255);
  // Album (5, 5) is screen (15, 23), which is below the second slot and right of the first.
  EXPECT_EQ(album.Bitmap.alphaAt(5, 5), 0);
}

TEST(StackSlots, NoSlotsGiveOneTransparentPixel) {
  // Stacking nothing still gives a 1 x 1 layer, the same transparent pixel that a slot failing to
  // render keeps.
  const TQVMLayer album = StackSlots({}, {});
  EXPECT_EQ(album.Width(), 1);
  EXPECT_EQ(album.Height(), 1);
  EXPECT_EQ(album.Bitmap.alphaAt(0, 0), 0);
}

}  // namespace
}  // namespace pictaro
