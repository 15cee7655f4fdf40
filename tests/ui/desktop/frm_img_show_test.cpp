// The photo viewer on Qt's offscreen platform with screens of given sizes: where ShowPhoto puts
// the window for pictures that fit or exceed the screen, the wheel zoom about the centre, the
// fitted picture, and what closes the viewer.
#include "desktop/frm_img_show.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "desktop/error_report.h"
#include "model/core/error.h"
#include "model/picture_io/picture_io.h"

namespace pictaro {
namespace {

ReportingApplication& App() {
  static int argc = 1;
  static char name[] = "frm_img_show_test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: tearing Qt down among the exit handlers crashes after the last test.
  static auto* app = new ReportingApplication(argc, argv, kCorvanaErrorReport);
  return *app;
}

void RunFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Left half red, right half blue.
Bitmap TwoColourPicture(int width, int height) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.setPixel(x, y, x < width / 2 ? 0x0000FF : 0xFF0000);
  }
  return bitmap;
}

class Viewer : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    char pattern[] = "/tmp/pictaro-viewer-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = std::string(pattern) + "/";
  }
  void TearDown() override {
    viewer_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // A picture file of the given size, made once per size.
  std::string Picture(int width, int height) {
    const std::string path =
        folder_ + std::to_string(width) + "x" + std::to_string(height) + ".png";
    if (!std::filesystem::exists(path)) SavePng(path, TwoColourPicture(width, height));
    return path;
  }
  TFrmImgShow& ViewerOn(int screenWidth, int screenHeight) {
    viewer_ = std::make_unique<TFrmImgShow>([=] { return QSize(screenWidth, screenHeight); });
    return *viewer_;
  }
  // Sent to the form: Qt passes a wheel event that the view ignores on to the form only when it
  // comes from the window system (the end-to-end test turns the real wheel).
  void Wheel(int angle, bool sideways = false) {
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(),
                      sideways ? QPoint(angle, 0) : QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewer_.get(), &event);
  }

  std::string folder_;
  std::unique_ptr<TFrmImgShow> viewer_;
};

QRect Bounds(int left, int top, int width, int height) { return QRect(left, top, width, height); }

struct PlacementCase {
  int screenWidth, screenHeight, pictureWidth, pictureHeight;
  QRect expected;
  const char* why;
};

TEST_F(Viewer, ShowPhotoSizesAndCentresTheWindow) {
  const PlacementCase cases[] = {
      {1024, 768, 800, 600, Bounds(112, 84, 800, 600), "fits: own size, centred"},
      {1024, 768, 1024, 768, Bounds(0, 0, 1024, 768), "exactly the screen"},
      {1024, 768, 2000, 1000, Bounds(0, 128, 1024, 512), "excess 976 against 232: width fitted"},
      {1024, 768, 1000, 1500, Bounds(256, 0, 512, 768), "excess -24 against 732: height fitted"},
      {1280, 1024, 1400, 1140, Bounds(0, -9, 1280, 1042),
       "excess 120 against 116: width fitted, taller than the screen"},
      {1000, 900, 1200, 1100, Bounds(0, -8, 1000, 916), "equal excess: width fitted"},
      {800, 600, 801, 10, Bounds(0, 295, 800, 9), "one column too wide: height truncated"},
  };
  for (const PlacementCase& c : cases) {
    TFrmImgShow& viewer = ViewerOn(c.screenWidth, c.screenHeight);
    viewer.ShowPhoto(Picture(c.pictureWidth, c.pictureHeight));
    RunFor(20);
    EXPECT_TRUE(viewer.isVisible()) << c.why;
    EXPECT_EQ(viewer.geometry(), c.expected) << c.why;
    EXPECT_EQ(viewer.iev()->geometry(), QRect(QPoint(0, 0), c.expected.size())) << c.why;
    EXPECT_EQ(viewer.BaseWidth(), c.expected.width()) << c.why;
    EXPECT_EQ(viewer.BaseHeight(), c.expected.height()) << c.why;
    EXPECT_EQ(viewer.ZoomPercent(), 100) << c.why;
  }
}

TEST_F(Viewer, TheViewFitsThePictureIntoTheWindow) {
  TFrmImgShow& viewer = ViewerOn(1024, 768);
  viewer.ShowPhoto(Picture(2000, 1000));  // shown at 1024 x 512
  RunFor(20);
  const QImage shown = viewer.iev()->grab().toImage();
  ASSERT_EQ(shown.size(), QSize(1024, 512));
  EXPECT_EQ(shown.pixelColor(10, 10), QColor(255, 0, 0));
  EXPECT_EQ(shown.pixelColor(1013, 501), QColor(0, 0, 255));
  EXPECT_EQ(shown.pixelColor(500, 256), QColor(255, 0, 0));
  EXPECT_EQ(shown.pixelColor(524, 256), QColor(0, 0, 255));
}

struct ZoomCase {
  int pictureWidth, pictureHeight;  // on a 1024 x 768 screen
  int forwardSteps, backSteps;
  QRect expected;
  int percent;
  const char* why;
};

TEST_F(Viewer, TheWheelZoomsInTwoPercentStepsAboutTheCentre) {
  const ZoomCase cases[] = {
      {2000, 1000, 1, 0, Bounds(0, 128, 1024, 512), 100, "as wide as the screen: no larger"},
      {2000, 1000, 0, 1, Bounds(10, 133, 1003, 501), 98, "back: 98 percent about the centre"},
      {800, 600, 1, 0, Bounds(104, 78, 816, 612), 102, "forward: 102 percent"},
      {800, 600, 2, 2, Bounds(112, 84, 800, 600), 100, "there and back"},
      {800, 600, 0, 60, Bounds(472, 354, 80, 60), 10, "shrinking stops at 10 percent"},
  };
  for (const ZoomCase& c : cases) {
    TFrmImgShow& viewer = ViewerOn(1024, 768);
    viewer.ShowPhoto(Picture(c.pictureWidth, c.pictureHeight));
    RunFor(20);
    for (int i = 0; i < c.forwardSteps; ++i) Wheel(120);
    for (int i = 0; i < c.backSteps; ++i) Wheel(-120);
    EXPECT_EQ(viewer.geometry(), c.expected) << c.why;
    EXPECT_EQ(viewer.ZoomPercent(), c.percent) << c.why;
  }
}

TEST_F(Viewer, EveryWheelMessageIsOneStepAndSidewaysDoesNotZoom) {
  TFrmImgShow& viewer = ViewerOn(1024, 768);
  viewer.ShowPhoto(Picture(800, 600));
  RunFor(20);
  Wheel(1);
  EXPECT_EQ(viewer.ZoomPercent(), 102);
  Wheel(960);
  EXPECT_EQ(viewer.ZoomPercent(), 104);
  Wheel(120, true);
  EXPECT_EQ(viewer.ZoomPercent(), 104);
  // A new photo starts again at 100 percent.
  viewer.ShowPhoto(Picture(1000, 1500));
  EXPECT_EQ(viewer.ZoomPercent(), 100);
  EXPECT_EQ(viewer.geometry(), Bounds(256, 0, 512, 768));
}

TEST_F(Viewer, EscOrAClickOnThePictureClosesIt) {
  TFrmImgShow& viewer = ViewerOn(1024, 768);
  viewer.ShowPhoto(Picture(800, 600));
  RunFor(50);
  ASSERT_TRUE(viewer.isVisible());
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QCoreApplication::sendEvent(&viewer, &other);
  EXPECT_TRUE(viewer.isVisible());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
  QCoreApplication::sendEvent(&viewer, &escape);
  EXPECT_FALSE(viewer.isVisible());

  viewer.ShowPhoto(Picture(800, 600));
  RunFor(50);
  const auto mouse = [&](QEvent::Type type, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(30, 30), QPointF(142, 114), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(viewer.iev(), &event);
  };
  mouse(QEvent::MouseButtonRelease, Qt::NoButton);
  EXPECT_TRUE(viewer.isVisible()) << "the release of the click that opened it";
  mouse(QEvent::MouseButtonPress, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, Qt::NoButton);
  EXPECT_FALSE(viewer.isVisible());
}

TEST_F(Viewer, AnotherActiveWindowClosesIt) {
  TFrmImgShow& viewer = ViewerOn(800, 600);
  viewer.ShowPhoto(Picture(300, 200));
  RunFor(100);
  ASSERT_TRUE(viewer.isActiveWindow()) << "the viewer takes the keyboard when shown";
  EXPECT_TRUE(viewer.hasFocus());
  QWidget other;
  other.show();
  other.activateWindow();
  RunFor(100);
  EXPECT_FALSE(viewer.isVisible());
}

TEST_F(Viewer, NoFileNothingShown) {
  TFrmImgShow& viewer = ViewerOn(800, 600);
  viewer.ShowPhoto(folder_ + "gone.png");
  viewer.ShowPhoto("");
  EXPECT_FALSE(viewer.isVisible());
}

TEST_F(Viewer, APictureThatCannotBeDecodedIsAnErrorAndHidesTheViewer) {
  TFrmImgShow& viewer = ViewerOn(800, 600);
  viewer.ShowPhoto(Picture(300, 200));
  const std::string damaged = folder_ + "damaged.png";
  std::ofstream(damaged) << "not a picture";
  try {
    viewer.ShowPhoto(damaged);
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_NE(std::string(error.what()).find(damaged), std::string::npos) << error.what();
  }
  EXPECT_FALSE(viewer.isVisible());
}

}  // namespace
}  // namespace pictaro
