/*
 * Widget tests for TFrmMain, the layout editor window, run against the EditorWorld fixture. SetUp
 * writes layout 3 with two slots, so the window opens with three layers: the desktop background at
 * index 0 and the two slots above it, with the topmost current. Tests drive the window through its
 * named actions, through QTest keys and mouse events on the LayerView, and through zero-delay
 * timers for the modal frame dialog. They read the results back from the layer stack, the action
 * states, the layout file via Key() and the messages the fixture records.
 */
#include "editor/frm_main.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "editor/error_report.h"
#include "editor/layer_view.h"
#include "model/settings/ini_file.h"
#include "model/settings/layers_info.h"
#include "tests/ui/editor/editor_ui_fixture.h"

namespace pictaro {
namespace {

ReportingApplication& App() {
  static int argc = 1;
  static char name[] = "frm_main_test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: at exit the test devices QTest made would outlive the application.
  static auto* app = new ReportingApplication(argc, argv, kEditorErrorReport);
  return *app;
}

class FrmMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    // The first field is measured from the screen's right edge: on the 1920-wide screen, 100
    // becomes left 1820 and 1500 becomes left 420.
    TLayersInfo layout(world.layout(3));
    layout.SetLayersCount(2);
    layout.WriteLayer(0, {100, 20, 300, 300}, "");
    layout.WriteLayer(1, {1500, 400, 200, 150}, "");
  }
  int Key(int id, const char* section, const char* key) {
    // -12345 is returned when the key is missing, so a missing key fails the comparison instead of
    // matching 0.
    return IniFile(world.layout(id)).readInteger(section, key, -12345);
  }
  QAction* Action(TFrmMain& window, const char* name) {
    return window.findChild<QAction*>(name);
  }

  testing::EditorWorld world;
};

TEST_F(FrmMainTest, OpensTheCurrentLayoutUnlessTheCommandLineNamesOne) {
  struct Case { QStringList arguments; int id; QString caption; };
  // No argument and a non-number both fall back to the current album 3 and its name. Only the
  // first of "7" "9" counts, and a negative id is taken as given. Layouts other than 3 have no
  // album name in the caption.
  const Case cases[] = {{{}, 3, "Layouts Editor --Family"},
                        {{"abc"}, 3, "Layouts Editor --Family"},
                        {{"7", "9"}, 7, "Layouts Editor --"},
                        {{"-2"}, -2, "Layouts Editor --"}};
  for (const Case& c : cases) {
    TFrmMain window(world.Setup(c.arguments));
    EXPECT_EQ(window.LayoutId(), c.id);
    EXPECT_EQ(window.windowTitle(), c.caption);
  }
}

TEST_F(FrmMainTest, LoadsTheSlotsOverTheBackgroundWithTheTopmostCurrent) {
  TFrmMain window(world.Setup());
  const LayerStack& layers = window.View().Layers();
  // The background plus the two slots, with the last-loaded slot current.
  ASSERT_EQ(layers.Count(), 3);
  EXPECT_EQ(layers.CurrentIndex(), 2);
  // The background spans the 1920 setup width, filled with desktopColour.
  EXPECT_EQ(layers.Layer(0).bitmap.width(), 1920);
  EXPECT_EQ(layers.Layer(0).bitmap.pixel(5, 5), 0x404040u);
  EXPECT_EQ(layers.Layer(1).left, 1820);
  // The 300 x 300 box of file layer 0 shows 225 high.
  EXPECT_EQ(layers.Layer(1).EffectiveHeight(), 225);
  EXPECT_EQ(window.size(), QSize(930, 641));
}

TEST_F(FrmMainTest, ToolBarAndPopupMenuHoldTheCommandsInOrder) {
  TFrmMain window(world.Setup());
  auto* toolBar = window.findChild<QToolBar*>("tb_main");
  ASSERT_NE(toolBar, nullptr);
  EXPECT_EQ(toolBar->iconSize(), QSize(32, 32));
  EXPECT_EQ(toolBar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  QStringList captions;
  for (QAction* action : toolBar->actions()) captions << action->text();
  EXPECT_EQ(captions, QStringList({"Add Photo", "Delete Photo", "Add Frame", "Rotate Photo", "Undo",
                                   "Redo", "Save and Exit", "Help"}));
  for (QAction* action : toolBar->actions()) EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
  // The tips name the keys.
  QStringList tips;
  for (QAction* action : toolBar->actions()) tips << action->toolTip();
  EXPECT_EQ(tips, QStringList({"Add Photo", "Delete Photo (Del)", "Add Frame", "Rotate Photo (Enter)",
                               "Undo (Ctrl+Z)", "Redo (Ctrl+Shift+Z, Ctrl+Y)", "Save and Exit", "Help"}));

  auto* menu = window.findChild<QMenu*>("pm_main");
  ASSERT_NE(menu, nullptr);
  QStringList entries;
  for (QAction* action : menu->actions()) {
    // A separator is written as "-", and any hidden action is tagged "(hidden)"; the expected list
    // has no hidden entries.
    entries << (action->isSeparator() ? "-" : action->text() + (action->isVisible() ? "" : "(hidden)"));
  }
  EXPECT_EQ(entries, QStringList({"Add Photo", "Delete Photo", "Add Frame", "Rotate Photo",
                                  "Bring to Front", "Send to Back", "-", "Undo", "Redo", "-",
                                  "Save and Exit"}));
  EXPECT_EQ(Action(window, "act_delphoto")->shortcut(), QKeySequence(Qt::Key_Delete));
  EXPECT_TRUE(Action(window, "act_rotate")->shortcuts().contains(QKeySequence(Qt::Key_Return)));
}

TEST_F(FrmMainTest, SlotCommandsApplyOnlyWhileASlotIsSelected) {
  TFrmMain window(world.Setup());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (const char* name : {"act_delphoto", "act_addframe", "act_rotate"}) {
    EXPECT_TRUE(Action(window, name)->isEnabled()) << name;
  }
  // SetCurrent works on the stack directly, so UpdateActions is called before the action states
  // are checked.
  window.View().Layers().SetCurrent(0);
  window.UpdateActions();
  for (const char* name : {"act_delphoto", "act_addframe", "act_rotate"}) {
    EXPECT_FALSE(Action(window, name)->isEnabled()) << name;
  }
  EXPECT_TRUE(Action(window, "act_addphotos")->isEnabled());
  EXPECT_TRUE(Action(window, "act_save")->isEnabled());
  // With the background selected, Delete and Return do nothing: three layers remain and rotate
  // mode stays off.
  QTest::keyClick(&window.View(), Qt::Key_Delete);
  QTest::keyClick(&window.View(), Qt::Key_Return);
  EXPECT_EQ(window.View().Layers().Count(), 3);
  EXPECT_FALSE(Action(window, "act_rotate")->isChecked());

  window.View().Layers().SetCurrent(1);
  window.UpdateActions();
  QTest::keyClick(&window.View(), Qt::Key_Delete);
  // Deleting slot 1 leaves index 1 current, which now holds the former slot 2.
  EXPECT_EQ(window.View().Layers().Count(), 2);
  EXPECT_EQ(window.View().Layers().CurrentIndex(), 1);
}

TEST_F(FrmMainTest, DraggingASlotMovesItAndDraggingAGripResizesItInProportion) {
  TLayersInfo(world.layout(3)).WriteLayer(1, {1900, 40, 200, 150}, "");  // at view (20, 40)
  TFrmMain window(world.Setup());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  LayerView& view = window.View();
  QWidget* viewport = view.viewport();
  const auto at = [&](int x, int y) { return view.mapFromScene(QPointF(x, y)); };

  // (100, 100) is inside the slot spanning 20..220 by 40..190. A drag of (60, 20) moves it to (80,
  // 60).
  QTest::mousePress(viewport, Qt::LeftButton, {}, at(100, 100));
  QTest::mouseMove(viewport, at(130, 110));
  QTest::mouseMove(viewport, at(160, 120));
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(160, 120));
  // File layer 1 is stack index 2, above file layer 0.
  const EditorLayer& slot = view.Layers().Layer(2);
  EXPECT_EQ(view.Layers().CurrentIndex(), 2);
  EXPECT_EQ(slot.left, 80);
  EXPECT_EQ(slot.top, 60);

  // The bottom-right grip at (80 + 200, 60 + 150), dragged 100 to the right.
  QTest::mousePress(viewport, Qt::LeftButton, {}, at(280, 210));
  QTest::mouseMove(viewport, at(330, 240));
  // The vertical part of the grip drag is ignored: width 200 + 100 = 300, and height 150 x 300 /
  // 200 = 225 follows the width.
  QTest::mouseMove(viewport, at(380, 215));
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(380, 215));
  EXPECT_EQ(slot.left, 80);
  EXPECT_EQ(slot.EffectiveWidth(), 300);
  EXPECT_EQ(slot.EffectiveHeight(), 225);

  // Each drag is one step back, to the exact fields.
  QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(slot.EffectiveWidth(), 200);
  EXPECT_EQ(slot.left, 80);
  QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(slot.left, 20);
  EXPECT_EQ(slot.top, 40);
  // The second undo brings back the fields as loaded, including displayWidth 0, not a recomputed
  // size.
  EXPECT_EQ(slot.displayWidth, 0);
  // Two drags made exactly two undo steps, so none are left.
  EXPECT_FALSE(Action(window, "act_undo")->isEnabled());

  // A press beside every slot selects the background.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, at(700, 450));
  EXPECT_EQ(view.Layers().CurrentIndex(), 0);
  EXPECT_FALSE(Action(window, "act_delphoto")->isEnabled());
}

TEST_F(FrmMainTest, UndoAndRedoByKeysAndButtonsEnabledOnlyWhenThereIsSomething) {
  TFrmMain window(world.Setup());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  LayerView& view = window.View();
  QAction* undo = Action(window, "act_undo");
  QAction* redo = Action(window, "act_redo");
  auto* toolBar = window.findChild<QToolBar*>("tb_main");
  const auto button = [&](QAction* action) {
    return qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
  };
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  EXPECT_FALSE(button(undo)->isEnabled());

  QTest::keyClick(&view, Qt::Key_Delete);
  ASSERT_EQ(view.Layers().Count(), 2);
  EXPECT_TRUE(button(undo)->isEnabled());
  EXPECT_FALSE(button(redo)->isEnabled());

  // Starting with one slot deleted, the steps alternate between 3 layers (undone) and 2 (redone).
  // Undo must be enabled exactly when there are 2 layers, and redo exactly when there are 3.
  const struct { const char* what; std::function<void()> press; int count; } steps[] = {
      {"Ctrl+Z", [&] { QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier); }, 3},
      {"Ctrl+Shift+Z", [&] { QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }, 2},
      {"the Undo button", [&] { QTest::mouseClick(button(undo), Qt::LeftButton); }, 3},
      {"Ctrl+Y", [&] { QTest::keyClick(&view, Qt::Key_Y, Qt::ControlModifier); }, 2},
      {"Ctrl+Z again", [&] { QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier); }, 3},
      {"the Redo button", [&] { QTest::mouseClick(button(redo), Qt::LeftButton); }, 2},
  };
  for (const auto& step : steps) {
    step.press();
    EXPECT_EQ(view.Layers().Count(), step.count) << step.what;
    EXPECT_EQ(undo->isEnabled(), step.count == 2) << step.what;
    EXPECT_EQ(redo->isEnabled(), step.count == 3) << step.what;
  }
  // The restored slot is the one that was deleted, where it was.
  QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(view.Layers().Layer(2).left, 420);
  EXPECT_EQ(view.Layers().CurrentIndex(), 2);
}

TEST_F(FrmMainTest, BringToFrontAndSendToBackChangeTheOrderAndUndoTakesItBack) {
  TFrmMain window(world.Setup());
  LayerView& view = window.View();
  const std::uint64_t bottom = view.Layers().Layer(1).id, top = view.Layers().Layer(2).id;
  QAction* front = Action(window, "act_front");
  QAction* back = Action(window, "act_back");
  // The topmost slot cannot go further up, so only Send to Back is enabled.
  EXPECT_FALSE(front->isEnabled()) << "the topmost slot is selected";
  EXPECT_TRUE(back->isEnabled());
  back->trigger();
  EXPECT_EQ(view.Layers().Layer(1).id, top);
  EXPECT_EQ(view.Layers().CurrentIndex(), 1) << "the moved slot stays selected";
  EXPECT_TRUE(front->isEnabled());
  EXPECT_FALSE(back->isEnabled());
  front->trigger();
  EXPECT_EQ(view.Layers().Layer(2).id, top);
  Action(window, "act_undo")->trigger();
  // Two undos reverse the two moves, in reverse order.
  Action(window, "act_undo")->trigger();
  EXPECT_EQ(view.Layers().Layer(1).id, bottom);
  EXPECT_EQ(view.Layers().Layer(2).id, top);
  view.Model().Select(0);
  EXPECT_FALSE(front->isEnabled());
  EXPECT_FALSE(back->isEnabled());
}

TEST_F(FrmMainTest, ArrowKeysMoveTheSelectedSlotByOneOrTenWithShift) {
  TFrmMain window(world.Setup());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  LayerView& view = window.View();
  const EditorLayer& slot = view.Layers().Layer(2);  // selected, at (420, 400)
  // The slot starts at (420, 400). A plain arrow moves it by 1 and a Shift+arrow by 10: 420 + 1 =
  // 421, then 421 - 10 = 411.
  const struct { Qt::Key key; Qt::KeyboardModifiers modifiers; int left, top; } presses[] = {
      {Qt::Key_Right, {}, 421, 400},  {Qt::Key_Down, {}, 421, 401},
      {Qt::Key_Left, Qt::ShiftModifier, 411, 401}, {Qt::Key_Up, Qt::ShiftModifier, 411, 391},
  };
  for (const auto& press : presses) {
    QTest::keyClick(&view, press.key, press.modifiers);
    EXPECT_EQ(slot.left, press.left);
    EXPECT_EQ(slot.top, press.top);
  }
  // Undo takes back only the last press, Shift+Up: top goes back from 391 to 401.
  QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(slot.top, 401) << "each press is one step back";
  // With the background selected the keys move nothing.
  view.Model().Select(0);
  QTest::keyClick(&view, Qt::Key_Left);
  EXPECT_EQ(slot.left, 411);
}

TEST_F(FrmMainTest, ClosingSavesOnceAndTellsCorvana) {
  {
    TFrmMain window(world.Setup());
    // These go straight to the stack; the save must still pick them up.
    window.View().Layers().SetPosition(2, 1500, 40);
    window.View().Layers().SetDisplaySize(2, 200, 100);
    window.View().Layers().SetPosition(1, 100, 300);
    window.View().Layers().SetDisplaySize(1, 400, 300);
    Action(window, "act_save")->trigger();
    // Triggering save hides the window. Leaving the block destroys it, which also saves, yet only
    // one message is posted.
    EXPECT_FALSE(window.isVisible());
  }
  ASSERT_EQ(world.posted.size(), 1u);
  EXPECT_EQ(world.posted[0], (PortMessage{WM_LAYOUTSAVED, 3, 0}));
  // With these numbers OffsetX 220 = 1920 - (1500 + 200), the gap right of the rightmost slot, and
  // OffsetY 40 is the smaller of the two tops. Stack slot 2 is saved as layer1 with l = 1920 -
  // 1500 = 420.
  EXPECT_EQ(Key(3, "main", "OffsetX"), 220);
  EXPECT_EQ(Key(3, "main", "OffsetY"), 40);
  EXPECT_EQ(Key(3, "layer1", "l"), 420);
}

TEST_F(FrmMainTest, DestroyingWithoutClosingSavesToo) {
  { TFrmMain window(world.Setup({"3"})); }
  EXPECT_EQ(world.posted.size(), 1u);
  // layer0's b comes back as the 225 shown height, not the 300 written in SetUp.
  EXPECT_EQ(Key(3, "layer0", "b"), 225);
}

TEST_F(FrmMainTest, AddPhotoPlacesTheShrunkPlaceholderNearTheTopRightFreeOfOtherSlots) {
  TFrmMain window(world.Setup());
  Action(window, "act_addphotos")->trigger();
  const LayerStack& layers = window.View().Layers();
  ASSERT_EQ(layers.Count(), 4);
  EXPECT_EQ(layers.CurrentIndex(), 3);
  // The new slot is a 200 x 150 box.
  EXPECT_EQ(layers.Current().EffectiveWidth(), 200);
  EXPECT_EQ(layers.Current().EffectiveHeight(), 150);
  // The corner place (1704, 16) is under the slot at (1820, 20); the nearest free one is left of it.
  EXPECT_EQ(layers.Current().left, 1616);
  EXPECT_EQ(layers.Current().top, 16);
  Action(window, "act_undo")->trigger();
  EXPECT_EQ(layers.Count(), 3);
}

TEST_F(FrmMainTest, EnterTogglesRotateModeAndTheTurnIsSavedAsAnAngle) {
  TFrmMain window(world.Setup());
  QAction* rotate = Action(window, "act_rotate");
  rotate->trigger();
  EXPECT_TRUE(rotate->isChecked());
  EXPECT_EQ(window.View().GetMode(), LayerView::Mode::kRotate);
  // The angle is set on the stack directly; rotate mode only decides how the view handles input.
  window.View().Layers().SetAngle(2, 45);
  rotate->trigger();
  EXPECT_FALSE(rotate->isChecked());
  EXPECT_EQ(window.View().GetMode(), LayerView::Mode::kMoveResize);
  // The slot keeps its upright box and its angle; the layout keeps both.
  EXPECT_EQ(window.View().Layers().Layer(2).EffectiveWidth(), 200);
  EXPECT_EQ(window.View().Layers().Layer(2).angle, 45);
  // Closing saves: r keeps the upright 200 width, and rot keeps the angle.
  window.close();
  EXPECT_EQ(Key(3, "layer1", "r"), 200);
  EXPECT_EQ(Key(3, "layer1", "rot"), 45);
}

TEST_F(FrmMainTest, AddFrameGivesTheSlotTheChosenFrame) {
  TFrmMain window(world.Setup());
  // The dialog opened by act_addframe runs modally, so this shot fires inside it.
  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QListWidget*>("frameselect");
    ASSERT_NE(list, nullptr);
    list->setCurrentRow(0);  // oak.png, before oak_mask.jpg
    dialog->findChild<QPushButton*>("bt_ok")->click();
  });
  Action(window, "act_addframe")->trigger();
  const EditorLayer& slot = window.View().Layers().Layer(2);
  EXPECT_EQ(slot.name, "Frames/Wood/oak.png");
  // The slot's 200 x 150 box already has the frame's 4:3 proportions, so its size stays as it was.
  EXPECT_EQ(slot.EffectiveWidth(), 200);
  EXPECT_EQ(slot.EffectiveHeight(), 150);
  EXPECT_EQ(slot.bitmap.width(), 800);
}

}  // namespace
}  // namespace pictaro
