/*
 * Tests of LayerStack, an ordered set of editor layers with one current index. The tests cover
 * adding, inserting and removing layers, where a mask goes with the layer below it. They also
 * cover per-layer edits, loading files, merging two layers, hit testing, and the bitmap a layer
 * shows once its mask cuts it. Each test builds its own stack, mostly through MakeStack, and reads
 * results back through Count, CurrentIndex, Layer and Current. Names turns the whole order into
 * one string, so a reordering is checked in a single comparison.
 */
#include "editor/layers/layer_stack.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/core/error.h"
#include "tests/unit/editor/editor_fixture.h"

namespace pictaro {
namespace {

using testing::SolidBitmap;

// A stack of `count` layers, each 10 x 10, named "0", "1", ...; `masks` lists mask layers.
LayerStack MakeStack(int count, std::vector<int> masks = {}) {
  // A new stack already holds layer 0, so only count - 1 layers are added and SetName(0) is valid.
  // ResizeCanvas runs first so every added layer copies the 10 x 10 size.
  LayerStack layers;
  layers.ResizeCanvas(10, 10);
  layers.SetName(0, "0");
  for (int i = 1; i < count; ++i) layers.SetName(layers.Add(), std::to_string(i));
  // Masks are set only once all layers exist, so any index up to count - 1 may be listed.
  for (int mask : masks) layers.SetMask(mask, true);
  return layers;
}

// Joins the names bottom to top. MakeStack names are one character each while count is at most 10,
// so "0x12" reads back as exactly four layers.
std::string Names(const LayerStack& layers) {
  std::string names;
  for (int i = 0; i < layers.Count(); ++i) names += layers.Layer(i).name;
  return names;
}

TEST(LayerStackTest, AddCopiesTheCurrentSizeInTheBackgroundColourAndBecomesCurrent) {
  LayerStack layers;
  layers.SetBackgroundColour(0x123456);
  layers.ResizeCanvas(7, 5);
  EXPECT_EQ(layers.Add(), 1);
  EXPECT_EQ(layers.CurrentIndex(), 1);
  const Bitmap& added = layers.Current().bitmap;
  EXPECT_EQ(added.width(), 7);
  EXPECT_EQ(added.height(), 5);
  // (6, 4) is the bottom-right pixel of 7 x 5, so the whole new bitmap was filled, not only a
  // corner.
  EXPECT_EQ(added.pixel(6, 4), 0x123456u);
  EXPECT_FALSE(added.hasAlpha());
  EXPECT_NE(layers.Layer(0).id, layers.Layer(1).id);
}

TEST(LayerStackTest, InsertPutsTheLayerBeforeTheOneThereAndIgnoresBadIndices) {
  LayerStack layers = MakeStack(3);
  // Insert(1) on "012" gives the new layer index 1 and shifts "1" and "2" up, which naming it "x"
  // makes visible as "0x12".
  EXPECT_EQ(layers.Insert(1), 1);
  layers.SetName(1, "x");
  EXPECT_EQ(Names(layers), "0x12");
  EXPECT_EQ(layers.CurrentIndex(), 1);
  // Indices past the end or negative return -1 and add nothing, so Count stays at the four left by
  // the valid insert.
  EXPECT_EQ(layers.Insert(9), -1);
  EXPECT_EQ(layers.Insert(-1), -1);
  EXPECT_EQ(layers.Count(), 4);
}

// One row of the removal table: the stack size and its masks, the current index before, the index
// passed to Remove, then the expected names and current index. In {5, {2}, 4, 1, "034", 2},
// removing layer 1 also removes its mask at 2, leaving "034", and current 4 drops by two to 2.
struct RemoveCase {
  int count;
  std::vector<int> masks;
  int current;
  int removed;
  std::string namesAfter;
  int currentAfter;
};

class LayerStackRemoveTest : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(LayerStackRemoveTest, RemovesTheLayerAndItsMaskAndKeepsOrMovesTheCurrentOne) {
  const RemoveCase& c = GetParam();
  LayerStack layers = MakeStack(c.count, c.masks);
  layers.SetCurrent(c.current);
  layers.Remove(c.removed);
  EXPECT_EQ(Names(layers), c.namesAfter);
  EXPECT_EQ(layers.CurrentIndex(), c.currentAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LayerStackRemoveTest,
    ::testing::Values(
        RemoveCase{1, {}, 0, 0, "0", 0},           // the only layer stays
        RemoveCase{3, {}, 1, 5, "012", 1},         // out of range
        RemoveCase{3, {}, 1, -1, "012", 1},        // out of range
        RemoveCase{4, {}, 3, 1, "023", 2},         // current above: follows its layer
        RemoveCase{4, {}, 1, 3, "012", 1},         // current below: unchanged
        RemoveCase{4, {}, 2, 2, "013", 2},         // current removed: the one now there
        RemoveCase{4, {}, 3, 3, "012", 2},         // current removed at the top: the new top
        RemoveCase{5, {2}, 4, 1, "034", 2},        // mask above goes with its layer
        RemoveCase{5, {2}, 2, 1, "034", 1},        // current was that mask
        RemoveCase{4, {3}, 3, 2, "01", 1},         // layer and mask at the top
        RemoveCase{3, {1}, 2, 0, "2", 0}));        // even layer 0 takes its mask along

TEST(LayerStackTest, SetCurrentIgnoresIndicesOutOfRange) {
  LayerStack layers = MakeStack(3);
  layers.SetCurrent(1);
  // 3 is one past the end of three layers and is ignored like -1, so the earlier valid 1 stays
  // current.
  layers.SetCurrent(3);
  layers.SetCurrent(-1);
  EXPECT_EQ(layers.CurrentIndex(), 1);
}

TEST(LayerStackTest, EffectiveSizeIsTheDisplaySizeWhereSet) {
  LayerStack layers = MakeStack(2);
  // A zero display height overrides nothing, so EffectiveHeight stays at the bitmap's 10 while the
  // width becomes 30.
  layers.SetDisplaySize(1, 30, 0);
  EXPECT_EQ(layers.Layer(1).EffectiveWidth(), 30);
  EXPECT_EQ(layers.Layer(1).EffectiveHeight(), 10);
}

TEST(LayerStackTest, PixelOperationsWorkOnTheCurrentLayerAndCountAsChanges) {
  LayerStack layers = MakeStack(2);
  layers.SetBackgroundColour(0x00FF00);
  // Read before any edit, so the later EXPECT_GT proves Fill or ResizeCanvas bumped the revision
  // of layer 1, current since MakeStack added it.
  const auto before = layers.Layer(1).revision;
  layers.Fill(0x0000FF);
  // Growing 10 x 10 to 20 x 12 keeps the filled pixels at the top left and fills the new area with
  // the background colour, opaque, as pixel (19, 11) shows.
  layers.ResizeCanvas(20, 12);
  EXPECT_GT(layers.Layer(1).revision, before);
  EXPECT_EQ(layers.Current().bitmap.pixel(0, 0), 0x0000FFu);
  EXPECT_EQ(layers.Current().bitmap.pixel(19, 11), 0x00FF00u);
  EXPECT_EQ(layers.Current().bitmap.alphaAt(19, 11), 255);
  layers.Resample(10, 6, ResampleFilter::kNone);
  EXPECT_EQ(layers.Current().bitmap.width(), 10);
  layers.Resample(40, 24, ResampleFilter::kHermite);
  EXPECT_EQ(layers.Current().bitmap.height(), 24);
  layers.Crop(2, 3, 11, 4);
  EXPECT_EQ(layers.Current().bitmap.width(), 10);
  EXPECT_EQ(layers.Current().bitmap.height(), 2);
  layers.Rotate(90);
  EXPECT_EQ(layers.Current().bitmap.width(), 2);
  // Layer 0 still being 10 wide shows that ResizeCanvas, Resample, Crop and Rotate touched only
  // the current layer.
  EXPECT_EQ(layers.Layer(0).bitmap.width(), 10);
}

TEST(LayerStackTest, LoadFileForcedJpegIgnoresTheExtensionAndFailuresKeepTheLayer) {
  testing::EditorScratch scratch;
  // The shipped placeholder is copied under a .png name. Loading it plainly throws and leaves the
  // layer at 10 wide, while passing true reads it as JPEG, 800 wide.
  std::filesystem::copy_file(testing::ShippedPlaceholder(), scratch.path() + "photo.png");
  LayerStack layers = MakeStack(2);
  EXPECT_THROW(layers.LoadFile(scratch.path() + "photo.png"), FileError);
  EXPECT_EQ(layers.Current().bitmap.width(), 10);
  layers.LoadFile(scratch.path() + "photo.png", true);
  EXPECT_EQ(layers.Current().bitmap.width(), 800);
  // A missing file and a .txt name both throw FileError and keep the 800-wide picture loaded
  // before.
  EXPECT_THROW(layers.LoadFile(scratch.path() + "missing.jpg"), FileError);
  EXPECT_THROW(layers.LoadFile(scratch.path() + "notes.txt"), FileError);
  EXPECT_EQ(layers.Current().bitmap.width(), 800);
}

// A 4 x 1 layer at (left, 0) of one colour and alpha.
void PutStrip(LayerStack& layers, int index, int left, std::uint32_t colour, std::uint8_t alpha) {
  Bitmap strip = SolidBitmap(4, 1, colour);
  strip.fillAlpha(alpha);
  layers.SetBitmap(index, strip);
  layers.SetPosition(index, left, 0);
}

TEST(LayerStackTest, MergeLaysTheUpperLayerOverTheLowerCutByItsMask) {
  // Layer 3 is a mask over layer 2 and must vanish with the merge, which is why Count drops from 4
  // to 2.
  LayerStack layers = MakeStack(4, {3});
  PutStrip(layers, 1, 10, 0x0000FF, 255);  // red
  PutStrip(layers, 2, 12, 0xFF0000, 255);  // blue, two pixels over the red
  Bitmap mask = SolidBitmap(4, 1, 0xFFFFFF);
  mask.setPixel(1, 0, 0x000000);  // hides the upper's second pixel (x = 13)
  layers.SetBitmap(3, mask);
  layers.SetPosition(3, 100, 100);  // the mask follows the upper layer wherever it says it is
  // Red covers x 10..13 and blue 12..15, so the result spans 10..15, 6 wide, with column i at x =
  // 10 + i. Column 3 is x = 13, where the mask hides the blue.
  layers.Merge(2, 1);

  ASSERT_EQ(layers.Count(), 2);
  EXPECT_EQ(layers.CurrentIndex(), 1);
  const EditorLayer& merged = layers.Layer(1);
  EXPECT_EQ(merged.left, 10);
  EXPECT_EQ(merged.top, 0);
  ASSERT_EQ(merged.bitmap.width(), 6);
  EXPECT_EQ(merged.bitmap.pixel(0, 0), 0x0000FFu);
  EXPECT_EQ(merged.bitmap.pixel(2, 0), 0xFF0000u);
  EXPECT_EQ(merged.bitmap.pixel(3, 0), 0x0000FFu);  // masked: the red shows
  EXPECT_EQ(merged.bitmap.pixel(4, 0), 0xFF0000u);
  EXPECT_EQ(merged.bitmap.alphaAt(5, 0), 255);
}

TEST(LayerStackTest, MergeIntoTheBackgroundStartsAtTheOrigin) {
  LayerStack layers = MakeStack(2);
  // Layer 0 is moved to (5, 5), yet the result starts at 0 and reaches the strip's right edge 24.
  // (0, 0) lies outside the moved layer 0 and stays transparent.
  layers.SetPosition(0, 5, 5);
  PutStrip(layers, 1, 20, 0xFF0000, 255);
  layers.Merge(0, 1);
  EXPECT_EQ(layers.Count(), 1);
  EXPECT_EQ(layers.Layer(0).left, 0);
  EXPECT_EQ(layers.Layer(0).bitmap.width(), 24);
  EXPECT_EQ(layers.Layer(0).bitmap.alphaAt(0, 0), 0);  // no layer there
}

TEST(LayerStackTest, MergeTakesLayersAtTheSizeTheyAreShown) {
  LayerStack layers = MakeStack(3);
  layers.SetBitmap(1, SolidBitmap(4, 4, 0x0000FF));
  layers.EditBitmap(1, [](Bitmap& b) { b.fillAlpha(0); });
  layers.SetPosition(1, 0, 0);
  layers.SetBitmap(2, SolidBitmap(8, 8, 0x00FF00));
  // The 8 x 8 green layer is shown 2 x 2 at (1, 1), so it covers only pixels 1..2 of the
  // transparent 4 x 4 lower layer. The result keeps pixels at shown size and has no display size.
  layers.SetDisplaySize(2, 2, 2);
  layers.SetPosition(2, 1, 1);
  // Merge(1, 2) here and Merge(2, 1) above both leave the result at index 1, the lower of the two.
  layers.Merge(1, 2);
  const EditorLayer& merged = layers.Layer(1);
  EXPECT_EQ(merged.bitmap.width(), 4);
  EXPECT_EQ(merged.bitmap.alphaAt(0, 0), 0);
  EXPECT_EQ(merged.bitmap.alphaAt(2, 2), 255);
  EXPECT_EQ(merged.bitmap.alphaAt(3, 3), 0);
  EXPECT_EQ(merged.displayWidth, 0);
}

TEST(LayerStackTest, FindLayerAtTakesTheTopmostVisibleSelectableOpaquePixel) {
  LayerStack layers = MakeStack(4);
  // Layer 0 has no alpha and counts as opaque over 1000 x 1000, so only (5000, 5) finds no layer
  // (-1).
  layers.SetBitmap(0, SolidBitmap(1000, 1000, 0));
  layers.SetBitmap(1, SolidBitmap(10, 10, 0x0000FF));
  layers.SetPosition(1, 100, 100);
  Bitmap holed = SolidBitmap(10, 10, 0x00FF00);
  holed.fillAlpha(255);
  // This transparent pixel sits at (105, 105) on screen, where the search falls through to layer
  // 1.
  holed.alphaRow(5)[5] = 0;
  layers.SetBitmap(2, holed);
  layers.SetPosition(2, 100, 100);
  layers.SetBitmap(3, SolidBitmap(4, 4, 0xFFFFFF));
  layers.SetDisplaySize(3, 40, 40);  // shown larger: found where it is drawn
  layers.SetPosition(3, 200, 200);

  struct Case { double x, y; int expected; };
  // (239, 239) is the last pixel of layer 3's 40 x 40 shown area starting at 200, and (240, 240)
  // is just past it.
  const Case cases[] = {
      {101, 101, 2}, {105, 105, 1}, {99, 101, 0}, {239, 239, 3}, {240, 240, 0}, {5000, 5, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(layers.FindLayerAt(c.x, c.y), c.expected) << c.x << "," << c.y;
  }
  // Hiding layer 2 exposes layer 1 at (101, 101). Making layer 1 unselectable then falls through
  // to layer 0.
  layers.SetVisible(2, false);
  EXPECT_EQ(layers.FindLayerAt(101, 101), 1);
  layers.SetSelectable(1, false);
  EXPECT_EQ(layers.FindLayerAt(101, 101), 0);
}

TEST(LayerStackTest, FindLayerAtFollowsATurnedLayer) {
  LayerStack layers = MakeStack(2);
  // Layer 0 is cut to 1 x 1 so it does not catch the probe points.
  layers.SetBitmap(0, SolidBitmap(1, 1, 0));
  layers.SetBitmap(1, SolidBitmap(100, 10, 0xFFFFFF));
  layers.SetPosition(1, 0, 45);  // middle at (50, 50)
  EXPECT_EQ(layers.FindLayerAt(50, 20), -1);
  // Upright, the 100 x 10 bar covers y 45..54, so (50, 20) misses. Turned 90 degrees about (50,
  // 50), it covers about x 45..55 and y 0..100, catching (50, 20) and missing (90, 50).
  layers.SetAngle(1, 90);
  EXPECT_EQ(layers.FindLayerAt(50, 20), 1);
  EXPECT_EQ(layers.FindLayerAt(90, 50), -1);
}

TEST(LayerStackTest, ShownBitmapIsCutByTheMaskAbove) {
  // Mask layer 2 cuts layer 1 below it: white mask pixels keep alpha 255, black ones give 0, and
  // pixels outside the 2 x 2 mask also get 0.
  LayerStack layers = MakeStack(3, {2});
  layers.SetBitmap(1, SolidBitmap(4, 2, 0x0000FF));
  Bitmap mask = SolidBitmap(2, 2, 0xFFFFFF);
  mask.setPixel(0, 1, 0x000000);
  layers.SetBitmap(2, mask);
  const Bitmap shown = layers.ShownBitmap(1);
  EXPECT_EQ(shown.alphaAt(0, 0), 255);
  EXPECT_EQ(shown.alphaAt(0, 1), 0);
  EXPECT_EQ(shown.alphaAt(3, 0), 0);  // beyond the mask
  // Layer 0 has no mask above, so its shown bitmap stays without alpha.
  EXPECT_FALSE(layers.ShownBitmap(0).hasAlpha());
}

}  // namespace
}  // namespace pictaro
