// The desktop click's slot table: boxes from the layout placed from the screen's right edge, and
// the hit test with both edges included and the topmost slot first.
#include "desktop/album/slot_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "album_world.h"
#include "model/settings/layers_info.h"

namespace pictaro {
namespace {

using testing::ScratchFolder;

// Writes a layout with the given slots (l, t, r, b) and `count` as its LayersCount.
void WriteLayout(TLayersInfo& layout, const std::vector<TRect>& boxes, int count) {
  IniFile::Batch save = layout.BeginSave();
  layout.SetLayersCount(count);
  for (int i = 0; i < static_cast<int>(boxes.size()); ++i) layout.WriteLayer(i, boxes[i], "");
  save.commit();
}

TEST(LoadSlotTable, PlacesEveryBoxFromTheScreensRightEdge) {
  ScratchFolder folder;
  TLayersInfo layout(folder.path() + "1.ini");
  WriteLayout(layout, {{300, 50, 200, 100}, {1400, -20, 80, 60}, {0, 0, 0, 0}}, 3);
  SlotRects slots{};
  slots[3] = {7, 7, 7, 7};

  ASSERT_EQ(LoadSlotTable(layout, AlbumAnchor{1280, 0, 1.0}, slots), 3);
  EXPECT_EQ(slots[0], (ScreenBox{980, 50, 200, 100}));
  EXPECT_EQ(slots[1], (ScreenBox{-120, -20, 80, 60}));  // partly left of the screen
  EXPECT_EQ(slots[2], (ScreenBox{1280, 0, 0, 0}));
  EXPECT_EQ(slots[3], (ScreenBox{7, 7, 7, 7})) << "entries beyond the count are left alone";

  ASSERT_EQ(LoadSlotTable(layout, AlbumAnchor{1024, 0, 1.0}, slots), 3);
  EXPECT_EQ(slots[0].left, 724) << "the screen width at the time of loading counts";
}

TEST(LoadSlotTable, HangsTheBoxesFromTheAlbumMonitorsCornerOnTheRootAtItsScale) {
  ScratchFolder folder;
  TLayersInfo layout(folder.path() + "1.ini");
  WriteLayout(layout, {{300, 50, 200, 101}}, 1);
  SlotRects slots{};
  // A monitor whose top-right corner lies at (2000, 120) of the root, at 150 %.
  ASSERT_EQ(LoadSlotTable(layout, AlbumAnchor{2000, 120, 1.5}, slots), 1);
  EXPECT_EQ(slots[0], (ScreenBox{2000 - 450, 120 + 75, 300, 152}));
}

// Two monitors side by side, the album on the right one (x 1280..1999): a slot that sticks out
// onto the left monitor is drawn only on the album monitor, and answers only there.
TEST(LoadSlotTable, BoxesAreCutToTheAlbumMonitor) {
  ScratchFolder folder;
  TLayersInfo layout(folder.path() + "1.ini");
  WriteLayout(layout, {{800, 10, 200, 100}, {300, 0, 300, 700}, {1000, 10, 100, 50}}, 3);
  SlotRects slots{};
  ASSERT_EQ(LoadSlotTable(layout, AlbumAnchor{2000, 0, 1.0, ScreenBox{1280, 0, 720, 600}}, slots), 3);
  EXPECT_EQ(slots[0], (ScreenBox{1280, 10, 120, 100}));  // x 1200..1400 cut at 1280
  EXPECT_EQ(slots[1], (ScreenBox{1700, 0, 299, 599}));   // its right and bottom edges too
  const struct {
    int x, y, slot;
  } clicks[] = {{1290, 50, 0}, {1250, 50, -1}, {1999, 599, 1}, {2000, 300, -1},
                {1700, 600, -1}, {1050, 20, -1}, {1279, 20, -1}};
  for (const auto& click : clicks) {
    EXPECT_EQ(SlotAtPoint(slots, 3, click.x, click.y), click.slot) << click.x << "," << click.y;
  }
}

TEST(LoadSlotTable, CountIsLimitedToTheTable) {
  ScratchFolder folder;
  TLayersInfo layout(folder.path() + "1.ini");
  SlotRects slots{};
  EXPECT_EQ(LoadSlotTable(layout, AlbumAnchor{1280, 0, 1.0}, slots), 0) << "a missing layout file has no slots";

  std::vector<TRect> boxes(kMaxSlots + 1);
  for (int i = 0; i < kMaxSlots + 1; ++i) boxes[i] = {i, i, 10, 10};
  WriteLayout(layout, boxes, kMaxSlots + 1);
  EXPECT_EQ(LoadSlotTable(layout, AlbumAnchor{1000, 0, 1.0}, slots), kMaxSlots);
  EXPECT_EQ(slots[kMaxSlots - 1], (ScreenBox{1000 - (kMaxSlots - 1), kMaxSlots - 1, 10, 10}));

  WriteLayout(layout, {}, -3);
  EXPECT_EQ(LoadSlotTable(layout, AlbumAnchor{1000, 0, 1.0}, slots), 0);
}

TEST(SlotAtPoint, BothEdgesCountAndTheLaterSlotIsOnTop) {
  // Slot 0 at (100, 50) 200 x 100; slot 1 at (250, 120) 100 x 100 over its bottom-right corner;
  // slot 2 at (700, 0), filled in but beyond the table's count.
  SlotRects slots{};
  slots[0] = {100, 50, 200, 100};
  slots[1] = {250, 120, 100, 100};
  slots[2] = {700, 0, 50, 50};
  struct HitCase {
    const char* what;
    std::int32_t x;
    std::int32_t y;
    int slot;
  };
  const HitCase cases[] = {
      {"top-left corner", 100, 50, 0},
      {"right edge column x = left + width", 300, 60, 0},
      {"bottom edge row y = top + height", 110, 150, 0},
      {"one column left of the box", 99, 60, -1},
      {"one column right of the box", 301, 60, -1},
      {"one row above the box", 110, 49, -1},
      {"one row below the box", 110, 151, -1},
      {"overlap: the later slot is on top", 260, 130, 1},
      {"overlap corner shared by both", 300, 150, 1},
      {"the later slot outside the overlap", 340, 210, 1},
      {"an entry beyond the count is not looked at", 710, 10, -1},
  };
  for (const HitCase& hit : cases) {
    EXPECT_EQ(SlotAtPoint(slots, 2, hit.x, hit.y), hit.slot) << hit.what;
  }
}

TEST(SlotAtPoint, NoSlotsNoHit) {
  SlotRects slots{};
  EXPECT_EQ(SlotAtPoint(slots, 0, 0, 0), -1);
}

TEST(SlotAtPoint, BoxesAtTheEndOfTheRangeDoNotWrap) {
  SlotRects slots{};
  slots[0] = {INT_MAX - 10, INT_MAX - 10, 100, 100};
  EXPECT_EQ(SlotAtPoint(slots, 1, INT_MAX, INT_MAX), 0);
  EXPECT_EQ(SlotAtPoint(slots, 1, INT_MIN, INT_MIN), -1);
  slots[0] = {INT_MIN, INT_MIN, 5, 5};
  EXPECT_EQ(SlotAtPoint(slots, 1, INT_MIN + 5, INT_MIN), 0);
  EXPECT_EQ(SlotAtPoint(slots, 1, INT_MAX, INT_MIN), -1);
}

}  // namespace
}  // namespace pictaro
