// The photo viewer on Qt's offscreen platform with screens of given sizes: where ShowPhoto puts
// the window for pictures that fit or exceed the screen, the wheel zoom about the centre, the
// fitted picture, the photo's name in the title and tooltip, the context menu's commands, and
// what closes the viewer.
#include "desktop/frm_img_show.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "desktop/error_report.h"
#include "desktop/open_folder.h"
#include "model/core/error.h"
#include "model/picture_io/picture_io.h"

namespace pictaro {
namespace {

// One application object shared by every test, made on the first call.
ReportingApplication& App() {
  // Static because Qt keeps referring to argc and argv for the application's lifetime.
  static int argc = 1;
  static char name[] = "frm_img_show_test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: tearing Qt down among the exit handlers crashes after the last test.
  static auto* app = new ReportingApplication(argc, argv, kCorvanaErrorReport);
  return *app;
}

// Processes events until ms have passed, at most 20 ms per round, so timers and window activation
// get to run.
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
    // mkdtemp creates the folder and writes its name over the XXXXXX in pattern.
    char pattern[] = "/tmp/pictaro-viewer-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = std::string(pattern) + "/";
  }
  void TearDown() override {
    // The viewer goes before its pictures are deleted.
    viewer_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // A picture file of the given size, made once per size and name.
  std::string Picture(int width, int height, const std::string& name = "") {
    // Without a name the file is named after its size, e.g. 300x200.png, which the title test
    // expects.
    const std::string path =
        folder_ + (name.empty() ? std::to_string(width) + "x" + std::to_string(height) + ".png"
                                : name);
    // Names such as "Summer/Ærø harbour.png" need their subfolder made first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // An existing file is reused, so showing the same size twice in a test reads one file.
    if (!std::filesystem::exists(path)) SavePng(path, TwoColourPicture(width, height));
    return path;
  }
  TFrmImgShow& ViewerOn(int screenWidth, int screenHeight) {
    // Assigning a new viewer destroys the previous one; the lambda fixes the screen size the
    // viewer sees.
    viewer_ = std::make_unique<TFrmImgShow>([=] { return QSize(screenWidth, screenHeight); });
    return *viewer_;
  }
  // Sent to the form: Qt passes a wheel event that the view ignores on to the form only when it
  // comes from the window system (the end-to-end test turns the real wheel).
  void Wheel(int angle, bool sideways = false) {
    // The arguments are position, global position, no pixel delta, the angle delta (horizontal
    // when sideways), no buttons or modifiers, no scroll phase, and not inverted.
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(),
                      sideways ? QPoint(angle, 0) : QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewer_.get(), &event);
  }

  std::string folder_;
  std::unique_ptr<TFrmImgShow> viewer_;
};

QRect Bounds(int left, int top, int width, int height) { return QRect(left, top, width, height); }

// A screen size, a picture size, and the window bounds ShowPhoto must give them.
struct PlacementCase {
  int screenWidth, screenHeight, pictureWidth, pictureHeight;
  QRect expected;
  const char* why;
};

TEST_F(Viewer, ShowPhotoSizesAndCentresTheWindow) {
  // Some worked cases. 800 x 600 on 1024 x 768 sits at ((1024-800)/2, (768-600)/2) = (112, 84).
  // 2000 x 1000 is fitted to 1024 wide, 1000 x 1024 / 2000 = 512 high, at top (768-512)/2 = 128.
  // 1400 x 1140 on 1280 x 1024 exceeds by 120 across and 116 down, but fitting the width would
  // need 1140 x 1280 / 1400 ≈ 1042 rows, more than 1024, so the height is fitted: 1400 x 1024 /
  // 1140 ≈ 1257.6, kept as 1257. 801 x 10 fitted to 800 wide gives 9.99 rows, kept as 9.
  const PlacementCase cases[] = {
      {1024, 768, 800, 600, Bounds(112, 84, 800, 600), "fits: own size, centred"},
      {1024, 768, 1024, 768, Bounds(0, 0, 1024, 768), "exactly the screen"},
      {1024, 768, 2000, 1000, Bounds(0, 128, 1024, 512), "excess 976 against 232: width fitted"},
      {1024, 768, 1000, 1500, Bounds(256, 0, 512, 768), "portrait: height fitted"},
      {1280, 720, 1536, 1024, Bounds(100, 0, 1080, 720), "3:2 on 16:9: whole, height fitted"},
      {1280, 1024, 1400, 1140, Bounds(11, 0, 1257, 1024),
       "the larger excess is on the side that fits better: height fitted, nothing cut"},
      {800, 600, 801, 10, Bounds(0, 295, 800, 9), "one column too wide: height truncated"},
  };
  for (const PlacementCase& c : cases) {
    TFrmImgShow& viewer = ViewerOn(c.screenWidth, c.screenHeight);
    viewer.ShowPhoto(Picture(c.pictureWidth, c.pictureHeight));
    RunFor(20);
    EXPECT_TRUE(viewer.isVisible()) << c.why;
    EXPECT_EQ(viewer.geometry(), c.expected) << c.why;
    // The view fills the window from its top-left corner.
    EXPECT_EQ(viewer.iev()->geometry(), QRect(QPoint(0, 0), c.expected.size())) << c.why;
    // At 100 percent the base size is the window size.
    EXPECT_EQ(viewer.BaseWidth(), c.expected.width()) << c.why;
    EXPECT_EQ(viewer.BaseHeight(), c.expected.height()) << c.why;
    EXPECT_EQ(viewer.ZoomPercent(), 100) << c.why;
  }
}

TEST_F(Viewer, TheViewFitsThePictureIntoTheWindow) {
  TFrmImgShow& viewer = ViewerOn(1024, 768);
  viewer.ShowPhoto(Picture(2000, 1000));  // shown at 1024 x 512
  RunFor(20);
  // At 1024 x 512 the colour border lies at x 512, so x 500 falls in the left half and x 524 in
  // the right; the corner pixels check that the whole picture is shown.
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
  // Each step is 2 percent of the base size and keeps the window's centre. Back from 1024 x 512,
  // 98 percent is 1003.5 x 501.8, kept as 1003 x 501, with top 128 + (512-501)/2 = 133.5, kept as
  // 133. Forward from 800 x 600 at (112, 84) gives 816 x 612 at (104, 78). Sixty steps back would
  // go below zero, but the size stops at 10 percent, 80 x 60, centred at (472, 354).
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

// 1080 x 720 at 98 percent is 1058.4 x 705.6, kept as 1058 x 705 at (111, 7); at 96 percent it is
// 1036 x 691 at (122, 14).
TEST_F(Viewer, AThreeTwoPhotoOnAWideScreenOpensWholeAndTheWheelZoomsItOut) {
  TFrmImgShow& viewer = ViewerOn(1280, 720);
  viewer.ShowPhoto(Picture(1536, 1024));
  RunFor(20);
  ASSERT_EQ(viewer.geometry(), Bounds(100, 0, 1080, 720));
  Wheel(120);
  EXPECT_EQ(viewer.geometry(), Bounds(100, 0, 1080, 720)) << "as high as the screen: no larger";
  Wheel(-120);
  EXPECT_EQ(viewer.ZoomPercent(), 98);
  EXPECT_EQ(viewer.geometry(), Bounds(111, 7, 1058, 705));
  Wheel(-120);
  EXPECT_EQ(viewer.ZoomPercent(), 96);
  EXPECT_EQ(viewer.geometry(), Bounds(122, 14, 1036, 691));
}

TEST_F(Viewer, EveryWheelMessageIsOneStepAndSidewaysDoesNotZoom) {
  TFrmImgShow& viewer = ViewerOn(1024, 768);
  viewer.ShowPhoto(Picture(800, 600));
  RunFor(20);
  // Deltas of 1 and 960 each count as one 2 percent step, and a horizontal delta leaves the zoom
  // alone.
  Wheel(1);
  EXPECT_EQ(viewer.ZoomPercent(), 102);
  Wheel(960);
  EXPECT_EQ(viewer.ZoomPercent(), 104);
  Wheel(120, true);
  EXPECT_EQ(viewer.ZoomPercent(), 104);
  // A new photo starts again at 100 percent.
  viewer.ShowPhoto(Picture(1000, 1500));
  // The bounds match the portrait placement case above.
  EXPECT_EQ(viewer.ZoomPercent(), 100);
  EXPECT_EQ(viewer.geometry(), Bounds(256, 0, 512, 768));
}

TEST_F(Viewer, EscOrAClickOnThePictureClosesIt) {
  TFrmImgShow& viewer = ViewerOn(1024, 768);
  viewer.ShowPhoto(Picture(800, 600));
  RunFor(50);
  ASSERT_TRUE(viewer.isVisible());
  // An ordinary key leaves the viewer open; only Escape closes it.
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QCoreApplication::sendEvent(&viewer, &other);
  EXPECT_TRUE(viewer.isVisible());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
  QCoreApplication::sendEvent(&viewer, &escape);
  EXPECT_FALSE(viewer.isVisible());

  viewer.ShowPhoto(Picture(800, 600));
  RunFor(50);
  // The local point (30, 30) plus the window's corner (112, 84) gives the global point (142, 114).
  const auto mouse = [&](QEvent::Type type, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(30, 30), QPointF(142, 114), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(viewer.iev(), &event);
  };
  // A release with no press inside the viewer, like the release of the click that opened it, must
  // not close it.
  mouse(QEvent::MouseButtonRelease, Qt::NoButton);
  EXPECT_TRUE(viewer.isVisible()) << "the release of the click that opened it";
  mouse(QEvent::MouseButtonPress, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, Qt::NoButton);
  EXPECT_FALSE(viewer.isVisible());
}

// A window shown and activated after the viewer takes the activation from it, and the viewer then
// hides.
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

TEST_F(Viewer, TheTitleAndTooltipNameThePhoto) {
  TFrmImgShow& viewer = ViewerOn(1024, 768);
  const std::string first = Picture(300, 200, "Summer/Ærø harbour.png");
  viewer.ShowPhoto(first);
  // The title carries only the file name, read as UTF-8, while the tooltip holds the full path.
  EXPECT_EQ(viewer.windowTitle(), QString::fromUtf8("Ærø harbour.png - ") + kApplicationTitle);
  EXPECT_EQ(viewer.iev()->toolTip(), QString::fromStdString(first));
  const std::string second = Picture(300, 200);
  viewer.ShowPhoto(second);
  EXPECT_EQ(viewer.windowTitle(), QString("300x200.png - ") + kApplicationTitle);
  EXPECT_EQ(viewer.iev()->toolTip(), QString::fromStdString(second));
}

TEST_F(Viewer, TheContextMenuOffersTheFolderAndThePathAndKeepsTheViewerOpen) {
  TFrmImgShow& viewer = ViewerOn(1024, 768);
  // The folder name holds a quote, a command substitution, a semicolon and a space, to show that
  // the path reaches the opener without passing through a shell.
  const std::string photo = Picture(300, 200, "it's a $(touch pwned); folder/photo.png");
  viewer.ShowPhoto(photo);
  RunFor(50);
  // A right click on the picture: the view passes the request on to the form.
  QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(20, 20),
                           viewer.mapToGlobal(QPoint(20, 20)));
  QCoreApplication::sendEvent(viewer.iev(), &request);
  RunFor(50);
  ASSERT_TRUE(viewer.ContextMenu()->isVisible());
  QStringList entries;
  for (const QAction* action : viewer.ContextMenu()->actions()) entries << action->text();
  EXPECT_EQ(entries, QStringList({"Open Containing Folder", "Copy Path"}));
  EXPECT_TRUE(viewer.isVisible());

  viewer.CopyPathAction()->trigger();
  // The menu is hidden so it stays out of the later steps.
  viewer.ContextMenu()->hide();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdString(photo));

  // The folder reaches the desktop's opener as one argument, untouched by any shell.
  const std::string bin = folder_ + "bin/";
  const std::string record = folder_ + "opened.txt";
  std::filesystem::create_directories(bin);
  // A script under the opener's name writes its argument count and first argument to a .part file,
  // then renames it, so the wait below never reads a half-written record.
  std::ofstream(bin + kFolderOpenerProgram)
      << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record << ".part' && mv '" << record
      << ".part' '" << record << "'\n";
  // owner_all makes the script executable.
  std::filesystem::permissions(bin + kFolderOpenerProgram, std::filesystem::perms::owner_all);
  const std::string path = getenv("PATH");
  // The script's folder goes first in PATH, so the viewer finds the script before any installed
  // opener.
  setenv("PATH", (bin + ":" + path).c_str(), 1);
  viewer.OpenFolderAction()->trigger();
  QElapsedTimer clock;
  clock.start();
  while (!std::filesystem::exists(record) && clock.elapsed() < 5000) RunFor(20);
  setenv("PATH", path.c_str(), 1);
  std::ifstream opened(record);
  std::string count, argument;
  std::getline(opened, count);
  std::getline(opened, argument);
  // One argument, equal to the folder, shows the path arrived whole.
  EXPECT_EQ(count, "1");
  EXPECT_EQ(argument, folder_ + "it's a $(touch pwned); folder");
  // The embedded command must not have run in the working directory.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(OpenContainingFolder, WithoutTheOpenerTheErrorNamesTheFolderAndTheCause) {
  App();
  const std::string path = getenv("PATH");
  // A PATH holding only a missing folder leaves no opener to start.
  setenv("PATH", "/nonexistent-pictaro-bin", 1);
  try {
    OpenContainingFolder("/tmp/some folder/photo.jpg");
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    const std::string text = error.what();
    // The error names the photo's folder, not the photo.
    EXPECT_NE(text.find("/tmp/some folder"), std::string::npos) << text;
    EXPECT_NE(text.find(kFolderOpenerProgram), std::string::npos) << text;
  }
  setenv("PATH", path.c_str(), 1);
}

TEST_F(Viewer, NoFileNothingShown) {
  TFrmImgShow& viewer = ViewerOn(800, 600);
  // A missing file and an empty path each leave the viewer hidden, and neither may throw.
  viewer.ShowPhoto(folder_ + "gone.png");
  viewer.ShowPhoto("");
  EXPECT_FALSE(viewer.isVisible());
}

TEST_F(Viewer, APictureThatCannotBeDecodedIsAnErrorAndHidesTheViewer) {
  TFrmImgShow& viewer = ViewerOn(800, 600);
  // A good picture is shown first, so the hiding that follows the failed decode can be seen.
  viewer.ShowPhoto(Picture(300, 200));
  const std::string damaged = folder_ + "damaged.png";
  std::ofstream(damaged) << "not a picture";
  try {
    viewer.ShowPhoto(damaged);
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    // The error names the damaged file.
    EXPECT_NE(std::string(error.what()).find(damaged), std::string::npos) << error.what();
  }
  EXPECT_FALSE(viewer.isVisible());
}

}  // namespace
}  // namespace pictaro
