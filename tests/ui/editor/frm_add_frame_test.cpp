/*
 * Widget tests for TFrmAddFrame, the frame chooser. They check its layout, how choosing a
 * thumbnail fills the preview, and what ChooseFrame leaves in the editor's slot after OK, No
 * Frame, Cancel or a missing mask. ChooseFrame runs the dialog modally, so each test queues its
 * clicks with a zero-delay QTimer that fires inside that loop. The fixture gives the editor one
 * 150 x 200 slot that already names a frame.
 */
#include "editor/frm_add_frame.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include "editor/error_report.h"
#include "editor/layer_view.h"
#include "tests/ui/editor/editor_ui_fixture.h"

namespace pictaro {
namespace {

// Created on the first call and shared by every test in the process.
ReportingApplication& App() {
  static int argc = 1;
  static char name[] = "frm_add_frame_test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: at exit the test devices QTest made would outlive the application.
  static auto* app = new ReportingApplication(argc, argv, kEditorErrorReport);
  return *app;
}

class FrmAddFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests read this slot back as Layer(1), so its old name and 150 width show whether
    // ChooseFrame touched it.
    const int slot = editor.Layers().Add();
    editor.Layers().SetDisplaySize(slot, 150, 200);
    editor.Layers().SetName(slot, "Frames/Old/frame.png");
  }
  // Members are built in declaration order, so this runs App() before world and editor, and the
  // QApplication exists before any widget.
  bool appReady = (App(), true);  // before any widget
  testing::EditorWorld world;
  LayerView editor;
};

TEST_F(FrmAddFrameTest, ShowsTheGroupsAndTheFirstGroupsPictures) {
  TFrmAddFrame dialog(nullptr, world.program());
  EXPECT_EQ(dialog.windowTitle(), "Add Frame");
  EXPECT_EQ(dialog.size(), QSize(745, 490));
  auto* groups = dialog.findChild<QComboBox*>("cb_frame");
  ASSERT_NE(groups, nullptr);
  EXPECT_FALSE(groups->isEditable());
  // Both groups of frames.ini appear, in file order, even though Empty has no folder.
  ASSERT_EQ(groups->count(), 2);
  EXPECT_EQ(groups->itemText(0), "Wood");
  auto* list = dialog.findChild<QListWidget*>("frameselect");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->viewMode(), QListView::IconMode);
  EXPECT_EQ(list->iconSize(), QSize(100, 100));
  // The frame and its mask; the definition is no picture.
  ASSERT_EQ(list->count(), 2);
  EXPECT_TRUE(list->item(0)->text().isEmpty());
  // Switching to Empty empties the list rather than keeping Wood's pictures.
  groups->setCurrentIndex(1);  // a group without folder
  EXPECT_EQ(list->count(), 0);
  for (const char* name : {"bt_noframe", "bt_ok", "bt_cancel"}) {
    EXPECT_NE(dialog.findChild<QPushButton*>(name), nullptr) << name;
  }
  EXPECT_EQ(dialog.findChild<QPushButton*>("bt_noframe")->text(), "No Frame");
}

TEST_F(FrmAddFrameTest, ChoosingAThumbnailPreviewsTheFrame) {
  TFrmAddFrame dialog(nullptr, world.program());
  // These checks run inside ChooseFrame's modal loop, while the dialog is showing.
  QTimer::singleShot(0, [&] {
    dialog.findChild<QListWidget*>("frameselect")->setCurrentRow(0);
    // The frame with its definition gives the preview 4 layers; the mask, which has no definition,
    // gives 2.
    EXPECT_EQ(dialog.Preview().Layers().Count(), 4);
    EXPECT_EQ(dialog.CurrentFrame().FType, 0);
    dialog.findChild<QListWidget*>("frameselect")->setCurrentRow(1);  // the mask: no definition
    EXPECT_EQ(dialog.Preview().Layers().Count(), 2);
    dialog.findChild<QListWidget*>("frameselect")->setCurrentRow(0);
    dialog.findChild<QPushButton*>("bt_ok")->click();
  });
  dialog.ChooseFrame(editor);
  const EditorLayer& slot = editor.Layers().Layer(1);
  EXPECT_EQ(slot.name, "Frames/Wood/oak.png");
  // 150 x 200 keeps its height 200 and takes the 4:3 picture's proportions.
  EXPECT_EQ(slot.EffectiveWidth(), 266);
  EXPECT_EQ(slot.EffectiveHeight(), 200);
}

TEST_F(FrmAddFrameTest, NoFrameAndOkWithoutChoiceGiveTheBarePlaceholder) {
  // Each pass builds a fresh dialog. No Frame is pressed after a thumbnail was chosen, to show
  // that the choice is dropped. OK is pressed with nothing chosen.
  for (const char* button : {"bt_noframe", "bt_ok"}) {
    TFrmAddFrame dialog(nullptr, world.program());
    QTimer::singleShot(0, [&] {
      if (std::string(button) == "bt_noframe") {
        dialog.findChild<QListWidget*>("frameselect")->setCurrentRow(0);
      }
      dialog.findChild<QPushButton*>(button)->click();
    });
    dialog.ChooseFrame(editor);
    EXPECT_EQ(editor.Layers().Layer(1).name, "") << button;
    // Both ways the slot loses its name and shows the 800-pixel-wide bitmap that stands for the
    // bare placeholder.
    EXPECT_EQ(editor.Layers().Layer(1).bitmap.width(), 800) << button;
  }
}

TEST_F(FrmAddFrameTest, CancelLeavesTheSlotAlone) {
  TFrmAddFrame dialog(nullptr, world.program());
  QTimer::singleShot(0, [&] {
    dialog.findChild<QListWidget*>("frameselect")->setCurrentRow(0);
    dialog.findChild<QPushButton*>("bt_cancel")->click();
  });
  dialog.ChooseFrame(editor);
  // Cancel after a choice leaves the name and the 150 width exactly as SetUp made them.
  EXPECT_EQ(editor.Layers().Layer(1).name, "Frames/Old/frame.png");
  EXPECT_EQ(editor.Layers().Layer(1).EffectiveWidth(), 150);
}

TEST_F(FrmAddFrameTest, AFrameWhoseMaskIsMissingIsReportedAndTheDialogStaysOpen) {
  // Deleting the mask makes selecting oak.png fail partway through.
  std::filesystem::remove(world.program() + "Frames/Wood/oak_mask.jpg");
  TFrmAddFrame dialog(nullptr, world.program());
  bool stillOpen = false;
  QTimer::singleShot(0, [&] {
    dialog.findChild<QListWidget*>("frameselect")->setCurrentRow(0);
    // Read inside the modal loop, after the failed selection: the error must not close the dialog.
    stillOpen = dialog.isVisible();
    EXPECT_EQ(dialog.Preview().Layers().Count(), 3);  // the layer the mask was to go into stays
    dialog.findChild<QPushButton*>("bt_cancel")->click();
  });
  ::testing::internal::CaptureStderr();
  dialog.ChooseFrame(editor);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(stillOpen);
  EXPECT_NE(log.find("message box [Pictaro Editor]"), std::string::npos) << log;
  EXPECT_NE(log.find("oak_mask.jpg"), std::string::npos) << log;
}

}  // namespace
}  // namespace pictaro
