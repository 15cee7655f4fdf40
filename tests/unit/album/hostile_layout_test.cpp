// Layout numbers at the ends of the 32-bit range, as a hand-edited layout file may hold them:
// slot positions wrap around like the layout's integers instead of overflowing, and a whole
// composition of such slots finishes. Found by the compose_album fuzz target (the sanitizer
// build stops on the overflow).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "album_world.h"
#include "desktop/album/album_slots.h"
#include "desktop/album/wallpaper_image.h"
#include "model/core/error.h"
#include "model/core/file_io.h"

namespace pictaro {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(HostileLayout, SlotAnchorWrapsAroundAtTheEndsOfTheRange) {
  EXPECT_EQ(MakeSlotJob(LayoutSlot{kMin, 0, 1, 1, ""}, "", "", false, 1280).left, kMin + 1280);
  EXPECT_EQ(MakeSlotJob(LayoutSlot{-1, 0, 1, 1, ""}, "", "", false, kMax).left, kMin);
  EXPECT_EQ(MakeSlotJob(LayoutSlot{kMax, 0, 1, 1, ""}, "", "", false, 0).left, -kMax);
}

TEST(HostileLayout, PortraitCentringWrapsAroundAtTheEndsOfTheRange) {
  const Bitmap portrait(1, 2);
  SlotJob job;
  job.left = kMax;
  job.boxWidth = kMax;
  // spare = kMax - 1, half of it 1073741823; kMax + 1073741823 wraps.
  EXPECT_EQ(SlotPictureLeft(job, portrait), kMin + 1073741822);
  job.left = 0;
  job.boxWidth = kMin;
  // kMin - 1 wraps to kMax, half of it 1073741823.
  EXPECT_EQ(SlotPictureLeft(job, portrait), 1073741823);
}

TEST(HostileLayout, AlbumOffsetAtTheEndsOfTheRangeWrapsAndLeavesTheBackground) {
  // 320 - 10 - kMin wraps to kMin + 310: the album lies 2^31 pixels left of the screen and is
  // cut away whole, without a picture spanning the distance.
  for (const std::int32_t offset : {kMin, -kMax, kMax}) {
    AlbumPlacement placement;
    placement.offsetX = offset;
    placement.offsetY = offset;
    const Bitmap wallpaper = BlendAlbumOverBackground(
        testing::SolidBitmap(320, 200, 0x302010), testing::SolidBitmap(10, 10, 0xFFFFFF), placement);
    EXPECT_EQ(testing::FirstDifference(testing::SolidBitmap(320, 200, 0x302010), wallpaper), "")
        << offset;
  }
}

TEST(HostileLayout, CompositionOfSlotsAtTheEndsOfTheRangeFinishes) {
  testing::AlbumWorld w;
  WriteFileAtomically(w.program() + "VarPhoto.JPG",
                      ReadWholeFile(std::string(PICTARO_SOURCE_DIR) + "/tests/fuzz/tiny_photo.jpg"));
  w.SetLayout({{kMin, kMax, kMax, 1}, {kMax, kMin, 1, kMax}, {0, 0, -5, -7}, {kMin, kMin, 40, 60}},
              kMin, kMax);
  try {
    w.album->ComposeAlbum();
  } catch (const Error&) {
    // An album too large to hold is refused; anything else must not happen.
  }
  EXPECT_EQ(w.SlotPhotos[3], w.program() + "VarPhoto.JPG");
  w.album->ComposeWallpaper("", 0);
}

}  // namespace
}  // namespace pictaro
