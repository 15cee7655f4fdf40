// TFrmMain's desktop click on Qt's offscreen platform (a screen 800 pixels wide) and the headless desktop
// backend: the click's point is hit-tested against the current layout's boxes and the clicked
// slot's photo opens in the viewer; nothing happens beside the album, while the photos are hidden,
// or when the slot's photo has gone.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "desktop/error_report.h"
#include "desktop/frm_main.h"
#include "model/picture_io/picture_io.h"
#include "platform/message_port.h"
#include "tests/ui/desktop/temp_user.h"

namespace pictaro {
namespace {

using uitest::RunEventsFor;
using uitest::TempUser;
using uitest::WriteFile;

QWidget* Viewer() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == "FrmImgShow") return widget;
  }
  return nullptr;
}

bool ViewerShown() { return Viewer() != nullptr && Viewer()->isVisible(); }

// Two slots on the 800 pixels wide screen: slot 0 at x 300..500, y 50..200; slot 1, later in the
// layout, at x 450..650, y 150..300, over slot 0's bottom-right corner. Two photos of different
// sizes, so the viewer's size tells which one it shows.
class FrmMainClick : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().width(), 800);
    user_.MakeFolder("photos");
    setenv("PICTARO_DESKTOP_BACKEND", "headless", 1);
    setenv("PICTARO_DEBUG", "1", 1);

    // Viewer bounds: the photo's own size, centred on the screen.
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    photos_[user_.root() + "/photos/wide.png"] = QRect(250, (screenHeight - 200) / 2, 300, 200);
    photos_[user_.root() + "/photos/tall.png"] = QRect(300, (screenHeight - 300) / 2, 200, 300);
    SavePng(user_.root() + "/photos/wide.png", Bitmap(300, 200));
    SavePng(user_.root() + "/photos/tall.png", Bitmap(200, 300));
    WriteFile(user_.lists() + "dirs.lis", user_.root() + "/photos\r\n");
    WriteFile(user_.lists() + "photos.lis",
              user_.root() + "/photos/wide.png\r\n" + user_.root() + "/photos/tall.png\r\n");

    const std::string albums = user_.root() + "/home/.local/share/Pictaro/Albums/";
    std::filesystem::create_directories(albums);
    WriteFile(albums + "Albums.ini", "[main]\r\nCurrentAlbumId=1\r\nLastId=1\r\n[1]\r\nName=Two\r\n");
    WriteFile(albums + "1.ini",
              "[main]\r\nLayersCount=2\r\nOffsetX=150\r\nOffsetY=50\r\n"
              "[layer0]\r\nl=500\r\nt=50\r\nr=200\r\nb=150\r\nfn=\r\n"
              "[layer1]\r\nl=350\r\nt=150\r\nr=200\r\nb=150\r\nfn=\r\n");

    ::testing::internal::CaptureStderr();
    frmMain_ = std::make_unique<TFrmMain>(
        CorvanaFolders{user_.root() + "/app/", user_.root() + "/run", user_.lists()});
    frmMain_->CreateViewer();
    log_ = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(frmMain_->StartupComplete()) << log_;
  }
  void TearDown() override {
    ::testing::internal::CaptureStderr();
    frmMain_.reset();
    ::testing::internal::GetCapturedStderr();
  }

  // Clicks through the message port, as the mouse hook library does; returns the log meanwhile.
  std::string Click(int x, int y) {
    if (Viewer() != nullptr) Viewer()->hide();
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(PostPortMessage(kCorvanaPortName, {WM_DESKTOPCLICK, x, y}));
    RunEventsFor(100);
    return ::testing::internal::GetCapturedStderr();
  }
  // The photo that the slot's click showed, by the viewer's bounds; empty when none is shown.
  std::string ShownPhoto() const {
    if (!ViewerShown()) return {};
    for (const auto& [path, bounds] : photos_) {
      if (Viewer()->geometry() == bounds) return path;
    }
    const QRect g = Viewer()->geometry();
    return "a viewer at " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " +
           std::to_string(g.width()) + "x" + std::to_string(g.height());
  }

  TempUser user_;
  std::map<std::string, QRect> photos_;
  std::unique_ptr<TFrmMain> frmMain_;
  std::string log_;
};

TEST_F(FrmMainClick, AClickOnASlotShowsItsPhotoAndTheTopSlotWins) {
  struct HitCase {
    int x, y, slot;
    const char* why;
  };
  const HitCase cases[] = {
      {310, 60, 0, "inside slot 0"},
      {500, 60, 0, "slot 0's right edge column"},
      {460, 160, 1, "the overlap: slot 1 lies on top"},
      {500, 200, 1, "slot 0's bottom-right corner, inside slot 1"},
      {640, 290, 1, "inside slot 1"},
  };
  std::map<int, std::string> photoOfSlot;
  for (const HitCase& c : cases) {
    const std::string log = Click(c.x, c.y);
    EXPECT_NE(log.find("desktop click on slot " + std::to_string(c.slot) + ": showing"),
              std::string::npos) << c.why << "\n" << log;
    const std::string shown = ShownPhoto();
    ASSERT_EQ(photos_.count(shown), 1u) << c.why << ": " << shown << "\n" << log;
    if (photoOfSlot.count(c.slot) == 0) photoOfSlot[c.slot] = shown;
    EXPECT_EQ(shown, photoOfSlot[c.slot]) << c.why;
  }
  // Each of the two photos went to one slot.
  EXPECT_NE(photoOfSlot[0], photoOfSlot[1]);
}

TEST_F(FrmMainClick, AClickBesideTheAlbumDoesNothing) {
  for (const QPoint point : {QPoint(299, 60), QPoint(501, 60), QPoint(651, 160), QPoint(460, 301),
                             QPoint(100, 500)}) {
    const std::string log = Click(point.x(), point.y());
    EXPECT_FALSE(ViewerShown()) << point.x() << "," << point.y() << "\n" << log;
    EXPECT_NE(log.find("no slot"), std::string::npos) << log;
  }
}

TEST_F(FrmMainClick, NothingWhileThePhotosAreHidden) {
  ::testing::internal::CaptureStderr();
  frmMain_->SetPhotosShown(false);
  ::testing::internal::GetCapturedStderr();
  Click(310, 60);
  EXPECT_FALSE(ViewerShown());
  ::testing::internal::CaptureStderr();
  frmMain_->SetPhotosShown(true);
  ::testing::internal::GetCapturedStderr();
  Click(310, 60);
  EXPECT_TRUE(ViewerShown());
}

TEST_F(FrmMainClick, NothingWhenTheSlotsPhotoHasGone) {
  Click(310, 60);
  const std::string shown = ShownPhoto();
  ASSERT_EQ(photos_.count(shown), 1u) << shown;
  std::filesystem::remove(shown);
  const std::string log = Click(310, 60);
  EXPECT_FALSE(ViewerShown()) << log;
  EXPECT_NE(log.find("desktop click on slot 0: its photo is gone"), std::string::npos) << log;
}

}  // namespace
}  // namespace pictaro
