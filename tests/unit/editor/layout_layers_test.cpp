/*
 * Tests of layout slots. LoadLayoutLayers turns each slot of a TLayersInfo file into a layer above
 * the DrawBackground layer, and SaveLayoutLayers writes every layer above layer 0 back.
 * PlaceNewSlot finds room for a new slot, and AddPhotoSlot adds a picture shrunk to 200. In the
 * file, l counts from the screen's right edge and r and b hold width and height, so on the
 * 1920-wide screen l = 100 loads as left 1820. The fixture keeps the file in a scratch folder, and
 * each test loads, edits and saves through its helpers.
 */
#include "editor/layers/layout_layers.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "model/core/error.h"
#include "model/imaging/framed_photo.h"
#include "model/settings/ini_file.h"
#include "model/settings/layers_info.h"
#include "tests/unit/editor/editor_fixture.h"

namespace pictaro {
namespace {

constexpr ScreenSize kScreen{1920, 1080};

class LayoutLayersTest : public ::testing::Test {
 protected:
  std::string LayoutPath() const { return scratch.path() + "3.ini"; }
  void WriteSlot(int k, TRect rect, const std::string& fn) {
    TLayersInfo layout(LayoutPath());
    layout.WriteLayer(k, rect, fn);
  }
  // Background plus the slots of the layout file, as the editor loads them.
  LayerStack Load() {
    LayerStack layers;
    DrawBackground(layers, "", 0x404040, kScreen);
    // Slots with an empty file name get the shipped placeholder, which is why the first test sees
    // a 4:3 fit.
    LoadLayoutLayers(layers, TLayersInfo(LayoutPath()), testing::ShippedPlaceholder(),
                     scratch.path(), kScreen);
    return layers;
  }
  void Save(const LayerStack& layers) {
    TLayersInfo layout(LayoutPath());
    SaveLayoutLayers(layers, layout, kScreen);
  }
  int Key(const std::string& section, const std::string& key) const {
    // -12345 marks a missing key, so a key never written fails the comparison instead of passing
    // as 0.
    return IniFile(LayoutPath()).readInteger(section, key, -12345);
  }

  testing::EditorScratch scratch;
};

TEST_F(LayoutLayersTest, SlotsAreAnchoredToTheRightEdgeAndFittedIntoTheirBox) {
  // The count goes in first; each WriteSlot then adds one slot's box and file name to the same
  // file.
  TLayersInfo(LayoutPath()).SetLayersCount(2);
  WriteSlot(0, {100, 20, 300, 300}, "");
  WriteSlot(1, {500, -10, 90, 300}, "Frames\\Classic\\none.png");
  const LayerStack layers = Load();

  ASSERT_EQ(layers.Count(), 3);
  EXPECT_EQ(layers.CurrentIndex(), 2);
  // l = 100 gives left 1920 - 100 = 1820, and the 300 x 300 box fits the 4:3 placeholder as 300 x
  // 225. The second slot, l = 500, lands at 1420 and keeps its negative top. The last loaded slot
  // is current.
  const EditorLayer& first = layers.Layer(1);
  EXPECT_EQ(first.left, 1820);
  EXPECT_EQ(first.top, 20);
  EXPECT_EQ(first.EffectiveWidth(), 300);
  EXPECT_EQ(first.EffectiveHeight(), 225);  // the 4:3 placeholder inside 300 x 300
  // The backslashes of the stored name come back as slashes.
  EXPECT_EQ(layers.Layer(2).name, "Frames/Classic/none.png");
  EXPECT_EQ(layers.Layer(2).left, 1420);
  EXPECT_EQ(layers.Layer(2).top, -10);
  EXPECT_EQ(layers.Layer(0).bitmap.width(), 1920);
  EXPECT_EQ(layers.Layer(0).bitmap.pixel(1919, 1079), 0x404040u);

  // Saving writes l back as 1920 - 1820 = 100, and r and b as the fitted 300 x 225, not the 300 x
  // 300 box that was loaded.
  Save(layers);
  EXPECT_EQ(Key("layer0", "l"), 100);
  EXPECT_EQ(Key("layer0", "r"), 300);
  EXPECT_EQ(Key("layer0", "b"), 225);
  EXPECT_EQ(Key("layer1", "t"), -10);
}

// Past the budget of own renderings (more different frame-and-box looks than kOwnRenderings, or a
// giant slot) a slot shows its frame's shared rendering at the size its own would have: it is
// placed, hit and saved as before, at the cost of one rendering per frame.
TEST_F(LayoutLayersTest, SlotsPastTheBudgetShareTheirFramesRenderingAtTheirOwnSize) {
  // Each slot has a different width, 100 + k, so its frame-and-box look differs from every other
  // and the count exceeds kOwnRenderings by 20.
  const int count = static_cast<int>(kOwnRenderings) + 20;
  TLayersInfo(LayoutPath()).SetLayersCount(count + 1);
  for (int k = 0; k < count; ++k) WriteSlot(k, {1800, k, 100 + k, 100}, "");
  WriteSlot(count, {1900, 500, 15000, 15000}, "");  // alone it would take 15000 x 11250 pixels
  const LayerStack layers = Load();
  ASSERT_EQ(layers.Count(), count + 2);

  const EditorLayer& own = layers.Layer(1);
  EXPECT_EQ(own.bitmap.width(), own.EffectiveWidth());
  // Layer count holds slot count - 1, the last ordinary slot, which lies past the budget. It
  // shares one bitmap with the giant because both use the placeholder frame.
  const EditorLayer& pastBudget = layers.Layer(count);
  const EditorLayer& giant = layers.Layer(count + 1);
  EXPECT_TRUE(pastBudget.bitmap.SharesWith(giant.bitmap));
  EXPECT_EQ(giant.bitmap.width(), 800);  // as large as the placeholder, for the giant slot
  for (int k = 0; k <= count; ++k) {
    const EditorLayer& slot = layers.Layer(k + 1);
    const std::int32_t width = k < count ? 100 + k : 15000;
    const std::int32_t height = k < count ? 100 : 15000;
    // Every slot, shared or not, must show the 800 x 600 placeholder fitted into its box exactly
    // as FitSize computes it.
    const FittedSize fitted = FitSize(width, height, 800, 600);
    ASSERT_EQ(slot.EffectiveWidth(), fitted.width) << k;
    ASSERT_EQ(slot.EffectiveHeight(), fitted.height) << k;
  }
  // The middle of a slot past the budget finds it, as its own picture would.
  EXPECT_EQ(layers.FindLayerAt(pastBudget.left + pastBudget.EffectiveWidth() / 2.0,
                               pastBudget.top + pastBudget.EffectiveHeight() - 1.0),
            count);
  // The saved r and b are the fitted sizes too, so the giant 15000 x 15000 box is stored as 15000
  // x 11250.
  Save(layers);
  const std::string last = "layer" + std::to_string(count - 1);
  EXPECT_EQ(Key(last, "r"), FitSize(100 + count - 1, 100, 800, 600).width);
  EXPECT_EQ(Key(last, "b"), FitSize(100 + count - 1, 100, 800, 600).height);
  EXPECT_EQ(Key("layer" + std::to_string(count), "r"), 15000);
  EXPECT_EQ(Key("layer" + std::to_string(count), "b"), 11250);
}

TEST_F(LayoutLayersTest, MissingLayoutGivesOnlyTheBackgroundCurrent) {
  const LayerStack layers = Load();
  EXPECT_EQ(layers.Count(), 1);
  EXPECT_EQ(layers.CurrentIndex(), 0);
}

TEST_F(LayoutLayersTest, SaveWritesTheOffsetsOfTheAlbumsTopRightCorner) {
  LayerStack layers;
  layers.ResizeCanvas(10, 10);
  // Layer 0 is never saved: layer 1 becomes section layer0 and layer 2 becomes layer1.
  layers.SetPosition(layers.Add(), 1500, 40);
  layers.SetDisplaySize(1, 200, 100);
  layers.SetName(1, "Frames/Mats/navy.png");
  layers.SetPosition(layers.Add(), 100, 300);
  layers.SetDisplaySize(2, 400, 50);
  Save(layers);

  EXPECT_EQ(Key("main", "LayersCount"), 2);
  // OffsetX is 1920 minus the rightmost edge, 1500 + 200 = 1700, which gives 220. OffsetY is the
  // smallest top, 40.
  EXPECT_EQ(Key("main", "OffsetX"), 220);
  EXPECT_EQ(Key("main", "OffsetY"), 40);
  EXPECT_EQ(Key("layer0", "l"), 420);
  EXPECT_EQ(Key("layer1", "l"), 1820);
  EXPECT_EQ(Key("layer1", "r"), 400);
  EXPECT_EQ(IniFile(LayoutPath()).readString("layer0", "fn", "?"), "Frames/Mats/navy.png");
}

TEST_F(LayoutLayersTest, SlotsBeyondTheEdgesGiveNegativeOffsets) {
  LayerStack layers;
  layers.SetPosition(layers.Add(), 1900, -30);
  layers.SetDisplaySize(1, 100, 100);
  Save(layers);
  // The right edge 1900 + 100 = 2000 lies past 1920, so OffsetX becomes 1920 - 2000 = -80. The top
  // -30 is saved unchanged.
  EXPECT_EQ(Key("main", "OffsetX"), -80);
  EXPECT_EQ(Key("main", "OffsetY"), -30);
  EXPECT_EQ(Key("layer0", "t"), -30);
}

TEST_F(LayoutLayersTest, TurnedSlotsLoadTurnedAndSaveTheirAngleAndUprightBox) {
  TLayersInfo layout(LayoutPath());
  layout.SetLayersCount(1);
  // A 200 x 150 on-screen box at (1500, 40) given rot 30, which the loaded layer keeps as its
  // angle.
  LayoutSlot slot = LayoutSlot::FromBox({1500, 40, 200, 150}, kScreen.width);
  slot.rot = 30;
  layout.WriteSlot(0, slot);
  LayerStack layers = Load();
  ASSERT_EQ(layers.Count(), 2);
  EXPECT_EQ(layers.Layer(1).angle, 30);
  EXPECT_EQ(layers.Layer(1).left, 1500);
  EXPECT_EQ(layers.Layer(1).EffectiveWidth(), 200);  // upright pixels, turned when drawn
  // After turning to -60, l and r still describe the upright box (1920 - 1500 = 420, width 200),
  // and rot holds the new angle.
  layers.SetAngle(1, -60);
  Save(layers);
  EXPECT_DOUBLE_EQ(TLayersInfo(LayoutPath()).Slot(0).rot, -60);
  EXPECT_EQ(Key("layer0", "l"), 420);
  EXPECT_EQ(Key("layer0", "r"), 200);
  // The offsets follow the turned picture: 200 x 150 turned by 60 degrees is 230 x 249.
  EXPECT_EQ(Key("main", "OffsetX"), 420 - 200 - 15);
  EXPECT_EQ(Key("main", "OffsetY"), 40 - 50);
}

TEST_F(LayoutLayersTest, SlotsAtTheEndsOfTheRangeRoundTrip) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  TLayersInfo(LayoutPath()).SetLayersCount(3);
  WriteSlot(0, {kMin, kMax, 4, 3}, "");
  WriteSlot(1, {kMax, kMin, 4, 3}, "");
  WriteSlot(2, {-1, 0, 4, 3}, "");
  const LayerStack layers = Load();
  ASSERT_EQ(layers.Count(), 4);
  // At l = kMin the loaded left is 1920 - kMin wrapped to 32 bits, which equals kMin + 1920.
  // Saving subtracts from 1920 again and recovers kMin exactly, and likewise for kMax.
  EXPECT_EQ(layers.Layer(1).left, kMin + kScreen.width);
  EXPECT_EQ(layers.Layer(2).left, kScreen.width - kMax);
  Save(layers);
  EXPECT_EQ(Key("layer0", "l"), kMin);
  EXPECT_EQ(Key("layer1", "l"), kMax);
  EXPECT_EQ(Key("layer2", "l"), -1);
  // Slot 1's top, kMin, is the smallest top, so it becomes OffsetY.
  EXPECT_EQ(Key("main", "OffsetY"), kMin);
}

TEST_F(LayoutLayersTest, DeletingEverySlotWritesZerosAndKeepsTheOldSections) {
  TLayersInfo(LayoutPath()).SetLayersCount(2);
  WriteSlot(0, {100, 20, 300, 300}, "");
  WriteSlot(1, {500, 10, 90, 300}, "");
  LayerStack layers = Load();
  // Removing the higher index first keeps index 1 pointing at the other slot for the second
  // removal.
  layers.Remove(2);
  layers.Remove(1);
  Save(layers);
  // With no slots left, the count and both offsets are written as 0, while the layer1 section from
  // before stays in the file.
  EXPECT_EQ(Key("main", "LayersCount"), 0);
  EXPECT_EQ(Key("main", "OffsetX"), 0);
  EXPECT_EQ(Key("main", "OffsetY"), 0);
  EXPECT_EQ(Key("layer1", "l"), 500);
}

TEST(PlaceNewSlot, NearestFreePlaceToTheTopRightCorner) {
  struct Others { std::int32_t left, top, width, height; double angle; };
  struct Case {
    const char* what;
    std::vector<Others> others;
    std::int32_t width, height;
    std::int32_t left, top;
  } const cases[] = {
      {"nothing there: the corner", {}, 200, 150, 1704, 16},
      {"a low slot in the corner: right below it", {{1700, 0, 220, 100, 0}}, 200, 150, 1704, 104},
      {"a tall slot in the corner: left of it", {{1700, 0, 220, 1080, 0}}, 200, 150, 1496, 16},
      // 200 x 20 at (1780, 80) turned upright covers x 1870..1890, y -10..190; upright it would
      // leave the corner free.
      {"a turned slot counts as it shows", {{1780, 80, 200, 20, 90}}, 50, 50, 1814, 16},
      {"no free place: the corner all the same", {{0, 0, 1920, 1080, 0}}, 200, 150, 1704, 16},
      {"wider than the screen: the left edge", {}, 3000, 10, 0, 16},
  };
  // Each case starts a fresh screen-sized stack, adds the other slots at their position and angle,
  // then places a new slot of the case's size. In the empty case, 1704 = 1920 - 200 - 16. 104 lies
  // 4 below the low slot's bottom, and 1496 + 200 ends 4 short of the tall slot's left edge 1700.
  for (const Case& c : cases) {
    LayerStack layers;
    layers.ResizeCanvas(kScreen.width, kScreen.height);
    for (const Others& other : c.others) {
      const int index = layers.Add();
      layers.SetBitmap(index, Bitmap(other.width, other.height));
      layers.SetPosition(index, other.left, other.top);
      layers.SetAngle(index, other.angle);
    }
    const int index = layers.Add();
    layers.SetBitmap(index, Bitmap(c.width, c.height));
    PlaceNewSlot(layers, index, kScreen);
    EXPECT_EQ(layers.Layer(index).left, c.left) << c.what;
    EXPECT_EQ(layers.Layer(index).top, c.top) << c.what;
  }
}

TEST_F(LayoutLayersTest, AddPhotoSlotShrinksLargePicturesTo200) {
  struct Case { int width, height, slotWidth, slotHeight; };
  for (const Case c : {Case{1600, 1200, 200, 150}, Case{150, 100, 150, 100},
                       Case{300, 900, 66, 200}, Case{250, 250, 200, 200}}) {
    const std::string file = testing::WriteSolidPng(scratch.path() + "p.png", c.width, c.height, 0xFF);
    LayerStack layers;
    AddPhotoSlot(layers, file);
    ASSERT_EQ(layers.Count(), 2);
    const EditorLayer& slot = layers.Current();
    EXPECT_EQ(slot.left, 0);
    EXPECT_EQ(slot.top, 0);
    EXPECT_EQ(slot.name, "");
    EXPECT_EQ(slot.EffectiveWidth(), c.slotWidth) << c.width << "x" << c.height;
    EXPECT_EQ(slot.EffectiveHeight(), c.slotHeight) << c.width << "x" << c.height;
  }
}

TEST_F(LayoutLayersTest, AddPhotoSlotFromAMissingFileKeepsTheBlankLayer) {
  LayerStack layers;
  layers.ResizeCanvas(30, 20);
  // The throw comes after the blank layer is added: the stack keeps it at the canvas's 30 width.
  EXPECT_THROW(AddPhotoSlot(layers, scratch.path() + "VarPhoto.JPG"), FileError);
  ASSERT_EQ(layers.Count(), 2);
  EXPECT_EQ(layers.Current().bitmap.width(), 30);
}

TEST_F(LayoutLayersTest, BackgroundStretchesTheWallpaperAndFallsBackToTheColour) {
  const std::string wallpaper = testing::WriteSolidPng(scratch.path() + "wp.png", 16, 9, 0x00FF00);
  LayerStack layers;
  // The 16 x 9 wallpaper is stretched over all of 320 x 180, down to its bottom-right pixel.
  DrawBackground(layers, wallpaper, 0x0000FF, {320, 180});
  EXPECT_EQ(layers.Layer(0).bitmap.width(), 320);
  EXPECT_EQ(layers.Layer(0).bitmap.pixel(319, 179), 0x00FF00u);
  // A missing wallpaper falls back to the colour without throwing. A file that exists but is not a
  // PNG throws FileError, yet layer 0 has already been filled with the new colour.
  DrawBackground(layers, scratch.path() + "missing.png", 0x0000FF, {32, 18});
  EXPECT_EQ(layers.Layer(0).bitmap.pixel(31, 17), 0x0000FFu);
  const std::string damaged = scratch.path() + "damaged.png";
  WriteFileAtomically(damaged, "not a png");
  EXPECT_THROW(DrawBackground(layers, damaged, 0xFF0000, {32, 18}), FileError);
  EXPECT_EQ(layers.Layer(0).bitmap.pixel(0, 0), 0xFF0000u);
}

}  // namespace
}  // namespace pictaro
