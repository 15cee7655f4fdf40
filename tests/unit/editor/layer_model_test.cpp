// Every edit of the layout as a command: each one undone gives back exactly the layers it
// changed, redone gives its result again, and a drag is one command.
#include "editor/layers/layer_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "editor/layers/frame_preview.h"
#include "editor/layers/layout_layers.h"
#include "model/core/error.h"
#include "model/core/file_io.h"
#include "model/settings/layers_info.h"
#include "tests/unit/editor/editor_fixture.h"

namespace pictaro {
namespace {

using Kind = LayerModel::Kind;
// Serves both as the canvas size and as the screen the layout is saved for.
constexpr ScreenSize kScreen{1280, 800};

// Everything a command may change, in one comparable text: order, current layer, and per layer
// its identity, pixel revision, geometry and name.
std::string Describe(const LayerStack& layers) {
  std::ostringstream text;
  text << "current " << layers.CurrentIndex() << "\n";
  for (int i = 0; i < layers.Count(); ++i) {
    const EditorLayer& layer = layers.Layer(i);
    // Ids and revisions are printed, so two states match only when the same layers with the same
    // pixel revisions come back, not merely equal geometry.
    text << "#" << layer.id << " rev " << layer.revision << " at " << layer.left << ","
         << layer.top << " shown " << layer.displayWidth << "x" << layer.displayHeight << " of "
         << layer.bitmap.width() << "x" << layer.bitmap.height() << " turned " << layer.angle
         << " '" << layer.name << "'\n";
  }
  return text.str();
}

class LayerModelTest : public ::testing::Test {
 protected:
  // Builds the background plus three slots of 40 x 30, 80 x 60 and 120 x 90 at (100, 50), (200,
  // 100) and (300, 150), with slot 2 current.
  LayerModelTest() {
    LayerStack& layers = model.Stack();
    layers.ResizeCanvas(kScreen.width, kScreen.height);
    for (int i = 1; i <= 3; ++i) {
      const int index = layers.Add();
      layers.SetBitmap(index, testing::SolidBitmap(40 * i, 30 * i, 0x102030 * i));
      layers.SetPosition(index, 100 * i, 50 * i);
      layers.SetName(index, "Frames/f" + std::to_string(i) + ".png");
    }
    layers.SetCurrent(2);
    // Reset after setup makes the initial layers the base of history with nothing to undo; the
    // listener is added afterwards, so setup changes are not counted.
    model.Reset();
    model.AddListener([this](const LayerModel::Change& change) { changes.push_back(change.kind); });
  }

  LayerModel model;
  std::vector<Kind> changes;
  testing::EditorScratch scratch;
};

TEST_F(LayerModelTest, EveryCommandIsUndoneAndRedoneExactlyAndAnnouncedOnce) {
  const std::string photo = testing::WriteSolidPng(scratch.path() + "p.png", 400, 300, 0xFF);
  struct Case {
    const char* what;
    Kind kind;
    std::function<void(LayerModel&)> command;
  };
  const std::vector<Case> cases = {
      {"add", Kind::kAdd,
       [&](LayerModel& m) { m.AddSlot([&](LayerStack& s) { AddPhotoSlot(s, photo); }); }},
      {"delete the middle slot", Kind::kDelete, [](LayerModel& m) { m.DeleteSlot(2); }},
      {"delete the top slot", Kind::kDelete, [](LayerModel& m) { m.DeleteSlot(3); }},
      {"move", Kind::kGeometry, [](LayerModel& m) { m.SetGeometry(1, {7, -9, 40, 30, 0}); }},
      {"resize", Kind::kGeometry, [](LayerModel& m) { m.SetGeometry(2, {200, 100, 160, 120, 0}); }},
      {"turn", Kind::kGeometry, [](LayerModel& m) { m.SetGeometry(3, {300, 150, 120, 90, 33.5}); }},
      {"frame", Kind::kFrame,
       [](LayerModel& m) {
         m.ChangeLayer(2, Kind::kFrame, [](LayerStack& s) {
           s.SetBitmap(2, testing::SolidBitmap(10, 10, 0xFFFFFF));
           s.SetName(2, "Frames/Wood/oak.png");
           s.SetDisplaySize(2, 80, 80);
         });
       }},
      {"photo", Kind::kPhoto,
       [&](LayerModel& m) { m.ChangeLayer(2, Kind::kPhoto, [&](LayerStack& s) { s.LoadFile(photo); }); }},
      {"order: bottom slot to the top", Kind::kOrder, [](LayerModel& m) { m.MoveInOrder(1, 3); }},
      {"order: top slot to the bottom", Kind::kOrder, [](LayerModel& m) { m.MoveInOrder(3, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = Describe(model.Layers());
    changes.clear();
    c.command(model);
    const std::string after = Describe(model.Layers());
    // Guards against a command that does nothing, which would let the undo checks pass trivially.
    ASSERT_NE(after, before);
    EXPECT_EQ(changes, std::vector<Kind>{c.kind});
    ASSERT_TRUE(model.CanUndo());
    EXPECT_FALSE(model.CanRedo());

    model.Undo();
    EXPECT_EQ(Describe(model.Layers()), before);
    EXPECT_TRUE(model.CanRedo());
    model.Redo();
    EXPECT_EQ(Describe(model.Layers()), after);
    // The command, its undo and its redo each announce the same kind once.
    EXPECT_EQ(changes, (std::vector<Kind>{c.kind, c.kind, c.kind}));
    model.Undo();  // the next case starts from the same layers
    EXPECT_EQ(Describe(model.Layers()), before);
  }
}

TEST_F(LayerModelTest, CommandsThatChangeNothingAreNotRecorded) {
  const std::string before = Describe(model.Layers());
  model.DeleteSlot(0);  // the background stays
  model.DeleteSlot(9);
  // Setting the geometry a slot already has is no change.
  model.SetGeometry(2, SlotGeometry::Of(model.Layers().Layer(2)));
  model.MoveInOrder(2, 2);
  model.MoveInOrder(1, 0);  // nothing goes below the background
  model.Select(1);          // selecting is no edit
  EXPECT_FALSE(model.CanUndo());
  // Only the selection was announced, and nothing entered the history.
  EXPECT_EQ(changes, std::vector<Kind>{Kind::kSelect});
  // Makes slot 2 current again, since the current index is part of Describe.
  model.Select(2);
  EXPECT_EQ(Describe(model.Layers()), before);
}

TEST_F(LayerModelTest, ADragIsOneCommandAndUndoGivesBackTheExactLayoutFields) {
  const std::string path = scratch.path() + "1.ini";
  {
    // Scoped so this layout object is gone before the saved file is read.
    TLayersInfo layout(path);
    SaveLayoutLayers(model.Layers(), layout, kScreen);
  }
  const std::string saved = ReadWholeFile(path);

  // Thirty previews end at left 200 + 7 * 30 = 410; only EndGesture records the drag and announces
  // it.
  model.BeginGesture(2);
  for (int step = 1; step <= 30; ++step) {
    model.PreviewGeometry({200 + 7 * step, 100 - 3 * step, 80 + step, 60 + step, 0});
  }
  EXPECT_TRUE(changes.empty()) << "moves during a drag are not announced one by one";
  model.EndGesture();
  EXPECT_EQ(changes, std::vector<Kind>{Kind::kGeometry});
  EXPECT_EQ(model.Layers().Layer(2).left, 410);

  model.Undo();
  EXPECT_FALSE(model.CanUndo()) << "the whole drag went back in one step";
  TLayersInfo layout(path);
  SaveLayoutLayers(model.Layers(), layout, kScreen);
  // Byte-identical output shows the undo restored every saved field exactly.
  EXPECT_EQ(ReadWholeFile(path), saved);

  // A press without a move records nothing.
  model.BeginGesture(1);
  model.EndGesture();
  EXPECT_FALSE(model.CanUndo());
}

TEST_F(LayerModelTest, AnEditAfterUndoDropsTheRedoAndTheHistoryIsBounded) {
  model.SetGeometry(1, {1, 1, 40, 30, 0});
  model.SetGeometry(1, {2, 2, 40, 30, 0});
  model.Undo();
  model.SetGeometry(1, {3, 3, 40, 30, 0});
  EXPECT_FALSE(model.CanRedo());
  model.Undo();
  EXPECT_EQ(model.Layers().Layer(1).left, 1);

  // kHistoryDepth + 20 edits overflow the history, so the oldest entries, including the earlier
  // {1, 1} edit, are dropped.
  for (std::size_t i = 0; i < LayerModel::kHistoryDepth + 20; ++i) {
    model.SetGeometry(1, {static_cast<std::int32_t>(10 + i), 0, 40, 30, 0});
  }
  std::size_t undone = 0;
  while (model.CanUndo()) {
    model.Undo();
    ++undone;
  }
  EXPECT_EQ(undone, LayerModel::kHistoryDepth);
  // The last edit sets left to 10 + kHistoryDepth + 19; undoing kHistoryDepth steps lands after
  // the edit at i = 19, where left is 29.
  EXPECT_EQ(model.Layers().Layer(1).left, 29);
}

TEST_F(LayerModelTest, AnAddThatFailsStillLeavesAnUndoableBlankSlot) {
  const std::string before = Describe(model.Layers());
  EXPECT_THROW(model.AddSlot([&](LayerStack& s) { AddPhotoSlot(s, scratch.path() + "gone.jpg"); }),
               FileError);
  // Background, three slots, and the blank slot left by the failed add.
  EXPECT_EQ(model.Layers().Count(), 5);
  // The failed add still entered the history, so undoing it restores the starting layers.
  model.Undo();
  EXPECT_EQ(Describe(model.Layers()), before);
}

}  // namespace
}  // namespace pictaro
